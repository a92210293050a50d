/*
 * Parses a text script into SDL events sorted by frame and replays them one frame at a time. parse
 * cuts the text into lines and words, and parseLine offers them to three parsers, each of which
 * returns false for a kind it does not know and throws LineError for bad arguments. playFrame
 * finds its frame by binary search, so it depends on the sort that ends parse. Events go to
 * InputEventSource::handleSdlEvent unless a flag in Scripted sends them elsewhere: a pad to
 * connectDevice, a resize to the callback, a window state to SDL's queue.
 */
#include "kestrum/input/InputScript.h"

#include "kestrum/input/InputEventSource.h"
#include "kestrum/input/Key.h"
#include "kestrum/input/SdlKeys.h"
#include "platform/runtime/FileIO.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

namespace kestrum {

namespace {

// Scripted controllers use SDL instance ids far above any real device's.
constexpr SDL_JoystickID kScriptedPadBase = 0x70000000;

// Carries only what is wrong with the line. parse catches it and adds the source name and line
// number, so it does not reach callers of the class.
struct LineError {
    std::string message;
};

// Splits on any white space, including a carriage return, so files with Windows line ends read the
// same. A blank line gives an empty list.
std::vector<std::string> words(std::string_view line)
{
    std::istringstream in{std::string(line)};
    std::vector<std::string> out;
    for (std::string word; in >> word;) {
        out.push_back(word);
    }
    return out;
}

int toInt(const std::string& word, const char* what)
{
    int value = 0;
    // The whole word must be a decimal integer that fits an int: "-12" passes, while "12px", "1.5"
    // and "+3" are refused.
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size()) {
        throw LineError{std::string("bad ") + what + " \"" + word + "\""};
    }
    return value;
}

double toNumber(const std::string& word, const char* what)
{
    try {
        // std::stod throws when there is no number or it is out of range; the empty catch lets
        // both cases reach the LineError below. `used` exposes trailing text: "0.5x" uses 3 of its
        // 4 characters.
        size_t used = 0;
        double value = std::stod(word, &used);
        // "nan" and "inf" read as numbers, but no position or axis is one.
        if (used == word.size() && std::isfinite(value)) {
            return value;
        }
    } catch (const std::exception&) {
    }
    throw LineError{std::string("bad ") + what + " \"" + word + "\""};
}

SDL_Keycode toKey(const std::string& word)
{
    int code = Key::keyFromName(word);
    // Names are tried first, and 0 counts as "no such name"; only then is the word read as a
    // numeric code. The code becomes an SDL key because handleSdlEvent translates it back, as for
    // a real key press.
    if (code == 0) {
        code = toInt(word, "key");
    }
    SDL_Keycode key = SdlKeys::toSdl(code);
    if (key == SDLK_UNKNOWN) {
        throw LineError{"no key gives the code of \"" + word + "\""};
    }
    return key;
}

uint8_t toButton(const std::string& word)
{
    if (word == "left") {
        return SDL_BUTTON_LEFT;
    }
    if (word == "right") {
        return SDL_BUTTON_RIGHT;
    }
    if (word == "middle") {
        return SDL_BUTTON_MIDDLE;
    }
    throw LineError{"bad mouse button \"" + word + "\" (left, right or middle)"};
}

// The match is exact and case-sensitive: "up-right" is accepted, "right-up" is not.
uint8_t toHat(const std::string& word)
{
    // clang-format off
    const std::pair<const char*, uint8_t> hats[] = {
        {"centered", SDL_HAT_CENTERED}, {"up", SDL_HAT_UP},           {"down", SDL_HAT_DOWN},
        {"left", SDL_HAT_LEFT},         {"right", SDL_HAT_RIGHT},     {"up-left", SDL_HAT_LEFTUP},
        {"up-right", SDL_HAT_RIGHTUP},  {"down-left", SDL_HAT_LEFTDOWN}, {"down-right", SDL_HAT_RIGHTDOWN},
    };
    // clang-format on
    for (const auto& [name, value] : hats) {
        if (word == name) {
            return value;
        }
    }
    throw LineError{"bad hat position \"" + word + "\""};
}

SDL_JoystickID padInstance(const std::string& word)
{
    int pad = toInt(word, "pad");
    if (pad < 0 || pad > 255) {
        throw LineError{"pad number out of range 0..255: " + word};
    }
    // Pad 3 becomes 0x70000003. playFrame subtracts the same base to get the number back.
    return kScriptedPadBase + pad;
}

// The 2 stands for the frame and the kind: pad-add, with 1 to 2 arguments, needs 3 or 4 words. It
// reads w[1], so parseLine checks for two words first. Once it returns, the required arguments can
// be indexed without further checks; optional ones still need a size test.
void expectArgs(const std::vector<std::string>& w, size_t least, size_t most, const std::string& usage)
{
    if (w.size() < least + 2 || w.size() > most + 2) {
        throw LineError{"expected: <frame> " + w[1] + " " + usage};
    }
}

} // namespace

std::optional<InputScript> InputScript::load(const std::filesystem::path& file, std::string& error)
{
    std::string text;
    std::string reason;
    if (!rt::readFile(file.string(), text, &reason)) {
        error = "Input script " + reason;
        return std::nullopt;
    }
    return parse(text, file.string(), error);
}

std::optional<InputScript> InputScript::parse(std::string_view text, const std::string& source, std::string& error)
{
    InputScript script;
    int lineNumber = 0;
    size_t start = 0;
    // The end is marked by moving `start` past text.size(). For "a\nb" (size 3) the second line
    // finds no newline, so `start` becomes 4 and the loop stops. Text that ends in a newline
    // yields one more empty line, which is skipped.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        std::string_view line =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        start = end == std::string_view::npos ? text.size() + 1 : end + 1;
        ++lineNumber;
        if (size_t hash = line.find('#'); hash != std::string_view::npos) {
            line = line.substr(0, hash);
        }
        const auto w = words(line);
        if (w.empty()) {
            continue;
        }
        try {
            script.events_.push_back(parseLine(w));
        } catch (const LineError& bad) {
            // The first bad line rejects the whole script; no partly read script is returned.
            error = "Input script " + source + " line " + std::to_string(lineNumber) + ": " + bad.message;
            return std::nullopt;
        }
    }
    // Lines may appear in any frame order. The sort must be stable, or a key-down and key-up in
    // the same frame could change places.
    std::stable_sort(script.events_.begin(), script.events_.end(),
                     [](const Scripted& a, const Scripted& b) { return a.frame < b.frame; });
    return script;
}

InputScript::Scripted InputScript::parseLine(const std::vector<std::string>& w)
{
    if (w.size() < 2) {
        throw LineError{"expected a frame number and an event"};
    }
    Scripted s;
    s.frame = toInt(w[0], "frame number");
    if (s.frame < 0) {
        throw LineError{"frame numbers start at 0"};
    }
    SDL_Event& e = s.event;
    // Frame 10 gives 160 ms. SDL_Event is a union whose members begin with the same type and
    // timestamp fields, so kinds that set no timestamp of their own, such as wheel, still carry
    // this one.
    e.common.timestamp = static_cast<uint32_t>(s.frame) * FRAME_MS;
    // Evaluation stops at the first parser that knows the kind, so the error is reached only when
    // all three return false.
    if (!parseKeyOrPointerEvent(w, e) && !parsePadEvent(w, s) && !parseWindowEvent(w, s)) {
        throw LineError{"unknown event \"" + w[1] + "\""};
    }
    return s;
}

bool InputScript::parseKeyOrPointerEvent(const std::vector<std::string>& w, SDL_Event& e)
{
    const std::string& kind = w[1];
    if (kind == "key-down" || kind == "key-up") {
        expectArgs(w, 1, 1, "<KEY>");
        e.type = kind == "key-down" ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = toKey(w[2]);
        e.key.timestamp = e.common.timestamp;
    } else if (kind == "mouse-move") {
        expectArgs(w, 2, 2, "<x> <y>");
        e.type = SDL_MOUSEMOTION;
        e.motion.timestamp = e.common.timestamp;
        e.motion.x = toInt(w[2], "x");
        e.motion.y = toInt(w[3], "y");
    } else if (kind == "mouse-down" || kind == "mouse-up") {
        expectArgs(w, 3, 3, "<left|right|middle> <x> <y>");
        // `which` stays 0 rather than SDL_TOUCH_MOUSEID, so scripted clicks reach the swipe
        // recogniser as real mouse clicks.
        e.type = kind == "mouse-down" ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.timestamp = e.common.timestamp;
        e.button.button = toButton(w[2]);
        e.button.x = toInt(w[3], "x");
        e.button.y = toInt(w[4], "y");
    } else if (kind == "wheel") {
        expectArgs(w, 1, 1, "<delta>");
        e.type = SDL_MOUSEWHEEL;
        // The direction field stays 0, SDL's normal direction, so the delta is played with the
        // sign written in the script.
        e.wheel.y = toInt(w[2], "wheel delta");
    } else if (kind == "touch-down" || kind == "touch-move" || kind == "touch-up") {
        expectArgs(w, 3, 3, "<finger> <x> <y>");
        e.type = kind == "touch-down" ? SDL_FINGERDOWN : (kind == "touch-move" ? SDL_FINGERMOTION : SDL_FINGERUP);
        e.tfinger.timestamp = e.common.timestamp;
        e.tfinger.fingerId = toInt(w[2], "finger");
        // Stored as window fractions, the way SDL reports fingers; converted back when played.
        e.tfinger.x = static_cast<float>(toNumber(w[3], "x"));
        e.tfinger.y = static_cast<float>(toNumber(w[4], "y"));
    } else {
        return false;
    }
    return true;
}

bool InputScript::parsePadEvent(const std::vector<std::string>& w, Scripted& s)
{
    const std::string& kind = w[1];
    SDL_Event& e = s.event;
    if (kind == "pad-add") {
        expectArgs(w, 1, 2, "<pad> [axes]");
        // The event type is left unset. An SDL_JOYDEVICEADDED event would make openDevice take
        // `which` for a device index, and SDL has no device behind a scripted pad.
        s.addPad = true;
        e.jdevice.which = padInstance(w[2]);
        s.axes = w.size() > 3 ? toInt(w[3], "axis count") : 4;
        if (s.axes < 0 || s.axes > 64) {
            throw LineError{"axis count out of range 0..64"};
        }
    } else if (kind == "pad-remove") {
        expectArgs(w, 1, 1, "<pad>");
        e.type = SDL_JOYDEVICEREMOVED;
        e.jdevice.which = padInstance(w[2]);
    } else if (kind == "pad-button-down" || kind == "pad-button-up") {
        expectArgs(w, 2, 2, "<pad> <button>");
        e.type = kind == "pad-button-down" ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
        e.jbutton.which = padInstance(w[2]);
        int button = toInt(w[3], "button");
        // Checked before the cast, since a uint8_t would silently turn 256 into button 0.
        if (button < 0 || button > 255) {
            throw LineError{"button out of range 0..255"};
        }
        e.jbutton.button = static_cast<uint8_t>(button);
    } else if (kind == "pad-axis") {
        expectArgs(w, 3, 3, "<pad> <axis> <value>");
        e.type = SDL_JOYAXISMOTION;
        e.jaxis.which = padInstance(w[2]);
        int axis = toInt(w[3], "axis");
        if (axis < 0 || axis > 255) {
            throw LineError{"axis out of range 0..255"};
        }
        e.jaxis.axis = static_cast<uint8_t>(axis);
        // Values beyond -1..1 are clamped, not refused. 0.5 becomes 16383 after truncation and is
        // played as about 0.49998; 1 and -1 come back exact.
        e.jaxis.value = static_cast<Sint16>(std::clamp(toNumber(w[4], "axis value"), -1.0, 1.0) * 32767);
    } else if (kind == "pad-hat") {
        expectArgs(w, 2, 2, "<pad> <position>");
        e.type = SDL_JOYHATMOTION;
        // The script names no hat number, so the hat index stays 0.
        e.jhat.which = padInstance(w[2]);
        e.jhat.value = toHat(w[3]);
    } else {
        return false;
    }
    return true;
}

bool InputScript::parseWindowEvent(const std::vector<std::string>& w, Scripted& s)
{
    if (w[1] == "window") {
        static const std::pair<const char*, SDL_WindowEventID> kStates[] = {
            {"focus-lost", SDL_WINDOWEVENT_FOCUS_LOST}, {"focus-gained", SDL_WINDOWEVENT_FOCUS_GAINED},
            {"minimized", SDL_WINDOWEVENT_MINIMIZED},   {"restored", SDL_WINDOWEVENT_RESTORED},
            {"hidden", SDL_WINDOWEVENT_HIDDEN},         {"shown", SDL_WINDOWEVENT_SHOWN},
        };
        expectArgs(w, 1, 1, "<focus-lost|focus-gained|minimized|restored|hidden|shown>");
        const auto* state = std::find_if(std::begin(kStates), std::end(kStates),
                                         [&](const auto& entry) { return w[2] == entry.first; });
        if (state == std::end(kStates)) {
            throw LineError{"bad window state \"" + w[2] +
                            "\" (focus-lost, focus-gained, minimized, restored, hidden or shown)"};
        }
        // handleSdlEvent ignores window events, so this one has to travel through SDL's queue to
        // reach the code that pumps it.
        s.queued = true;
        s.event.type = SDL_WINDOWEVENT;
        s.event.window.timestamp = s.event.common.timestamp;
        s.event.window.event = static_cast<Uint8>(state->second);
        return true;
    }
    if (w[1] != "window-size") {
        return false;
    }
    expectArgs(w, 2, 2, "<width> <height>");
    s.resize = true;
    s.width = toInt(w[2], "width");
    s.height = toInt(w[3], "height");
    constexpr int kLargest = 16384;
    if (s.width < 1 || s.height < 1 || s.width > kLargest || s.height > kLargest) {
        throw LineError{"window size out of range 1..16384: " + w[2] + " x " + w[3]};
    }
    return true;
}

void InputScript::playFrame(int frame, const std::function<void(int, int)>& resizeWindow) const
{
    // Finds the first event at or after `frame`; the loop then runs only while the frame is equal,
    // so a frame without events does nothing. No position is remembered: a skipped frame is not
    // caught up, and playing a frame twice sends its events twice.
    auto first =
        std::lower_bound(events_.begin(), events_.end(), frame, [](const Scripted& s, int f) { return s.frame < f; });
    for (auto it = first; it != events_.end() && it->frame == frame; ++it) {
        if (it->addPad) {
            // Instance 0x70000002 is named "Scripted pad 2". No SDL handle is passed, so removal
            // has none to close.
            const auto pad = static_cast<int>(it->event.jdevice.which - kScriptedPadBase);
            InputEventSource::connectDevice(it->event.jdevice.which, "Scripted pad " + std::to_string(pad), it->axes);
            continue;
        }
        if (it->resize) {
            if (resizeWindow) {
                resizeWindow(it->width, it->height);
            }
            continue;
        }
        // A copy, because the finger conversion below changes it and the stored event must keep
        // its pixels for another playback.
        SDL_Event event = it->event;
        if (it->queued) {
            (void)SDL_PushEvent(&event); // a full queue drops it, as it would drop the system's
            continue;
        }
        if (event.type == SDL_FINGERDOWN || event.type == SDL_FINGERMOTION || event.type == SDL_FINGERUP) {
            // Up to here x and y hold the script's pixels, while handleTouch expects fractions. At
            // width 1280, 320 becomes 0.25, and handleTouch multiplies by the same width to get
            // 320 again.
            event.tfinger.x /= static_cast<float>(InputEventSource::windowWidth());
            event.tfinger.y /= static_cast<float>(InputEventSource::windowHeight());
        }
        InputEventSource::handleSdlEvent(event);
    }
}

int InputScript::lastFrame() const
{
    return events_.empty() ? -1 : events_.back().frame;
}

} // namespace kestrum

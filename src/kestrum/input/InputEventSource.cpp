/*
 * Routes SDL events by type to the handlers of Input and Joystick, translating identifiers on the
 * way: key symbols to key codes, finger ids to small touch ids, SDL instance ids to small
 * controller ids. The controller and finger tables sit at file scope and are shared by the static
 * methods without a lock, so concurrent calls would race. Controllers enter through connectDevice
 * and leave through disconnectDevice or closeAll; controller events for an instance not in the
 * table are dropped. Pointer events reach Joystick before Input.isEnabled is checked, so on-screen
 * joysticks respond while Input is off.
 */
#include "kestrum/input/InputEventSource.h"

#include "kestrum/input/Input.h"
#include "kestrum/input/Joystick.h"
#include "kestrum/input/SdlKeys.h"
#include "platform/runtime/Trace.h"

#include <SDL.h>

#include <algorithm>
#include <map>

namespace kestrum {

namespace {

// A controller registered without an SDL handle, as scripted pads are, keeps `handle` null and is
// not closed. Copying a Device copies only the pointer, so exactly one holder may close it.
struct Device {
    SDL_JoystickID instance = 0;
    JoystickDevice info;
    SDL_Joystick* handle = nullptr;
};

std::vector<Device> connected;
std::map<SDL_FingerID, int> fingers; // SDL finger -> touch-point id
int fallbackWidth = 1280;
int fallbackHeight = 720;

// Negative, so it cannot collide with a finger's id in the swipe recogniser: touchId counts up
// from 0.
constexpr int64_t kMousePointer = -1;

// The result points into the vector and is valid only until `connected` next grows or loses an
// entry.
const Device* findDevice(SDL_JoystickID instance)
{
    auto it = std::find_if(connected.begin(), connected.end(), [&](const Device& d) { return d.instance == instance; });
    return it == connected.end() ? nullptr : &*it;
}

double axisValue(Sint16 raw)
{
    // SDL's range is lopsided: 32767 gives exactly 1, while -32768 gives about -1.00003, which the
    // clamp brings back to -1.
    return std::clamp(raw / 32767.0, -1.0, 1.0);
}

} // namespace

void InputEventSource::setWindowSize(int width, int height)
{
    fallbackWidth = width;
    fallbackHeight = height;
}

int InputEventSource::windowWidth()
{
    return fallbackWidth;
}

int InputEventSource::windowHeight()
{
    return fallbackHeight;
}

std::vector<JoystickDevice> InputEventSource::devices()
{
    std::vector<JoystickDevice> out;
    out.reserve(connected.size());
    for (const Device& d : connected) {
        out.push_back(d.info);
    }
    return out;
}

int InputEventSource::connectDevice(SDL_JoystickID instance, const std::string& name, int numAxes,
                                    SDL_Joystick* joystick)
{
    // A repeated registration changes nothing and notifies nobody. The handle passed in is not
    // stored here, so it stays the caller's to close.
    if (const Device* known = findDevice(instance)) {
        return known->info.id;
    }
    // Small ids that a reconnected controller gets back, so "0, 7" keeps naming the first controller.
    int id = 0;
    // With ids 0, 1 and 2 connected and 1 removed, the next controller gets 1 but is appended
    // last, so table order need not be id order.
    while (std::any_of(connected.begin(), connected.end(), [&](const Device& d) { return d.info.id == id; })) {
        ++id;
    }
    connected.push_back({instance, {id, name, numAxes}, joystick});
    // The table is updated before the handler runs, so a handler that calls devices() finds the
    // new controller in it.
    if (Input::isJoystickEnabled()) {
        Input::onJoystickConnected(connected.back().info);
    }
    return id;
}

void InputEventSource::disconnectDevice(SDL_JoystickID instance)
{
    auto it = std::find_if(connected.begin(), connected.end(), [&](const Device& d) { return d.instance == instance; });
    if (it == connected.end()) {
        return;
    }
    // Copied because the erase invalidates the iterator, while the handler and the close below
    // still need the info and the handle.
    Device device = *it;
    connected.erase(it);
    if (Input::isJoystickEnabled()) {
        Input::onJoystickDisconnected(device.info);
    }
    if (device.handle) {
        SDL_JoystickClose(device.handle);
    }
}

void InputEventSource::openControllers()
{
    if (!SDL_WasInit(SDL_INIT_JOYSTICK) && SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
        rt::trace(std::string("Input - no controllers: ") + SDL_GetError());
        return;
    }
    // SDL may announce the same controllers again as SDL_JOYDEVICEADDED; openDevice recognises
    // them by instance id.
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
        openDevice(index);
    }
}

void InputEventSource::openDevice(int deviceIndex)
{
    SDL_Joystick* joystick = SDL_JoystickOpen(deviceIndex);
    if (!joystick) {
        rt::trace(std::string("Input - could not open a controller: ") + SDL_GetError());
        return;
    }
    const SDL_JoystickID instance = SDL_JoystickInstanceID(joystick);
    if (findDevice(instance)) {
        SDL_JoystickClose(joystick); // known already; SDL counts the second opening as a reference
        return;
    }
    const char* name = SDL_JoystickName(joystick);
    // SDL may return null for the name, and a std::string must not be built from a null pointer.
    connectDevice(instance, name ? name : "", SDL_JoystickNumAxes(joystick), joystick);
}

// Input gets no disconnect calls from here. Clearing the finger table makes touch ids start at 0
// again.
void InputEventSource::closeAll()
{
    for (const Device& d : connected) {
        if (d.handle) {
            SDL_JoystickClose(d.handle);
        }
    }
    connected.clear();
    fingers.clear();
}

// Gives a finger the lowest free id and keeps it until the finger lifts. If two fingers hold 0 and
// 1 and the first lifts, the next new finger gets 0 while the other keeps 1. The final call still
// returns the id, after freeing it.
int InputEventSource::touchId(SDL_FingerID finger, bool ending)
{
    auto it = fingers.find(finger);
    int id;
    if (it != fingers.end()) {
        id = it->second;
    } else {
        id = 0;
        while (std::any_of(fingers.begin(), fingers.end(), [&](const auto& f) { return f.second == id; })) {
            ++id;
        }
        fingers[finger] = id;
    }
    if (ending) {
        fingers.erase(finger);
    }
    return id;
}

void InputEventSource::handleTouch(const SDL_TouchFingerEvent& finger, uint32_t type)
{
    int width = fallbackWidth;
    int height = fallbackHeight;
    // Scripted touches leave windowID at 0, which matches no window, so they use the fallback size
    // that InputScript divides by.
    if (SDL_Window* window = SDL_GetWindowFromID(finger.windowID)) {
        SDL_GetWindowSize(window, &width, &height);
    }
    // SDL reports finger positions as fractions of the window: 0.25 in a window 1280 wide becomes
    // 320.
    const double x = finger.x * width;
    const double y = finger.y * height;
    // Resolved before the early returns below, so a finger lifted while Input is disabled still
    // frees its id.
    const int id = touchId(finger.fingerId, type == SDL_FINGERUP);
    using Phase = Joystick::PointerPhase;
    const Phase phase = type == SDL_FINGERDOWN ? Phase::Begin : (type == SDL_FINGERMOTION ? Phase::Move : Phase::End);
    Joystick::dispatchPointer(phase, x, y, id, true);
    if (!Input::isEnabled()) {
        return;
    }
    if (SwipeRecognizer* agent = Input::roxAgent()) {
        if (type == SDL_FINGERDOWN) {
            agent->pointerDown(id, x, y, finger.timestamp);
        } else if (type == SDL_FINGERUP) {
            agent->pointerUp(id, x, y, finger.timestamp);
        }
    }
    // Placed after the joystick and swipe calls, which therefore work with multi-touch switched
    // off.
    if (!Input::multiTouchEnabled) {
        return;
    }
    if (type == SDL_FINGERDOWN) {
        Input::onTouchBegin(std::make_shared<TouchEvent>(TouchEvent::TOUCH_BEGIN, id, x, y));
    } else if (type == SDL_FINGERMOTION) {
        Input::onTouchMove(std::make_shared<TouchEvent>(TouchEvent::TOUCH_MOVE, id, x, y));
    } else {
        Input::onTouchEnd(std::make_shared<TouchEvent>(TouchEvent::TOUCH_END, id, x, y));
    }
}

void InputEventSource::handleMouseButton(const SDL_MouseButtonEvent& button, bool down)
{
    if (button.button == SDL_BUTTON_LEFT) {
        // The mouse is touch 0.
        Joystick::dispatchPointer(down ? Joystick::PointerPhase::Begin : Joystick::PointerPhase::End, button.x,
                                  button.y, 0, false);
    }
    const int which = button.button == SDL_BUTTON_LEFT     ? 0
                      : button.button == SDL_BUTTON_RIGHT  ? 1
                      : button.button == SDL_BUTTON_MIDDLE ? 2
                                                           : -1;
    // Other buttons, or a disabled Input, still update the stage pointer but raise no button
    // event.
    if (!Input::isEnabled() || which < 0) {
        Input::setStagePointer(button.x, button.y);
        return;
    }
    Input::onMouseButton(which, down, button.x, button.y);
    // A touch already reached the recogniser as a finger; its mouse twin would count it twice.
    if (SwipeRecognizer* agent = Input::roxAgent(); which == 0 && agent && button.which != SDL_TOUCH_MOUSEID) {
        if (down) {
            agent->pointerDown(kMousePointer, button.x, button.y, button.timestamp);
        } else {
            agent->pointerUp(kMousePointer, button.x, button.y, button.timestamp);
        }
    }
}

void InputEventSource::handleSdlEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        if (!Input::isEnabled()) {
            return;
        }
        const bool down = event.type == SDL_KEYDOWN;
        // SDL's repeats for a held key are not filtered here; each one becomes another KEY_DOWN.
        auto key = std::make_shared<KeyEvent>(down ? KeyEvent::KEY_DOWN : KeyEvent::KEY_UP,
                                              SdlKeys::toKeyCode(event.key.keysym.sym));
        down ? Input::onKeyDown(key) : Input::onKeyUp(key);
        break;
    }
    case SDL_MOUSEMOTION:
        Input::setStagePointer(event.motion.x, event.motion.y);
        Joystick::dispatchPointer(Joystick::PointerPhase::Move, event.motion.x, event.motion.y, 0, false);
        break;
    case SDL_MOUSEBUTTONDOWN:
        handleMouseButton(event.button, true);
        break;
    case SDL_MOUSEBUTTONUP:
        handleMouseButton(event.button, false);
        break;
    case SDL_MOUSEWHEEL:
        if (Input::isEnabled()) {
            // With flipped (natural) scrolling SDL reports the opposite sign; negating it gives
            // the same delta for the same wheel turn. Horizontal scrolling is ignored.
            const int delta = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
            Input::onMouseWheel(delta);
        }
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        handleTouch(event.tfinger, event.type);
        break;
    case SDL_JOYDEVICEADDED:
        // For an added device `which` is a device index, but for a removed one it is the instance
        // id, hence the different calls.
        openDevice(event.jdevice.which);
        break;
    case SDL_JOYDEVICEREMOVED:
        disconnectDevice(event.jdevice.which);
        break;
    case SDL_JOYAXISMOTION:
        // An unknown instance is skipped, so an event still queued after its controller was
        // removed does no harm.
        if (const Device* d = findDevice(event.jaxis.which); d && Input::isJoystickEnabled()) {
            Input::onJoyAxisMove(d->info.id, event.jaxis.axis, axisValue(event.jaxis.value));
        }
        break;
    case SDL_JOYHATMOTION:
        if (const Device* d = findDevice(event.jhat.which); d && Input::isJoystickEnabled()) {
            Input::onJoyHatMove(d->info.id, event.jhat.hat, event.jhat.value);
        }
        break;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        if (const Device* d = findDevice(event.jbutton.which); d && Input::isJoystickEnabled()) {
            event.type == SDL_JOYBUTTONDOWN ? Input::onJoyButtonDown(d->info.id, event.jbutton.button)
                                            : Input::onJoyButtonUp(d->info.id, event.jbutton.button);
        }
        break;
    case SDL_JOYBALLMOTION:
        if (const Device* d = findDevice(event.jball.which); d && Input::isJoystickEnabled()) {
            Input::onJoyBallMove(d->info.id, event.jball.ball, event.jball.xrel, event.jball.yrel);
        }
        break;
    default:
        break; // SDL's game-controller events repeat the joystick events above; they are not used
    }
}

} // namespace kestrum

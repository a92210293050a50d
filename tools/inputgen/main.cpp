// inputgen: writes a random scripted-input file (the format of src/kestrum/input/InputScript.h) for a soak run:
// presses of every key of every control of the configuration, mouse moves, clicks and wheel turns, touches, a
// controller that comes and goes with its buttons, axes and hat, and now and then a pause and a shop visit held
// for a while. With --play it writes play instead: a walk towards the ball's side, then short steps both ways,
// swings and now and then a jump, with none of the keys that leave play (pause, shop, full screen, debug). The
// same seed gives the same file.
//   inputgen --config bin/config/game-config.json --frames 1000000 --seed 7 --out soak-input.txt
//   inputgen --config bin/config/game-config.json --frames 450 --seed 5 --play --out play-input.txt
// Exit code 0 on success, 1 when the configuration cannot be read, 2 for bad usage.
#include "platform/runtime/DynamicJson.h"
#include "platform/runtime/FileIO.h"
#include "platform/runtime/TextError.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

struct Event {
    int64_t frame;
    int order; // keeps the order of events of one frame as they were made
    std::string text;
};

struct Control {
    std::string name;
    std::vector<std::string> keys;
};

class Script {
public:
    Script(uint32_t seed, int64_t frames) : rng_(seed), frames_(frames) {}

    // A number in 0..n-1, the same on every platform (the standard distributions are not).
    int64_t below(int64_t n) { return n <= 1 ? 0 : static_cast<int64_t>(rng_() % static_cast<uint64_t>(n)); }
    void add(int64_t frame, const std::string& text)
    {
        if (frame < frames_) {
            events_.push_back({frame, static_cast<int>(events_.size()), std::to_string(frame) + " " + text});
        }
    }
    void press(int64_t frame, const std::string& key, int64_t held)
    {
        add(frame, "key-down " + key);
        add(frame + held, "key-up " + key);
    }
    std::string position() { return std::to_string(below(1280)) + " " + std::to_string(below(720)); }

    void write(std::ostream& out)
    {
        std::stable_sort(events_.begin(), events_.end(), [](const Event& a, const Event& b) {
            return a.frame != b.frame ? a.frame < b.frame : a.order < b.order;
        });
        out << "# random input: " << events_.size() << " events over " << frames_ << " frames\n";
        for (const Event& e : events_) {
            out << e.text << '\n';
        }
    }

private:
    std::mt19937 rng_;
    int64_t frames_;
    std::vector<Event> events_;
};

std::vector<Control> readControls(const std::string& configPath)
{
    std::string text;
    if (!kestrum::rt::readFile(configPath, text)) {
        throw kestrum::rt::TextError("cannot read " + configPath);
    }
    kestrum::rt::Dynamic config;
    try {
        config = kestrum::rt::parseJson(text);
    } catch (const kestrum::rt::TextError& e) {
        throw kestrum::rt::TextError(configPath + ": " + e.text());
    }
    std::vector<Control> controls;
    kestrum::rt::Dynamic keys = config.member("keys");
    if (keys.isMap()) {
        for (const auto& [name, list] : *keys.asMap()) {
            Control control{name, {}};
            if (list.isList()) {
                for (const auto& key : *list.asList()) {
                    if (key.isString()) {
                        control.keys.push_back(key.asString());
                    }
                }
            }
            if (!control.keys.empty()) {
                controls.push_back(std::move(control));
            }
        }
    }
    if (controls.empty()) {
        throw kestrum::rt::TextError(configPath + " defines no controls with keys");
    }
    return controls;
}

const Control* find(const std::vector<Control>& controls, const std::string& name)
{
    for (const Control& c : controls) {
        if (c.name == name) {
            return &c;
        }
    }
    return nullptr;
}

void generate(Script& s, const std::vector<Control>& controls, int64_t frames)
{
    const char* const hats[] = {"centered", "up", "down", "left", "right", "up-left", "up-right", "down-left"};
    const Control* pause = find(controls, "pause");
    const Control* shop = find(controls, "Shop");
    s.add(0, "pad-add 0");
    for (int64_t f = 0; f < frames; ++f) {
        switch (s.below(12)) {
        case 0:
        case 1:
        case 2: { // a key of some control, held for a moment
            const Control& c = controls[static_cast<size_t>(s.below(static_cast<int64_t>(controls.size())))];
            s.press(f, c.keys[static_cast<size_t>(s.below(static_cast<int64_t>(c.keys.size())))], 1 + s.below(40));
            break;
        }
        case 3:
            s.add(f, "mouse-move " + s.position());
            break;
        case 4:
            if (s.below(4) == 0) {
                const std::string at = s.position();
                const char* button = s.below(3) == 0 ? "right" : "left";
                s.add(f, std::string("mouse-down ") + button + " " + at);
                s.add(f + 1 + s.below(10), std::string("mouse-up ") + button + " " + s.position());
            }
            break;
        case 5:
            if (s.below(8) == 0) {
                s.add(f, "wheel " + std::to_string(s.below(7) - 3));
            }
            break;
        case 6: { // a controller button
            const std::string button = std::to_string(s.below(16));
            s.add(f, "pad-button-down 0 " + button);
            s.add(f + 1 + s.below(30), "pad-button-up 0 " + button);
            break;
        }
        case 7:
            s.add(f, "pad-axis 0 " + std::to_string(s.below(4)) + " " + std::to_string((s.below(201) - 100) / 100.0));
            break;
        case 8:
            if (s.below(4) == 0) {
                s.add(f, std::string("pad-hat 0 ") + hats[s.below(8)]);
            }
            break;
        case 9:
            if (s.below(6) == 0) {
                const std::string finger = std::to_string(s.below(3));
                s.add(f, "touch-down " + finger + " " + s.position());
                s.add(f + 1 + s.below(20), "touch-move " + finger + " " + s.position());
                s.add(f + 21 + s.below(20), "touch-up " + finger + " " + s.position());
            }
            break;
        default:
            break;
        }
        // The controller is unplugged now and then, and comes back.
        if (s.below(20000) == 0) {
            s.add(f, "pad-remove 0");
            s.add(f + 60 + s.below(600), "pad-add 0");
        }
        // A pause or a shop visit, held for a few seconds before it is left with the same key.
        if (s.below(3000) == 0) {
            if (const Control* c = s.below(2) == 0 ? pause : shop; c) {
                const int64_t stay = 100 + s.below(400);
                s.press(f, c->keys.front(), 3);
                s.press(f + stay, c->keys.front(), 3);
            }
        }
    }
}

// Play: the ball starts on the left, so the player first walks that way, then keeps near it stepping both ways and
// swinging often, so that some swings meet the ball.
void generatePlay(Script& s, const std::vector<Control>& controls, int64_t frames)
{
    const Control* left = find(controls, "left");
    const Control* right = find(controls, "right");
    const Control* up = find(controls, "up");
    const Control* swing = find(controls, "action1");
    if (!left || !right || !up || !swing) {
        throw kestrum::rt::TextError("the configuration lacks one of the controls left, right, up and action1");
    }
    auto key = [&](const Control* c) {
        return c->keys[static_cast<size_t>(s.below(static_cast<int64_t>(c->keys.size())))];
    };
    const int64_t walked = 40 + s.below(20);
    s.press(5, key(left), walked);
    for (int64_t f = 10 + walked; f < frames; ++f) {
        if (s.below(30) == 0) {
            s.press(f, key(s.below(2) == 0 ? left : right), 1 + s.below(4));
        }
        if (s.below(20) == 0) {
            s.press(f, key(swing), 1 + s.below(2));
        }
        if (s.below(250) == 0) {
            s.press(f, key(up), 4 + s.below(16));
        }
        if (s.below(40) == 0) {
            s.add(f, "mouse-move " + s.position());
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::string config, out;
    int64_t frames = 0;
    uint32_t seed = 1;
    bool play = false, bad = false;
    for (int i = 1; i < argc && !bad; ++i) {
        const std::string arg = argv[i];
        if (arg == "--play") {
            play = true;
            continue;
        }
        const char* value = i + 1 < argc ? argv[++i] : nullptr;
        if (!value) {
            bad = true;
        } else if (arg == "--config") {
            config = value;
        } else if (arg == "--out") {
            out = value;
        } else if (arg == "--frames") {
            frames = std::strtoll(value, nullptr, 10);
        } else if (arg == "--seed") {
            seed = static_cast<uint32_t>(std::strtoul(value, nullptr, 10));
        } else {
            bad = true;
        }
    }
    if (bad || config.empty() || out.empty() || frames <= 0) {
        std::fputs("usage: inputgen --config FILE --frames N [--seed S] [--play] --out FILE\n", stderr);
        return 2;
    }
    try {
        const std::vector<Control> controls = readControls(config);
        Script script(seed, frames);
        if (play) {
            generatePlay(script, controls, frames);
        } else {
            generate(script, controls, frames);
        }
        std::ofstream file(out, std::ios::trunc);
        script.write(file);
        if (!file.flush()) {
            throw kestrum::rt::TextError("cannot write " + out);
        }
    } catch (const kestrum::rt::TextError& e) {
        std::fprintf(stderr, "inputgen: %s\n", e.what());
        return 1;
    }
    return 0;
}

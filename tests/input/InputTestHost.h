// A stand-in engine for the input tests: listener lists that record their calls, a key-poll flag, an
// in-memory store, and a fixture that resets Input around every test and feeds SDL events directly.
#pragma once

#include "kestrum/input/Input.h"
#include "kestrum/input/InputEventSource.h"
#include "kestrum/input/InputHost.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace tovrin::test {

class InputTestHost : public kestrum::InputHost {
public:
    InputTestHost()
    {
        for (auto which : {kestrum::InputListeners::AnyKeyPressed, kestrum::InputListeners::AnyKeyReleased,
                           kestrum::InputListeners::AnyGamepadPressed, kestrum::InputListeners::AnyGamepadReleased,
                           kestrum::InputListeners::Swiped, kestrum::InputListeners::MultiTouchStart,
                           kestrum::InputListeners::MultiTouchDrag, kestrum::InputListeners::MultiTouchEnd}) {
            lists[which] = std::make_shared<kestrum::rt::DynamicList>();
        }
    }

    kestrum::rt::ListPtr listeners(kestrum::InputListeners which) override { return lists[which]; }
    kestrum::rt::ListPtr keyStateListeners(const std::string& control) override
    {
        auto it = keyLists.find(control);
        return it == keyLists.end() ? nullptr : it->second;
    }
    bool keyPollOccurred() const override { return pollOccurred; }
    bool touchSupported() const override { return touch; }
    bool saveSharedMap(const std::string& name, const kestrum::rt::MapPtr& map) override
    {
        store[name] = kestrum::rt::Dynamic(map).clone().asMap();
        return true;
    }
    kestrum::rt::MapPtr loadSharedMap(const std::string& name) override
    {
        auto it = store.find(name);
        return it == store.end() ? std::make_shared<kestrum::rt::DynamicStringMap>() : it->second;
    }

    /// Appends a listener that records its first argument's text form (or "()" when it has only the list).
    void record(kestrum::InputListeners which, std::vector<std::string>& log)
    {
        lists[which]->push_back(kestrum::rt::Dynamic(kestrum::rt::Function::make([&log](kestrum::rt::Args args) {
            log.push_back(args.size() > 1 ? args[0].toString() : "()");
            return kestrum::rt::Dynamic();
        })));
    }

    std::map<kestrum::InputListeners, kestrum::rt::ListPtr> lists;
    std::map<std::string, kestrum::rt::ListPtr> keyLists;
    std::map<std::string, kestrum::rt::MapPtr> store;
    bool pollOccurred = false;
    bool touch = true;
};

/// Resets Input, attaches a fresh host and enables input; undoes it all afterwards.
class InputFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        kestrum::Input::resetStatics();
        kestrum::InputEventSource::closeAll();
        kestrum::Input::setScreenTransform({});
        kestrum::Input::setHost(&host);
        kestrum::Input::enable();
        // The pointer outlives a reset, as the real one does: each test starts with it where the steps see it.
        kestrum::Input::setStagePointer(0, 0);
    }
    void TearDown() override
    {
        kestrum::Input::resetStatics();
        kestrum::InputEventSource::closeAll();
        kestrum::Input::setScreenTransform({});
    }

    static void send(const SDL_Event& event) { kestrum::InputEventSource::handleSdlEvent(event); }
    static void key(SDL_Keycode sym, bool down, bool repeat = false)
    {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat ? 1 : 0;
        send(e);
    }
    static void mouseButton(uint8_t button, bool down, int x, int y, uint32_t time = 0)
    {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        e.button.timestamp = time;
        send(e);
    }
    static void mouseMove(int x, int y)
    {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        send(e);
    }
    /// A finger event at window position (x, y) in a 1280x720 window (no real window exists in tests).
    static void finger(uint32_t type, SDL_FingerID id, double x, double y, uint32_t time = 0)
    {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = static_cast<float>(x / 1280.0);
        e.tfinger.y = static_cast<float>(y / 720.0);
        e.tfinger.timestamp = time;
        send(e);
    }

    InputTestHost host;
};

} // namespace tovrin::test

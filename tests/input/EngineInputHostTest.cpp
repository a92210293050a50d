#include "kestrum/engine/Engine.h"
#include "kestrum/input/Input.h"
#include "kestrum/input/Key.h"

#include <gtest/gtest.h>

using kestrum::Engine;
using kestrum::Input;
namespace rt = kestrum::rt;

namespace {

// Without a host of its own, Input calls the running engine's listener lists.
TEST(EngineInputHostTest, HandlersReachTheRunningEnginesListeners)
{
    Input::resetStatics();
    Engine engine;
    Engine* previous = Engine::engine;
    Engine::engine = &engine;

    std::vector<std::string> calls;
    engine.whenAnyKeyPressedListeners->push_back(rt::Dynamic(rt::Function::make([&](rt::Args args) {
        calls.push_back("any " + std::to_string(args[0].as<kestrum::KeyEvent>()->keyCode));
        return rt::Dynamic();
    })));
    auto jumpList = kestrum::newListenerList();
    jumpList->push_back(rt::Dynamic(rt::Function::make([&](rt::Args args) {
        calls.push_back("jump " + args[0].toString() + " " + args[1].toString());
        return rt::Dynamic();
    })));
    engine.whenKeyPressedListeners.set("jump", jumpList);
    Input::define("jump", {kestrum::Key::SPACE});

    Input::simulateKeyPress("jump"); // before the step's poll: only the any-key listeners
    Input::update();
    engine.keyPollOccurred = true;
    Input::simulateKeyRelease("jump");
    EXPECT_EQ(calls, (std::vector<std::string>{"any 32", "jump false true"}));

    Input::enable(); // the engine has no stage: nothing is subscribed
    EXPECT_FALSE(Input::isEnabled());

    Engine::engine = previous;
    Input::resetStatics();
}

} // namespace

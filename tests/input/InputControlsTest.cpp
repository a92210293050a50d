/*
 * Checks how key events become the state that behaviours read in each step, and how they reach
 * typed text, listeners and the control map. Events enter as SDL keys through the fixture's key,
 * as codes through down and up, or as simulated keys named by control. check, pressed and released
 * then read the state until Input::update() ends the step and lets held-back events in. The host
 * stands in for the engine: it supplies the listener lists and says whether the step's poll has
 * run.
 */
#include "input/InputTestHost.h"

#include "kestrum/input/Input.h"
#include "kestrum/input/Key.h"
#include "kestrum/models/Config.h"
#include "platform/runtime/DynamicJson.h"
#include "platform/runtime/TextError.h"
#include "platform/runtime/Trace.h"

#include <gtest/gtest.h>

using kestrum::Input;
using kestrum::InputListeners;
using kestrum::Key;
using kestrum::KeyEvent;
namespace rt = kestrum::rt;

namespace {

class InputControlsTest : public tovrin::test::InputFixture {
protected:
    // One engine step: the behaviours look at the state, then the step's update clears it.
    struct StepView {
        bool check, pressed, released;
    };
    // Reads all three before update() drops the edges. Each call ends a step, so two controls
    // cannot be compared within one step by calling this twice.
    StepView step(const char* control)
    {
        StepView view{Input::check(control), Input::pressed(control), Input::released(control)};
        Input::update();
        return view;
    }
    // These go straight to the handlers, past the translation from SDL keys, so that codes such as
    // 7001 or -3 can be tried too.
    static void down(int code) { Input::onKeyDown(std::make_shared<KeyEvent>(KeyEvent::KEY_DOWN, code)); }
    static void up(int code) { Input::onKeyUp(std::make_shared<KeyEvent>(KeyEvent::KEY_UP, code)); }
};

TEST_F(InputControlsTest, PressedAndReleasedLastExactlyOneStep)
{
    Input::define("jump", {Key::SPACE});
    key(SDLK_SPACE, true);
    // A frame of three steps: only the first sees the press; the key is held in all three.
    auto first = step("jump");
    auto second = step("jump");
    auto third = step("jump");
    EXPECT_TRUE(first.check && first.pressed);
    EXPECT_TRUE(second.check && !second.pressed);
    EXPECT_TRUE(third.check && !third.pressed);

    key(SDLK_SPACE, false);
    auto afterUp = step("jump");
    auto later = step("jump");
    EXPECT_TRUE(!afterUp.check && afterUp.released && !afterUp.pressed);
    EXPECT_FALSE(later.check || later.pressed || later.released);
}

// Events come between frames and a frame runs several steps: a quick tap must not reach one step as a press
// and its release together (the key would never be seen down). Each edge gets a step of its own, in order, and
// the events behind a held-back one wait with it.
TEST_F(InputControlsTest, EdgesBetweenTwoStepsAreSeenOneStepEachInTheirOrder)
{
    Input::define("jump", {Key::SPACE});
    Input::define("iSHIFT", {Key::SHIFT});
    Input::define("right", {Key::RIGHT});
    struct View {
        StepView jump, shift, right;
    };
    // Reads the three controls before the one update() of each step, so that they show the same
    // moment; three calls of step() would spread them over three steps.
    auto steps = [&](int count) {
        std::vector<View> out;
        for (int i = 0; i < count; ++i) {
            View v{{Input::check("jump"), Input::pressed("jump"), Input::released("jump")},
                   {Input::check("iSHIFT"), Input::pressed("iSHIFT"), Input::released("iSHIFT")},
                   {Input::check("right"), Input::pressed("right"), Input::released("right")}};
            out.push_back(v);
            Input::update();
        }
        return out;
    };
    // A tap, then a second tap of the same key, all before one step.
    key(SDLK_SPACE, true);
    key(SDLK_SPACE, false);
    key(SDLK_SPACE, true);
    key(SDLK_SPACE, false);
    // Four edges of one key need four steps; the fifth shows that nothing is left over.
    auto taps = steps(5);
    const bool expected[5][3] = {{true, true, false}, // check, pressed, released
                                 {false, false, true},
                                 {true, true, false},
                                 {false, false, true},
                                 {false, false, false}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(taps[i].jump.check, expected[i][0]) << i;
        EXPECT_EQ(taps[i].jump.pressed, expected[i][1]) << i;
        EXPECT_EQ(taps[i].jump.released, expected[i][2]) << i;
    }
    EXPECT_EQ(Input::heldBackEvents(), 0u);

    // Shift+Right with Shift let go at once: Right's press is seen with Shift still down.
    key(SDLK_LSHIFT, true);
    key(SDLK_RIGHT, true);
    key(SDLK_LSHIFT, false);
    key(SDLK_RIGHT, false);
    // Shift down and Right down are edges of different keys and share the first step. Shift up has
    // to wait, since Shift went down in that step, and Right up waits behind it to keep the order;
    // the second step lets both in.
    auto combo = steps(3);
    EXPECT_TRUE(combo[0].right.pressed && combo[0].shift.check);
    EXPECT_FALSE(combo[0].right.released || combo[0].shift.released);
    EXPECT_TRUE(combo[1].shift.released && combo[1].right.released && !combo[1].shift.check);
    EXPECT_FALSE(combo[2].shift.released || combo[2].right.released);

    // A frame that runs no step: nothing is lost, the edges wait for the steps.
    key(SDLK_SPACE, true);
    key(SDLK_SPACE, false);
    EXPECT_TRUE(Input::check("jump"));
    // No update() has run since the tap, so the down is in effect and the up is the one event
    // waiting.
    EXPECT_EQ(Input::heldBackEvents(), 1u);
    auto later = steps(2);
    EXPECT_TRUE(later[0].jump.pressed && !later[0].jump.released);
    EXPECT_TRUE(later[1].jump.released);
}

TEST_F(InputControlsTest, ControlWithTwoKeysStaysDownWhileEitherIsHeld)
{
    Input::define("left", {Key::LEFT, Key::A});
    key(SDLK_LEFT, true);
    EXPECT_TRUE(step("left").pressed);
    key(SDLK_a, true);
    auto both = step("left");
    EXPECT_TRUE(both.check);
    EXPECT_TRUE(both.pressed); // the second key's own press
    key(SDLK_LEFT, false);
    auto oneLeft = step("left");
    EXPECT_TRUE(oneLeft.check);
    // Letting go of one key is an edge of the control even while the other key holds it, so
    // released and check are both true in this step. Code that needs the control at rest has to
    // look at check.
    EXPECT_TRUE(oneLeft.released);
    key(SDLK_a, false);
    EXPECT_FALSE(step("left").check);
}

TEST_F(InputControlsTest, AutoRepeatCountsOnePressButEveryEventReachesListenersAndText)
{
    std::vector<std::string> anyKey;
    host.record(InputListeners::AnyKeyPressed, anyKey);
    Input::define("a", {Key::A});
    key(SDLK_a, true);
    key(SDLK_a, true, true);
    key(SDLK_a, true, true);
    EXPECT_EQ(Input::keyString, "AAA");
    EXPECT_EQ(anyKey.size(), 3u);
    EXPECT_TRUE(Input::pressedKey(Key::A));
    Input::update();
    EXPECT_FALSE(Input::pressed("a"));
    EXPECT_TRUE(Input::check("a"));
}

TEST_F(InputControlsTest, AnyKeyCodes)
{
    Input::define("any", {Key::LEFT, Key::ANY});
    EXPECT_FALSE(Input::check("any"));
    EXPECT_FALSE(Input::checkKey(-5));
    key(SDLK_q, true);
    // Q is not in the control's list; it counts because Key::ANY there accepts any held key. The
    // negative codes -5 and -1 ask the same of checkKey and pressedKey directly.
    EXPECT_TRUE(Input::check("any"));
    EXPECT_TRUE(Input::checkKey(-5));
    EXPECT_TRUE(Input::pressed("any"));
    EXPECT_TRUE(Input::pressedKey(-1));
    Input::update();
    EXPECT_FALSE(Input::pressedKey(-1));
    EXPECT_TRUE(Input::check("any"));
}

TEST_F(InputControlsTest, UndefinedControlsAndUnknownCodesReadFalse)
{
    EXPECT_FALSE(Input::check("nothing"));
    EXPECT_FALSE(Input::pressed("nothing"));
    EXPECT_FALSE(Input::released("nothing"));
    EXPECT_FALSE(Input::checkKey(5000));
    EXPECT_FALSE(Input::pressedKey(5000));
    // A key listed twice gives its first position, and a missing one gives -1.
    EXPECT_EQ(Input::indexOf({3, 4, 3}, 3), 0);
    EXPECT_EQ(Input::indexOf({3, 4}, 7), -1);
}

TEST_F(InputControlsTest, TypedText)
{
    for (int i = 0; i < 150; ++i) {
        key(SDLK_a + (i % 26), true);
        Input::update();
        key(SDLK_a + (i % 26), false);
        Input::update();
    }
    ASSERT_EQ(Input::keyString.size(), 101u);
    // Of 150 letters typed, 101 are kept, the newest at the end: index 149 % 26 = 19, which is
    // 'T'.
    EXPECT_EQ(Input::keyString.back(), 'A' + (149 % 26));

    Input::keyString.clear();
    key(SDLK_BACKSPACE, true);
    // There is no character to take away here, and the empty string has to stay as it is.
    EXPECT_EQ(Input::keyString, "");
    EXPECT_TRUE(Input::pressedKey(Key::BACKSPACE)); // recorded like any other key
    key(SDLK_5, true);
    key(SDLK_SPACE, true);
    key(SDLK_PERIOD, true);
    EXPECT_EQ(Input::keyString, "5 ");
}

TEST_F(InputControlsTest, CodesAboveSevenThousandOnlySetLastKey)
{
    std::vector<std::string> anyKey;
    host.record(InputListeners::AnyKeyPressed, anyKey);
    down(7001);
    EXPECT_EQ(Input::lastKey, 7001);
    EXPECT_FALSE(Input::checkKey(-1));
    EXPECT_FALSE(Input::pressedKey(-1));
    EXPECT_TRUE(anyKey.empty());
    down(-3); // a stray negative code never indexes the key list
    EXPECT_FALSE(Input::checkKey(-1));
}

TEST_F(InputControlsTest, SimulatedKeysOnControlsWithoutAUsableKeyDoNothing)
{
    std::vector<std::string> anyKey, states;
    host.record(InputListeners::AnyKeyPressed, anyKey);
    // With the poll done, a simulated key that counted would call the lists set up below at once,
    // so their silence means something.
    host.pollOccurred = true;
    for (const char* control : {"undefined", "unbound", "anyKey"}) {
        host.keyLists[control] = std::make_shared<rt::DynamicList>();
        host.keyLists[control]->push_back(rt::Dynamic(rt::Function::make([&](rt::Args) {
            states.push_back(control);
            return rt::Dynamic();
        })));
    }
    Input::define("unbound", {});
    // A simulated key uses the control's first key. Here that is Key::ANY, which names no single
    // key, and the Key::A behind it is not tried instead.
    Input::define("anyKey", {Key::ANY, Key::A});
    for (const char* control : {"undefined", "unbound", "anyKey"}) {
        Input::simulateKeyPress(control);
        Input::simulateKeyRelease(control);
    }
    EXPECT_TRUE(anyKey.empty());
    EXPECT_TRUE(states.empty());
    EXPECT_FALSE(Input::checkKey(-1));
    EXPECT_FALSE(Input::pressedKey(-1));
    EXPECT_FALSE(Input::releasedKey(-1));
}

TEST_F(InputControlsTest, SimulatedPressCallsKeyStateListenersOnlyAfterThePoll)
{
    Input::define("action1", {Key::X});
    std::vector<std::string> calls;
    auto list = host.keyLists["action1"] = std::make_shared<rt::DynamicList>();
    list->push_back(rt::Dynamic(rt::Function::make([&](rt::Args args) {
        // The two arguments tell pressed and released, so a press is logged as "true,false".
        calls.push_back(args[0].toString() + "," + args[1].toString());
        return rt::Dynamic();
    })));

    Input::simulateKeyPress("action1"); // before the poll: the engine's poll will find it
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(Input::pressed("action1"));
    EXPECT_EQ(Input::keyString, "X");

    // Released after this step's poll, in the step that pressed it: the release waits for the next step, whose
    // poll finds it.
    host.pollOccurred = true;
    Input::simulateKeyRelease("action1");
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(Input::check("action1"));
    // Lowered before update() lets the waiting release in, as at the start of a step whose poll is
    // still to come. Telling the listeners is then left to that poll.
    host.pollOccurred = false;
    Input::update();
    EXPECT_TRUE(Input::released("action1"));
    EXPECT_TRUE(calls.empty());
    Input::update();

    host.pollOccurred = true;
    Input::simulateKeyPress("action1");
    EXPECT_EQ(calls, (std::vector<std::string>{"true,false"}));
    Input::update();
    EXPECT_FALSE(Input::pressed("action1"));
}

TEST_F(InputControlsTest, ListenersThatSimulateKeysEndAndTheNestedKeysStillCount)
{
    Input::define("jump", {Key::SPACE});
    Input::define("fire", {Key::X});
    host.pollOccurred = true;
    int anyKeyCalls = 0, jumpCalls = 0;
    host.lists[InputListeners::AnyKeyPressed]->push_back(rt::Dynamic(rt::Function::make([&](rt::Args) {
        ++anyKeyCalls;
        Input::simulateKeyPress("fire");
        return rt::Dynamic();
    })));
    auto jumpListeners = host.keyLists["jump"] = std::make_shared<rt::DynamicList>();
    jumpListeners->push_back(rt::Dynamic(rt::Function::make([&](rt::Args) {
        ++jumpCalls;
        Input::simulateKeyRelease("jump");
        Input::simulateKeyPress("jump");
        return rt::Dynamic();
    })));

    // A real key: its any-key call simulates "fire", whose own any-key call simulates "fire" again, quietly.
    down(Key::B);
    // Two calls: one for B and one for the "fire" simulated inside it. The "fire" simulated by
    // that second call is nested in a simulated key and calls nobody, which ends the chain.
    EXPECT_EQ(anyKeyCalls, 2);
    EXPECT_TRUE(Input::check("fire"));

    // A simulated key whose listeners simulate keys: each listener runs once for the outer key.
    anyKeyCalls = 0;
    Input::simulateKeyPress("jump");
    // The outer key is itself simulated this time, so the "fire" inside its any-key call is
    // already quiet: one call, not two.
    EXPECT_EQ(anyKeyCalls, 1);
    EXPECT_EQ(jumpCalls, 1);
    EXPECT_TRUE(Input::check("jump"));
    // The listener's release and new press of the key it was called for each wait for a step of their own,
    // and stay quiet as nested keys.
    EXPECT_FALSE(Input::released("jump"));
    Input::update();
    EXPECT_TRUE(Input::released("jump"));
    EXPECT_FALSE(Input::check("jump"));
    Input::update();
    EXPECT_TRUE(Input::pressed("jump"));
    EXPECT_TRUE(Input::check("jump"));
    EXPECT_EQ(anyKeyCalls, 1);
    EXPECT_EQ(jumpCalls, 1);
}

TEST_F(InputControlsTest, ListenerWalkSurvivesSelfRemovalAndThrownText)
{
    std::vector<std::string> log;
    auto list = host.lists[InputListeners::AnyKeyPressed];
    rt::Dynamic removesItself;
    removesItself = rt::Dynamic(rt::Function::make([&](rt::Args args) {
        log.push_back("self");
        // The listener list itself is the last argument. Erasing the first entry moves the others
        // down one place during the walk, and a plain walk by index over the live list would then
        // pass over the thrower.
        auto self = args.back().asList();
        self->erase(self->begin());
        return rt::Dynamic();
    }));
    list->push_back(removesItself);
    list->push_back(rt::Dynamic(rt::Function::make([&](rt::Args) -> rt::Dynamic {
        log.push_back("thrower");
        throw rt::TextError("bad listener");
    })));
    host.record(InputListeners::AnyKeyPressed, log);

    std::vector<std::string> traces;
    rt::Trace::setSink([&](std::string_view text, const rt::TracePosition&) { traces.emplace_back(text); });
    key(SDLK_b, true);
    rt::Trace::setSink({});

    EXPECT_EQ(log, (std::vector<std::string>{"self", "thrower", "KeyEvent"}));
    EXPECT_EQ(traces, (std::vector<std::string>{"bad listener"}));
    EXPECT_EQ(list->size(), 2u);
}

TEST_F(InputControlsTest, ConfigurationKeyMap)
{
    Input::define("pause", {Key::P});
    auto keys = rt::parseJson(R"({"up": ["SPACE", "UP"], "odd": ["NOPE", 5], "broken": "LEFT"})");
    std::vector<std::string> traces;
    rt::Trace::setSink([&](std::string_view text, const rt::TracePosition&) { traces.emplace_back(text); });
    Input::loadInputConfig(keys);
    Input::loadInputConfig(rt::Dynamic(3));
    rt::Trace::setSink({});

    EXPECT_EQ(Input::getControlMap().at("up"), (std::vector<int>{32, 38}));
    // An entry that is no known key name gives code 0, so "odd" keeps two places. A value that is
    // not a list, as for "broken", defines nothing, and a control the map does not name, such as
    // "pause", keeps its keys.
    EXPECT_EQ(Input::getControlMap().at("odd"), (std::vector<int>{0, 0}));
    EXPECT_EQ(Input::getControlMap().at("pause"), (std::vector<int>{Key::P}));
    EXPECT_EQ(Input::getControlMap().count("broken"), 0u);
    EXPECT_EQ(traces.size(), 2u);

    // From the loaded configuration.
    auto previous = kestrum::Config::keys;
    // Config::keys is static and outlives this test, so its old value is put back below.
    kestrum::Config::keys = rt::parseJson(R"({"shop": ["S"]})").asMap();
    Input::loadInputConfig();
    kestrum::Config::keys = nullptr;
    Input::loadInputConfig(); // no configuration: nothing changes
    kestrum::Config::keys = previous;
    EXPECT_EQ(Input::getControlMap().at("shop"), (std::vector<int>{Key::S}));
}

TEST_F(InputControlsTest, BackKeyDrivesTheEscapeControls)
{
    Input::define("menu", {Key::ESCAPE});
    Input::define("back", {Key::ESCAPE, Key::B});
    // Shows that the back key acts as Escape itself: if it pressed the first key of each control
    // that lists Escape, Key::B would read as down below.
    Input::define("other", {Key::B, Key::ESCAPE});
    auto event = std::make_shared<KeyEvent>(KeyEvent::KEY_DOWN, Input::APP_CONTROL_BACK);
    Input::ignoreBackKey(event);
    EXPECT_TRUE(event->defaultPrevented);
    EXPECT_EQ(Input::lastEvent, event);
    EXPECT_TRUE(Input::check("menu"));
    EXPECT_TRUE(Input::pressed("back"));
    EXPECT_FALSE(Input::checkKey(Key::B));
    Input::update();
    Input::ignoreBackKey(std::make_shared<KeyEvent>(KeyEvent::KEY_UP, Input::APP_CONTROL_BACK));
    EXPECT_FALSE(Input::check("menu"));
}

TEST_F(InputControlsTest, EventsWaitForEnableAndStopAtReset)
{
    Input::define("jump", {Key::SPACE});
    Input::resetStatics();
    // The reset dropped the control map as well. Without a new definition check() would be false
    // for want of a control, and not because nothing listens.
    Input::define("jump", {Key::SPACE});
    key(SDLK_SPACE, true);
    EXPECT_FALSE(Input::check("jump")); // not listening
    EXPECT_FALSE(Input::check("iSHIFT"));

    Input::setHost(nullptr);
    Input::enable(); // no engine, no stage: still not listening
    key(SDLK_SPACE, true);
    EXPECT_FALSE(Input::check("jump"));

    Input::setHost(&host);
    Input::enable();
    // The value is -1 after this enable() and 0 again after the reset at the end, which also drops
    // the controls and the held keys.
    EXPECT_EQ(Input::swipeDirection, -1);
    key(SDLK_SPACE, true);
    EXPECT_TRUE(Input::check("jump"));
    Input::resetStatics();
    EXPECT_TRUE(Input::getControlMap().empty());
    EXPECT_FALSE(Input::checkKey(-1));
    EXPECT_EQ(Input::swipeDirection, 0);
}

} // namespace

/*
 * Checks that a text script of input events is parsed, reports its errors, and replays through the
 * same Input state that live events drive. A test parses or loads the script, then calls playFrame
 * with a frame number, so the test itself is the clock. Input::update ends a step and clears
 * one-step edges such as pressed, so those are checked between playFrame and update. Window events
 * take another path, through SDL's own queue, and are read back by polling it.
 */
#include "input/InputTestHost.h"
#include "support/TestPaths.h"

#include "kestrum/input/Input.h"
#include "kestrum/input/InputScript.h"
#include "kestrum/input/Key.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

using kestrum::Input;
using kestrum::InputScript;
using kestrum::Key;

namespace {

// The base fixture resets Input around each test and starts with an identity screen transform and
// the pointer at 0, 0, so the script's mouse positions can be compared directly with mouseX and
// mouseY.
class InputScriptTest : public tovrin::test::InputFixture {};

TEST_F(InputScriptTest, PlaysEventsAtTheirFrames)
{
    std::string error;
    // The frame 2 line stands before the frame 1 line on purpose: an event is played by its
    // number, not by its place in the text. Both a full-line and a trailing # comment must be
    // skipped.
    auto script = InputScript::parse(R"(# a short run
0 key-down SPACE
2 key-up SPACE     # released two frames later
1 mouse-move 440 330
3 mouse-down left 500 400
3 mouse-up left 500 200
4 touch-down 1 640 360
5 pad-add 0
5 pad-button-down 0 7
6 pad-axis 0 0 -0.75
6 pad-hat 0 up-left
)",
                                     "test", error);
    ASSERT_TRUE(script) << error;
    EXPECT_EQ(script->lastFrame(), 6);
    Input::define("jump", {Key::SPACE});
    Input::enableJoystick();
    // The control string is pad 0, button 7, the same pair that frame 5 presses and the listener
    // logs.
    Input::mapJoystickButton("0, 7", "pause");
    Input::define("pause", {Key::P});
    std::vector<std::string> pad;
    host.record(kestrum::InputListeners::AnyGamepadPressed, pad);

    script->playFrame(0);
    EXPECT_TRUE(Input::pressed("jump"));
    Input::update();
    script->playFrame(1);
    Input::update();
    EXPECT_DOUBLE_EQ(Input::mouseX, 440);
    EXPECT_TRUE(Input::check("jump"));
    script->playFrame(2);
    EXPECT_TRUE(Input::released("jump"));
    script->playFrame(3);
    // The drag runs from 500, 400 to 500, 200, so dx is 0 and dy is -200, which gives direction 2.
    // It is set as soon as the release is played, although the button edges wait for later
    // updates.
    EXPECT_EQ(Input::swipeDirection, 2); // a quick upward drag
    Input::update();
    script->playFrame(4);
    ASSERT_EQ(Input::numTouches, 1);
    EXPECT_NEAR(Input::multiTouchPoints->find("0")->as<kestrum::TouchEvent>()->stageX, 640, 0.01);
    // The click of frame 3, made where no step had seen the pointer: a step sees the pointer there (after the
    // update above), the next one the press, the one after that the release.
    EXPECT_TRUE(!Input::mousePressed && !Input::mouseReleased);
    // Y is still 400, not 200: the release's position is held back together with the release.
    EXPECT_DOUBLE_EQ(Input::mouseY, 400);
    Input::update();
    EXPECT_TRUE(Input::mousePressed && !Input::mouseReleased);
    Input::update();
    EXPECT_TRUE(Input::mouseReleased && !Input::mousePressed);
    EXPECT_DOUBLE_EQ(Input::mouseY, 200);
    script->playFrame(5);
    EXPECT_TRUE(Input::check("pause"));
    script->playFrame(6);
    // The first entry comes from frame 5. In frame 6 the value -0.75 is logged as the negative
    // side of axis 0, and the up-left hat counts as two presses, left before up.
    EXPECT_EQ(pad, (std::vector<std::string>{"0, 7", "0, -axis 0", "0, left hat", "0, up hat"}));
    script->playFrame(7); // nothing scheduled
}

TEST_F(InputScriptTest, ErrorsNameTheLine)
{
    struct Case {
        const char* text;
        // The whole message is compared, so a change of wording in the parser has to be made here
        // too. Line numbers count from 1, and one bad line fails the whole script even after a
        // good one.
        const char* error;
    };
    // clang-format off
    const Case cases[] = {
        {"0 key-down SPACE\nx key-up SPACE", "Input script s line 2: bad frame number \"x\""},
        {"3 jump", "Input script s line 1: unknown event \"jump\""},
        {"3 key-down NOPE", "Input script s line 1: bad key \"NOPE\""},
        {"3 mouse-down left 1", "Input script s line 1: expected: <frame> mouse-down <left|right|middle> <x> <y>"},
        {"3 mouse-down thumb 1 2", "Input script s line 1: bad mouse button \"thumb\" (left, right or middle)"},
        {"-1 wheel 1", "Input script s line 1: frame numbers start at 0"},
        {"1 pad-axis 0 0 big", "Input script s line 1: bad axis value \"big\""},
        {"1 pad-axis 0 0 nan", "Input script s line 1: bad axis value \"nan\""},
        {"1 touch-down 0 inf 3", "Input script s line 1: bad x \"inf\""},
        {"1 pad-hat 0 sideways", "Input script s line 1: bad hat position \"sideways\""},
        {"1 pad-button-down 300 1", "Input script s line 1: pad number out of range 0..255: 300"},
        {"7", "Input script s line 1: expected a frame number and an event"},
        {"2 window-size 800", "Input script s line 1: expected: <frame> window-size <width> <height>"},
        {"2 window-size 0 600", "Input script s line 1: window size out of range 1..16384: 0 x 600"},
        {"2 window-size 800 wide", "Input script s line 1: bad height \"wide\""},
        {"2 window", "Input script s line 1: expected: <frame> window <focus-lost|focus-gained|minimized|restored|hidden|shown>"},
        {"2 window focus-lost now", "Input script s line 1: expected: <frame> window <focus-lost|focus-gained|minimized|restored|hidden|shown>"},
        {"2 window blurred", "Input script s line 1: bad window state \"blurred\" (focus-lost, focus-gained, minimized, restored, hidden or shown)"},
    };
    // clang-format on
    for (const Case& c : cases) {
        // A fresh string for each case, so a message left by the case before cannot satisfy this
        // one.
        std::string error;
        EXPECT_FALSE(InputScript::parse(c.text, "s", error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

// What the system says of the window goes onto SDL's queue, in the file's order, for the next pump of SDL's
// events; the input state sees nothing of it, and the key events of the same frame still arrive at once.
TEST_F(InputScriptTest, WindowStatesAreQueuedToSdlForTheNextPump)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    // Empties the queue first, since the checks below compare its entire content.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    std::string error;
    auto script = InputScript::parse("1 key-down A\n"
                                     "1 window focus-lost\n"
                                     "1 window minimized\n"
                                     "1 window hidden\n"
                                     "4 window shown\n"
                                     "4 window restored\n"
                                     "4 window focus-gained\n"
                                     "4 key-up A\n",
                                     "s", error);
    ASSERT_TRUE(script) << error;
    // Drains the queue. An event of another kind is stored as its negated type, so a key event
    // that went through SDL's queue would show up and break the comparison.
    auto queued = [] {
        std::vector<int> states;
        for (SDL_Event e; SDL_PollEvent(&e);) {
            states.push_back(e.type == SDL_WINDOWEVENT ? e.window.event : -static_cast<int>(e.type));
        }
        return states;
    };
    script->playFrame(1);
    EXPECT_TRUE(Input::checkKey(Key::A));
    Input::update();
    // The update just before has not consumed the window events: all three are still queued, in
    // script order.
    EXPECT_EQ(queued(),
              (std::vector<int>{SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_HIDDEN}));
    script->playFrame(2);
    EXPECT_TRUE(queued().empty());
    script->playFrame(4);
    // The key-up is the last line of frame 4, behind three window events, yet it takes effect
    // before any of them is polled.
    EXPECT_FALSE(Input::checkKey(Key::A));
    EXPECT_EQ(queued(),
              (std::vector<int>{SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_GAINED}));
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

TEST_F(InputScriptTest, LoadsFromAFile)
{
    std::string error;
    // A script that cannot be read says why.
    const struct {
        const char* path;
        // The two paths fail at different stages: the missing file at opening, the directory only
        // at reading. The endings are the system's own error texts.
        const char* error;
    } unread[] = {
        {"/nonexistent/input.txt",
         "Input script \"/nonexistent/input.txt\" cannot be opened: No such file or directory"},
        {"/", "Input script \"/\" cannot be read: Is a directory"},
    };
    for (const auto& c : unread) {
        EXPECT_FALSE(InputScript::load(c.path, error));
        EXPECT_EQ(error, c.error);
    }

    const std::string path = (tovrin::test::buildDir() / "input-script-test.txt").string();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before load reads it.
    std::ofstream(path) << "4 key-down A\n";
    auto script = InputScript::load(path, error);
    ASSERT_TRUE(script) << error;
    EXPECT_EQ(script->size(), 1u);
    EXPECT_EQ(script->lastFrame(), 4);
}

} // namespace

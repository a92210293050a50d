#include "input/InputTestHost.h"

#include "kestrum/input/Input.h"
#include "kestrum/input/SwipeRecognizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using kestrum::Input;
using kestrum::InputListeners;
using kestrum::TouchEvent;

namespace {

class InputPointerTest : public tovrin::test::InputFixture {};

TEST_F(InputPointerTest, MousePositionInGameAreaUnderScreenScaling)
{
    Input::setScreenTransform({.scaleX = 2, .scaleY = 1.5, .offsetX = 40, .offsetY = 30});
    mouseMove(440, 330);
    EXPECT_EQ(Input::mouseX, 0); // recomputed by the next update only
    Input::update();
    EXPECT_DOUBLE_EQ(Input::mouseX, 200);
    EXPECT_DOUBLE_EQ(Input::mouseY, 200);
    mouseButton(SDL_BUTTON_LEFT, true, 40, 30);
    Input::update();
    EXPECT_DOUBLE_EQ(Input::mouseX, 0);
    EXPECT_DOUBLE_EQ(Input::mouseY, 0);
}

TEST_F(InputPointerTest, MouseButtonsArePerStepAndLevels)
{
    mouseButton(SDL_BUTTON_LEFT, true, 0, 0);
    mouseButton(SDL_BUTTON_LEFT, true, 0, 0); // a second down without an up sets nothing
    EXPECT_TRUE(Input::mousePressed && Input::mouseDown && !Input::mouseUp);
    Input::update();
    EXPECT_FALSE(Input::mousePressed);
    EXPECT_TRUE(Input::mouseDown);

    // Up, down and up again before one step: each edge is seen by a step of its own, in order, where it was made;
    // the press, made where no step saw the pointer, after a step that sees the pointer there.
    mouseButton(SDL_BUTTON_LEFT, false, 10, 10);
    mouseButton(SDL_BUTTON_LEFT, true, 20, 20);
    mouseButton(SDL_BUTTON_LEFT, false, 30, 30);
    EXPECT_TRUE(Input::mouseReleased && !Input::mousePressed && !Input::mouseDown && Input::mouseUp);
    Input::update();
    EXPECT_TRUE(!Input::mousePressed && !Input::mouseDown && !Input::mouseReleased);
    EXPECT_EQ(Input::mouseX, 20);
    Input::update();
    EXPECT_TRUE(Input::mousePressed && Input::mouseDown && !Input::mouseReleased);
    EXPECT_EQ(Input::mouseX, 20);
    Input::update();
    EXPECT_TRUE(Input::mouseReleased && !Input::mouseDown && !Input::mousePressed);
    EXPECT_EQ(Input::mouseX, 30);
    Input::update();
    EXPECT_FALSE(Input::mousePressed || Input::mouseReleased);

    // Where the steps see the pointer, the other buttons' edges are seen at once.
    mouseButton(SDL_BUTTON_RIGHT, false, 30, 30); // an up with no down still counts
    EXPECT_TRUE(Input::rightMouseReleased && Input::rightMouseUp);
    mouseButton(SDL_BUTTON_MIDDLE, true, 30, 30);
    EXPECT_TRUE(Input::middleMousePressed && Input::middleMouseDown);
    EXPECT_FALSE(Input::mousePressed);
    Input::update();
    EXPECT_FALSE(Input::rightMouseReleased || Input::middleMousePressed);
    EXPECT_TRUE(Input::middleMouseDown);
}

// A click made where the pointer has only just moved (within one frame, as at a low frame rate, or a click made
// while moving) is seen there: the step already under way sees neither, the next one sees the pointer at the
// click, the one after the press, so that what is under the pointer takes the click (an actor counts a press
// only once a step saw the pointer over it), not what the pointer was over at the last step.
TEST_F(InputPointerTest, AClickIsSeenWhereItWasMadeAfterAStepSawThePointerThere)
{
    struct Seen {
        double x;
        bool pressed, released;
        bool operator==(const Seen&) const = default;
    };
    struct Case {
        const char* what;
        std::function<void()> frame;
        std::vector<Seen> steps;
    };
    const std::vector<Case> cases = {
        {"moved onto and clicked in one frame",
         [] {
             mouseMove(200, 100);
             mouseButton(SDL_BUTTON_LEFT, true, 200, 100);
             mouseButton(SDL_BUTTON_LEFT, false, 200, 100);
         },
         {{0, false, false}, {200, false, false}, {200, true, false}, {200, false, true}, {200, false, false}}},
        {"clicked at a place of its own, with no move",
         [] {
             mouseButton(SDL_BUTTON_LEFT, true, 200, 100);
             mouseButton(SDL_BUTTON_LEFT, false, 200, 100);
         },
         {{0, false, false}, {200, false, false}, {200, true, false}, {200, false, true}, {200, false, false}}},
        {"pressed, moved on and released in one frame",
         [] {
             mouseMove(200, 100);
             mouseButton(SDL_BUTTON_LEFT, true, 200, 100);
             mouseMove(300, 100);
             mouseButton(SDL_BUTTON_LEFT, false, 300, 100);
         },
         {{0, false, false}, {200, false, false}, {200, true, false}, {300, false, true}, {300, false, false}}},
        {"clicked where the last step saw the pointer",
         [] {
             mouseButton(SDL_BUTTON_LEFT, true, 0, 0);
             mouseButton(SDL_BUTTON_LEFT, false, 0, 0);
         },
         {{0, true, false}, {0, false, true}, {0, false, false}}},
    };
    for (const Case& c : cases) {
        mouseMove(0, 0);
        Input::update();
        c.frame();
        std::vector<Seen> seen;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            seen.push_back({Input::mouseX, Input::mousePressed, Input::mouseReleased});
            Input::update();
        }
        EXPECT_TRUE(seen == c.steps) << c.what;
        for (size_t i = 0; i < seen.size(); ++i) {
            EXPECT_EQ(seen[i].x, c.steps[i].x) << c.what << ", step " << i;
            EXPECT_EQ(seen[i].pressed, c.steps[i].pressed) << c.what << ", step " << i;
            EXPECT_EQ(seen[i].released, c.steps[i].released) << c.what << ", step " << i;
        }
        EXPECT_EQ(Input::heldBackEvents(), 0u) << c.what;
    }
}

// Turns made before one step are each seen by a step of their own, in order, as quick taps of a key are: the
// shop scrolls a strip once per turn it sees.
TEST_F(InputPointerTest, EveryWheelTurnReachesAStepOfItsOwn)
{
    auto turn = [](int delta) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = delta;
        send(e);
    };
    turn(1);
    turn(-2);
    turn(3);
    mouseButton(SDL_BUTTON_LEFT, true, 0, 0); // behind the turns it followed
    EXPECT_TRUE(Input::mouseWheel);
    std::vector<int> seen;
    std::vector<bool> pressed;
    for (int step = 0; step < 4; ++step) {
        seen.push_back(Input::mouseWheelDelta);
        pressed.push_back(Input::mousePressed);
        Input::update();
    }
    EXPECT_EQ(seen, (std::vector<int>{1, -2, 3, 0}));
    EXPECT_EQ(pressed, (std::vector<bool>{false, false, true, false}));
    EXPECT_TRUE(Input::mouseWheel) << "update does not clear it";

    // A turn in a step with nothing held is seen at once.
    turn(-1);
    EXPECT_EQ(Input::mouseWheelDelta, -1);
}

TEST_F(InputPointerTest, TouchPointsInStagePixelsAndTheirMap)
{
    std::vector<std::string> starts, ends;
    host.record(InputListeners::MultiTouchStart, starts);
    host.record(InputListeners::MultiTouchEnd, ends);
    ASSERT_TRUE(Input::multiTouchEnabled);

    finger(SDL_FINGERDOWN, 501, 640, 360);
    finger(SDL_FINGERDOWN, 502, 100, 200);
    finger(SDL_FINGERMOTION, 501, 320, 180);
    finger(SDL_FINGERUP, 502, 100, 200);

    EXPECT_EQ(starts.size(), 2u);
    EXPECT_EQ(ends.size(), 1u);
    EXPECT_EQ(Input::numTouches, 1);
    ASSERT_EQ(Input::multiTouchPoints->size(), 1u);
    auto* point = Input::multiTouchPoints->find("0")->as<TouchEvent>();
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->type, TouchEvent::TOUCH_MOVE);
    EXPECT_NEAR(point->stageX, 320, 0.01);
    EXPECT_NEAR(point->stageY, 180, 0.01);

    // Under screen scaling, the same stage position in the game area's scaled pixels.
    Input::setScreenTransform({.scaleX = 0.5, .scaleY = 0.5, .offsetX = 20, .offsetY = 0});
    EXPECT_NEAR(Input::toGameAreaX(point->stageX), 600, 0.02);
    EXPECT_NEAR(Input::toGameAreaY(point->stageY), 360, 0.02);
}

TEST_F(InputPointerTest, TouchListenerSeesThePreviousEntry)
{
    bool hadEntry = true;
    host.lists[InputListeners::MultiTouchStart]->push_back(
        kestrum::rt::Dynamic(kestrum::rt::Function::make([&](kestrum::rt::Args args) {
            hadEntry = Input::multiTouchPoints->has(std::to_string(args[0].as<TouchEvent>()->touchPointID));
            return kestrum::rt::Dynamic();
        })));
    finger(SDL_FINGERDOWN, 7, 10, 10);
    EXPECT_FALSE(hadEntry);
    // An end of a point that never began removes nothing and still counts down.
    Input::onTouchEnd(std::make_shared<TouchEvent>(TouchEvent::TOUCH_END, 42, 0, 0));
    EXPECT_EQ(Input::numTouches, 0);
    EXPECT_EQ(Input::multiTouchPoints->size(), 1u);
}

TEST_F(InputPointerTest, NoTouchDeviceMeansNoTouchHandlers)
{
    Input::resetStatics();
    host.touch = false;
    Input::setHost(&host);
    Input::enable();
    finger(SDL_FINGERDOWN, 1, 10, 10);
    EXPECT_EQ(Input::numTouches, 0);
    EXPECT_EQ(Input::multiTouchPoints, nullptr);
}

TEST_F(InputPointerTest, SwipeDirectionRules)
{
    struct Case {
        double dx, dy;
        int direction;
    };
    const Case cases[] = {{3, -3, 2}, {-5, 2, 0}, {0, 0, 2}, {9, 1, 1}, {1, 9, 3}, {-4, -4, 2}};
    for (const Case& c : cases) {
        Input::swipeDirection = -1;
        Input::onSwipe(c.dx, c.dy);
        EXPECT_EQ(Input::swipeDirection, c.direction) << c.dx << "," << c.dy;
    }
    Input::swipeDirection = 1;
    Input::onSwipe(std::nan(""), 3);
    EXPECT_EQ(Input::swipeDirection, 1);
}

// A swipe in each direction, recognised from mouse drags and from finger drags in window pixels.
TEST_F(InputPointerTest, SwipeInEachDirectionIsSeenOneStepLater)
{
    std::vector<std::string> swiped;
    host.record(InputListeners::Swiped, swiped);
    struct Case {
        int toX, toY;
        bool* flag;
    };
    // clang-format off
    const Case cases[] = {
        {300, 400, &Input::swipedLeft},
        {700, 400, &Input::swipedRight},
        {500, 200, &Input::swipedUp},
        {500, 600, &Input::swipedDown},
    };
    // clang-format on
    uint32_t time = 1000;
    for (bool touch : {false, true}) {
        for (const Case& c : cases) {
            swiped.clear();
            if (touch) {
                finger(SDL_FINGERDOWN, 3, 500, 400, time);
                finger(SDL_FINGERUP, 3, c.toX, c.toY, time + 150);
            } else {
                mouseButton(SDL_BUTTON_LEFT, true, 500, 400, time);
                mouseButton(SDL_BUTTON_LEFT, false, c.toX, c.toY, time + 150);
            }
            time += 1000;
            // First step after the swipe: no flag yet. Its update sets the flag and calls the listeners.
            EXPECT_FALSE(*c.flag);
            Input::update();
            EXPECT_TRUE(*c.flag);
            EXPECT_EQ(swiped, (std::vector<std::string>{"()"}));
            EXPECT_EQ(int(Input::swipedLeft) + Input::swipedRight + Input::swipedUp + Input::swipedDown, 1);
            Input::update(); // cleared after the second step
            EXPECT_FALSE(*c.flag);
            EXPECT_EQ(swiped.size(), 1u);
        }
    }
}

TEST_F(InputPointerTest, SlowShortOrMultiFingerDragsAreNoSwipes)
{
    mouseButton(SDL_BUTTON_LEFT, true, 500, 400, 0);
    mouseButton(SDL_BUTTON_LEFT, false, 900, 400, kestrum::SwipeRecognizer::MAX_DURATION + 1);
    mouseButton(SDL_BUTTON_LEFT, true, 500, 400, 5000);
    mouseButton(SDL_BUTTON_LEFT, false, 510, 400, 5100);
    finger(SDL_FINGERDOWN, 1, 500, 400, 9000);
    finger(SDL_FINGERDOWN, 2, 600, 400, 9010);
    finger(SDL_FINGERUP, 1, 100, 400, 9100);
    EXPECT_EQ(Input::swipeDirection, -1);
}

} // namespace

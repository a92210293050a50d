// Whether the mouse is over an actor, and the mouse states its listeners hear, from injected input.
#include "actor/ActorFixture.h"

#include "kestrum/input/Input.h"
#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/scene/Layer.h"

using kestrum::Actor;
using kestrum::Engine;
using kestrum::Input;
using kestrum::rt::Args;
using kestrum::rt::Dynamic;
using kestrum::rt::Function;

namespace tovrin::test {

namespace {

void mouseAt(double x, double y, bool down = false, bool pressed = false, bool released = false)
{
    Input::mouseX = x;
    Input::mouseY = y;
    Input::mouseDown = down;
    Input::mouseUp = !down;
    Input::mousePressed = pressed;
    Input::mouseReleased = released;
}

} // namespace

TEST_F(ActorFixture, TheHitBoxIsClosedLeftAndTopOpenRightAndBottom)
{
    start();
    Actor* a = make(GHOST, 100, 100);
    struct Case {
        double x, y;
        bool over;
    };
    const Case cases[] = {
        {100, 100, true}, {131.9, 131.9, true}, {132, 110, false}, {110, 132, false}, {99.9, 110, false}};
    for (const Case& c : cases) {
        mouseAt(c.x, c.y);
        EXPECT_EQ(a->isMouseOver(), c.over) << c.x << "," << c.y;
    }
    mouseAt(110, 110);
    EXPECT_TRUE(a->isMouseHover());
    EXPECT_FALSE(a->isMouseDown());
    mouseAt(110, 110, true, true);
    EXPECT_TRUE(a->isMouseDown());
    EXPECT_TRUE(a->isMousePressed());
    EXPECT_FALSE(a->isMouseHover());
}

TEST_F(ActorFixture, ScaledTurnedScrolledAndHUDBoxes)
{
    start();
    Actor* centred = make(GHOST, 100, 100);
    centred->growTo(2, 2, 0);
    centred->updateDrawingMatrix();
    mouseAt(85, 85); // inside the doubled box about the centre (84 .. 148)
    EXPECT_TRUE(centred->isMouseOver());
    Actor* cornered = make(CORNERED, 300, 300);
    cornered->growTo(2, 2, 0);
    cornered->updateDrawingMatrix();
    mouseAt(299, 305); // the box grows right and down only
    EXPECT_FALSE(cornered->isMouseOver());
    mouseAt(370, 335);
    EXPECT_TRUE(cornered->isMouseOver());
    // Turned by 90 degrees about its centre, a 32 x 16 box stands 16 x 32.
    Actor* turned = make(GHOST, 200, 200);
    turned->setAnimation("run");
    turned->setAngle(90, false);
    turned->updateDrawingMatrix();
    const double cx = turned->realX, cy = turned->realY;
    mouseAt(cx + 5, cy - 14);
    EXPECT_TRUE(turned->isMouseOver());
    mouseAt(cx - 14, cy + 5);
    EXPECT_FALSE(turned->isMouseOver());
    // A layer that does not scroll is hit at its screen position whatever the camera.
    Actor* fixed = make(GHOST, 10, 10);
    fixed->layer->scrollFactorX = fixed->layer->scrollFactorY = 0;
    Engine::cameraX = 500;
    mouseAt(15, 15);
    EXPECT_TRUE(fixed->isMouseOver());
    fixed->layer->scrollFactorX = 1;
    EXPECT_FALSE(fixed->isMouseOver());
    // On the HUD the camera does not count either.
    Actor* hud = make(GHOST, 10, 10);
    hud->anchorToScreen();
    EXPECT_TRUE(hud->isMouseOver());
}

TEST_F(ActorFixture, MouseStatesFromEnteringToLeaving)
{
    start();
    Actor* a = make(GHOST, 100, 100);
    std::vector<int> states;
    a->mouseOverListeners->push_back(Dynamic(Function::make([&states](Args args) {
        states.push_back(args[0].toInt());
        return Dynamic();
    })));
    auto stepWith = [&](double x, bool down, bool pressed, bool released) {
        mouseAt(x, 110, down, pressed, released);
        a->innerUpdate(10, false);
    };
    stepWith(0, false, false, false);   // 0: away
    stepWith(110, false, false, false); // 1: entered
    stepWith(110, false, false, false); // 2: over
    stepWith(110, true, true, false);   // 3: pressed
    stepWith(110, true, false, false);  // 4: held
    stepWith(110, false, false, true);  // 5: released
    stepWith(110, false, true, true);   // 5: pressed and released in one step
    stepWith(0, false, false, false);   // -1: left
    stepWith(0, false, false, false);   // 0
    stepWith(110, false, false, false); // 1
    stepWith(0, false, false, false);   // -1
    EXPECT_EQ(states, (std::vector<int>{0, 1, 2, 3, 4, 5, 5, -1, 0, 1, -1}));
}

TEST_F(ActorFixture, MouseEventsReachTheActorThroughTheFrameLoop)
{
    start();
    Input::setScreenTransform({2, 2, 10, 0, 1}); // a window twice the game's size, offset by 10 pixels
    Actor* a = make(GHOST, 100, 100);
    std::vector<int> states;
    a->mouseOverListeners->push_back(Dynamic(Function::make([&states](Args args) {
        if (states.empty() || states.back() != args[0].toInt()) {
            states.push_back(args[0].toInt());
        }
        return Dynamic();
    })));
    // Window pixel (10 + 2 x 110, 2 x 110) is game pixel (110, 110), inside the box.
    Input::setStagePointer(10 + 2 * 110, 220);
    frame(20); // the position is taken after the first step
    frame(20);
    Input::onMouseDown();
    frame(11);
    frame(20);
    Input::onMouseUp();
    frame(11);
    Input::setStagePointer(0, 0);
    frame(11);
    frame(11);
    frame(11);
    EXPECT_EQ(states, (std::vector<int>{0, 1, 2, 3, 4, 5, 2, -1, 0}));
}

TEST_F(ActorFixture, AMouseOverListenerThatRecyclesItsActorLeavesItParkedAndStill)
{
    // The rest of the actor's step must not move it: a falling actor would leave its parking place and come
    // back from the pool still falling.
    start();
    engine->gravityY = 100;
    Actor* a = make(BOX, 100, 100);
    a->mouseOverListeners->push_back(Dynamic(Function::make([&](Args) {
        engine->recycleActor(a);
        return Dynamic();
    })));
    mouseAt(110, 110);
    steps(1);
    ASSERT_TRUE(a->recycled);
    EXPECT_EQ(a->ySpeed, 0);
    EXPECT_EQ(a->colY, 1000000);
    ASSERT_EQ(engine->getRecycledActorOfType(type(BOX), 200, 200, 0), a);
    EXPECT_EQ(a->ySpeed, 0);
    mouseAt(0, 0);
}

} // namespace tovrin::test

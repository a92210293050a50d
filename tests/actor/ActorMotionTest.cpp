// An actor's step and placement: positions, speeds and gravity per physics mode, origin points, the on-screen
// and in-scene tests with their listeners, and the smoothing of the drawn position.
#include "actor/ActorFixture.h"

#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/actor/PhysicsMode.h"

using kestrum::Actor;
using kestrum::Engine;
using kestrum::rt::Args;
using kestrum::rt::Dynamic;
using kestrum::rt::Function;

namespace tovrin::test {

namespace {

/// A listener that records its first argument.
Dynamic recorder(std::vector<Dynamic>& seen)
{
    return Dynamic(Function::make([&seen](Args a) {
        seen.push_back(a.empty() ? Dynamic() : a[0]);
        return Dynamic();
    }));
}

} // namespace

TEST_F(ActorFixture, EdgesCentresAndScreenPositions)
{
    start();
    Actor* box = make(BOX);
    box->setX(84);
    EXPECT_EQ(box->realX, 100); // 32 wide, origin at the centre
    EXPECT_EQ(box->getX(), 84);
    EXPECT_EQ(box->getXCenter(), 100);
    box->setXCenter(50);
    EXPECT_EQ(box->getX(), 34);
    Engine::cameraX = 20;
    EXPECT_EQ(box->getScreenX(), 14);
    box->setScreenY(5);
    EXPECT_EQ(box->getY(), 5);
    // An odd width: setXCenter takes half the width unrounded, setX the rounded-down half.
    Actor* odd = make(ODD);
    odd->setX(50);
    EXPECT_EQ(odd->realX, 65);
    EXPECT_EQ(odd->getX(), 50);
    odd->setXCenter(65);
    EXPECT_DOUBLE_EQ(odd->getX(), 49.5);
    EXPECT_EQ(odd->getX(true), 50);
}

TEST_F(ActorFixture, SpeedsMoveActorsEachStepAndGravityPullsSimpleOnes)
{
    start();
    Actor* box = make(BOX, 100, 100);
    Actor* ghost = make(GHOST, 100, 100);
    engine->gravityX = engine->gravityY = 0;
    box->xSpeed = 1;
    box->internalUpdate(10, true);
    EXPECT_NEAR(box->getX(), 100.1, 1e-9); // physics units per second: 0.1 pixel in 10 ms
    engine->gravityY = 200;
    box->xSpeed = 0;
    box->internalUpdate(10, true);
    EXPECT_NEAR(box->ySpeed, 2, 1e-9);
    ghost->ySpeed = 1;
    ghost->rSpeed = 90;
    ghost->internalUpdate(10, true);
    EXPECT_NEAR(ghost->ySpeed, 1, 1e-9); // no gravity in minimal physics
    EXPECT_NEAR(ghost->getY(), 100.1, 1e-9);
    EXPECT_NEAR(ghost->realAngle, 0.9, 1e-9);
    // Minimal actors call no update listeners.
    std::vector<Dynamic> seen;
    ghost->whenUpdatedListeners->push_back(recorder(seen));
    box->whenUpdatedListeners->push_back(recorder(seen));
    box->innerUpdate(10, false);
    ghost->innerUpdate(10, false);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], Dynamic(10.0));
    // With fixed rotation the angle stays 0.
    ghost->fixedRotation = true;
    ghost->internalUpdate(10, true);
    EXPECT_EQ(ghost->realAngle, 0);
    EXPECT_EQ(ghost->rSpeed, 0);
}

TEST_F(ActorFixture, FrozenActorsDoNothingInTheirStep)
{
    start();
    struct Case {
        const char* what;
        void (*set)(Actor&);
        bool hudCheck;
    };
    const Case cases[] = {
        {"paused", [](Actor& a) { a.paused = true; }, false},
        {"dying", [](Actor& a) { a.dying = true; }, false},
        {"dead", [](Actor& a) { a.dead = true; }, false},
        {"camera", [](Actor& a) { a.isCamera = true; }, false},
        {"HUD with the check", [](Actor& a) { a.isHUD = true; }, true},
        {"always simulated with the check", [](Actor& a) { a.alwaysSimulate = true; }, true},
    };
    for (const Case& c : cases) {
        Actor* a = make(BOX, 10, 10);
        std::vector<Dynamic> updates, mouse;
        a->whenUpdatedListeners->push_back(recorder(updates));
        a->mouseOverListeners->push_back(recorder(mouse));
        a->xSpeed = 10;
        c.set(*a);
        a->innerUpdate(10, c.hudCheck);
        EXPECT_TRUE(updates.empty()) << c.what;
        EXPECT_TRUE(mouse.empty()) << c.what;
        EXPECT_EQ(a->getX(), 10) << c.what;
    }
    // The engine's own call does step HUD actors.
    Actor* hud = make(BOX, 10, 10);
    hud->anchorToScreen();
    hud->xSpeed = 10;
    hud->innerUpdate(10, false);
    EXPECT_GT(hud->getX(), 10);
    hud->update(10);
    EXPECT_NEAR(hud->getX(), 11, 1e-9);
}

TEST_F(ActorFixture, TheOnScreenTestIsClosedLeftAndTopOpenRightAndBottom)
{
    start();
    Engine::paddingLeft = 5;
    Engine::paddingRight = 7;
    Actor* a = make(GHOST);
    struct Case {
        double x;
        bool on;
    };
    // The view runs from -5 to 640 + 7 with the paddings; the box is 32 wide.
    const Case cases[] = {{-37, true}, {-37.6, false}, {646, true}, {647, false}};
    for (const Case& c : cases) {
        a->setX(c.x);
        EXPECT_EQ(a->isOnScreen(), c.on) << c.x;
    }
    a->setX(-40);
    EXPECT_TRUE(a->isInScene() == false);
    a->setX(-31);
    EXPECT_TRUE(a->isInScene());
}

TEST_F(ActorFixture, ActorsMarkedToDieOffScreenAreRecycledAtTheExactEdge)
{
    start();
    Actor* right = make(BOX);
    Actor* left = make(BOX);
    right->colX = 640; // exactly at the right edge: off
    left->colX = -32;  // its right edge exactly at the left edge: on
    right->killSelfAfterLeavingScreen();
    left->killSelfAfterLeavingScreen();
    right->xSpeed = left->xSpeed = 0;
    engine->gravityY = 0;
    engine->updateActors(10);
    EXPECT_TRUE(right->recycled);
    EXPECT_FALSE(left->recycled);
    EXPECT_TRUE(left->isOnScreenCache);
    // A HUD actor is updated wherever it is and counts as on screen.
    Actor* hud = make(BOX);
    hud->anchorToScreen();
    hud->colX = 5000;
    std::vector<Dynamic> seen;
    hud->whenUpdatedListeners->push_back(recorder(seen));
    engine->updateActors(10);
    EXPECT_TRUE(hud->isOnScreenCache);
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(ActorFixture, PositionListenersHearEveryStepAndTheirStateChanges)
{
    start();
    Actor* a = make(GHOST, 100, 100);
    std::vector<std::vector<bool>> calls;
    a->positionListeners->push_back(Dynamic(Function::make([&calls](Args x) {
        calls.push_back({x[0].toBool(), x[1].toBool(), x[2].toBool(), x[3].toBool()});
        return Dynamic();
    })));
    a->positionListenerCount = 1;
    a->innerUpdate(10, false);
    a->innerUpdate(10, false);
    a->setX(-500);
    a->innerUpdate(10, false);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0], (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(calls[1], (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(calls[2], (std::vector<bool>{false, true, false, true}));
    // The type's and the group's listeners in the engine get the actor first.
    std::vector<Dynamic> seen;
    engine->typeGroupPositionListeners[GHOST] = kestrum::newListenerList();
    engine->typeGroupPositionListeners[GHOST]->push_back(recorder(seen));
    a->positionListenerCount = 0;
    a->positionListeners->clear();
    a->innerUpdate(10, false);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].as<Actor>(), a);
}

TEST_F(ActorFixture, AListenerThatRemovesItselfDoesNotHideTheNext)
{
    start();
    Actor* a = make(BOX);
    std::vector<int> order;
    auto list = a->whenUpdatedListeners;
    list->push_back(Dynamic(Function::make([&order, list](Args) {
        order.push_back(1);
        list->erase(list->begin());
        return Dynamic();
    })));
    list->push_back(Dynamic(Function::make([&order](Args) {
        order.push_back(2);
        return Dynamic();
    })));
    a->innerUpdate(10, false);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(ActorFixture, SmoothingClosesAThirdOfTheGapWithinItsBounds)
{
    start();
    Actor* a = make(GHOST, 100, 100);
    a->enableSmoothMotion();
    a->updateDrawingMatrix(); // the first smoothed frame jumps to the real position
    const double startX = a->drawX;
    struct Case {
        double ahead;
        double moved;
    };
    const Case cases[] = {{10, 3.3}, {2, 2}, {5, 3}, {-10, -3.3}, {-5, -3}, {200000, 200000}};
    for (const Case& c : cases) {
        a->drawX = startX;
        a->realX = startX + c.ahead;
        a->updateDrawingMatrix();
        EXPECT_NEAR(a->drawX - startX, c.moved, 1e-9) << c.ahead;
    }
    // The engine keeps refreshing a smoothed actor until it has caught up.
    a->realX = a->drawX + 30;
    a->updateMatrix = a->resetOrigin = false;
    engine->refreshActors();
    EXPECT_GT(a->drawX, a->realX - 30);
}

TEST_F(ActorFixture, OriginPointsMoveWithoutMovingTheImage)
{
    start();
    Actor* a = make(GHOST, 100, 100);
    const double left = a->getX();
    a->setOriginPoint(0, 0);
    EXPECT_EQ(a->currOffset.x, -16);
    EXPECT_EQ(a->realX, 100);
    EXPECT_EQ(a->getX(), left);
    EXPECT_TRUE(a->resetOrigin);
    // The same offset again moves nothing.
    a->setOriginPoint(0, 0);
    EXPECT_EQ(a->realX, 100);
    // Turned by 90 degrees about the corner, moving the origin back to the centre keeps the turned image put.
    a->setAngle(90, false);
    a->setOriginPoint(16, 16);
    EXPECT_NEAR(a->realX, 84, 1e-9);
    EXPECT_NEAR(a->realY, 116, 1e-9);
}

TEST_F(ActorFixture, AnglesVelocitiesAndTorqueInSimplePhysics)
{
    start();
    Actor* a = make(BOX);
    a->setAngle(90, false);
    EXPECT_DOUBLE_EQ(a->getAngleInDegrees(), 90);
    const double before = a->realAngle;
    a->setAngle(1.5707963267948966);
    EXPECT_NEAR(a->realAngle, before, 1e-9);
    a->rotate(10, false);
    EXPECT_NEAR(a->realAngle, 100, 1e-9);
    a->applyTorque(5); // without a body the torque lowers the rotation speed
    EXPECT_EQ(a->rSpeed, -5);
    a->disableRotation();
    a->applyTorque(5);
    EXPECT_EQ(a->rSpeed, -5);
    Actor* ghost = make(GHOST); // minimal physics: no body either
    ghost->enableRotation();
    ghost->applyTorque(3);
    EXPECT_EQ(ghost->rSpeed, -3);
    a->setAngularVelocity(1);
    EXPECT_NEAR(a->rSpeed, 57.29577951308402, 1e-12);
    a->setVelocity(90, 2);
    EXPECT_NEAR(a->xSpeed, 0, 1e-12);
    EXPECT_NEAR(a->ySpeed, 2, 1e-12);
    a->xSpeed = a->ySpeed = 0;
    a->push(0, 0, 5);
    EXPECT_EQ(a->xSpeed, 0);
    a->push(3, 4, 100);
    EXPECT_NEAR(a->xSpeed, 0.6, 1e-12);
    EXPECT_NEAR(a->ySpeed, 0.8, 1e-12);
    a->applyImpulse(0, 2, 3);
    EXPECT_NEAR(a->ySpeed, 3.8, 1e-12);
    EXPECT_EQ(a->getFriction(), 0);
    EXPECT_EQ(a->getMass(), 0);
    a->setIgnoreGravity(true);
    EXPECT_TRUE(a->ignoresGravity());
}

TEST_F(ActorFixture, WithoutTheWorldActorsAskingForBodiesUseSimplePhysics)
{
    start();
    EXPECT_TRUE(Engine::NO_PHYSICS);
    EXPECT_EQ(make(BOX)->physicsMode, kestrum::PhysicsMode::SIMPLE_PHYSICS);
    EXPECT_EQ(make(BOX)->body, nullptr);
    EXPECT_EQ(make(GHOST)->physicsMode, kestrum::PhysicsMode::MINIMAL_PHYSICS);
}

TEST_F(ActorFixture, PausingFreezesOnlyPausableTypes)
{
    start();
    Actor* box = make(BOX);
    Actor* pauser = make(PAUSER);
    box->pause();
    pauser->pause();
    EXPECT_FALSE(box->isPaused());
    EXPECT_TRUE(pauser->isPaused());
    pauser->unpause();
    EXPECT_FALSE(pauser->isPaused());
}

} // namespace tovrin::test

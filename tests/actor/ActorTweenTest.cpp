// Tweened moves, turns, scalings and fades on the tween clock, applied to the actor in each step.
#include "actor/ActorFixture.h"

#include "kestrum/models/actor/Actor.h"
#include "platform/tween/Tweens.h"

using kestrum::Actor;

namespace tovrin::test {

TEST_F(ActorFixture, MovesFollowTheTweenClockAndEndWhereAsked)
{
    // Durations are given in seconds and frame() takes milliseconds. At 200 + 50 ms the clock is
    // halfway through the 0.5 s move, hence 50 and 25.
    start();
    Actor* a = make(GHOST, 0, 0);
    a->moveTo(100, 50, 0.5);
    EXPECT_EQ(a->activePositionTweens, 1);
    frame(200);
    frame(50); // the clock reads 0.25 s in each of this frame's steps
    EXPECT_NEAR(a->getX(), 50, 1e-9);
    EXPECT_NEAR(a->getY(), 25, 1e-9);
    // These two frames bring the clock to 510 ms, past the end at 500 ms, so the checks also show
    // that the move stops at its target and doesn't overshoot it.
    frame(200);
    frame(60);
    EXPECT_NEAR(a->getX(), 100, 1e-9);
    EXPECT_NEAR(a->getY(), 50, 1e-9);
    EXPECT_EQ(a->activePositionTweens, 0);
    // Moves by other means are the actor's own again.
    a->setX(10);
    // A move still holding the actor would write its own x over the 10 in this frame.
    frame(20);
    EXPECT_EQ(a->getX(), 10);
}

TEST_F(ActorFixture, ANewerMoveTakesOverAndTheActorFollowsItToItsEnd)
{
    start();
    Actor* a = make(GHOST, 0, 0);
    a->moveTo(100, 0, 1.0);
    frame(100);
    a->moveTo(0, 200, 0.5);
    // Both moves are counted at this point. The older one is taken over by the newer, not
    // cancelled by the call.
    EXPECT_EQ(a->activePositionTweens, 2);
    // The clock goes from 100 to 700 ms: past the newer move's end at 600 ms, but short of the
    // older one's at 1000 ms. A count of 0 afterwards means that the older move has been dropped
    // before its time.
    for (int i = 0; i < 6; ++i) {
        frame(100);
    }
    EXPECT_NEAR(a->getX(), 0, 1e-9);
    EXPECT_NEAR(a->getY(), 200, 1e-9);
    EXPECT_EQ(a->activePositionTweens, 0);
    // The older move was taken over and never comes back.
    for (int i = 0; i < 6; ++i) {
        // By 1300 ms the older move would have ended too and put x at 100.
        frame(100);
    }
    EXPECT_NEAR(a->getX(), 0, 1e-9);
}

TEST_F(ActorFixture, SpinsGrowthsAndFades)
{
    start();
    Actor* a = make(GHOST, 0, 0);
    a->spinBy(90);
    a->growTo(2, 3, 0.5);
    a->fadeTo(0.5, 0.5);
    frame(200);
    frame(200);
    frame(150);
    // The spin is given no duration and takes one second: at 550 ms it has done 0.55 of 90
    // degrees, which is 49.5. The growth and the fade, at 0.5 s each, are already over.
    EXPECT_NEAR(a->realAngle, 49.5, 1e-9);
    EXPECT_NEAR(a->realScaleX, 2, 1e-9);
    EXPECT_NEAR(a->realScaleY, 3, 1e-9);
    EXPECT_NEAR(a->alpha(), 0.5, 1e-9);
    // The scale reaches the display transform.
    EXPECT_NEAR(a->scaleX(), 2, 1e-6);
    for (int i = 0; i < 5; ++i) {
        frame(100);
    }
    EXPECT_NEAR(a->realAngle, 90, 1e-9);
    EXPECT_EQ(a->activeAngleTweens, 0);
    // A growth of no duration is applied at once.
    a->growTo(1, 1, 0);
    EXPECT_EQ(a->realScaleX, 1);
}

TEST_F(ActorFixture, CancellingLeavesTheActorWhereTheLastStepPutIt)
{
    start();
    Actor* a = make(GHOST, 0, 0);
    a->moveTo(100, 0, 1.0);
    a->spinTo(45, 1.0);
    frame(300);
    const double x = a->getX();
    a->cancelTweens();
    EXPECT_EQ(a->activePositionTweens, 0);
    EXPECT_EQ(a->activeAngleTweens, 0);
    // Were the move still alive, these 300 ms would carry x on from where it was read.
    frame(300);
    EXPECT_EQ(a->getX(), x);
    // Moves are registered on the actor itself and turns on its tweenAngle, so each target is
    // asked separately.
    EXPECT_EQ(kestrum::tween::Tweens::shared().isTweening(*a), false);
    EXPECT_EQ(kestrum::tween::Tweens::shared().isTweening(a->tweenAngle), false);
}

TEST_F(ActorFixture, PausedActorsHoldTheirTweens)
{
    start();
    Actor* a = make(PAUSER, 0, 0);
    a->moveTo(100, 0, 1.0);
    frame(200);
    a->pause();
    const double x = a->getX();
    frame(500);
    EXPECT_EQ(a->getX(), x);
    a->unpause();
    frame(200);
    // Only progress is asked for. The check doesn't settle whether the paused 500 ms count towards
    // the move.
    EXPECT_GT(a->getX(), x);
}

TEST_F(ActorFixture, ARecycledActorComesBackFreeOfItsEarlierTweens)
{
    start();
    Actor* a = make(GHOST, 0, 0);
    a->moveTo(300, 300, 1.0);
    a->spinTo(90, 1.0);
    a->growTo(3, 3, 1.0);
    a->fadeTo(0, 1.0);
    frame(200);
    engine->recycleActor(a);
    Actor* again = engine->getRecycledActorOfType(type(GHOST), 50, 60, 0);
    ASSERT_EQ(again, a);
    // With the 200 ms before recycling this makes 1200 ms, past the end of all four one-second
    // tweens. Any that survived would have written its end value by now.
    for (int i = 0; i < 10; ++i) {
        frame(100);
    }
    EXPECT_EQ(again->getX(), 50);
    EXPECT_EQ(again->getY(), 60);
    EXPECT_EQ(again->realAngle, 0);
    EXPECT_EQ(again->realScaleX, 1);
    EXPECT_EQ(again->alpha(), 1);
    EXPECT_EQ(again->activePositionTweens, 0);
}

} // namespace tovrin::test

// Animations of an actor: switching, frame timing, sizes and origins.
#include "actor/ActorFixture.h"

#include "kestrum/graphics/BitmapAnimation.h"
#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/actor/Animation.h"
#include "kestrum/models/actor/Sprite.h"
#include "kestrum/models/Data.h"
#include "platform/display/BitmapData.h"
#include "physics/dynamics/RbBody.h"

using kestrum::Actor;

namespace tovrin::test {

TEST_F(ActorFixture, EveryActorHasItsTypesAnimationsAndTheSharedPlaceholder)
{
    start();
    Actor* a = make(BOX);
    Actor* b = make(GHOST);
    EXPECT_EQ(a->animationMap.size(), 4u);
    EXPECT_TRUE(a->animationMap.contains("recyclingDefault"));
    EXPECT_TRUE(b->animationMap.contains("recyclingDefault"));
    EXPECT_EQ(a->animationMap["recyclingDefault"]->model, b->animationMap["recyclingDefault"]->model);
    EXPECT_EQ(a->currAnimationName, "idle");
    EXPECT_EQ(a->cacheWidth, 32);
    EXPECT_EQ(a->numChildren(), 1);
    EXPECT_EQ(a->getChildAt(0), a->currAnimation);
}

TEST_F(ActorFixture, SwitchingChangesSizeAndOriginAndRestartsOnlyWhenForced)
{
    start();
    Actor* a = make(GHOST, 100, 100);
    a->setCurrentFrame(1);
    a->setAnimation("idle");
    EXPECT_EQ(a->getCurrentFrame(), 1); // the current animation is not restarted
    a->switchAnimation("idle", true);
    EXPECT_EQ(a->getCurrentFrame(), 0);
    a->setAnimation("run");
    EXPECT_EQ(a->getAnimation(), "run");
    EXPECT_EQ(a->cacheWidth, 32);
    EXPECT_EQ(a->cacheHeight, 16);
    EXPECT_EQ(a->numChildren(), 1);
    EXPECT_EQ(a->getChildAt(0), a->currAnimation);
    a->setAnimation("corner");
    EXPECT_EQ(a->currOrigin.x, 0);
    EXPECT_EQ(a->currOffset.x, -16);
    // An unknown name is ignored.
    a->setAnimation("nothing");
    EXPECT_EQ(a->getAnimation(), "corner");
    a->switchToDefaultAnimation();
    EXPECT_EQ(a->getAnimation(), "idle");
}

TEST_F(ActorFixture, FramesAdvanceByTheirDurationsAndAOnceAnimationStops)
{
    start();
    Actor* a = make(GHOST);
    struct Step {
        int steps;
        int frame;
    };
    // "idle" shows each frame 100 ms and loops: it changes in the step after 100 ms have passed.
    for (const Step& s : {Step{10, 0}, Step{1, 1}, Step{10, 0}}) {
        steps(s.steps);
        EXPECT_EQ(a->getCurrentFrame(), s.frame);
    }
    a->setAnimation("run");
    EXPECT_TRUE(a->isAnimationPlaying());
    steps(20);
    EXPECT_EQ(a->getCurrentFrame(), 2);
    EXPECT_FALSE(a->isAnimationPlaying());
    // A frame index out of range shows frame 0.
    a->setCurrentFrame(7);
    EXPECT_EQ(a->getCurrentFrame(), 0);
    EXPECT_EQ(a->getNumFrames(), 3);
}

TEST_F(ActorFixture, TheEngineShowsTheNewFrameOnceAfterTheSteps)
{
    start();
    Actor* a = make(GHOST);
    auto* animation = a->currAnimation;
    const auto first = animation->bitmapData();
    frame(120);
    EXPECT_EQ(a->getCurrentFrame(), 1);
    EXPECT_FALSE(animation->needsBitmapUpdate());
    EXPECT_NE(animation->bitmapData(), first);
}

TEST_F(ActorFixture, ASpriteReloadHandsItsNewFramesToTheActorsShowingIt)
{
    start();
    Actor* idle = make(GHOST);
    Actor* still = make(GHOST);
    still->setAnimation("corner");
    Actor* other = make(ODD);
    auto& sprite = *std::dynamic_pointer_cast<kestrum::Sprite>(kestrum::Data::get().resources.get(11));
    auto shown = [](Actor* a) { return a->currAnimation->bitmapData(); };
    auto model = [&](int animID) { return sprite.animations.at(animID)->frames[0]; };
    const auto otherFrame = shown(other);

    // One animation: only the actor showing it changes picture.
    const auto idleFrame = shown(idle);
    sprite.reloadGraphics(2);
    EXPECT_EQ(shown(still), model(2));
    EXPECT_FALSE(shown(still)->disposed());
    EXPECT_EQ(shown(idle), idleFrame);

    // All of them: no actor is left with a freed image.
    sprite.reloadGraphics(-1);
    for (Actor* a : {idle, still}) {
        EXPECT_FALSE(shown(a)->disposed());
    }
    EXPECT_EQ(shown(idle), model(0));
    EXPECT_EQ(shown(still), model(2));
    EXPECT_EQ(shown(other), otherFrame) << "an actor of another sprite keeps its picture";
}

TEST_F(ActorFixture, ASwitchBetweenAnimationsWithoutFixturesRebuildsTheBody)
{
    // Only two animations of one identical fixture each keep the body's fixtures; the box's animations bring
    // none, so a switch takes away a shape added at run time.
    config = R"({"initSceneID": 0, "physicsMode": "NORMAL_PHYSICS"})";
    start();
    Actor* a = make(BOX, 100, 100);
    ASSERT_NE(a->body, nullptr);
    EXPECT_EQ(a->body->getFixtureList(), nullptr) << "the default animation brings no fixture";
    a->addRectangularShape(0, 0, 32, 32);
    ASSERT_NE(a->body->getFixtureList(), nullptr);
    a->setAnimation("idle");
    EXPECT_NE(a->body->getFixtureList(), nullptr) << "no switch to the current animation";
    a->setAnimation("run");
    EXPECT_EQ(a->body->getFixtureList(), nullptr);
}

} // namespace tovrin::test

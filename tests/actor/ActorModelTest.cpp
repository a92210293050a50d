// The actor's data model and construction, access by name, groups, physics modes and the angle holder.
#include "actor/ActorFixture.h"

#include "kestrum/engine/Engine.h"
#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/actor/ActorType.h"
#include "kestrum/models/actor/AngleHolder.h"
#include "kestrum/models/actor/Group.h"
#include "kestrum/models/actor/PhysicsMode.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/tween/Tweens.h"

using kestrum::Actor;
using kestrum::ActorArgs;
using kestrum::Engine;
using kestrum::rt::ClassRegistry;
using kestrum::rt::Dynamic;

namespace tovrin::test {

TEST_F(ActorFixture, AConstructedActorStartsAliveWithItsDefaults)
{
    start();
    Actor* a = make(BOX);
    EXPECT_TRUE(a->isAlive());
    EXPECT_FALSE(a->paused);
    EXPECT_EQ(a->moveMultiplier, 0.33);
    EXPECT_EQ(a->minMove, 3);
    EXPECT_EQ(a->maxMove, 99999);
    EXPECT_TRUE(a->collidable);
    EXPECT_TRUE(a->solid);
    EXPECT_EQ(a->typeID, BOX);
    EXPECT_TRUE(a->isPausable() == false);
    EXPECT_EQ(a->getGroup(), engine->getGroup(3));
    // An actor of no type counts as type -1 and cannot be paused.
    ActorArgs args;
    args.engine = engine.get();
    args.ID = 9;
    Actor* bare = engine->adoptActor(kestrum::display::makeOwned<Actor>(args));
    EXPECT_EQ(bare->lastX, -1000); // until its first step
    EXPECT_EQ(bare->typeID, -1);
    EXPECT_EQ(bare->typeKey(), -1);
    EXPECT_FALSE(bare->isPausable());
    bare->pause();
    EXPECT_FALSE(bare->paused);
    bare->innerUpdate(10, false);
    EXPECT_EQ(bare->getName(), "Unknown");
    EXPECT_EQ(bare->layer, nullptr);
    EXPECT_EQ(bare->currAnimationName, "");
    EXPECT_EQ(bare->currAnimation, nullptr);
}

TEST_F(ActorFixture, FieldsAndMethodsAnswerByName)
{
    start();
    Actor* a = make(BOX, 10, 20);
    auto& registry = ClassRegistry::instance();
    EXPECT_EQ(registry.getField(*a, "realX").toFloat(), 26);
    registry.setField(*a, "killLeaveScreen", Dynamic(true));
    EXPECT_TRUE(a->killLeaveScreen);
    registry.setField(*a, "layer", Dynamic("not a layer"));
    EXPECT_EQ(a->layer, nullptr);
    registry.setField(*a, "alpha", Dynamic(0.25));
    EXPECT_DOUBLE_EQ(a->alpha(), 0.25);
    EXPECT_EQ(registry.call(*a, "getX").toFloat(), 10);
    registry.call(*a, "setX", std::vector<Dynamic>{Dynamic(40)});
    EXPECT_EQ(a->getX(), 40);
    registry.call(*a, "spinBy", std::vector<Dynamic>{Dynamic(90)});
    EXPECT_EQ(a->activeAngleTweens, 1);
    EXPECT_EQ(registry.call(*a, "toString").toString(), a->toString());
    EXPECT_THROW(registry.getField(*a, "noSuchField"), kestrum::rt::TextError);
    // The bound method of a name is the same function each time it is taken.
    EXPECT_TRUE(registry.bind(*a, "getX")->sameAs(*registry.bind(*a, "getX")));
    // Created by name without arguments: nothing of the construction runs.
    auto empty = registry.create("com.kestrum.models.Actor");
    ASSERT_NE(empty, nullptr);
    auto* blank = dynamic_cast<Actor*>(empty.get());
    EXPECT_EQ(blank->engine, nullptr);
    EXPECT_EQ(blank->moveMultiplier, 0);
    EXPECT_FALSE(blank->drawActor);
    EXPECT_EQ(blank->whenUpdatedListeners, nullptr);
}

TEST(Group, ListsMembersAsAddedAndPrintsItsName)
{
    kestrum::Group doodads(2, "Doodads");
    EXPECT_EQ(doodads.toString(), "[Group 2,Doodads]");
    Actor a;
    doodads.addChild(&a);
    doodads.addChild(&a);
    EXPECT_EQ(doodads.list.size(), 2u);
    doodads.removeChild(&a);
    EXPECT_TRUE(doodads.list.empty());
}

TEST(PhysicsMode, NamesAndNumbers)
{
    using namespace kestrum::PhysicsMode;
    EXPECT_EQ(fromString("MINIMAL_PHYSICS"), 2);
    EXPECT_EQ(fromString("SIMPLE_PHYSICS"), 1);
    EXPECT_EQ(fromString("simple_physics"), 0);
    EXPECT_EQ(toString(1), "SIMPLE_PHYSICS");
    EXPECT_EQ(toString(2), "MINIMAL_PHYSICS");
    EXPECT_EQ(toString(7), "NORMAL_PHYSICS");
    EXPECT_EQ(fromInt(9), 9);
}

TEST(AngleHolder, TheTweenKitDrivesItsAngleByName)
{
    kestrum::AngleHolder holder;
    ClassRegistry::instance().setField(holder, "angle", Dynamic(30.0));
    EXPECT_EQ(holder.angle, 30);
    kestrum::tween::Tweens kit;
    kit.tween(holder, 1.0, {{"angle", 90.0}});
    kit.setTime(0.5);
    kit.update();
    EXPECT_NEAR(holder.angle, 60, 1e-9);
}

} // namespace tovrin::test

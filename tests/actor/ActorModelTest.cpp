// The actor's data model and construction, access by name, groups, physics modes and the angle holder.
#include "actor/ActorFixture.h"

#include "kestrum/engine/Engine.h"
#include "kestrum/graphics/BitmapAnimation.h"
#include "kestrum/models/Data.h"
#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/actor/ActorType.h"
#include "kestrum/models/actor/AngleHolder.h"
#include "kestrum/models/actor/Group.h"
#include "kestrum/models/actor/PhysicsMode.h"
#include "kestrum/models/actor/Sprite.h"
#include "kestrum/models/collision/Collision.h"
#include "kestrum/models/collision/Hitbox.h"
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
    // Only the engine and an ID are filled in, so type, layer and animation stay unset.
    args.engine = engine.get();
    args.ID = 9;
    // Ownership passes to the engine, and the test keeps a plain pointer to the adopted actor.
    Actor* bare = engine->adoptActor(kestrum::display::makeOwned<Actor>(args));
    EXPECT_EQ(bare->lastX, -1000); // until its first step
    EXPECT_EQ(bare->typeID, -1);
    EXPECT_EQ(bare->typeKey(), -1);
    EXPECT_FALSE(bare->isPausable());
    // Pausing an actor that is not pausable is ignored without an error.
    bare->pause();
    EXPECT_FALSE(bare->paused);
    // The step has to cope with a missing type, layer and animation. It comes after the lastX
    // check because the first step replaces that starting value.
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
    // realX is the place of the origin and not the left edge: 10 plus half the width of 32 gives
    // 26, while getX below still answers 10.
    EXPECT_EQ(registry.getField(*a, "realX").toFloat(), 26);
    registry.setField(*a, "killLeaveScreen", Dynamic(true));
    EXPECT_TRUE(a->killLeaveScreen);
    // A value of the wrong kind does not throw but clears the layer, so code that reads the layer
    // must expect null.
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
    // An unknown name is an error, unlike a value of the wrong kind for a known field.
    EXPECT_THROW(registry.getField(*a, "noSuchField"), kestrum::rt::TextError);
    // The bound method of a name is the same function each time it is taken.
    EXPECT_TRUE(registry.bind(*a, "getX")->sameAs(*registry.bind(*a, "getX")));
    // Created by name without arguments: nothing of the construction runs.
    auto empty = registry.create("com.kestrum.models.Actor");
    ASSERT_NE(empty, nullptr);
    auto* blank = dynamic_cast<Actor*>(empty.get());
    EXPECT_EQ(blank->engine, nullptr);
    // A constructed actor has 0.33 here. The zero shows that the defaults come from the
    // construction with arguments and not from the fields themselves.
    EXPECT_EQ(blank->moveMultiplier, 0);
    EXPECT_FALSE(blank->drawActor);
    // Even the listener lists are missing, so adding a listener to such an actor would go through
    // a null pointer.
    EXPECT_EQ(blank->whenUpdatedListeners, nullptr);
}

TEST_F(ActorFixture, TheShapeIsWrittenAndAnimationsAndCollisionsAddedByName)
{
    start();
    Actor* a = make(BOX);
    auto& registry = ClassRegistry::instance();
    // Holding the old mask keeps it alive after the actor drops it, so that its parent can still
    // be checked and it can be put back later.
    const std::shared_ptr<kestrum::Mask> before = a->_mask;
    ASSERT_TRUE(before);

    // The shape: a mask takes the old one's place and is attached; anything else leaves the actor without one.
    auto box = std::make_shared<kestrum::Hitbox>(8, 8);
    registry.setField(*a, "shape", Dynamic::owned(box));
    EXPECT_EQ(a->_mask, box);
    EXPECT_EQ(box->parent.get(), a);
    EXPECT_EQ(before->parent.get(), nullptr) << "the old mask is detached";
    EXPECT_EQ(registry.getField(*a, "shape").asObject(), box.get());
    // The setter returns the mask it was given, as an assignment does, and swaps the two masks
    // back: before is attached again and box is detached.
    EXPECT_EQ(registry.call(*a, "set_shape", std::vector<Dynamic>{Dynamic::owned(before)}).asObject(), before.get());
    EXPECT_EQ(a->_mask, before);
    EXPECT_EQ(box->parent.get(), nullptr);
    registry.setField(*a, "shape", Dynamic("no mask"));
    EXPECT_EQ(a->_mask, nullptr);
    EXPECT_EQ(before->parent.get(), nullptr);

    // Animations of the game's sprites are added; one made by name, which the actor would outlive, is not.
    auto odd = std::dynamic_pointer_cast<kestrum::Sprite>(kestrum::Data::get().resources.get(14));
    ASSERT_TRUE(odd);
    // The sprite in the game's resources owns this animation, so a plain pointer to it stays good
    // for as long as the actor needs it.
    kestrum::Animation* still = odd->animations.at(0).get();
    registry.call(*a, "addAnim", std::vector<Dynamic>{Dynamic(static_cast<kestrum::rt::Object*>(still))});
    ASSERT_TRUE(a->animationMap.count("still"));
    EXPECT_EQ(a->animationMap.at("still")->model, still);
    std::shared_ptr<kestrum::rt::Object> made =
        registry.createShared("com.kestrum.models.actor.Animation", std::vector<Dynamic>{Dynamic(5), Dynamic("made")});
    ASSERT_TRUE(made);
    // The call is ignored without an error, since the actor keeps only a plain pointer to the
    // model and could be left with a dangling one.
    registry.call(*a, "addAnim", std::vector<Dynamic>{Dynamic::owned(made)});
    EXPECT_FALSE(a->animationMap.count("made"));
    // This picture lives on the stack and ends with the test body, before the engine and its
    // actors. The actor must therefore take over its model and not the picture.
    kestrum::BitmapAnimation given(still);
    registry.call(*a, "addAnimation",
                  std::vector<Dynamic>{Dynamic("copy"), Dynamic(static_cast<kestrum::rt::Object*>(&given))});
    ASSERT_TRUE(a->animationMap.count("copy"));
    EXPECT_NE(a->animationMap.at("copy"), &given) << "the actor shows the model in a picture of its own";
    EXPECT_EQ(a->animationMap.at("copy")->model, still);
    // The name given to addAnimation is the key used here, not the model's own name, which is
    // "still".
    registry.call(*a, "setAnimation", std::vector<Dynamic>{Dynamic("copy")});
    EXPECT_EQ(a->currAnimationName, "copy");

    // A collision record joins the actor's records.
    auto record = std::make_shared<kestrum::Collision>();
    EXPECT_EQ(registry.call(*a, "addCollision", std::vector<Dynamic>{Dynamic::owned(record)}).asObject(), record.get());
    bool filed = false;
    // The walk compares the records and ignores the keys, since the test only asks whether the
    // record was filed.
    for (const auto& [key, held] : a->simpleCollisions) {
        filed = filed || held == record;
    }
    EXPECT_TRUE(filed);
    // An argument that is no collision record gives null back instead of throwing.
    EXPECT_TRUE(registry.call(*a, "addCollision", std::vector<Dynamic>{Dynamic(3)}).isNull());
}

TEST(Group, ListsMembersAsAddedAndPrintsItsName)
{
    kestrum::Group doodads(2, "Doodads");
    EXPECT_EQ(doodads.toString(), "[Group 2,Doodads]");
    Actor a;
    doodads.addChild(&a);
    // Adding does not look for duplicates, so the list holds the actor twice, yet a single
    // removeChild takes out both entries.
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
    // Names are matched by exact case, and a name that does not match falls back to 0, normal
    // physics.
    EXPECT_EQ(fromString("simple_physics"), 0);
    EXPECT_EQ(toString(1), "SIMPLE_PHYSICS");
    EXPECT_EQ(toString(2), "MINIMAL_PHYSICS");
    // Printing falls back to normal physics for an unknown number, but fromInt below passes 9
    // through unchanged, so its result is not limited to the known modes.
    EXPECT_EQ(toString(7), "NORMAL_PHYSICS");
    EXPECT_EQ(fromInt(9), 9);
}

TEST(AngleHolder, TheTweenKitDrivesItsAngleByName)
{
    kestrum::AngleHolder holder;
    ClassRegistry::instance().setField(holder, "angle", Dynamic(30.0));
    EXPECT_EQ(holder.angle, 30);
    kestrum::tween::Tweens kit;
    // The tween starts from the value the holder has, 30, and runs to 90 over a duration of 1.
    // Halfway that gives 30 + 60 x 0.5 = 60.
    kit.tween(holder, 1.0, {{"angle", 90.0}});
    // The kit's time is set by hand, so the result does not depend on a real clock. The new angle
    // is checked only after update().
    kit.setTime(0.5);
    kit.update();
    EXPECT_NEAR(holder.angle, 60, 1e-9);
}

} // namespace tovrin::test

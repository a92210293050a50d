// The engine's dispatch of collision records to the scene listeners of actor types and groups.
#include "collision/ScriptedCollisionLog.h"
#include "collision/SimpleSceneFixture.h"
#include "kestrum/models/GameModel.h"
#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/actor/Region.h"
#include "kestrum/models/collision/Collision.h"
#include "kestrum/models/collision/Mask.h"
#include "platform/runtime/ClassRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovrin::test {
namespace {

using kestrum::Actor;
using kestrum::Collision;
using kestrum::CollisionPtr;
using kestrum::rt::Args;
using kestrum::rt::Dynamic;
using kestrum::rt::Function;

// Feeds the engine's dispatch hand-made collision records and, in the last two tests, records from
// a stepped scene, then checks which listeners ran, in what order and with which record. Listeners
// are filed in one table under two keys: actor types as they are, groups with the offset below
// added. The fixture's own listeners append to a log and keep the record they were given, so order
// and identity can be compared afterwards. A pair is dispatched once per step, so a test that
// wants to hear it again must begin a new step first.
constexpr int GROUP = Actor::GROUP_OFFSET;

class CollisionDispatch : public SimpleScene {
protected:
    /// Registers a listener under (k1, k2) that logs its name and the ID of the record's `thisActor`.
    void on(int k1, int k2, const std::string& name)
    {
        // Looking a pair up creates its entry with a null list, so the first registration supplies
        // the list and later ones append to it.
        auto& list = engine->collisionListeners[k1][k2];
        if (!list) {
            list = kestrum::newListenerList();
        }
        list->push_back(Function::make([this, name](Args a) {
            auto* record = a[0].as<Collision>();
            log.push_back(name + ":" + std::to_string(record->thisActor->ID));
            // Holding the shared pointer keeps the record from being reused after the call; tests
            // that watch the pool must let go of it.
            records.push_back(record->shared_from_this());
            return Dynamic();
        }));
    }
    /// A record of `a` touching `b` on its right side.
    static CollisionPtr touch(Actor* a, Actor* b)
    {
        CollisionPtr c = Collision::get();
        // The this/other and A/B names start out equal; a mirror swaps only the first kind.
        c->thisActor = c->actorA = a;
        c->otherActor = c->actorB = b;
        c->thisFromRight = c->otherFromLeft = true;
        return c;
    }

    std::vector<std::string> log;
    // Grows together with log, so records[i] is the record behind log[i] until one of them is
    // cleared alone.
    std::vector<CollisionPtr> records;
};

TEST_F(CollisionDispatch, TypeThenGroupListenersEachForwardAndMirroredOncePerPairAndStep)
{
    start();
    Actor* crate = make(Crate, 0, 0);
    Actor* wall = make(Wall, 100, 0);
    const std::string C = std::to_string(crate->ID), W = std::to_string(wall->ID);
    on(Crate, Wall, "type");
    on(Wall, Crate, "typeMirrored");
    on(CratesGroup + GROUP, WallsGroup + GROUP, "group");
    on(WallsGroup + GROUP, CratesGroup + GROUP, "groupMirrored");

    CollisionPtr record = touch(crate, wall);
    CollisionPtr own = Collision::get();
    // Fills own with the wall's view and links it to record, so the two sides can report one touch
    // through two records.
    record->switchData(own); // the mirror the wall keeps
    engine->handleCollision(crate, record);
    EXPECT_EQ(log, (std::vector<std::string>{"type:" + C, "typeMirrored:" + W, "group:" + C, "groupMirrored:" + W}));
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0], record) << "forward listeners get the record itself";
    EXPECT_NE(records[1], record);
    EXPECT_NE(records[1], records[3]) << "each mirrored stage gets a copy of its own";
    // The crate was touched on its right and the wall on its left, so the mirror, seen from the
    // wall, turns otherFromLeft into thisFromLeft.
    EXPECT_TRUE(records[1]->thisFromLeft);
    EXPECT_EQ(records[1]->otherActor, crate);
    EXPECT_EQ(record->linked(), own) << "the copies leave the record's own mirror in place";

    // The wall reports the same pair in the same step: nothing more.
    log.clear();
    engine->handleCollision(wall, own);
    EXPECT_TRUE(log.empty());

    // Next step: the wall reports first, and the listeners still see the crate as `thisActor` on (Crate, Wall).
    engine->beginCollisionStep();
    // Forward now means (Wall, Crate): typeMirrored gets own, and type gets a mirrored copy with
    // the crate as thisActor. Both type stages still come before the group stages.
    engine->handleCollision(wall, own);
    EXPECT_EQ(log, (std::vector<std::string>{"typeMirrored:" + W, "type:" + C, "groupMirrored:" + W, "group:" + C}));
}

TEST_F(CollisionDispatch, SameTypesAreCalledOnceAndTerrainSkipsTheForwardTypeStage)
{
    start();
    Actor* a = make(Crate, 0, 0);
    Actor* b = make(Crate, 40, 0);
    on(Crate, Crate, "crates");
    // The forward and the mirrored key are both (Crate, Crate) here; running both stages would log
    // a second entry, for b.
    engine->handleCollision(a, touch(a, b));
    EXPECT_EQ(log, (std::vector<std::string>{"crates:" + std::to_string(a->ID)}));

    log.clear();
    engine->beginCollisionStep();
    Actor* wall = make(Wall, 100, 0);
    on(Wall, Crate, "typeMirrored");
    on(Crate, Wall, "type");
    CollisionPtr record = touch(a, wall);
    // The flag drops just the forward call on (Crate, Wall). The mirrored call on (Wall, Crate)
    // still runs, with the wall as thisActor.
    record->otherCollidedWithTerrain = true;
    engine->handleCollision(a, record);
    EXPECT_EQ(log, (std::vector<std::string>{"typeMirrored:" + std::to_string(wall->ID)}));
}

TEST_F(CollisionDispatch, AListenerThatRemovesItselfTakesItsEmptyEntryWithIt)
{
    start();
    Actor* a = make(Crate, 0, 0);
    Actor* b = make(Wall, 40, 0);
    auto list = kestrum::newListenerList();
    int calls = 0;
    list->push_back(Function::make([&calls](Args args) {
        ++calls;
        // The second argument is the list being dispatched, the same one the table holds, so it
        // becomes empty while its own listener is running.
        args[1].asList()->clear();
        return Dynamic();
    }));
    engine->collisionListeners[Crate][Wall] = list;
    engine->handleCollision(a, touch(a, b));
    EXPECT_EQ(calls, 1);
    // Uses count because indexing with Wall would insert the very entry whose absence is checked.
    EXPECT_EQ(engine->collisionListeners[Crate].count(Wall), 0u);
}

TEST_F(CollisionDispatch, ActorsAndRegionsWithEqualIdentifiersAreStillTwoPairs)
{
    start();
    Actor* a = make(Crate, 0, 0);
    Actor* b = make(Crate, 40, 0);
    kestrum::Region* zone = engine->createBoxRegion(0, 0, 10, 10);
    // Both touches below fall in one step. If pairs were remembered by the two numbers alone, the
    // second would look already handled and "crates" would stay silent.
    zone->ID = b->ID; // regions are numbered apart from actors
    // A region is looked up under type -1 and, in the group stage, under REGION_ID plus the
    // offset.
    on(Crate + 0, -1, "region");
    on(Crate, Crate, "crates");
    on(CratesGroup + GROUP, kestrum::GameModel::REGION_ID + GROUP, "regionGroup");
    engine->handleCollision(a, touch(a, zone));
    engine->handleCollision(a, touch(a, b));
    EXPECT_EQ(log, (std::vector<std::string>{"region:" + std::to_string(a->ID), "regionGroup:" + std::to_string(a->ID),
                                             "crates:" + std::to_string(a->ID)}));
}

TEST_F(CollisionDispatch, CopiesGoBackToThePoolUnlessAListenerKeepsThem)
{
    start();
    Actor* a = make(Crate, 0, 0);
    Actor* b = make(Wall, 40, 0);
    on(Wall, Crate, "typeMirrored");
    CollisionPtr record = touch(a, b);
    engine->handleCollision(a, record);
    ASSERT_EQ(records.size(), 1u);
    CollisionPtr kept = records[0];
    // Leaves kept as the test's one reference to the copy, so that it alone decides whether the
    // copy may return to the pool.
    records.clear();
    // Measured before the new step begins, because that is when the engine hands back its copies.
    const size_t before = Collision::recycledCollisions.size();
    engine->beginCollisionStep();
    EXPECT_EQ(Collision::recycledCollisions.size(), before) << "a kept copy is not reused under its holder";
    EXPECT_EQ(kept->thisActor, b);

    engine->handleCollision(a, record);
    // Both holds must go before the next step: kept has the copy of the first dispatch, records
    // that of the second.
    kept.reset();
    records.clear();
    engine->beginCollisionStep();
    EXPECT_EQ(Collision::recycledCollisions.size(), before + 1);
}

TEST_F(CollisionDispatch, AKeptRecordReadsNullForActorsAndMasksThatAreGone)
{
    start();
    Actor* a = make(Crate, 0, 0);
    Actor* b = make(Wall, 40, 0);
    on(Crate, Wall, "type");
    on(Wall, Crate, "typeMirrored");
    CollisionPtr record = touch(a, b);
    auto mask = std::make_shared<kestrum::Mask>();
    // The record gets a bare address and does not own the mask, so mask.reset() below destroys it
    // while both records still name it.
    record->maskA = record->maskB = mask.get();
    engine->handleCollision(a, record);
    ASSERT_EQ(records.size(), 2u);
    // Drops the test's own hold; the forward record lives on in records[0] and its mirrored copy
    // in records[1].
    record.reset();
    mask.reset();
    engine->beginCollisionStep();
    engine->removeActor(a);
    engine->removeActor(b);
    step(2); // the removed actors are freed

    auto& registry = kestrum::rt::ClassRegistry::instance();
    for (const CollisionPtr& kept : records) {
        for (const char* field : {"thisActor", "otherActor", "actorA", "actorB", "maskA", "maskB"}) {
            EXPECT_TRUE(registry.getField(*kept, field).isNull()) << field;
        }
        EXPECT_FALSE(kept->thisActor);
        // The forward record has thisFromRight set and the mirrored copy thisFromLeft, so one
        // condition fits both.
        EXPECT_TRUE(kept->thisFromRight || kept->thisFromLeft) << "the rest of the record is as it was";
    }
}

} // namespace
} // namespace tovrin::test

namespace tovrin::test {
namespace {

/// A crate falls onto a wall in simple physics and rests there; its behaviour listens to its own collisions and to
/// the crate / wall pair both ways, by type and by group.
TEST_F(CollisionDispatch, ABehavioursListenersHearEachStepsTouchOnceInOrderWithTheMirror)
{
    start(100);
    Actor* crate = make(Crate, 100, 40);
    Actor* wall = make(Wall, 92, 80);
    ScriptedCollisionLog heard(crate);
    heard.onPairBothWays(Crate, Wall, CratesGroup + GROUP, WallsGroup + GROUP);
    for (int i = 0; i < 60; ++i) {
        step();
        heard.endStep();
    }
    // The wall's y is 80 and the crate is 16 high, so the crate comes down from 40 and stops at
    // 64. This is an ASSERT because the log check below presumes a resting crate.
    ASSERT_EQ(crate->colY, 80 - 16) << "stands on the wall";
    heard.expectRestingOnTopHeardInOrder(wall, 10);
}

TEST_F(CollisionDispatch, AListenerThatRecyclesAnActorEndsTheDispatchOfItsRecord)
{
    // The type listener recycles the crate, which sends the step's record back to the pool: the group listeners
    // after it must not be handed the blank record, nor a copy of it.
    start(100);
    Actor* crate = make(Crate, 100, 40);
    make(Wall, 92, 80);
    // A reference to the table's slot, so the assignment below installs the new list in the engine
    // itself.
    auto& types = engine->collisionListeners[Crate][Wall];
    types = kestrum::newListenerList();
    int recycled = 0;
    types->push_back(Function::make([&](Args a) {
        // Runs in the middle of a dispatch: the forward type stage is under way and the group
        // stages are still to come.
        engine->recycleActor(a[0].as<Collision>()->thisActor.get());
        ++recycled;
        return Dynamic();
    }));
    on(CratesGroup + GROUP, WallsGroup + GROUP, "group");
    on(WallsGroup + GROUP, CratesGroup + GROUP, "groupMirrored");
    // Ends with the step that recycles the crate, so the log covers nothing later; the limit of 60
    // stops the loop if the two never touch.
    for (int i = 0; i < 60 && recycled == 0; ++i) {
        step();
    }
    // Without this check, the empty log would also pass if the crate had never reached the wall.
    ASSERT_EQ(recycled, 1);
    EXPECT_TRUE(crate->recycled);
    EXPECT_TRUE(log.empty());
}

} // namespace
} // namespace tovrin::test

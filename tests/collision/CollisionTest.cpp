// Collision records: the pool, the mirror, the shared points, and the group responses the physics world obeys.
#include "kestrum/models/collision/Collision.h"
#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/actor/ActorType.h"
#include "kestrum/models/actor/Group.h"
#include "physics/contacts/RbContact.h"
#include "physics/dynamics/RbContactListener.h"
#include "physics_world/WorldFixture.h"

#include <gtest/gtest.h>

namespace kestrum {
namespace {

// Checks collision records by themselves, then the group responses inside a running physics world.
// The record pool and the response table are static, so the fixture resets them around each test.
// A record's switchData fills a second record as its mirror, links the two and lets them share one
// point list until one is recycled and used again. Responses are filed under a pair of groups, and
// the last test sends the world's contacts through a small listener to the static rule that
// applies them.
class CollisionTest : public ::testing::Test {
protected:
    // Resets beforehand too, since records or responses left by other tests in the same program
    // would upset the checks on pool order and on pairs without a response.
    void SetUp() override { Collision::resetStatics(); }
    void TearDown() override { Collision::resetStatics(); }
};

TEST_F(CollisionTest, ThePoolHandsBackTheLastRecordCleared)
{
    CollisionPtr r1 = Collision::get();
    CollisionPtr r2 = Collision::get();
    ASSERT_NE(r1, r2);
    r1->thisFromTop = r1->solidCollision = r1->useBounds = r1->remove = true;
    r1->groupA = 4;
    r1->groupB = 7;
    r1->bounds = display::Rectangle(1, 2, 3, 4);
    r1->points->emplace_back(1, 2, 0, 1);
    // The pool works as a stack: r1 goes in first and r2 last, so r2 comes out first and then r1.
    Collision::recycle(r1);
    Collision::recycle(r2);

    EXPECT_EQ(Collision::get(), r2);
    CollisionPtr again = Collision::get();
    ASSERT_EQ(again, r1);
    EXPECT_FALSE(again->thisFromTop || again->solidCollision || again->useBounds || again->remove);
    EXPECT_TRUE(again->points->empty());
    EXPECT_EQ(again->bounds, display::Rectangle());
    EXPECT_EQ(again->groupA, 4); // the groups survive a clear
    EXPECT_EQ(again->groupB, 7);
    // The test still holds r1, so a newly made record cannot match it merely by landing at the
    // same address.
    EXPECT_NE(Collision::get(), r1); // the pool is empty again
}

TEST_F(CollisionTest, TheMirrorSwapsTheSidesAndSharesTheRest)
{
    CollisionPtr a = Collision::get();
    CollisionPtr b = Collision::get();
    Actor first, second;
    Actor* actor1 = &first;
    Actor* actor2 = &second;
    a->thisActor = a->actorA = actor1;
    a->otherActor = a->actorB = actor2;
    a->thisFromLeft = a->thisCollidedWithTile = true;
    a->otherFromBottom = a->otherCollidedWithSensor = true;
    a->groupA = 3;
    a->groupB = 1;
    a->solidCollision = true;
    a->bounds = display::Rectangle(5, 5, 5, 5);
    a->remove = true;

    // Only the this/other fields trade places. The A/B fields keep their order, so in the mirror
    // actorA is still the first actor while thisActor is the second.
    EXPECT_EQ(a->switchData(b), b);
    EXPECT_EQ(b->thisActor, actor2);
    EXPECT_EQ(b->otherActor, actor1);
    EXPECT_TRUE(b->otherFromLeft && b->otherCollidedWithTile);
    EXPECT_TRUE(b->thisFromBottom && b->thisCollidedWithSensor);
    EXPECT_FALSE(b->thisFromLeft || b->otherFromBottom);
    EXPECT_EQ(b->actorA, actor1); // not swapped
    EXPECT_EQ(b->actorB, actor2);
    EXPECT_EQ(b->groupA, 3);
    EXPECT_EQ(b->groupB, 1);
    EXPECT_TRUE(b->solidCollision);
    EXPECT_EQ(b->bounds, display::Rectangle()); // not copied
    EXPECT_FALSE(b->remove);
    EXPECT_EQ(a->linked(), b);
    EXPECT_EQ(b->linked(), a);
    EXPECT_EQ(a->switchData(nullptr), nullptr);

    // One point list for both; recycling either empties it for both ...
    a->points->emplace_back(1, 1, 0, -1);
    EXPECT_EQ(b->points->size(), 1u);
    // The shared list is emptied in place, which is why a loses its point although only b was
    // recycled.
    Collision::recycle(b);
    EXPECT_TRUE(a->points->empty());
    // ... but the recycled record, used again, no longer writes into the one a listener may keep.
    CollisionPtr reused = Collision::get();
    ASSERT_EQ(reused, b);
    reused->points->emplace_back(2, 2, 1, 0);
    EXPECT_TRUE(a->points->empty());
}

TEST_F(CollisionTest, ResponsesAreFiledBothWaysByTypeGroupOrNeither)
{
    physics::RbBodyDef def;
    ActorType type(26, 0, "Ball", 5, -1, nullptr, def, 0, true, false, false);
    Group players(0, "Players");
    // The type is filed under the 5 it was built with, not its 26, and the group under its 0. One
    // call answers for (5, 0) and (0, 5) alike.
    Collision::addResponse(rt::Dynamic(static_cast<rt::Object*>(&type)),
                           rt::Dynamic(static_cast<rt::Object*>(&players)), "sensor");
    // The result is a pointer, null when the pair has no response, so it is checked before it is
    // read.
    ASSERT_NE(Collision::responseFor(5, 0), nullptr);
    EXPECT_EQ(*Collision::responseFor(5, 0), "sensor");
    EXPECT_EQ(*Collision::responseFor(0, 5), "sensor");
    EXPECT_EQ(Collision::responseFor(5, 1), nullptr);

    // A string and a null value are neither a type nor a group; each counts as -1, so the response
    // lands on (-1, -1).
    Collision::addResponse(rt::Dynamic("nonsense"), rt::Dynamic(), "solid");
    EXPECT_EQ(*Collision::responseFor(-1, -1), "solid");
    Collision::resetStatics();
    EXPECT_EQ(Collision::responseFor(5, 0), nullptr);
}

/// The rule the engine's contact listener applies before each solve.
class PreSolveListener : public physics::RbContactListener {
public:
    // Adds no rule of its own, so what the test sees is the effect of the static preSolve alone.
    void preSolve(physics::RbContact* contact, const physics::RbManifold* manifold) override
    {
        Collision::preSolve(contact, manifold);
    }
};

TEST_F(CollisionTest, ASensorResponseLetsBodiesOfTheTwoGroupsPassThrough)
{
    struct Case {
        std::string response;
        int fallerGroup;
        bool passes;
    };
    // The second case shows that a filed response does not by itself let bodies through, the third
    // that a sensor response for group 5 leaves group 6 solid.
    for (const Case& c : {Case{"sensor", 5, true}, Case{"solid", 5, false}, Case{"sensor", 6, false}}) {
        // Each case starts with an empty table, so a response from the case before cannot decide
        // its result.
        Collision::resetStatics();
        Collision::addResponse(5, 1, c.response);
        physics::test::WorldScene scene;
        PreSolveListener listener;
        scene.world->setContactListener(&listener);
        physics::RbBody* ground = scene.groundBox(10.0);
        ground->groupID = 1;
        physics::RbBody* faller = scene.box({0.0, 8.0});
        faller->groupID = c.fallerGroup;
        scene.run(200);
        SCOPED_TRACE(c.response + " for group " + std::to_string(c.fallerGroup));
        // Y grows downwards: the body starts at 8 above ground placed at 10, so a y beyond 11
        // after the run means it went through.
        EXPECT_EQ(faller->getPosition().y > 11.0, c.passes) << faller->getPosition().y;
    }
}

} // namespace
} // namespace kestrum

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

#include "physics/collision/RbManifold.h"
#include "physics/contacts/RbContact.h"
#include "physics/dynamics/RbContactFilter.h"
#include "physics/dynamics/RbContactImpulse.h"
#include "physics/dynamics/RbContactListener.h"
#include "physics_world/WorldFixture.h"
#include "platform/runtime/TextError.h"

namespace kestrum::physics::test {
namespace {

// Records every event; optional hooks run inside the events (the world is locked then).
class RecordingListener : public RbContactListener {
public:
    void beginContact(RbContact* contact) override
    {
        ++begins;
        if (onBegin)
            onBegin(contact);
    }
    void endContact(RbContact* contact) override { ++ends; }
    void preSolve(RbContact* contact, const RbManifold*) override
    {
        ++preSolves;
        if (onPreSolve)
            onPreSolve(contact);
    }
    void postSolve(RbContact*, const RbContactImpulse*) override { ++postSolves; }

    int begins = 0, ends = 0, preSolves = 0, postSolves = 0;
    std::function<void(RbContact*)> onBegin;
    std::function<void(RbContact*)> onPreSolve;
};

int contactListLength(const RbWorld& world)
{
    int n = 0;
    for (RbContact* c = world.getContactList(); c != nullptr; c = c->getNext())
        ++n;
    return n;
}

// A world with a ground box 10 wide and a recording listener: where most of these events are seen.
class ListenedGround : public ::testing::Test {
protected:
    ListenedGround()
    {
        scene.world->setContactListener(&listener);
        scene.groundBox(10.0);
    }

    WorldScene scene;
    RecordingListener listener;
};

TEST_F(ListenedGround, BeginAndEndArriveOnceEach)
{
    RbBody* b = scene.box({0.0, 8.0});
    scene.run(150);
    EXPECT_EQ(listener.begins, 1);
    EXPECT_EQ(listener.ends, 0);
    EXPECT_GT(listener.postSolves, 0);

    b->setLinearVelocity({0.0, -20.0}); // throw it up and away
    b->setIgnoreGravity(true);
    scene.run(100);
    EXPECT_EQ(listener.begins, 1);
    EXPECT_EQ(listener.ends, 1);
    EXPECT_EQ(scene.world->getContactCount(), contactListLength(*scene.world));
}

TEST_F(ListenedGround, DestroyingATouchingBodyEndsItsContactOnce)
{
    RbBody* b = scene.box({0.0, 9.5});
    scene.run(5);
    ASSERT_EQ(listener.begins, 1);
    scene.world->destroyBody(b);
    EXPECT_EQ(listener.ends, 1);
    EXPECT_EQ(scene.world->getContactCount(), 0);
    EXPECT_EQ(scene.world->getContactList(), nullptr);
}

TEST_F(ListenedGround, WorldIsLockedInsideListenersAndRefusesChanges)
{
    RbBody* b = scene.box({0.0, 9.5});
    RbBody* made = reinterpret_cast<RbBody*>(1);
    RbFixture* fixture = reinterpret_cast<RbFixture*>(1);
    listener.onBegin = [&](RbContact*) {
        EXPECT_TRUE(scene.world->isLocked());
        made = scene.world->createBody(RbBodyDef{});
        fixture = b->createFixture2(RbCircleShape(1.0), 1.0);
        scene.world->destroyBody(b);
        b->setPositionAndAngle({5.0, 5.0}, 1.0);
        scene.world->step(0.01, 3, 3); // no step inside a step
        EXPECT_THROW(b->setMassData(RbMassData{}), rt::TextError);
    };
    scene.run(2);
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(fixture, nullptr);
    EXPECT_EQ(scene.world->getBodyCount(), 3);
    EXPECT_EQ(b->m_fixtureCount, 1);
    EXPECT_NEAR(b->getPosition().x, 0.0, 1e-9);
    EXPECT_FALSE(scene.world->isLocked());
}

TEST_F(ListenedGround, ErrorThrownInsideAStepLeavesTheWorldUnlocked)
{
    scene.box({0.0, 9.5});
    listener.onBegin = [](RbContact*) { throw rt::TextError("listener failed"); };
    EXPECT_THROW(scene.world->step(0.01, 3, 3), rt::TextError);
    EXPECT_FALSE(scene.world->isLocked());
    EXPECT_NE(scene.world->createBody(RbBodyDef{}), nullptr);
    listener.onBegin = nullptr;
    scene.run(10); // the world goes on stepping
}

TEST_F(ListenedGround, FixtureDestroyedBetweenPairSearchesGetsNoContact)
{
    RbBody* b = scene.box({0.0, 9.5});
    // A second fixture, made (and its proxy buffered) after the last pair search, is gone again
    // before the next one; so is one whose proxy the tree re-inserted after a move.
    RbFixture* early = scene.attach(b, RbCircleShape(0.5));
    b->DestroyFixture(early);
    RbBody* mover = scene.box({3.0, 9.5});
    RbFixture* moved = mover->getFixtureList();
    mover->setPositionAndAngle({3.0, 9.4}, 0.0);
    mover->setPositionAndAngle({6.0, 9.5}, 0.0);
    mover->DestroyFixture(moved);
    scene.run(5);
    for (RbContact* c = scene.world->getContactList(); c != nullptr; c = c->getNext()) {
        EXPECT_NE(c->getFixtureA(), early);
        EXPECT_NE(c->getFixtureB(), early);
        EXPECT_NE(c->getFixtureA(), moved);
        EXPECT_NE(c->getFixtureB(), moved);
    }
    EXPECT_EQ(scene.world->getContactCount(), 1); // only box and ground
    EXPECT_EQ(scene.world->getProxyCount(), 2);
}

// A box held 0.15 above the ground: their fat boxes overlap, so the pair has a contact, but the
// shapes are apart. It is told of every pre-solve, keeps no points and begins only when the box lands.
TEST_F(ListenedGround, PairApartWithinTheMarginIsPreSolvedAndBeginsOnLanding)
{
    RbBody* b = scene.box({0.0, 9.35});
    b->setIgnoreGravity(true);
    scene.run(5);
    ASSERT_EQ(scene.world->getContactCount(), 1);
    const RbContact* c = scene.world->getContactList();
    EXPECT_FALSE(c->isTouching());
    EXPECT_TRUE(c->isEnabled());
    EXPECT_TRUE(c->isContinuous()); // the ground is static
    EXPECT_EQ(c->getManifold()->m_pointCount, 0);
    EXPECT_EQ(listener.preSolves, 5);
    EXPECT_EQ(listener.begins, 0);
    EXPECT_EQ(listener.postSolves, 0);

    b->setIgnoreGravity(false);
    scene.run(30);
    EXPECT_EQ(listener.begins, 1);
    EXPECT_TRUE(c->isTouching());
    EXPECT_EQ(c->getManifold()->m_pointCount, 2);
    EXPECT_EQ(listener.preSolves, 35);
}

TEST_F(ListenedGround, SensorsReportTouchingButAreNotSolved)
{
    RbBody* b = scene.box({0.0, 9.0});
    b->getFixtureList()->setSensor(true);
    scene.run(60);
    EXPECT_EQ(listener.begins, 1);
    EXPECT_EQ(listener.preSolves, 0);
    EXPECT_GT(b->getPosition().y, 9.6); // fell into the ground
}

TEST_F(ListenedGround, ContactDisabledInPreSolveLetsBodiesPass)
{
    RbBody* b = scene.box({0.0, 9.0});
    listener.onPreSolve = [](RbContact* c) { c->setEnabled(false); };
    scene.run(60);
    EXPECT_GT(b->getPosition().y, 10.5);
    EXPECT_EQ(listener.begins, 1);
}

// After a step, each contact is reported with the impulses the solver settled on, the very ones
// its manifold keeps to start the next step from. Only the first point is compared: a two-point
// manifold whose points act alike is solved on its first point alone.
class ImpulseCheckingListener : public RbContactListener {
public:
    void postSolve(RbContact* contact, const RbContactImpulse* impulse) override
    {
        const RbManifoldPoint& point = contact->getManifold()->m_points[0];
        if (impulse->normalImpulses[0] != point.m_normalImpulse ||
            impulse->tangentImpulses[0] != point.m_tangentImpulse)
            ++mismatches;
        if (impulse->normalImpulses[0] > 0.0)
            bearing.insert(contact);
        reported.insert(contact);
    }

    int mismatches = 0;
    std::set<RbContact*> reported, bearing;
};

TEST(RbContactEventsTest, PostSolveReportsTheImpulsesEachContactKeeps)
{
    // A wall of boxes (contacts solved side by side and alone) and two balls leaning on each other
    // (circle contacts, always solved alone): at rest, every contact below a body carries weight.
    WorldScene scene;
    ImpulseCheckingListener listener;
    scene.world->setContactListener(&listener);
    scene.groundBox(10.0);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            scene.box({column * 1.0, 9.5 - row * 1.0});
    scene.ball({6.0, 9.5});
    scene.ball({6.99, 9.5});
    scene.run(60, 0.01, 8, 3);
    listener.reported.clear();
    listener.bearing.clear();
    scene.run(1, 0.01, 8, 3);

    EXPECT_EQ(listener.mismatches, 0);
    EXPECT_EQ(static_cast<int>(listener.reported.size()), contactListLength(*scene.world));
    // The wall's three on the ground and six between its rows, the balls' two on the ground and one
    // between them.
    EXPECT_GE(listener.bearing.size(), 12u);
}

TEST(RbContactEventsTest, GroupRulesDecideWhichPairsGetContacts)
{
    const RbContactFilter::CollisionMap map = {{false, false, false, true},
                                               {false, true, false, true},
                                               {false, false, false, false},
                                               {true, true, false, true}};
    struct Case {
        int groupA;
        int groupB;
        bool collide;
    } cases[] =
        {
            {3, 3, true},  {0, 3, true},   {0, 1, false},   {2, 3, false},  {-1, 3, false},
            {-2, 3, true}, {-2, 1, false}, {1, -2, false},  {-2, -2, true}, {-2, -1, false},
            {7, 3, false}, {-5, 3, false}, {-1000, 3, true} // inherits the body's group 3
        };
    RbContactFilter filter;
    filter.setCollisionMap(&map);
    for (const Case& c : cases) {
        WorldScene scene;
        scene.world->setContactFilter(&filter);
        RbBody* a = scene.box({0.0, 0.0});
        RbBody* b = scene.box({0.5, 0.0});
        a->getFixtureList()->groupID = c.groupA;
        b->getFixtureList()->groupID = c.groupB;
        scene.world->step(0.0, 3, 3);
        scene.world->step(0.0, 3, 3);
        EXPECT_EQ(scene.world->getContactCount() == 1, c.collide) << c.groupA << " vs " << c.groupB;
    }
}

TEST_F(ListenedGround, RefilteringDropsAContactTheFilterNowRefuses)
{
    RbBody* b = scene.box({0.0, 9.5});
    scene.run(3);
    ASSERT_EQ(scene.world->getContactCount(), 1);
    b->getFixtureList()->groupID = -1;
    b->getFixtureList()->setFilterData(RbFilterData{});
    scene.run(1);
    EXPECT_EQ(scene.world->getContactCount(), 0);
    EXPECT_EQ(listener.ends, 1);
}

TEST(RbContactEventsTest, EdgeGroundCarriesCirclesAndBoxes)
{
    WorldScene scene;
    scene.groundEdge(10.0);
    RbBody* ball = scene.ball({0.0, 8.0});
    RbBody* box = scene.box({3.0, 8.0});
    RbBody* tilted = scene.box({6.0, 8.0});
    tilted->setAngle(0.3);
    scene.run(300);
    EXPECT_NEAR(ball->getPosition().y, 9.5, 0.03);
    EXPECT_NEAR(box->getPosition().y, 9.5, 0.03);
    EXPECT_NEAR(tilted->getPosition().y, 9.5, 0.05);
    EXPECT_NEAR(std::remainder(tilted->getAngle(), 1.5707963267948966), 0.0, 0.02);
}

} // namespace
} // namespace kestrum::physics::test

// Changes that listener code makes while the world walks its lists, and objects that outlive the
// ones they point to. Each case once read or wrote freed memory; run under AddressSanitizer they
// fail loudly if that comes back, and the list checks catch the rest.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "physics/contacts/RbContact.h"
#include "physics/dynamics/RbContactListener.h"
#include "physics/dynamics/controllers/RbController.h"
#include "physics/joints/RbDistanceJoint.h"
#include "physics/joints/RbDistanceJointDef.h"
#include "physics_world/WorldFixture.h"

namespace kestrum::physics::test {
namespace {

class HookListener : public RbContactListener {
public:
    void beginContact(RbContact* c) override
    {
        if (onBegin)
            onBegin(c);
    }
    void endContact(RbContact* c) override
    {
        ++ends;
        if (onEnd)
            onEnd(c);
    }
    void postSolve(RbContact* c, const RbContactImpulse*) override
    {
        if (onPostSolve)
            onPostSolve(c);
    }
    std::function<void(RbContact*)> onBegin, onEnd, onPostSolve;
    int ends = 0;
};

// Every contact of the world list hangs in both of its bodies' lists, on its own fixtures' bodies,
// every body's edge names a listed contact and its links name the same contacts; the counts agree.
void expectConsistent(const RbWorld& world)
{
    int contacts = 0;
    for (RbContact* c = world.getContactList(); c != nullptr; c = c->getNext()) {
        ++contacts;
        RbBody* a = c->getFixtureA()->getBody();
        RbBody* b = c->getFixtureB()->getBody();
        EXPECT_NE(a, b);
        EXPECT_TRUE(a->isActive() && b->isActive());
        bool inA = false, inB = false;
        for (RbContactEdge* e = a->getContactList(); e != nullptr; e = e->next)
            inA = inA || (e == &c->m_nodeA && e->other == b);
        for (RbContactEdge* e = b->getContactList(); e != nullptr; e = e->next)
            inB = inB || (e == &c->m_nodeB && e->other == a);
        EXPECT_TRUE(inA && inB);
    }
    EXPECT_EQ(contacts, world.getContactCount());
    int edges = 0;
    for (RbBody* b = world.getBodyList(); b != nullptr; b = b->getNext()) {
        // The body's links name the same contacts and other bodies as its edges, in reverse order.
        int link = b->getContactLinkCount();
        for (RbContactEdge* e = b->getContactList(); e != nullptr; e = e->next) {
            ++edges;
            RbFixture* mine = e == &e->contact->m_nodeA ? e->contact->getFixtureA() : e->contact->getFixtureB();
            EXPECT_EQ(mine->getBody(), b);
            --link;
            ASSERT_GE(link, 0);
            EXPECT_EQ(b->getContactLinks()[link].contact, e->contact);
            EXPECT_EQ(b->getContactLinks()[link].other, e->other);
        }
        EXPECT_EQ(link, 0);
    }
    EXPECT_EQ(edges, 2 * contacts);
}

// A row of boxes resting on a ground box and on each other's sides.
struct Row {
    WorldScene scene;
    HookListener listener;
    RbBody* ground = nullptr;
    std::vector<RbBody*> boxes;

    explicit Row(int n = 4)
    {
        scene.world->setContactListener(&listener);
        ground = scene.groundBox(10.0);
        for (int i = 0; i < n; ++i)
            boxes.push_back(scene.box({i * 1.0, 9.5}));
        scene.run(5);
    }
};

TEST(RbWorldLifetimeTest, DeactivatingFromABeginReportWaitsForTheStepsEnd)
{
    WorldScene scene;
    HookListener listener;
    scene.world->setContactListener(&listener);
    scene.groundBox(10.0);
    std::vector<RbBody*> boxes;
    for (int i = 0; i < 4; ++i)
        boxes.push_back(scene.box({i * 1.0, 9.45}));
    int calls = 0;
    listener.onBegin = [&](RbContact* c) {
        // Both bodies of the first pair and every box: the contact walk goes on meanwhile.
        ++calls;
        for (RbBody* b : boxes) {
            b->setActive(false);
            EXPECT_TRUE(b->isActive()) << "not before the step is over";
        }
    };
    scene.run(1);
    EXPECT_GT(calls, 0);
    for (RbBody* b : boxes)
        EXPECT_FALSE(b->isActive());
    expectConsistent(*scene.world);
    EXPECT_EQ(scene.world->getContactCount(), 0);
    listener.onBegin = nullptr;
    for (RbBody* b : boxes)
        b->setActive(true);
    scene.run(3);
    expectConsistent(*scene.world);
    EXPECT_GT(scene.world->getContactCount(), 0);
}

TEST(RbWorldLifetimeTest, DeactivatingFromAnEndReportWhileABodyGoes)
{
    Row row;
    ASSERT_GT(row.scene.world->getContactCount(), 4);
    RbBody* going = row.boxes[1];
    // Each ended contact deactivates both of its bodies, the one being destroyed included.
    row.listener.onEnd = [](RbContact* c) {
        c->getFixtureA()->getBody()->setActive(false);
        c->getFixtureB()->getBody()->setActive(false);
    };
    row.scene.world->destroyBody(going);
    row.listener.onEnd = nullptr;
    expectConsistent(*row.scene.world);
    EXPECT_FALSE(row.boxes[0]->isActive());
    EXPECT_FALSE(row.boxes[2]->isActive());
    EXPECT_FALSE(row.ground->isActive());
    row.scene.run(2);
    expectConsistent(*row.scene.world);
}

TEST(RbWorldLifetimeTest, DestroyingFromAnEndReportWhileABodyGoesWaitsForIt)
{
    Row row;
    RbBody* going = row.boxes[1];
    int bodies = row.scene.world->getBodyCount();
    // The neighbour whose contact ends goes too, after the first destruction is over.
    row.listener.onEnd = [&](RbContact* c) {
        for (RbBody* b : {c->getFixtureA()->getBody(), c->getFixtureB()->getBody()})
            if (b != row.ground)
                row.scene.world->destroyBody(b);
    };
    row.scene.world->destroyBody(going);
    row.listener.onEnd = nullptr;
    // Box 1 took boxes 0 and 2 with it; box 2's ends took box 3.
    EXPECT_EQ(row.scene.world->getBodyCount(), bodies - 4);
    expectConsistent(*row.scene.world);
    row.scene.run(2);
}

TEST(RbWorldLifetimeTest, SplitHandsTheMovedFixturesContactsToTheNewBody)
{
    WorldScene scene;
    scene.groundBox(10.0);
    RbBody* plank = scene.body(RbBody::rb_dynamicBody, {0.0, 9.5});
    RbFixture* left = scene.attach(plank, RbPolygonShape::asOrientedBox(0.5, 0.5, {-0.5, 0.0}));
    scene.attach(plank, RbPolygonShape::asOrientedBox(0.5, 0.5, {0.5, 0.0}));
    scene.run(5);
    ASSERT_EQ(scene.world->getContactCount(), 2);

    RbBody* part = plank->split([&](RbFixture* f) { return f == left; });
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(left->getBody(), part);
    expectConsistent(*scene.world);
    ASSERT_NE(part->getContactList(), nullptr);
    scene.world->destroyBody(part);
    expectConsistent(*scene.world);
    EXPECT_EQ(scene.world->getContactCount(), 1);
    scene.run(5);
    expectConsistent(*scene.world);
}

TEST(RbWorldLifetimeTest, MergeTakesTheContactsAndEndsThoseBetweenTheTwo)
{
    HookListener listener;
    Row row(2);
    row.scene.world->setContactListener(&listener);
    RbBody* keeper = row.boxes[0];
    RbBody* given = row.boxes[1];
    const int contacts = row.scene.world->getContactCount(); // each on the ground, and the two sides
    ASSERT_EQ(contacts, 3);
    keeper->merge(given);
    EXPECT_EQ(listener.ends, 1) << "the contact between the two ended";
    EXPECT_EQ(given->getContactList(), nullptr);
    expectConsistent(*row.scene.world);
    EXPECT_EQ(row.scene.world->getContactCount(), 2);

    row.scene.world->destroyBody(keeper);
    expectConsistent(*row.scene.world);
    EXPECT_EQ(row.scene.world->getContactCount(), 0);
    row.scene.run(5);
    row.scene.world->destroyBody(given);
    expectConsistent(*row.scene.world);
}

TEST(RbWorldLifetimeTest, SplitAndMergeRefusedInsideAStep)
{
    Row row(2);
    RbBody* result = nullptr;
    bool called = false;
    row.listener.onPostSolve = [&](RbContact*) {
        if (called)
            return;
        called = true;
        row.boxes[0]->merge(row.boxes[1]);
        result = row.boxes[0]->split([](RbFixture*) { return true; });
    };
    row.scene.run(1);
    EXPECT_TRUE(called);
    EXPECT_EQ(result, nullptr);
    EXPECT_NE(row.boxes[1]->getFixtureList(), nullptr);
    expectConsistent(*row.scene.world);
}

TEST(RbWorldLifetimeTest, ControllerOutlivesOrPrecedesItsWorld)
{
    // Removed from its world, the controller keeps its bodies; the world then goes first.
    auto scene = std::make_unique<WorldScene>();
    RbController removed;
    scene->world->createController(&removed);
    removed.addBody(scene->box({0.0, 0.0}));
    scene->world->removeController(&removed);
    EXPECT_EQ(scene->world->getControllerCount(), 0);
    scene->world->removeController(&removed); // not listed: nothing happens
    EXPECT_EQ(scene->world->getControllerCount(), 0);
    EXPECT_EQ(removed.getWorld(), scene->world.get());
    scene.reset();
    EXPECT_EQ(removed.getWorld(), nullptr);
    EXPECT_EQ(removed.getBodyList(), nullptr);

    // A listed controller that goes first leaves the world's list.
    WorldScene other;
    RbBody* b = other.box({0.0, 0.0});
    {
        RbController listed;
        other.world->createController(&listed);
        listed.addBody(b);
    }
    EXPECT_EQ(other.world->getControllerCount(), 0);
    EXPECT_EQ(other.world->getControllerList(), nullptr);
    EXPECT_EQ(b->getControllerList(), nullptr);
    other.run(2);
}

// A box joined by a stick to a second box; the first touches a wall or the ground, and the
// listener destroys the stick at the first post-solve report.
TEST(RbWorldLifetimeTest, JointDestroyedFromAReportLastsUntilTheStepsEnd)
{
    for (const bool continuous : {false, true}) {
        SCOPED_TRACE(continuous ? "continuous pass" : "solve");
        WorldScene scene(false, {0.0, continuous ? 0.0 : 10.0});
        HookListener listener;
        scene.world->setContactListener(&listener);
        RbBody* a = nullptr;
        if (continuous) {
            // No contact touches before the fast ball meets the wall inside the continuous pass.
            RbBody* wall = scene.body(RbBody::rb_staticBody, {5.0, 0.0});
            scene.attach(wall, RbPolygonShape::asBox(0.05, 5.0));
            a = scene.ball({0.0, 0.0}, 0.1);
            a->setBullet(true);
            a->setLinearVelocity({300.0, 0.0});
        } else {
            scene.groundBox(10.0);
            a = scene.box({0.0, 9.45});
        }
        RbBody* b = scene.box({-3.0, continuous ? 0.0 : 5.0});
        b->setLinearVelocity(a->getLinearVelocity());
        RbDistanceJointDef def;
        def.initialize(a, b, a->getWorldCenter(), b->getWorldCenter());
        RbJoint* stick = scene.world->createJoint(def);
        ASSERT_NE(stick, nullptr);
        int reports = 0;
        listener.onPostSolve = [&](RbContact*) {
            if (reports++ == 0) {
                scene.world->destroyJoint(stick);
                scene.world->destroyJoint(stick); // asked twice: still once
                EXPECT_EQ(scene.world->getJointCount(), 1) << "not before the step is over";
            }
        };
        RbWorld::setContinuousPhysics(continuous);
        for (int i = 0; i < 50 && reports == 0; ++i)
            scene.run(1);
        RbWorld::setContinuousPhysics(false);
        ASSERT_GT(reports, 0);
        EXPECT_EQ(scene.world->getJointCount(), 0);
        EXPECT_EQ(scene.world->getJointList(), nullptr);
        EXPECT_EQ(a->getJointList(), nullptr);
        EXPECT_EQ(b->getJointList(), nullptr);
        scene.world->destroyJoint(stick); // long gone: ignored
        EXPECT_EQ(scene.world->getJointCount(), 0);
        scene.run(3);
    }
}

TEST(RbWorldLifetimeTest, NoJointIsMadeInsideAStep)
{
    Row row(2);
    RbJoint* made = row.scene.world->createJoint(RbDistanceJointDef{});
    EXPECT_EQ(made, nullptr) << "no bodies";
    bool called = false;
    row.listener.onPostSolve = [&](RbContact*) {
        if (called)
            return;
        called = true;
        RbDistanceJointDef def;
        def.initialize(row.boxes[0], row.boxes[1], {0.0, 9.5}, {1.0, 9.5});
        made = row.scene.world->createJoint(def);
    };
    row.scene.run(1);
    EXPECT_TRUE(called);
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(row.scene.world->getJointCount(), 0);
}

// Destroyed bodies and contacts leave their places to the ones that stay, round after round; every
// one left must still be stepped.
TEST(RbWorldLifetimeTest, EveryBodyLeftAfterManyDestructionsKeepsFalling)
{
    WorldScene scene;
    std::vector<RbBody*> balls;
    for (int i = 0; i < 40; ++i)
        balls.push_back(scene.ball({i * 3.0, 0.0}));
    for (int round = 0; round < 4; ++round) {
        std::vector<RbBody*> kept;
        for (size_t i = 0; i < balls.size(); ++i) {
            if (i % 3 == static_cast<size_t>(round % 3))
                scene.world->destroyBody(balls[i]);
            else
                kept.push_back(balls[i]);
        }
        balls = kept;
        scene.run(3);
    }
    ASSERT_GE(balls.size(), 5u);
    // Made together and falling freely, each survivor moves exactly as the others.
    for (RbBody* b : balls) {
        EXPECT_GT(b->getLinearVelocity().y, 1.0);
        EXPECT_EQ(b->getLinearVelocity().y, balls[0]->getLinearVelocity().y);
        EXPECT_EQ(b->getPosition().y, balls[0]->getPosition().y);
    }
}

TEST(RbWorldLifetimeTest, EveryContactLeftAfterManyDestructionsIsStillUpdated)
{
    WorldScene scene;
    scene.groundBox(10.0);
    std::vector<RbBody*> boxes;
    for (int i = 0; i < 30; ++i)
        boxes.push_back(scene.box({i * 1.5 - 20.0, 9.5}));
    scene.run(5);
    ASSERT_EQ(scene.world->getContactCount(), 30);
    for (int round = 0; round < 3; ++round) {
        std::vector<RbBody*> kept;
        for (size_t i = 0; i < boxes.size(); ++i) {
            if (i % 3 == 1)
                scene.world->destroyBody(boxes[i]);
            else
                kept.push_back(boxes[i]);
        }
        boxes = kept;
        scene.run(1);
        expectConsistent(*scene.world);
    }
    ASSERT_EQ(scene.world->getContactCount(), static_cast<int>(boxes.size()));
    ASSERT_GE(boxes.size(), 5u);
    // Lifted clear of the ground, each box's contact with it is found apart in the next step.
    for (RbBody* b : boxes)
        b->setPosition({b->getPosition().x, -20.0});
    scene.run(1);
    EXPECT_EQ(scene.world->getContactCount(), 0);
    expectConsistent(*scene.world);
}

} // namespace
} // namespace kestrum::physics::test

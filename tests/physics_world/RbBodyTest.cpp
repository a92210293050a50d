/*
 * Tests a body's own state and its links to the rest of the world. The first group covers mass,
 * inertia and input that is not finite; the second covers sleep, type, activity, forces and
 * impulses. The rest checks the bookkeeping when bodies are destroyed, split or merged, and the
 * lists of controllers and recycled contacts. Many checks read fields straight after a call,
 * without a step, so they pin what the call itself does. Controllers are local objects that the
 * world links to, so the tests unlink them before they go out of scope.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "physics/contacts/RbContact.h"
#include "physics/contacts/RbContactFactory.h"
#include "physics/dynamics/controllers/RbController.h"
#include "physics_world/WorldFixture.h"
#include "platform/runtime/TextError.h"

namespace kestrum::physics::test {
namespace {

TEST(RbBodyTest, MassComesFromTheFixtures)
{
    WorldScene scene;
    RbBody* b = scene.body(RbBody::rb_dynamicBody, {0.0, 0.0});
    // A dynamic body without fixtures gets mass 1 instead of 0, so that dividing by its mass stays
    // possible.
    EXPECT_EQ(b->getMass(), 1.0); // no fixture yet
    scene.attach(b, RbPolygonShape::asBox(1.0, 0.5), {2.0, 0.2, 0.0});
    // The arguments of asBox are half extents: the area is 2 * 1 = 2, and density 2 makes the mass
    // 4.
    EXPECT_DOUBLE_EQ(b->getMass(), 4.0);
    EXPECT_GT(b->getInertia(), 0.0);
    scene.attach(b, RbCircleShape(1.0), {0.0, 0.2, 0.0}); // density 0 is skipped
    EXPECT_DOUBLE_EQ(b->getMass(), 4.0);

    b->setFixedRotation(true);
    EXPECT_EQ(b->getInertia(), 0.0);
    EXPECT_EQ(b->m_invI, 0.0);
    // Fixing the rotation zeroed the inertia; releasing it must work the inertia out again from
    // the fixtures.
    b->setFixedRotation(false);
    EXPECT_GT(b->getInertia(), 0.0);

    RbBody* s = scene.box({5.0, 0.0}, 0.5, {}, RbBody::rb_staticBody);
    EXPECT_EQ(s->getMass(), 0.0);
    EXPECT_EQ(s->m_invMass, 0.0);
}

TEST(RbBodyTest, SetMassDataImposesMassAndNeverANegativeInertia)
{
    WorldScene scene;
    RbBody* b = scene.box({0.0, 0.0});
    RbMassData md;
    md.mass = 0.0;
    md.I = 0.0;
    b->setMassData(md);
    // A mass of 0 is replaced by 1, while an inertia of 0 is kept and means that the body does not
    // turn.
    EXPECT_EQ(b->getMass(), 1.0);
    EXPECT_EQ(b->getInertia(), 0.0);

    md.mass = 2.0;
    md.I = 3.0;
    b->setMassData(md);
    EXPECT_EQ(b->getMass(), 2.0);
    EXPECT_EQ(b->getInertia(), 3.0);

    // With these numbers the inertia about the centre would be 3 - 2 * 25 = -47. A negative
    // inverse would make the body spin against the torque applied to it.
    md.center = {5.0, 0.0}; // I - m * |c|^2 < 0
    b->setMassData(md);
    EXPECT_GE(b->m_invI, 0.0);
    EXPECT_TRUE(std::isfinite(b->m_invI));
}

TEST(RbBodyTest, SmallShapeFarFromTheOriginStillMakesAFixture)
{
    // About the body's origin the inertia is large, and about the centre it is lost to rounding:
    // the body may not turn, but it gets its fixture, its mass and its centre.
    WorldScene scene;
    RbBody* b = scene.body(RbBody::rb_dynamicBody, {0.0, 0.0});
    // The mass is 0.01 * 0.01 = 1e-4. The inertia is about 200 around the body's origin but only
    // about 1.7e-9 around the shape's own centre, so subtracting one large number from another can
    // leave zero or less.
    const double off = 1000.0;
    const std::vector<RbVec2> square{{off, off}, {off + 0.01, off}, {off + 0.01, off + 0.01}, {off, off + 0.01}};
    ASSERT_NO_THROW(scene.attach(b, RbPolygonShape::asVector(square)));
    EXPECT_NEAR(b->getMass(), 1e-4, 1e-9);
    EXPECT_GE(b->m_invI, 0.0);
    EXPECT_TRUE(std::isfinite(b->m_invI));
    EXPECT_NEAR(b->getLocalCenter().x, off, 0.01);
    EXPECT_NEAR(b->getLocalCenter().y, off, 0.01);
}

TEST(RbBodyTest, NumbersThatAreNotFiniteAreIgnored)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    // Each entry passes one bad number to one method. The last entry does nothing: its index
    // selects the branch below that tests a body definition instead, so it must stay last.
    const std::vector<std::function<void(RbBody*, double)>> changes = {
        [](RbBody* b, double v) { b->setPosition({v, 0.0}); },
        [](RbBody* b, double v) { b->setAngle(v); },
        [](RbBody* b, double v) { b->setPositionFast({0.0, v}); },
        [](RbBody* b, double v) { b->setLinearVelocity({v, 0.0}); },
        [](RbBody* b, double v) { b->setAngularVelocity(v); },
        [](RbBody* b, double v) { b->applyForce({v, 0.0}, b->getWorldCenter()); },
        [](RbBody* b, double v) { b->applyImpulse({0.0, 1.0}, {v, 0.0}); },
        [](RbBody* b, double v) { b->applyTorque(v); },
        [](RbBody* b, double v) { b->setLinearDamping(v); },
        [](RbBody* b, double v) { b->setMassData(RbMassData{v, {0.0, 0.0}, 1.0}); },
        [](RbBody*, double) {},
    };
    {
        // Shapes whose measures are not finite make no fixture.
        WorldScene scene;
        RbBody* b = scene.body(RbBody::rb_dynamicBody, {0.0, 0.0});
        RbCircleShape moved(1.0);
        // The radius is valid here and just the centre is NaN, so checking the radius alone would
        // not catch it.
        moved.m_p = {nan, 0.0};
        EXPECT_EQ(scene.attach(b, RbCircleShape(nan)), nullptr);
        EXPECT_EQ(scene.attach(b, RbCircleShape(inf)), nullptr);
        EXPECT_EQ(scene.attach(b, moved), nullptr);
        // The sides are finite, but their product overflows to infinity, so the computed measures
        // must be checked and not just the input.
        EXPECT_EQ(scene.attach(b, RbPolygonShape::asBox(1e300, 1e300)), nullptr);
        EXPECT_EQ(scene.attach(b, RbEdgeShape({0.0, 0.0}, {inf, 0.0})), nullptr);
        EXPECT_EQ(b->m_fixtureCount, 0);
        // A large but finite box is still accepted, and the refused shapes before it have not
        // spoiled the body.
        EXPECT_NE(scene.attach(b, RbPolygonShape::asBox(1e3, 1e3)), nullptr);
    }
    for (double bad : {nan, inf, -inf}) {
        for (size_t c = 0; c < changes.size(); ++c) {
            SCOPED_TRACE(testing::Message() << bad << " change " << c);
            // Each pair of bad number and change gets a new world, so one failure cannot affect
            // the next case.
            WorldScene scene;
            scene.groundBox();
            std::vector<RbBody*> pile;
            for (int i = 0; i < 6; ++i)
                pile.push_back(scene.box({0.0, 9.0 - 1.0 * i}));
            // The third box of the stack has neighbours above and below, so a bad number that got
            // in could spread to them through contacts.
            RbBody* b = pile[2];
            if (c + 1 == changes.size()) {
                // The same numbers in a definition, and an infinite density.
                RbBodyDef def;
                def.type = RbBody::rb_dynamicBody;
                def.position = {bad, bad};
                def.angle = bad;
                def.linearVelocity = {bad, 0.0};
                def.angularVelocity = bad;
                def.linearDamping = nan;
                b = scene.world->createBody(def);
                // A bad position is replaced by zero when the body is created.
                EXPECT_EQ(b->getPosition().x, 0.0);
                scene.attach(b, RbPolygonShape::asBox(0.5, 0.5), Material{inf});
                // The infinite density adds no mass, so the body keeps the 1 it has without
                // fixtures.
                EXPECT_EQ(b->getMass(), 1.0);
            } else {
                // Position and mass are read before the change and compared exactly afterwards,
                // because an ignored value must leave no trace.
                const RbVec2 p = b->getPosition();
                const double mass = b->getMass();
                changes[c](b, bad);
                EXPECT_EQ(b->getPosition().x, p.x);
                EXPECT_EQ(b->getPosition().y, p.y);
                EXPECT_EQ(b->getMass(), mass);
            }
            // Stepping matters here: a bad force, torque or damping would not show in the position
            // until the solver used it.
            scene.run(30);
            for (RbBody* o = scene.world->getBodyList(); o != nullptr; o = o->getNext()) {
                EXPECT_TRUE(o->getPosition().isValid());
                EXPECT_TRUE(std::isfinite(o->getAngle()));
                EXPECT_TRUE(o->getLinearVelocity().isValid());
            }
        }
    }
}

TEST(RbBodyTest, SleepTypeAndActivityChanges)
{
    WorldScene scene;
    RbBody* b = scene.box({0.0, 0.0});
    b->setLinearVelocity({1.0, 2.0});
    b->setAngularVelocity(3.0);
    b->setSleepingAllowed(false);
    EXPECT_TRUE(b->isAwake());
    EXPECT_EQ(b->getLinearVelocity().x, 1.0);
    // Putting a body to sleep by hand works even though sleeping is not allowed for it, and it
    // clears both velocities.
    b->setAwake(false);
    EXPECT_EQ(b->getLinearVelocity().lengthSquared(), 0.0);
    EXPECT_EQ(b->getAngularVelocity(), 0.0);

    b->setLinearVelocity({1.0, 0.0});
    // A static body may not keep a velocity, so the change of type clears it, yet the body stays
    // awake.
    b->setType(RbBody::rb_staticBody);
    EXPECT_EQ(b->getLinearVelocity().x, 0.0);
    EXPECT_TRUE(b->isAwake());

    b->setActive(false);
    // An inactive body keeps its fixture but loses the broad-phase proxy; activating it again
    // creates a new one.
    EXPECT_EQ(b->getFixtureList()->m_proxy, nullptr);
    EXPECT_EQ(scene.world->getProxyCount(), 0);
    b->setActive(true);
    EXPECT_NE(b->getFixtureList()->m_proxy, nullptr);
}

TEST(RbBodyTest, ForcesAndImpulsesMoveOnlyDynamicBodies)
{
    WorldScene scene(false, {0.0, 0.0});
    RbBody* d = scene.box({0.0, 0.0});
    RbBody* k = scene.box({5.0, 0.0}, 0.5, {}, RbBody::rb_kinematicBody);
    d->setAwake(false);
    d->applyImpulse({1.0, 0.0}, d->getWorldCenter());
    // The impulse must wake the body as well as change its velocity, and no step is needed for
    // either.
    EXPECT_TRUE(d->isAwake());
    EXPECT_DOUBLE_EQ(d->getLinearVelocity().x, 1.0); // mass 1
    k->applyImpulse({1.0, 0.0}, k->getWorldCenter());
    k->applyForce({1.0, 0.0}, k->getWorldCenter());
    EXPECT_EQ(k->getLinearVelocity().x, 0.0);
    // The force acts at an offset of (0, 1), so the torque is 0 * 0 - 1 * 100 = -100. No step has
    // run, so the sum is still there to read.
    d->applyForce({100.0, 0.0}, d->getWorldCenter() + RbVec2{0.0, 1.0});
    EXPECT_DOUBLE_EQ(d->m_torque, -100.0);
}

TEST(RbBodyTest, DestroyBodyRemovesItsFixturesContactsAndControllerLinks)
{
    WorldScene scene;
    scene.groundBox(10.0);
    RbBody* b = scene.box({0.0, 9.5});
    RbController controller;
    scene.world->addController(&controller);
    controller.addBody(b);
    scene.run(2);
    ASSERT_EQ(scene.world->getContactCount(), 1);
    scene.world->destroyBody(b);
    // The count includes the ground box's body and one more that this test does not create itself.
    EXPECT_EQ(scene.world->getBodyCount(), 2);
    EXPECT_EQ(scene.world->getContactCount(), 0);
    EXPECT_EQ(scene.world->getProxyCount(), 1);
    EXPECT_EQ(controller.m_bodyCount, 0);
    EXPECT_EQ(controller.getBodyList(), nullptr);
    // The controller is declared after the scene and so is destroyed before it; unlinking it here
    // keeps the world from holding a dangling pointer.
    scene.world->removeController(&controller);
}

TEST(RbBodyTest, ControllerListsStayConsistent)
{
    WorldScene scene;
    RbBody* a = scene.box({0.0, 0.0});
    RbBody* b = scene.box({3.0, 0.0});
    RbController c1, c2, c3;
    scene.world->addController(&c1);
    scene.world->addController(&c2);
    scene.world->addController(&c3);
    scene.world->addController(&c1); // already listed: stays listed once
    EXPECT_EQ(scene.world->getControllerCount(), 3);
    scene.world->removeController(&c2);
    // New controllers go to the head of the list, giving c3, c2, c1. Taking c2 out of the middle
    // must join c3 to c1.
    EXPECT_EQ(scene.world->getControllerList(), &c3);
    EXPECT_EQ(c3.getNext(), &c1);
    EXPECT_EQ(scene.world->getControllerCount(), 2);

    c1.addBody(a);
    c1.addBody(b);
    c1.removeBody(a);
    EXPECT_EQ(c1.m_bodyCount, 1);
    EXPECT_EQ(c1.getBodyList()->body, b);
    EXPECT_EQ(a->m_controllerCount, 0);
    c1.removeBody(a); // never attached any more: nothing changes
    EXPECT_EQ(c1.m_bodyCount, 1);

    WorldScene other;
    // c1 still belongs to the first world, and a controller may not be in two worlds at once.
    EXPECT_THROW(other.world->createController(&c1), rt::TextError);
    scene.world->destroyController(&c1);
    // Destroying the controller also detaches the body that was still attached to it.
    EXPECT_EQ(b->m_controllerCount, 0);
    scene.world->removeController(&c3);
}

TEST(RbBodyTest, FactoryOrdersFixturesAndRecyclesContacts)
{
    WorldScene scene;
    RbBody* a = scene.body(RbBody::rb_dynamicBody, {0.0, 0.0});
    RbFixture* circle = scene.attach(a, RbCircleShape(0.5));
    RbBody* b = scene.body(RbBody::rb_dynamicBody, {0.5, 0.0});
    RbFixture* polygon = scene.attach(b, RbPolygonShape::asBox(0.5, 0.5));
    RbFixture* edge = scene.attach(b, RbEdgeShape({0.0, 0.0}, {1.0, 0.0}));
    RbFixture* edge2 = scene.attach(a, RbEdgeShape({0.0, 0.0}, {1.0, 0.0}));

    RbContactFactory factory;
    RbContact* pc = factory.create(circle, polygon);
    ASSERT_NE(pc, nullptr);
    // The circle was passed first, but the factory swaps the pair so that the polygon becomes
    // fixture A. An edge likewise goes ahead of a circle or a polygon.
    EXPECT_EQ(pc->getFixtureA(), polygon);
    RbContact* ec = factory.create(circle, edge);
    EXPECT_EQ(ec->getFixtureA(), edge);
    RbContact* pe = factory.create(polygon, edge2);
    EXPECT_EQ(pe->getFixtureA(), edge2);
    // No contact type exists for two edges, so the factory returns null and callers must check for
    // it.
    EXPECT_EQ(factory.create(edge, edge2), nullptr);

    factory.destroy(pc);
    // The destroyed contact waits in the pool of the entry for its ordered pair, polygon before
    // circle.
    EXPECT_EQ(factory.getRegister(1, 0).poolCount, 1);
    RbContact* again = factory.create(polygon, circle);
    // The same object comes back although the arguments are now the other way round, because both
    // orders lead to the same pool.
    EXPECT_EQ(again, pc);
    EXPECT_EQ(again->getFixtureA(), polygon);
    EXPECT_EQ(factory.getRegister(0, 1).poolCount, 0);
}

TEST(RbBodyTest, SplitMovesChosenFixturesIntoANewBody)
{
    WorldScene scene;
    RbBody* b = scene.body(RbBody::rb_dynamicBody, {0.0, 0.0});
    RbFixture* keep = scene.attach(b, RbCircleShape(0.5));
    RbFixture* move = scene.attach(b, RbPolygonShape::asBox(0.5, 0.5));
    // Fixtures for which the function returns true move to the new body; the others stay where
    // they are.
    RbBody* b2 = b->split([&](RbFixture* f) { return f == move; });
    ASSERT_NE(b2, nullptr);
    EXPECT_EQ(b->getFixtureList(), keep);
    EXPECT_EQ(b->m_fixtureCount, 1);
    EXPECT_EQ(b2->getFixtureList(), move);
    // The fixture object itself moves and is not copied, so its pointer stays valid and its owner
    // must be updated.
    EXPECT_EQ(move->getBody(), b2);
    // Merging moves the fixture back. The emptied body still exists afterwards, which is why its
    // count can be read.
    b->merge(b2);
    EXPECT_EQ(b->m_fixtureCount, 2);
    EXPECT_EQ(b2->m_fixtureCount, 0);
}

} // namespace
} // namespace kestrum::physics::test

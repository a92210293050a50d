/*
 * Checks what the joint kinds have in common: the factory that turns a definition into a joint,
 * the lists that tie joints to the world and to their bodies, and the clearing of stored impulses.
 * A definition goes either straight to the factory, which yields a joint outside any list, or
 * through the world, which also links it into its own list and into those of both bodies. Several
 * tests therefore compare list heads, neighbours and counts before and after a joint or body is
 * destroyed. A refused definition has to leave these lists untouched.
 */
#include <gtest/gtest.h>

#include "JointScene.h"
#include "physics/dynamics/RbTimeStep.h"
#include "physics/joints/RbDistanceJoint.h"
#include "physics/joints/RbFrictionJoint.h"
#include "physics/joints/RbGearJoint.h"
#include "physics/joints/RbJacobian.h"
#include "physics/joints/RbLineJoint.h"
#include "physics/joints/RbMouseJoint.h"
#include "physics/joints/RbPrismaticJoint.h"
#include "physics/joints/RbPulleyJoint.h"
#include "physics/joints/RbRevoluteJoint.h"
#include "physics/joints/RbWeldJoint.h"
#include "platform/runtime/TextError.h"

namespace kestrum::physics::test {
namespace {

// The factory answers a type it can't build with null instead of throwing, and the world passes
// that null on without linking anything.
TEST(JointFactory, UnknownOrMismatchedDefinitionsMakeNoJoint)
{
    JointScene scene;
    RbBody* a = scene.ground();
    RbBody* b = scene.box({1.0, 0.0});

    RbJointDef plain;
    plain.bodyA = a;
    plain.bodyB = b;
    // Valid codes run from 1 to 9, so 0 and 10 are the values just outside the range.
    for (int type : {0, 10, -1, 99}) {
        plain.type = type;
        EXPECT_EQ(RbJoint::create(plain), nullptr) << type;
        EXPECT_EQ(scene.world->createJoint(plain), nullptr) << type;
    }
    // A known code on a definition of another class is refused too.
    RbDistanceJointDef distance;
    distance.bodyA = a;
    distance.bodyB = b;
    // The code alone must not decide the cast: a revolute joint built from this object would read
    // fields that a distance definition doesn't have.
    distance.type = RbJoint::e_revoluteJoint;
    EXPECT_EQ(scene.world->createJoint(distance), nullptr);

    EXPECT_EQ(scene.world->getJointCount(), 0);
    EXPECT_EQ(scene.world->getJointList(), nullptr);
    EXPECT_EQ(a->getJointList(), nullptr);
    EXPECT_EQ(b->getJointList(), nullptr);
}

TEST(JointFactory, EachDefinitionMakesItsKind)
{
    JointScene scene;
    RbBody* a = scene.ground();
    RbBody* b = scene.box({1.0, 0.0});
    RbDistanceJointDef distance;
    RbRevoluteJointDef revolute;
    RbLineJointDef line;
    RbPrismaticJointDef prismatic;
    RbWeldJointDef weld;
    RbPulleyJointDef pulley;
    RbMouseJointDef mouse;
    RbFrictionJointDef friction;
    RbGearJointDef gear;
    // A gear needs existing joints to couple, so one real hinge is made through the world first
    // and serves as both of them.
    RbRevoluteJoint* hinge = scene.create<RbRevoluteJoint>([&] {
        RbRevoluteJointDef def;
        def.initialize(a, b, {0.0, 0.0});
        return def;
    }());
    gear.joint1 = hinge;
    gear.joint2 = hinge;
    const std::pair<RbJointDef*, int> cases[] = {
        {&revolute, 1}, {&prismatic, 2}, {&distance, 3}, {&pulley, 4},   {&mouse, 5},
        {&gear, 6},     {&line, 7},      {&weld, 8},     {&friction, 9},
    };
    for (const auto& [def, type] : cases) {
        EXPECT_EQ(def->type, type);
        // The definitions start with null bodies, which the factory rejects, so both are filled in
        // before the call.
        def->bodyA = a;
        def->bodyB = b;
        RbJoint* joint = RbJoint::create(*def);
        ASSERT_NE(joint, nullptr) << type;
        EXPECT_EQ(joint->getType(), type);
        // This joint came straight from the factory and is in no world list, so the world would
        // not free it.
        RbJoint::destroy(joint);
    }
}

TEST(JointFactory, SameBodyTwiceThrowsAndLeavesTheWorldAlone)
{
    JointScene scene;
    RbBody* b = scene.box({1.0, 0.0});
    RbRevoluteJointDef def;
    def.bodyA = b;
    def.bodyB = b;
    // A plain throw check would not see the text, so the exception is caught by hand. The
    // assertion has to fire before the joint is linked, or the counts below would be off.
    try {
        (void)scene.world->createJoint(def);
        FAIL() << "no throw";
    } catch (const rt::TextError& e) {
        EXPECT_STREQ(e.text(), "Assertion Failed");
    }
    EXPECT_EQ(scene.world->getJointCount(), 0);
    EXPECT_EQ(b->getJointList(), nullptr);
}

TEST(JointDef, DefaultsOfTheBase)
{
    const RbJointDef def;
    EXPECT_EQ(def.type, RbJoint::e_unknownJoint);
    EXPECT_EQ(def.bodyA, nullptr);
    EXPECT_EQ(def.bodyB, nullptr);
    EXPECT_EQ(def.userData, nullptr);
    // Because of this default, jointed bodies stop colliding with each other, which
    // CreateLinksAndDestroyUnlinksBothBodies relies on.
    EXPECT_FALSE(def.collideConnected);
    EXPECT_EQ(def.ID + def.actor1 + def.actor2, 0);
    EXPECT_STREQ(RbJointDef::CENTER, "center");
}

TEST(JointWorld, CreateLinksAndDestroyUnlinksBothBodies)
{
    JointScene scene;
    RbBody* a = scene.box({0.0, 0.0});
    RbBody* b = scene.box({2.0, 0.0});
    RbBody* c = scene.box({4.0, 0.0});
    RbDistanceJointDef ab;
    ab.initialize(a, b, a->getWorldCenter(), b->getWorldCenter());
    RbDistanceJointDef bc;
    bc.initialize(b, c, b->getWorldCenter(), c->getWorldCenter());
    RbJoint* j1 = scene.world->createJoint(ab);
    RbJoint* j2 = scene.world->createJoint(bc);

    // New joints go to the front of the lists, so the later j2 comes before j1, both in the world
    // and at the shared body b. Each edge in a body's list names the body at the other end: first
    // c, then a.
    EXPECT_EQ(scene.world->getJointList(), j2);
    EXPECT_EQ(j2->getNext(), j1);
    EXPECT_EQ(b->getJointList()->joint, j2);
    EXPECT_EQ(b->getJointList()->other, c);
    EXPECT_EQ(b->getJointList()->next->other, a);
    EXPECT_FALSE(a->shouldCollide(b));
    EXPECT_FALSE(b->shouldCollide(a));

    // Both bodies are put to sleep first, so that finding them awake afterwards can be credited to
    // destroyJoint.
    a->setAwake(false);
    b->setAwake(false);
    scene.world->destroyJoint(j1);
    EXPECT_TRUE(a->isAwake());
    EXPECT_TRUE(b->isAwake());
    EXPECT_EQ(scene.world->getJointCount(), 1);
    EXPECT_EQ(scene.world->getJointList(), j2);
    EXPECT_EQ(j2->m_prev, nullptr);
    EXPECT_EQ(j2->getNext(), nullptr);
    EXPECT_EQ(a->getJointList(), nullptr);
    ASSERT_NE(b->getJointList(), nullptr);
    EXPECT_EQ(b->getJointList()->next, nullptr);
    // With the joint gone nothing suppresses the contact between a and b any more.
    EXPECT_TRUE(a->shouldCollide(b));

    scene.run(30);
    EXPECT_TRUE(finite(b) && finite(c));
}

TEST(JointWorld, DestroyingABodyDestroysItsJoints)
{
    JointScene scene;
    RbBody* ground = scene.ground();
    RbBody* hub = scene.box({0.0, 0.0});
    RbBody* arm = scene.box({2.0, 0.0});
    RbRevoluteJointDef pin;
    pin.initialize(ground, hub, {0.0, 0.0});
    RbDistanceJointDef stick;
    stick.initialize(hub, arm, {0.0, 0.0}, {2.0, 0.0});
    RbLineJointDef slide;
    // The axis is x, so the arm may move sideways but is held against gravity in y.
    slide.initialize(ground, arm, {2.0, 0.0}, {1.0, 0.0});
    (void)scene.world->createJoint(pin);
    (void)scene.world->createJoint(stick);
    RbJoint* kept = scene.world->createJoint(slide);
    scene.run(10);

    // The hub is an end of pin and stick, so both go with it and must also leave the lists of
    // ground and arm. Only slide, which doesn't touch the hub, may remain.
    scene.world->destroyBody(hub);
    EXPECT_EQ(scene.world->getJointCount(), 1);
    EXPECT_EQ(scene.world->getJointList(), kept);
    EXPECT_EQ(kept->getNext(), nullptr);
    ASSERT_NE(ground->getJointList(), nullptr);
    EXPECT_EQ(ground->getJointList()->joint, kept);
    EXPECT_EQ(ground->getJointList()->next, nullptr);
    ASSERT_NE(arm->getJointList(), nullptr);
    EXPECT_EQ(arm->getJointList()->joint, kept);
    EXPECT_EQ(arm->getJointList()->next, nullptr);

    // Stepping on after the removal would expose a leftover pointer to the hub or its joints.
    scene.run(30);
    EXPECT_TRUE(finite(arm));
    EXPECT_NEAR(arm->getPosition().y, 0.0, 0.01); // the slide still holds it
}

TEST(JointBase, ActiveOnlyWithBothBodiesActive)
{
    JointScene scene;
    RbBody* a = scene.ground();
    RbBody* b = scene.box({1.0, 0.0});
    RbRevoluteJointDef def;
    def.initialize(a, b, {0.0, 0.0});
    RbJoint* joint = scene.world->createJoint(def);
    EXPECT_TRUE(joint->isActive());
    b->setActive(false);
    EXPECT_FALSE(joint->isActive());
}

TEST(Jacobian, ComputeAndZero)
{
    RbJacobian j;
    j.set({1.0, 1.0}, 1.0, {1.0, 1.0}, 1.0);
    // The linear parts are dot products and the angular parts plain products: 2 + 1 for body A and
    // 2 + 1 for body B give 6.
    EXPECT_DOUBLE_EQ(j.compute({1.0, 1.0}, 1.0, {1.0, 1.0}, 1.0), 6.0);
    j.setZero();
    EXPECT_DOUBLE_EQ(j.compute({3.0, 4.0}, 5.0, {6.0, 7.0}, 8.0), 0.0);
}

} // namespace
} // namespace kestrum::physics::test

namespace kestrum::physics::test {
namespace {

// Every joint that carries impulses between steps drops them when a step does not warm-start.
TEST(JointSolvers, StepWithoutWarmStartingClearsTheImpulses)
{
    JointScene scene;
    RbBody* ground = scene.ground();
    RbBody* a = scene.box({1.0, 0.0}, 0.25);
    RbBody* b = scene.box({3.0, 0.0}, 0.25);
    RbRevoluteJointDef hinge;
    hinge.initialize(ground, a, {0.0, 0.0});
    // Without the motor its torque would be zero from the start, and the last check would prove
    // nothing.
    hinge.enableMotor = true;
    hinge.maxMotorTorque = 5.0;
    hinge.motorSpeed = 1.0;
    auto* revolute = scene.create<RbRevoluteJoint>(hinge);
    RbDistanceJointDef stick;
    stick.initialize(a, b, {1.0, 0.0}, {3.0, 0.0});
    RbWeldJointDef glue;
    glue.initialize(ground, b, {3.0, 0.0});
    RbFrictionJointDef brake;
    brake.initialize(ground, a, {1.0, 0.0});
    brake.maxForce = 1.0;
    brake.maxTorque = 1.0;
    RbJoint* joints[] = {revolute, scene.world->createJoint(stick), scene.world->createJoint(glue),
                         scene.world->createJoint(brake)};
    scene.run(20);
    // First shows that the joints really carry load; otherwise the zeros after the cold step could
    // just be values that were never set.
    for (RbJoint* j : joints)
        EXPECT_GT(j->getReactionForce(60.0).length() + std::abs(j->getReactionTorque(60.0)), 0.0) << j->getType();
    EXPECT_NE(revolute->getMotorTorque(), 0.0);

    RbTimeStep cold;
    cold.dt = 1.0 / 60.0;
    cold.inv_dt = 60.0;
    cold.dtRatio = 1.0;
    cold.warmStarting = false;
    for (RbJoint* j : joints) {
        // Called directly rather than through a world step, so that no velocity iteration can
        // build up new impulses before they are read back.
        j->initVelocityConstraints(cold);
        EXPECT_EQ(j->getReactionForce(60.0), RbVec2(0.0, 0.0)) << j->getType();
        EXPECT_EQ(j->getReactionTorque(60.0), 0.0) << j->getType();
    }
    EXPECT_EQ(revolute->getMotorTorque(), 0.0);
}

} // namespace
} // namespace kestrum::physics::test

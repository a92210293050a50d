// The mouse and friction joints: velocity-only joints with force caps.
#include <gtest/gtest.h>

#include "JointScene.h"
#include "physics/common/RbMath.h"
#include "physics/joints/RbFrictionJoint.h"
#include "physics/joints/RbMouseJoint.h"

namespace kestrum::physics::test {
namespace {

TEST(MouseJoint, DragsTheGrabbedPointToTheTarget)
{
    JointScene scene({0.0, 0.0});
    RbBody* ground = scene.ground();
    RbBody* b = scene.box({0.0, 0.0});
    RbMouseJointDef def;
    EXPECT_EQ(def.frequencyHz, 5.0);
    EXPECT_EQ(def.dampingRatio, 0.7);
    def.bodyA = ground;
    def.bodyB = b;
    // The target given at creation selects the grabbed point, here 0.25 right of the box's centre.
    // Later targets move the goal, not the grip.
    def.target = {0.25, 0.0};
    def.maxForce = 1000.0;
    auto* joint = scene.create<RbMouseJoint>(def);
    joint->setTarget({3.0, 1.0});
    scene.run(180);
    EXPECT_LT(RbMath::distance(joint->getAnchorB(), {3.0, 1.0}), 0.01);
    // The spring acts through velocities, so the position solver has nothing left to correct and
    // reports success.
    EXPECT_TRUE(joint->solvePositionConstraints(0.2));
}

TEST(MouseJoint, ZeroForceMovesNothingAndSetTargetWakes)
{
    JointScene scene({0.0, 0.0});
    RbBody* ground = scene.ground();
    RbBody* b = scene.box({0.0, 0.0});
    RbMouseJointDef def;
    def.bodyA = ground;
    def.bodyB = b;
    def.target = {0.0, 0.0};
    // The definition's maxForce is left at its default, which must let no impulse through. The
    // comparisons below are therefore exact.
    auto* joint = scene.create<RbMouseJoint>(def);
    b->setAwake(false);
    joint->setTarget({5.0, 0.0});
    // Waking is separate from pulling: setTarget wakes the body even though the joint cannot move
    // it.
    EXPECT_TRUE(b->isAwake());
    scene.run(30);
    EXPECT_EQ(joint->m_impulse, RbVec2(0.0, 0.0));
    EXPECT_EQ(b->getPosition(), RbVec2(0.0, 0.0));
}

TEST(MouseJoint, MasslessBodyGetsNoSpring)
{
    JointScene scene;
    RbBody* ground = scene.ground();
    RbBody* kinematic = scene.body(RbBody::rb_kinematicBody, {0.0, 0.0});
    RbMouseJointDef def;
    def.bodyA = ground;
    def.bodyB = kinematic;
    def.maxForce = 100.0;
    def.target = {1.0, 1.0};
    auto* joint = scene.create<RbMouseJoint>(def);
    joint->setTarget({4.0, 4.0});
    scene.run(10);
    // The spring terms scale with the body's mass. With no mass both must be zero, not the result
    // of a division by zero.
    EXPECT_EQ(joint->m_gamma, 0.0);
    EXPECT_EQ(joint->m_beta, 0.0);
    EXPECT_TRUE(finite(kinematic));
}

TEST(FrictionJoint, BrakesWithinItsForceAndTorque)
{
    JointScene scene({0.0, 0.0});
    RbBody* ground = scene.ground();
    RbBody* b = scene.box({0.0, 0.0}); // mass 1
    RbFrictionJointDef def;
    def.initialize(ground, b, {0.0, 0.0});
    def.maxForce = 2.0;
    def.maxTorque = 0.5;
    auto* joint = scene.create<RbFrictionJoint>(def);
    b->setLinearVelocity({3.0, 0.0});
    scene.run(30); // half a second at 2 N on 1 kg takes 1 m/s off
    EXPECT_NEAR(b->getLinearVelocity().x, 2.0, 0.02);
    // Read this while the box is still sliding, when friction works at its full cap. The impulse
    // of one step, 2 / 60, times 60 gives back 2.
    EXPECT_NEAR(joint->getReactionForce(60.0).length(), 2.0, 1e-6);
    scene.run(60);
    // The remaining speed of 2 takes one second at 2 a second squared, which is these 60 steps.
    // Friction must then stop at zero and not push the box backwards.
    EXPECT_NEAR(b->getLinearVelocity().length(), 0.0, 1e-6);
    EXPECT_TRUE(joint->solvePositionConstraints(0.2));
}

TEST(FrictionJoint, ZeroCapsApplyNothing)
{
    JointScene scene({0.0, 0.0});
    RbBody* ground = scene.ground();
    RbBody* b = scene.box({0.0, 0.0});
    RbFrictionJointDef def;
    def.initialize(ground, b, {0.0, 0.0});
    // Neither cap has been set, so this pins the default behaviour: the joint exists but changes
    // neither the slide nor the spin, even over half a second.
    auto* joint = scene.create<RbFrictionJoint>(def);
    b->setLinearVelocity({3.0, 0.0});
    b->setAngularVelocity(1.0);
    scene.run(30);
    EXPECT_NEAR(b->getLinearVelocity().x, 3.0, 1e-12);
    EXPECT_NEAR(b->getAngularVelocity(), 1.0, 1e-12);
    EXPECT_EQ(joint->getReactionTorque(60.0), 0.0);
}

} // namespace
} // namespace kestrum::physics::test

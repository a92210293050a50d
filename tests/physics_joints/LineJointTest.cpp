/*
 * Checks that a line joint keeps its anchors on an axis fixed in body A, and that its limit and
 * motor act along that axis. A test fills in an RbLineJointDef, lets the scene's world create the
 * joint, steps the world, then reads translation, speed and stored impulses. Later changes go
 * through the joint's own setters. Where a bound must hold throughout, the world is stepped one
 * frame at a time, because a brief breach could be gone by the end of a longer run.
 */
#include <gtest/gtest.h>

#include "JointScene.h"
#include "physics/common/RbMath.h"
#include "physics/common/RbSettings.h"
#include "physics/joints/RbLineJoint.h"

namespace kestrum::physics::test {
namespace {

// Offset of anchor B across the joint's axis.
double offAxis(const RbLineJoint* j)
{
    // Both anchors are world points, so the joint's local Y axis is turned to world space through
    // body A before the dot product. The result is signed; callers take its absolute value.
    const RbVec2 d = j->getAnchorB() - j->getAnchorA();
    return RbMath::dot(j->getBodyA()->getWorldVector(j->m_localYAxis1), d);
}

TEST(LineJoint, DefinitionDefaultsAndConstruction)
{
    JointScene scene;
    RbLineJointDef def;
    EXPECT_EQ(def.type, RbJoint::e_lineJoint);
    EXPECT_EQ(def.localAxisA, RbVec2(1.0, 0.0));
    def.bodyA = scene.ground();
    def.bodyB = scene.box({0.0, 0.0});
    def.localAxisA = {0.0, 1.0};
    auto* joint = scene.create<RbLineJoint>(def);
    // The across-axis vector is the axis turned a quarter: (x, y) gives (-y, x), so (0, 1) becomes
    // (-1, 0).
    EXPECT_EQ(joint->m_localYAxis1, RbVec2(-1.0, 0.0));
}

TEST(LineJoint, KeepsTheBodyOnATiltedAxis)
{
    JointScene scene;
    RbBody* ground = scene.ground();
    RbBody* slider = scene.box({0.0, 0.0}, 0.25);
    const double s = std::sqrt(0.5);
    RbLineJointDef def;
    def.initialize(ground, slider, {0.0, 0.0}, {s, s});
    auto* joint = scene.create<RbLineJoint>(def);
    for (int i = 0; i < 120; ++i) {
        scene.run(1);
        EXPECT_LT(std::abs(offAxis(joint)), 0.01);
    }
    EXPECT_GT(joint->getJointTranslation(), 1.0); // gravity slid it down the slope
    EXPECT_GT(joint->getJointSpeed(), 0.0);
}

TEST(LineJoint, LimitHolds)
{
    JointScene scene;
    RbBody* ground = scene.ground();
    RbBody* slider = scene.box({0.0, 0.0}, 0.25);
    RbLineJointDef def;
    def.initialize(ground, slider, {0.0, 0.0}, {1.0, 0.0});
    def.enableLimit = true;
    def.lowerTranslation = -1.0;
    def.upperTranslation = 1.0;
    auto* joint = scene.create<RbLineJoint>(def);
    // At speed 6 the slider covers 0.1 a step and meets the limit at 1.0 after about ten steps,
    // which leaves the rest of the run for it to settle.
    slider->setLinearVelocity({6.0, 0.0});
    double largest = 0.0;
    for (int i = 0; i < 120; ++i) {
        scene.run(1);
        largest = std::max(largest, joint->getJointTranslation());
        EXPECT_LT(std::abs(offAxis(joint)), 0.01);
    }
    EXPECT_LT(largest, 1.0 + 0.02);
    EXPECT_NEAR(joint->getJointTranslation(), 1.0, 0.01);
    EXPECT_EQ(joint->m_limitState, RbJoint::e_atUpperLimit);
    // The limit pushes along the axis: a force, never a torque of the joint's own.
    EXPECT_EQ(joint->getReactionTorque(60.0), 0.0);

    // Turning the limit off lets it go on with no push left along the axis.
    joint->enableLimit(false);
    // Half a second at speed 1 carries it from 1.0 to about 1.5, so passing 1.3 shows that the old
    // limit no longer holds.
    slider->setLinearVelocity({1.0, 0.0});
    scene.run(30);
    EXPECT_GT(joint->getJointTranslation(), 1.3);
    EXPECT_EQ(joint->m_impulse.y, 0.0);
}

TEST(LineJoint, MotorDrivesAtTheSetSpeedWithinItsForce)
{
    JointScene scene({0.0, 0.0});
    RbBody* ground = scene.ground();
    RbBody* slider = scene.box({0.0, 0.0}, 0.25);
    RbLineJointDef def;
    def.initialize(ground, slider, {0.0, 0.0}, {1.0, 0.0});
    def.enableMotor = true;
    def.motorSpeed = 2.0;
    def.maxMotorForce = 1000.0;
    auto* joint = scene.create<RbLineJoint>(def);
    scene.run(30);
    EXPECT_NEAR(joint->getJointSpeed(), 2.0, 1e-6);

    // A cap of zero leaves the motor no force, so the new target of -3 has no effect and the
    // slider coasts on at 2.
    joint->setMaxMotorForce(0.0);
    joint->setMotorSpeed(-3.0);
    scene.run(5);
    EXPECT_EQ(joint->getMotorForce(), 0.0);
    EXPECT_NEAR(joint->getJointSpeed(), 2.0, 1e-6);
}

TEST(LineJoint, EqualLimitsPinTheTranslation)
{
    JointScene scene;
    RbBody* ground = scene.ground();
    RbBody* slider = scene.box({0.0, 0.0}, 0.25);
    RbLineJointDef def;
    def.initialize(ground, slider, {0.0, 0.0}, {0.0, 1.0}); // along gravity
    def.enableLimit = true;
    def.lowerTranslation = 0.0;
    // A range of 0.004 is narrow enough for the joint to treat both limits as one and lock the
    // translation, even with gravity pulling along the axis.
    def.upperTranslation = 0.004;
    auto* joint = scene.create<RbLineJoint>(def);
    scene.run(60);
    EXPECT_EQ(joint->m_limitState, RbJoint::e_equalLimits);
    EXPECT_LT(std::abs(joint->getJointTranslation()), 0.01);
}

TEST(LineJoint, NoMassOnEitherSideStaysFinite)
{
    JointScene scene;
    RbBody* ground = scene.ground();
    RbBody* kinematic = scene.body(RbBody::rb_kinematicBody, {0.0, 0.0});
    kinematic->setLinearVelocity({1.0, 1.0});
    RbLineJointDef def;
    def.initialize(ground, kinematic, {0.0, 0.0}, {1.0, 0.0});
    def.enableLimit = true;
    def.upperTranslation = 0.1;
    def.enableMotor = true;
    def.maxMotorForce = 10.0;
    auto* joint = scene.create<RbLineJoint>(def);
    scene.run(30);
    EXPECT_TRUE(finite(kinematic));
    EXPECT_TRUE(joint->getReactionForce(60.0).isValid());
    // Half a second at speed 1 gives 0.5, well past the upper limit of 0.1: neither limit nor
    // motor may change a kinematic body's motion.
    EXPECT_NEAR(kinematic->getPosition().x, 0.5, 1e-9);
}

} // namespace
} // namespace kestrum::physics::test

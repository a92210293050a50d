/*
 * Tests two joints that fix the angle between their bodies: the prismatic joint, which still
 * allows sliding along one axis, and the weld joint, which allows no relative motion. Calling
 * initialize records the anchors and the starting angle between the bodies, so they must already
 * be posed as the joint is to hold them. Most checks read the result after stepping the world,
 * while the last one calls the position solver directly.
 */
#include <gtest/gtest.h>

#include "JointScene.h"
#include "physics/common/RbMath.h"
#include "physics/common/RbSettings.h"
#include "physics/joints/RbPrismaticJoint.h"
#include "physics/joints/RbWeldJoint.h"

namespace kestrum::physics::test {
namespace {

TEST(PrismaticJoint, SlidesWithoutTurningAndStopsAtItsLimit)
{
    JointScene scene;
    RbBody* ground = scene.ground();
    RbBody* slider = scene.box({0.0, 0.0}, 0.25, 0.3);
    const double s = std::sqrt(0.5);
    RbPrismaticJointDef def;
    def.initialize(ground, slider, {1.0, 0.0}, {s, s}); // anchor off the centre: gravity tries to turn it
    // The reference angle is body B's angle less body A's, here 0.3 - 0. The joint holds that
    // difference, not zero.
    EXPECT_DOUBLE_EQ(def.referenceAngle, 0.3);
    def.enableLimit = true;
    def.lowerTranslation = -0.5;
    def.upperTranslation = 1.5;
    // Gravity along the 45 degree axis is about 7.07, so the slider needs roughly 0.65 seconds, or
    // 39 steps, to reach 1.5. The remaining steps show that it stays there.
    auto* joint = scene.create<RbPrismaticJoint>(def);
    ASSERT_NE(joint, nullptr);
    double largest = 0.0;
    for (int i = 0; i < 180; ++i) {
        scene.run(1);
        largest = std::max(largest, joint->getJointTranslation());
        EXPECT_NEAR(slider->getAngle(), 0.3, RbSettings::rb_angularSlop);
        const RbVec2 d = joint->getAnchorB() - joint->getAnchorA();
        // The axis has unit length, so its cross product with the anchor separation is the
        // distance off the axis.
        EXPECT_LT(std::abs(RbMath::crossVV(RbVec2(s, s), d)), 0.01);
    }
    EXPECT_LT(largest, 1.5 + 0.02);
    EXPECT_NEAR(joint->getJointTranslation(), 1.5, 0.01);
    EXPECT_EQ(joint->m_limitState, RbJoint::e_atUpperLimit);
}

TEST(PrismaticJoint, MotorDrivesAtTheSetSpeed)
{
    JointScene scene({0.0, 0.0});
    RbBody* ground = scene.ground();
    RbBody* slider = scene.box({0.0, 0.0}, 0.25);
    RbPrismaticJointDef def;
    def.initialize(ground, slider, {0.0, 0.0}, {0.0, 1.0});
    def.enableMotor = true;
    def.motorSpeed = -1.5;
    def.maxMotorForce = 500.0;
    auto* joint = scene.create<RbPrismaticJoint>(def);
    scene.run(30);
    EXPECT_NEAR(joint->getJointSpeed(), -1.5, 1e-6);
    // The value is compared with the cap times the step, 500 / 60, because the joint reports the
    // impulse of one step here.
    EXPECT_LE(std::abs(joint->getMotorForce()), 500.0 / 60.0);
}

TEST(PrismaticJoint, NoMassOnEitherSideStaysFinite)
{
    JointScene scene;
    RbBody* ground = scene.ground();
    RbBody* kinematic = scene.body(RbBody::rb_kinematicBody, {0.0, 0.0});
    kinematic->setLinearVelocity({1.0, 1.0});
    kinematic->setAngularVelocity(1.0);
    RbPrismaticJointDef def;
    def.initialize(ground, kinematic, {0.0, 0.0}, {1.0, 0.0});
    def.enableLimit = true;
    def.enableMotor = true;
    def.maxMotorForce = 10.0;
    (void)scene.world->createJoint(def);
    scene.run(30);
    EXPECT_TRUE(finite(kinematic));
}

TEST(WeldJoint, HoldsACantileverInPlace)
{
    JointScene scene;
    RbBody* wall = scene.ground();
    // The beam's centre lies 1 from the weld, so the joint must resist a turning moment as well as
    // the weight.
    RbBody* beam = scene.box({1.0, 0.0}, 0.25);
    RbWeldJointDef def;
    def.initialize(wall, beam, {0.0, 0.0});
    EXPECT_EQ(def.type, RbJoint::e_weldJoint);
    auto* joint = scene.create<RbWeldJoint>(def);
    scene.run(120);
    EXPECT_NEAR(beam->getPosition().x, 1.0, 0.01);
    EXPECT_NEAR(beam->getPosition().y, 0.0, 0.02);
    EXPECT_NEAR(beam->getAngle(), 0.0, 0.02);
    // Holding the beam up takes an upward force (y points down) near its weight, 0.25 * 10.
    EXPECT_NEAR(joint->getReactionForce(60.0).y, -2.5, 0.1);
}

TEST(WeldJoint, WeldedAtTheCommonCentreIsAlreadySolved)
{
    JointScene scene;
    RbBody* a = scene.box({0.0, 0.0});
    RbBody* b = scene.box({0.0, 0.0}, 0.5, 0.4);
    RbWeldJointDef def;
    def.initialize(a, b, {0.0, 0.0});
    EXPECT_DOUBLE_EQ(def.referenceAngle, 0.4);
    auto* joint = scene.create<RbWeldJoint>(def);
    EXPECT_TRUE(joint->solvePositionConstraints(0.2));
    // Moving the sweep centre directly shifts body B without a step. The 0.006 error is more than
    // the solver tolerates, so it reports that the joint is not yet solved.
    b->m_sweep.c.x += 0.006;
    EXPECT_FALSE(joint->solvePositionConstraints(0.2));
}

} // namespace
} // namespace kestrum::physics::test

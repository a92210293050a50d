/*
 * Checks a hinge between two bodies: its angle limits, its motor, and how the two work together.
 * In most tests the hinge is made from an initialized definition, the world is stepped, and the
 * angle, speed or motor impulse is compared with a value worked out from the step count at 60
 * steps a second. The wheel tests switch gravity off and hinge the box at its centre, so just the
 * joint can change its spin.
 */
#include <gtest/gtest.h>

#include "JointScene.h"
#include "physics/common/RbMath.h"
#include "physics/common/RbSettings.h"
#include "physics/joints/RbRevoluteJoint.h"

namespace kestrum::physics::test {
namespace {

TEST(RevoluteJoint, LimitStopsTheSwing)
{
    JointScene scene;
    RbBody* ground = scene.ground();
    // The arm starts level, to the right of the hinge. With y pointing down, gravity turns it
    // towards positive angles and so into the upper limit.
    RbBody* arm = scene.box({1.0, 0.0}, 0.25);
    RbRevoluteJointDef def;
    def.initialize(ground, arm, {0.0, 0.0});
    def.enableLimit = true;
    def.lowerAngle = -0.5;
    def.upperAngle = 0.5;
    auto* joint = scene.create<RbRevoluteJoint>(def);
    ASSERT_NE(joint, nullptr);

    double largest = 0.0;
    for (int i = 0; i < 180; ++i) {
        scene.run(1);
        largest = std::max(largest, std::abs(joint->getJointAngle()));
        EXPECT_LT(RbMath::distance(joint->getAnchorA(), joint->getAnchorB()), 0.02);
    }
    // While the arm is moving, an overshoot of two angular slops is accepted; once at rest it must
    // be within one.
    EXPECT_LT(largest, 0.5 + 2.0 * RbSettings::rb_angularSlop);
    EXPECT_NEAR(joint->getJointAngle(), 0.5, RbSettings::rb_angularSlop);
    EXPECT_EQ(joint->m_limitState, RbJoint::e_atUpperLimit);
    EXPECT_GT(joint->getReactionTorque(60.0), -1e9); // finite
}

TEST(RevoluteJoint, EqualLimitsLockTheAngle)
{
    JointScene scene({0.0, 0.0});
    RbBody* ground = scene.ground();
    RbBody* wheel = scene.box({0.0, 0.0});
    RbRevoluteJointDef def;
    def.initialize(ground, wheel, {0.0, 0.0});
    def.enableLimit = true;
    // The wheel starts at angle 0, outside the limits, so the joint must first turn it to 0.2 and
    // then hold it there.
    def.lowerAngle = 0.2;
    def.upperAngle = 0.2 + 0.06; // closer than two angular slops
    def.enableMotor = true;      // and the motor is skipped while locked
    def.motorSpeed = 10.0;
    def.maxMotorTorque = 1000.0;
    auto* joint = scene.create<RbRevoluteJoint>(def);
    scene.run(60);
    EXPECT_EQ(joint->m_limitState, RbJoint::e_equalLimits);
    EXPECT_NEAR(joint->getJointAngle(), 0.2, 0.01);
    EXPECT_EQ(joint->getMotorTorque(), 0.0);
}

TEST(RevoluteJoint, MotorTurnsAtTheSetSpeed)
{
    JointScene scene({0.0, 0.0});
    RbBody* ground = scene.ground();
    RbBody* wheel = scene.box({0.0, 0.0});
    RbRevoluteJointDef def;
    def.initialize(ground, wheel, {0.0, 0.0});
    def.enableMotor = true;
    def.motorSpeed = 2.0;
    def.maxMotorTorque = 1000.0;
    auto* joint = scene.create<RbRevoluteJoint>(def);
    scene.run(30);
    EXPECT_NEAR(joint->getJointSpeed(), 2.0, 1e-6);
    // Thirty steps at 2 radians a second make 1 radian.
    EXPECT_NEAR(joint->getJointAngle(), 2.0 * 30.0 / 60.0, 0.05);

    // A weak motor is held to its torque: the impulse per step never exceeds dt * torque.
    joint->setMaxMotorTorque(0.1);
    joint->setMotorSpeed(-50.0);
    // In one step the cap allows an impulse of 0.1 / 60, about 0.0017. On an inertia of 1/6 that
    // changes the speed by about 0.01, so the wheel still turns at nearly 2 despite the target of
    // -50.
    scene.run(1);
    EXPECT_LE(std::abs(joint->getMotorTorque()), 0.1 / 60.0 + 1e-12);
    EXPECT_GT(joint->getJointSpeed(), 1.0);
}

TEST(RevoluteJoint, MotorSpeedWakesTheBodies)
{
    JointScene scene({0.0, 0.0});
    RbBody* ground = scene.ground();
    RbBody* wheel = scene.box({0.0, 0.0});
    RbRevoluteJointDef def;
    def.initialize(ground, wheel, {0.0, 0.0});
    auto* joint = scene.create<RbRevoluteJoint>(def);
    wheel->setAwake(false);
    joint->enableMotor(true);
    joint->setLimits(-1.0, 1.0);
    // Enabling the motor and setting limits leave a sleeping body asleep; setting the motor speed
    // is the call that wakes it.
    EXPECT_FALSE(wheel->isAwake());
    joint->setMotorSpeed(1.0);
    EXPECT_TRUE(wheel->isAwake());
}

// A hinge between bodies that can neither move nor turn has no finite effective masses.
TEST(RevoluteJoint, NoMassOnEitherSideStaysFinite)
{
    JointScene scene;
    RbBody* ground = scene.ground();
    RbBody* kinematic = scene.body(RbBody::rb_kinematicBody, {1.0, 0.0});
    kinematic->setAngularVelocity(1.0);
    RbRevoluteJointDef def;
    def.initialize(ground, kinematic, {0.0, 0.0});
    def.enableLimit = true;
    def.lowerAngle = -0.1;
    def.upperAngle = 0.1;
    def.enableMotor = true;
    def.maxMotorTorque = 10.0;
    auto* joint = scene.create<RbRevoluteJoint>(def);
    // After half a second the anchors are about 2.5 apart. Such a large error would show up as a
    // non-finite value if the solver divided by the missing mass.
    kinematic->setLinearVelocity({5.0, 0.0}); // pulls the anchors far apart
    scene.run(30);
    EXPECT_TRUE(finite(kinematic));
    EXPECT_TRUE(joint->getReactionForce(60.0).isValid());
    EXPECT_NEAR(kinematic->getAngle(), 0.5, 1e-9); // the joint moved nothing
}

} // namespace
} // namespace kestrum::physics::test

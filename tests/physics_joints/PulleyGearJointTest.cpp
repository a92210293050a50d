/*
 * Tests joints that couple two motions: a pulley ties two rope lengths together, and a gear ties
 * the coordinates of two existing joints. The gear tests start from Gears, which hinges two wheels
 * to the ground in a world without gravity, and then pass those hinges to the gear definition. The
 * hinges must therefore exist before the gear. Definitions that cannot work are checked through
 * the result of createJoint and the world's joint count.
 */
#include <gtest/gtest.h>

#include "JointScene.h"
#include "physics/common/RbMath.h"
#include "physics/joints/RbDistanceJoint.h"
#include "physics/joints/RbGearJoint.h"
#include "physics/joints/RbPrismaticJoint.h"
#include "physics/joints/RbPulleyJoint.h"
#include "physics/joints/RbRevoluteJoint.h"
#include "platform/runtime/TextError.h"

namespace kestrum::physics::test {
namespace {

TEST(PulleyJoint, InitializeSetsTheMaximumLengths)
{
    JointScene scene;
    RbBody* a = scene.box({-2.0, 3.0});
    RbBody* b = scene.box({2.0, 3.0});
    RbPulleyJointDef def;
    EXPECT_TRUE(def.collideConnected);
    def.initialize(a, b, {-2.0, 0.0}, {2.0, 0.0}, {-2.0, 3.0}, {2.0, 3.0}, 1.0);
    // Both ropes start 3 long, so the total is 3 + 1 * 3 = 6. A maximum of 4 on one side leaves 2
    // for the other.
    EXPECT_DOUBLE_EQ(def.lengthA + def.ratio * def.lengthB, 6.0);
    EXPECT_DOUBLE_EQ(def.maxLengthA, 4.0);
    EXPECT_DOUBLE_EQ(def.maxLengthB, 4.0);
}

TEST(PulleyJoint, HeavierSideGoesDownAndTheRopeKeepsItsLength)
{
    JointScene scene;
    RbBody* light = scene.box({-2.0, 3.0}, 0.25);
    RbBody* heavy = scene.box({2.0, 3.0}, 0.5);
    RbPulleyJointDef def;
    def.initialize(light, heavy, {-2.0, 0.0}, {2.0, 0.0}, {-2.0, 3.0}, {2.0, 3.0}, 1.0);
    auto* joint = scene.create<RbPulleyJoint>(def);
    ASSERT_NE(joint, nullptr);
    for (int i = 0; i < 60; ++i) {
        scene.run(1);
        // The bound is one-sided: the rope may not stretch, but a shorter total would pass.
        EXPECT_LT(joint->getLength1() + joint->getLength2(), 6.0 + 0.02);
    }
    // The masses are 0.25 and 1, so the heavy box would accelerate at 10 * 0.75 / 1.25 = 6 if
    // nothing else stopped it. One second is ample to move 0.2.
    EXPECT_GT(joint->getLength2(), 3.2);
    EXPECT_LT(joint->getLength1(), 2.8);
    EXPECT_LE(joint->getLength1(), joint->m_maxLength1 + 0.01);
    EXPECT_EQ(joint->getGroundAnchorB(), RbVec2(2.0, 0.0));
    EXPECT_EQ(joint->getReactionTorque(60.0), 0.0);
}

TEST(PulleyJoint, RatioOfZeroIsRefused)
{
    JointScene scene;
    RbBody* a = scene.box({-2.0, 3.0});
    RbBody* b = scene.box({2.0, 3.0});
    // NaN is listed apart from zero and the negative ratio because it compares false with
    // everything, so a plain test for ratio <= 0 would let it through.
    for (double ratio : {0.0, -1.0, std::nan("")}) {
        RbPulleyJointDef def;
        def.initialize(a, b, {-2.0, 0.0}, {2.0, 0.0}, {-2.0, 3.0}, {2.0, 3.0}, ratio);
        EXPECT_EQ(scene.world->createJoint(def), nullptr) << ratio;
    }
    EXPECT_EQ(scene.world->getJointCount(), 0);
}

struct Gears {
    // The scene must stay the first member: the initializers below use it, and members are
    // initialized in the order of their declaration.
    JointScene scene{{0.0, 0.0}};
    RbBody* ground = scene.ground();
    RbBody* wheel1 = scene.box({0.0, 0.0});
    RbBody* wheel2 = scene.box({3.0, 0.0});
    RbRevoluteJoint* hinge1 = nullptr;
    RbRevoluteJoint* hinge2 = nullptr;

    Gears()
    {
        RbRevoluteJointDef def;
        def.initialize(ground, wheel1, {0.0, 0.0});
        hinge1 = scene.create<RbRevoluteJoint>(def);
        def.initialize(ground, wheel2, {3.0, 0.0});
        hinge2 = scene.create<RbRevoluteJoint>(def);
    }
};

TEST(GearJoint, TwoHingesTurnAgainstEachOther)
{
    Gears g;
    RbGearJointDef def;
    def.bodyA = g.wheel1;
    def.bodyB = g.wheel2;
    def.joint1 = g.hinge1;
    def.joint2 = g.hinge2;
    def.ratio = 2.0;
    auto* gear = g.scene.create<RbGearJoint>(def);
    ASSERT_NE(gear, nullptr);
    EXPECT_EQ(gear->getBodyA(), g.wheel1);
    EXPECT_EQ(gear->getBodyB(), g.wheel2);
    g.hinge1->enableMotor(true);
    g.hinge1->setMaxMotorTorque(1000.0);
    g.hinge1->setMotorSpeed(1.0);
    g.scene.run(60);
    EXPECT_GT(g.hinge1->getJointAngle(), 0.5);
    // The gear keeps angle1 + ratio * angle2 at its starting value of 0. When hinge 1 has turned 1
    // radian, hinge 2 stands at -0.5.
    EXPECT_NEAR(g.hinge1->getJointAngle() + 2.0 * g.hinge2->getJointAngle(), 0.0, 1e-3);
    EXPECT_TRUE(gear->solvePositionConstraints(0.2));
}

TEST(GearJoint, HingeDrivesASlider)
{
    Gears g;
    RbBody* slider = g.scene.box({0.0, 3.0});
    RbPrismaticJointDef slide;
    slide.initialize(g.ground, slider, {0.0, 3.0}, {1.0, 0.0});
    auto* prismatic = g.scene.create<RbPrismaticJoint>(slide);
    RbGearJointDef def;
    def.bodyA = g.wheel1;
    def.bodyB = slider;
    def.joint1 = g.hinge1;
    def.joint2 = prismatic;
    def.ratio = 0.5;
    auto* gear = g.scene.create<RbGearJoint>(def);
    g.wheel1->setAngularVelocity(2.0);
    g.scene.run(30);
    // The threshold is low because the slider takes up most of the spin. With inertia 1/6 and mass
    // 1, the wheel drops from 2 to about 0.08 and the slider moves at about -0.16, which is 0.08
    // in half a second.
    EXPECT_GT(std::abs(prismatic->getJointTranslation()), 0.05);
    EXPECT_NEAR(g.hinge1->getJointAngle() + 0.5 * prismatic->getJointTranslation(), 0.0, 1e-3);
    EXPECT_TRUE(gear->getReactionForce(60.0).isValid());
}

TEST(GearJoint, RatioZeroAndBadJointsAreSafe)
{
    Gears g;
    RbGearJointDef def;
    def.bodyA = g.wheel1;
    def.bodyB = g.wheel2;
    def.joint1 = g.hinge1;
    def.joint2 = g.hinge2;
    def.ratio = 0.0; // holds wheel 1 alone; wheel 2 stays free
    (void)g.scene.world->createJoint(def);
    g.wheel1->setAngularVelocity(1.0);
    g.wheel2->setAngularVelocity(1.0);
    g.scene.run(30);
    EXPECT_TRUE(finite(g.wheel1) && finite(g.wheel2));
    EXPECT_NEAR(g.hinge1->getJointAngle(), 0.0, 1e-3);
    // With ratio 0 the second angle drops out of the constraint, so wheel 2 turns freely: 1 radian
    // a second for half a second.
    EXPECT_NEAR(g.hinge2->getJointAngle(), 0.5, 1e-3);

    const int count = g.scene.world->getJointCount();
    def.joint2 = nullptr;
    EXPECT_EQ(g.scene.world->createJoint(def), nullptr);

    RbDistanceJointDef stick;
    stick.initialize(g.wheel1, g.wheel2, {0.0, 0.0}, {3.0, 0.0});
    // A distance joint has neither an angle nor a translation for a gear to follow, so it is
    // refused with an exception, unlike the null joint above.
    def.joint2 = g.scene.world->createJoint(stick);
    try {
        (void)g.scene.world->createJoint(def);
        FAIL() << "no throw";
    } catch (const rt::TextError& e) {
        EXPECT_STREQ(e.text(), "Invalid Cast");
    }
    // The one added joint is the stick; neither failed gear may remain in the world's count.
    EXPECT_EQ(g.scene.world->getJointCount(), count + 1);
}

} // namespace
} // namespace kestrum::physics::test

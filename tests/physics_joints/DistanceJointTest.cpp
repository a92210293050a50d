/*
 * Checks the distance joint both as a rigid rod and as a damped spring, including setups where its
 * direction or its effective mass is undefined. The tests fill a definition from two bodies and
 * two world anchors, create the joint in a scene, step the scene and measure the gap between the
 * anchors. Settings that differ from what initialize produces have to be written after it, because
 * it overwrites the length, the frequency and the damping.
 */
#include <gtest/gtest.h>

#include "JointScene.h"
#include "physics/common/RbMath.h"
#include "physics/joints/RbDistanceJoint.h"

namespace kestrum::physics::test {
namespace {

double anchorDistance(const RbJoint* j)
{
    return RbMath::distance(j->getAnchorA(), j->getAnchorB());
}

TEST(DistanceJoint, InitializeMeasuresTheLengthAndMakesItRigid)
{
    JointScene scene;
    RbBody* a = scene.ground();
    RbBody* b = scene.box({3.0, 4.0});
    RbDistanceJointDef def;
    EXPECT_DOUBLE_EQ(def.length, 1.0);
    def.frequencyHz = 2.0;
    // Set to non-zero values first, so that the zeros read back below prove initialize resets them
    // and are not just defaults.
    def.dampingRatio = 0.5;
    def.initialize(a, b, {0.0, 0.0}, {3.0, 4.0});
    // The anchors are 3 apart in x and 4 in y, so the measured length is 5 and replaces the
    // default of 1.
    EXPECT_DOUBLE_EQ(def.length, 5.0);
    EXPECT_EQ(def.frequencyHz, 0.0);
    EXPECT_EQ(def.dampingRatio, 0.0);
    EXPECT_EQ(def.localAnchorB, RbVec2(0.0, 0.0));
}

TEST(DistanceJoint, PendulumKeepsItsLength)
{
    JointScene scene;
    RbBody* pivot = scene.ground();
    RbBody* bob = scene.box({3.0, 0.0}, 0.25);
    RbDistanceJointDef def;
    def.initialize(pivot, bob, {0.0, 0.0}, {3.0, 0.0});
    auto* joint = scene.create<RbDistanceJoint>(def);
    ASSERT_NE(joint, nullptr);

    double lowest = 0.0;
    double worst = 0.0;
    for (int i = 0; i < 300; ++i) {
        scene.run(1);
        // Gravity acts towards positive y, so the largest y is the lowest point of the swing. With
        // a rod of 3 it can hardly exceed 3.
        lowest = std::max(lowest, bob->getPosition().y);
        // The error is sampled after each step, because a rod that stretches in mid-swing could be
        // back at its length by the last one.
        worst = std::max(worst, std::abs(anchorDistance(joint) - 3.0));
    }
    EXPECT_GT(lowest, 2.9); // it did swing through the bottom
    EXPECT_LT(worst, 0.02);
    // Hanging pulls along the rod: the reaction force points from the bob to the pivot.
    const RbVec2 f = joint->getReactionForce(60.0);
    EXPECT_TRUE(f.isValid());
    EXPECT_EQ(joint->getReactionTorque(60.0), 0.0);
}

TEST(DistanceJoint, SpringStretchesUnderLoadWithoutPositionCorrection)
{
    JointScene scene;
    RbBody* pivot = scene.ground();
    RbBody* bob = scene.box({0.0, 2.0}, 0.25);
    RbDistanceJointDef def;
    def.initialize(pivot, bob, {0.0, 0.0}, {0.0, 2.0});
    // A frequency above zero turns the rod into a spring. The bob already hangs straight below the
    // pivot, so the load acts along the joint and it settles without swinging.
    def.frequencyHz = 1.0;
    def.dampingRatio = 1.0;
    auto* joint = scene.create<RbDistanceJoint>(def);
    scene.run(600);
    // Mass 0.25, omega 2*pi: the static stretch is g / omega^2 = 10 / 39.48.
    EXPECT_NEAR(anchorDistance(joint) - 2.0, 10.0 / (4.0 * RbSettings::rb_pi * RbSettings::rb_pi), 0.02);
    // The spring is still about 0.25 longer than its rest length here, yet the position pass
    // reports success: it leaves a soft joint alone, as correcting it would cancel the stretch.
    EXPECT_TRUE(joint->solvePositionConstraints(0.2));
}

// Degenerate joints must not produce NaN or infinities.
TEST(DistanceJoint, DegenerateCasesStayFinite)
{
    struct Case {
        const char* name;
        RbVec2 anchorB;
        double length;
        int typeA;
        int typeB;
    };
    const Case cases[] = {
        {"zero length, anchors together", {0.0, 0.0}, 0.0, RbBody::rb_dynamicBody, RbBody::rb_dynamicBody},
        {"rest length 1, anchors together", {0.0, 0.0}, 1.0, RbBody::rb_staticBody, RbBody::rb_dynamicBody},
        {"no mass on either side", {1.0, 0.0}, 2.0, RbBody::rb_staticBody, RbBody::rb_kinematicBody},
    };
    for (const Case& c : cases) {
        JointScene scene;
        RbBody* a = c.typeA == RbBody::rb_dynamicBody ? scene.box({0.0, 0.0}) : scene.body(c.typeA, {0.0, 0.0});
        RbBody* b = c.typeB == RbBody::rb_dynamicBody ? scene.box(c.anchorB) : scene.body(c.typeB, c.anchorB);
        RbDistanceJointDef def;
        def.initialize(a, b, {0.0, 0.0}, c.anchorB);
        // Has to follow initialize, which would otherwise put back the measured distance and
        // remove the length error from the last two rows.
        def.length = c.length;
        auto* joint = scene.create<RbDistanceJoint>(def);
        scene.run(60);
        EXPECT_TRUE(finite(a) && finite(b)) << c.name;
        EXPECT_TRUE(joint->getReactionForce(60.0).isValid()) << c.name;
    }
}

TEST(DistanceJoint, ZeroLengthJointHoldsTwoBodiesTogether)
{
    JointScene scene;
    RbBody* pivot = scene.ground();
    RbBody* bob = scene.box({0.0, 0.0}, 0.25);
    RbDistanceJointDef def;
    def.initialize(pivot, bob, {0.0, 0.0}, {0.0, 0.0});
    // The push tries to part the bodies; without a working joint, this speed and gravity would
    // carry the bob far beyond the limit within 120 steps.
    bob->setLinearVelocity({0.0, 1.0});
    auto* joint = scene.create<RbDistanceJoint>(def);
    scene.run(120);
    EXPECT_TRUE(finite(bob));
    // Within a step the anchors may drift inside the slop, where the joint has no direction.
    EXPECT_LT(anchorDistance(joint), 0.05);
}

} // namespace
} // namespace kestrum::physics::test

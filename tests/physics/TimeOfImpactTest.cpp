/*
 * Asks the time-of-impact query how far two shapes can travel along their sweeps before they come
 * within a target distance, as a fraction from 0 to 1. An input pairs two shape proxies with two
 * sweeps, and the result is compared with a value worked out by hand or measured again with the
 * distance query. A result of 1.0 covers both shapes that never come close and shapes that already
 * start too close.
 */
#include <gtest/gtest.h>

#include "physics/collision/RbDistance.h"
#include "physics/collision/RbTimeOfImpact.h"
#include "physics/common/RbMath.h"
#include "physics/shapes/RbCircleShape.h"
#include "physics/shapes/RbPolygonShape.h"
#include "platform/runtime/TextError.h"

using namespace kestrum::physics;

namespace {

// Start and end centre are equal, so the body stays put for the whole fraction range.
RbSweep still(double x, double y)
{
    RbSweep s;
    s.c0 = s.c = {x, y};
    return s;
}

RbSweep moving(double x0, double y0, double x1, double y1, double a0 = 0.0, double a1 = 0.0)
{
    RbSweep s;
    s.c0 = {x0, y0};
    s.c = {x1, y1};
    s.a0 = a0;
    s.a = a1;
    return s;
}

} // namespace

TEST(RbTimeOfImpactTest, MovingCircleAgainstRestingCircle)
{
    const RbCircleShape a(0.5), b(0.5);
    RbTOIInput input;
    input.proxyA.set(a);
    input.proxyB.set(b);
    input.sweepA = moving(-5, 0, 5, 0);
    input.sweepB = still(0, 0);
    input.tolerance = 0.005;
    const int calls = RbTimeOfImpact::rb_toiCalls;
    // The target is the radius sum less the tolerance, 1.0 - 0.005 = 0.995. Circle A's centre is
    // at -5 + 10t, so the gap of 5 - 10t reaches 0.995 at t = 0.4005.
    EXPECT_NEAR(RbTimeOfImpact::timeOfImpact(input), 0.4005, 1e-9);
    EXPECT_EQ(RbTimeOfImpact::rb_toiCalls, calls + 1);
}

TEST(RbTimeOfImpactTest, OverlappingNeverMeetingAndAlreadyClose)
{
    const RbCircleShape a(0.5), b(0.5);
    RbTOIInput input;
    input.proxyA.set(a);
    input.proxyB.set(b);
    input.tolerance = 0.005;

    input.sweepA = still(0, 0);
    input.sweepB = still(0.1, 0);
    EXPECT_EQ(RbTimeOfImpact::timeOfImpact(input), 1.0) << "cores overlap at the start";

    input.sweepA = moving(-5, 0, -5, 3);
    input.sweepB = still(0, 0);
    EXPECT_EQ(RbTimeOfImpact::timeOfImpact(input), 1.0) << "never closer than the target";

    const RbPolygonShape box = RbPolygonShape::asBox(1, 1);
    RbTOIInput boxes;
    boxes.proxyA.set(box);
    boxes.proxyB.set(box);
    boxes.tolerance = 0.005;
    boxes.sweepA = moving(0, 0, 2, 0);
    boxes.sweepB = still(2.0005, 0);
    // The facing sides are at x = 1 and x = 1.0005, and half the tolerance is 0.0025. The result
    // is 1.0 even though box A goes on to move two units into the other.
    EXPECT_EQ(RbTimeOfImpact::timeOfImpact(boxes), 1.0) << "cores 0.0005 apart: within half the tolerance";
}

TEST(RbTimeOfImpactTest, FastRotatingBoxStopsBeforeTheWall)
{
    const RbPolygonShape bullet = RbPolygonShape::asBox(0.25, 0.25);
    const RbPolygonShape wall = RbPolygonShape::asBox(0.1, 5);
    RbTOIInput input;
    input.proxyA.set(bullet);
    input.proxyB.set(wall);
    // The bullet ends well beyond the wall, so looking at the end position alone would miss the
    // hit.
    input.sweepA = moving(-10, 0.2, 10, -0.3, 0.0, 2.0);
    input.sweepB = still(0, 0);
    input.tolerance = 0.005;
    const double t = RbTimeOfImpact::timeOfImpact(input);
    ASSERT_GT(t, 0.0);
    ASSERT_LT(t, 1.0);

    // At the time of impact the cores are about the target apart, not through each other.
    RbDistanceInput d;
    d.proxyA = input.proxyA;
    d.proxyB = input.proxyB;
    input.sweepA.getTransform(d.transformA, t);
    input.sweepB.getTransform(d.transformB, t);
    RbSimplexCache cache;
    RbDistanceOutput out;
    RbDistance::distance(out, cache, d);
    // The second term wins: 0.0075 against 0.005. With the allowance of 0.005 a distance of zero,
    // meaning touching or overlapping cores, still fails.
    const double target = RbMath::max(0.01 - 0.005, 0.75 * 0.01);
    EXPECT_NEAR(out.distance, target, 0.005);
}

TEST(RbTimeOfImpactTest, MismatchedSweepsAssert)
{
    const RbCircleShape a(0.5);
    RbTOIInput input;
    input.proxyA.set(a);
    input.proxyB.set(a);
    input.sweepA = still(0, 0);
    input.sweepB = still(3, 0);
    // Both sweeps must begin at the same t0. The second throw below has equal values, but at 1.0
    // none of the motion is left to search.
    input.sweepB.t0 = 0.5;
    EXPECT_THROW((void)RbTimeOfImpact::timeOfImpact(input), kestrum::rt::TextError);
    input.sweepA.t0 = input.sweepB.t0 = 1.0;
    EXPECT_THROW((void)RbTimeOfImpact::timeOfImpact(input), kestrum::rt::TextError);
}

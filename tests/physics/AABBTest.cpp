/*
 * Checks axis-aligned boxes for containment, overlap, merging and validity, then casts rays
 * against them. Boxes are given as lower x, lower y, upper x, upper y, and their edges belong to
 * them. A ray result is a fraction of the way from p1 to p2, which may be negative or above 1, so
 * a caller has to compare it with its own limit. The last test covers the ray records themselves:
 * their defaults, and that an input does not follow later changes to the points it was built from.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "physics/PhysicsTestShapes.h"
#include "physics/collision/RbAABB.h"
#include "physics/collision/RbCollision.h"

using namespace kestrum::physics;
using namespace physics_test;

TEST(RbAABBTest, ContainsOverlapAndCombine)
{
    const RbAABB origin;
    EXPECT_TRUE(origin.isValid());
    EXPECT_TRUE(origin.contains(origin));

    const RbAABB a = box(0, 0, 1, 1);
    EXPECT_TRUE(a.contains(box(0, 0, 1, 1)));
    EXPECT_FALSE(a.contains(box(0, 0, std::nextafter(1.0, 2.0), 1)));

    struct OverlapCase {
        RbAABB b;
        bool overlap;
        const char* what;
    };
    // This is the next double above 1, so the overlap test is shown to work without a tolerance.
    const double justPast = std::nextafter(1.0, 2.0);
    for (const OverlapCase& c :
         {OverlapCase{box(1, 0, 2, 1), true, "shared edge"}, OverlapCase{box(1, 1, 2, 2), true, "shared corner"},
          OverlapCase{box(justPast, 0, 2, 1), false, "just apart on x"},
          OverlapCase{box(0, justPast, 1, 2), false, "just apart on y"},
          OverlapCase{box(0.2, 0.2, 0.4, 0.4), true, "inside"}}) {
        EXPECT_EQ(a.testOverlap(c.b), c.overlap) << c.what;
        EXPECT_EQ(c.b.testOverlap(a), c.overlap) << c.what;
        EXPECT_EQ(RbCollision::testOverlap(a, c.b), c.overlap) << c.what;
    }

    RbAABB u = box(0, 0, 1, 1);
    // The target is also the first source, so combining must not read a bound it has already
    // overwritten with a wrong value.
    u.combine(u, box(-1, 0.5, 0.5, 3));
    EXPECT_EQ(u.lowerBound, RbVec2(-1, 0));
    EXPECT_EQ(u.upperBound, RbVec2(1, 3));
    // A NaN bound has to survive the merge, so that isValid can still report the box as bad.
    u.combine(u, box(0, 0, std::nan(""), 1));
    EXPECT_TRUE(std::isnan(u.upperBound.x));
    EXPECT_FALSE(u.isValid());

    EXPECT_FALSE(box(1, 0, 0, 1).isValid());
    EXPECT_FALSE(box(0, 0, INFINITY, 1).isValid());
    EXPECT_EQ(a.getCenter(), RbVec2(0.5, 0.5));
    EXPECT_EQ(a.getExtents(), RbVec2(0.5, 0.5));
}

TEST(RbAABBTest, SlabRayCast)
{
    const RbAABB a = box(0, 0, 1, 1);
    RbRayCastOutput out;
    ASSERT_TRUE(a.rayCast(out, RbRayCastInput({-1, 0.5}, {3, 0.5})));
    // The ray is 4 long and meets x = 0 after 1, giving 1/4; the way back meets x = 1 after 2,
    // giving 1/2.
    EXPECT_DOUBLE_EQ(out.fraction, 0.25);
    EXPECT_EQ(out.normal, RbVec2(-1, 0));
    ASSERT_TRUE(a.rayCast(out, RbRayCastInput({3, 0.5}, {-1, 0.5})));
    EXPECT_DOUBLE_EQ(out.fraction, 0.5);
    EXPECT_EQ(out.normal, RbVec2(1, 0));
    ASSERT_TRUE(a.rayCast(out, RbRayCastInput({0.5, 3}, {0.5, 2})));
    EXPECT_EQ(out.normal, RbVec2(0, 1));
    EXPECT_DOUBLE_EQ(out.fraction, 2.0) << "maxFraction is not applied";

    ASSERT_TRUE(a.rayCast(out, RbRayCastInput({0.5, 0.5}, {2, 0.5})));
    // The entry plane x = 0 lies 0.5 behind the start of a ray 1.5 long, so the fraction is about
    // -1/3.
    EXPECT_LT(out.fraction, 0.0) << "starting inside gives a negative fraction";

    // The marker value shows that a ray of no length inside the box leaves the normal unwritten.
    out.normal = {9, 9};
    ASSERT_TRUE(a.rayCast(out, RbRayCastInput({0.5, 0.5}, {0.5, 0.5})));
    EXPECT_EQ(out.fraction, -std::numeric_limits<double>::max());
    EXPECT_EQ(out.normal, RbVec2(9, 9));
    EXPECT_FALSE(a.rayCast(out, RbRayCastInput({2, 2}, {2, 2})));
    EXPECT_FALSE(a.rayCast(out, RbRayCastInput({-1, 2}, {3, 2})));
}

TEST(RbRayCastRecordsTest, DefaultsAndCopies)
{
    const RbRayCastInput none;
    EXPECT_EQ(none.p1, RbVec2());
    EXPECT_EQ(none.p2, RbVec2());
    EXPECT_EQ(none.maxFraction, 1.0);

    RbVec2 a(1, 2), b(3, 4);
    const RbRayCastInput input(a, b);
    a.x = 100;
    EXPECT_EQ(input.p1, RbVec2(1, 2)) << "the input keeps its own points";
    EXPECT_EQ(input.maxFraction, 1.0);

    const RbRayCastOutput out;
    EXPECT_EQ(out.normal, RbVec2());
    EXPECT_EQ(out.fraction, 0.0);
}

/*
 * Tests the circle, polygon and edge shapes, and the plain base shape behind them: point tests,
 * ray casts, bounding boxes, mass, area under a water plane, and overlap of two shapes. Each shape
 * works in its own coordinates, and a transform places it in the world. Queries that find nothing
 * are checked to leave their output parameters alone, so the tests fill these with marker values
 * beforehand. Invalid input is expected to raise a text error instead of giving a result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

#include "physics/PhysicsTestShapes.h"
#include "physics/collision/RbOBB.h"
#include "physics/common/RbMath.h"
#include "physics/shapes/RbCircleShape.h"
#include "physics/shapes/RbEdgeShape.h"
#include "physics/shapes/RbPolygonShape.h"
#include "platform/runtime/TextError.h"

using namespace kestrum::physics;
using namespace physics_test;

namespace {

// Fails when nothing is thrown or when the message differs. An exception of another type is not
// caught here and goes on to the test framework.
void expectAssertion(const std::function<void()>& f)
{
    try {
        f();
        ADD_FAILURE() << "expected \"Assertion Failed\"";
    } catch (const kestrum::rt::TextError& e) {
        EXPECT_STREQ(e.text(), "Assertion Failed");
    }
}

} // namespace

TEST(RbShapeTest, BareShapeGivesNeutralAnswers)
{
    // The base class can be created on its own; its methods then answer with no type, no copy, no
    // hit and no area.
    RbShape s;
    EXPECT_EQ(s.getType(), -1);
    EXPECT_EQ(s.m_radius, 0.005);
    EXPECT_EQ(s.copy(), nullptr);
    EXPECT_FALSE(s.testPoint(at(0, 0), {0, 0}));
    RbRayCastOutput out;
    EXPECT_FALSE(s.rayCast(out, RbRayCastInput({-1, 0}, {1, 0}), at(0, 0)));
    // A marker that shows the centroid is not written when the area is zero.
    RbVec2 c(9, 9);
    EXPECT_EQ(s.computeSubmergedArea({0, 1}, 0, at(0, 0), c), 0.0);
    EXPECT_EQ(c, RbVec2(9, 9));

    // set across classes copies the radius only.
    RbPolygonShape box = RbPolygonShape::asBox(1, 1);
    RbCircleShape circle(3.0);
    box.set(circle);
    EXPECT_EQ(box.m_radius, 3.0);
    // The type and the vertices stay those of the box, even though the source was a circle.
    EXPECT_EQ(box.getType(), RbShape::e_polygonShape);
    EXPECT_EQ(box.m_vertexCount, 4);

    const RbMassData md;
    EXPECT_EQ(md.mass, 0.0);
    EXPECT_EQ(md.center, RbVec2());
    EXPECT_EQ(md.I, 0.0);
}

TEST(RbShapeTest, OverlapOfShapePairs)
{
    const RbCircleShape a(1.0), b(1.0);
    EXPECT_FALSE(RbShape::testOverlap(a, at(0, 0), b, at(2.5, 0)));
    EXPECT_TRUE(RbShape::testOverlap(a, at(0, 0), b, at(1.5, 0)));
    EXPECT_TRUE(RbShape::testOverlap(a, at(0, 0), b, at(2.0, 0))) << "touching counts";
    EXPECT_FALSE(RbShape::testOverlap(a, at(0, 0), b, at(2.5, 0))) << "no cache carried between calls";

    const RbEdgeShape edge({-1, 0}, {1, 0});
    // The segment passes within 0.5 of the centre of a circle with radius 1; in the next check the
    // gap is about 2 - 1 = 1.
    EXPECT_TRUE(RbShape::testOverlap(edge, at(0, 0), a, at(0, 0.5)));
    EXPECT_FALSE(RbShape::testOverlap(edge, at(0, 0), a, at(0, 2)));

    const RbPolygonShape box = RbPolygonShape::asBox(1, 1);
    // The half width 1 and the radius 1 put contact close to x = 2, so 1.9 and 2.1 lie on either
    // side of it.
    EXPECT_TRUE(RbShape::testOverlap(box, at(0, 0), a, at(1.9, 0)));
    EXPECT_FALSE(RbShape::testOverlap(box, at(0, 0), a, at(2.1, 0)));

    // A bare shape has no vertices to measure from, so the distance query underneath refuses it.
    const RbShape bare;
    expectAssertion([&] { (void)RbShape::testOverlap(bare, at(0, 0), a, at(0, 0)); });
}

TEST(RbCircleShapeTest, ConstructionPointAndCopy)
{
    const RbCircleShape none;
    EXPECT_EQ(none.m_radius, 0.0);
    EXPECT_EQ(none.getType(), 0);
    RbCircleShape c(1.0);
    // A point exactly on the rim is inside; the slightest step beyond it is not.
    EXPECT_TRUE(c.testPoint(at(0, 0), {1.0, 0.0}));
    EXPECT_FALSE(c.testPoint(at(0, 0), {1.0 + 1e-12, 0.0}));

    auto copy = c.copy();
    auto& circleCopy = static_cast<RbCircleShape&>(*copy);
    // Moving the copy's centre must not move the original's.
    circleCopy.m_p = {5, 5};
    EXPECT_EQ(c.m_p, RbVec2());
    EXPECT_EQ(circleCopy.m_radius, 1.0);
    // The accessor returns a reference, so writing through it changes the shape.
    c.getLocalPosition().x = 2.0;
    EXPECT_EQ(c.m_p.x, 2.0);
}

TEST(RbCircleShapeTest, RayCasts)
{
    const RbCircleShape c(1.0);
    RbRayCastOutput out;
    ASSERT_TRUE(c.rayCast(out, RbRayCastInput({-2, 0}, {2, 0}, 1.0), at(0, 0)));
    // The ray runs 4 units from x = -2 and meets the circle at x = -1, a quarter of the way.
    EXPECT_DOUBLE_EQ(out.fraction, 0.25);
    expectNear(out.normal, -1, 0);

    struct Miss {
        RbVec2 p1, p2;
        double maxFraction;
        const char* why;
    };
    // In the first case 0.2 of the 4 units reaches x = -1.2, just before the rim at x = -1. The
    // zero-length ray has no direction and must not lead to a division by zero.
    for (const Miss& m : {Miss{{-2, 0}, {2, 0}, 0.2, "short of the circle"}, Miss{{0, 0}, {2, 0}, 1.0, "starts inside"},
                          Miss{{-2, 0}, {-2, 0}, 1.0, "zero length"}, Miss{{-2, 2}, {2, 2}, 1.0, "passes above"}}) {
        RbRayCastOutput untouched;
        // If a miss wrote to the output, this marker would be gone.
        untouched.fraction = 42;
        EXPECT_FALSE(c.rayCast(untouched, RbRayCastInput(m.p1, m.p2, m.maxFraction), at(0, 0))) << m.why;
        EXPECT_EQ(untouched.fraction, 42) << m.why;
    }
}

TEST(RbCircleShapeTest, BoxAndMass)
{
    RbCircleShape c(0.5);
    c.m_p = {1, 0};
    RbAABB box;
    // The quarter turn takes the local centre (1, 0) to (0, 1), and the position makes it (10, 1).
    // The radius 0.5 then extends the box in each direction.
    c.computeAABB(box, at(10, 0, std::numbers::pi / 2));
    expectNear(box.lowerBound, 9.5, 0.5);
    expectNear(box.upperBound, 10.5, 1.5);

    RbCircleShape unit(1.0);
    RbMassData md;
    unit.computeMass(md, 1.0);
    EXPECT_DOUBLE_EQ(md.mass, std::numbers::pi);
    EXPECT_EQ(md.center, RbVec2());
    // Inertia is taken about the shape's origin: mass * (r * r / 2 + |p|^2). Centred this is pi *
    // 0.5, and with the centre 1 away it is pi * (0.5 + 1).
    EXPECT_DOUBLE_EQ(md.I, std::numbers::pi / 2);
    unit.m_p = {1, 0};
    unit.computeMass(md, 1.0);
    EXPECT_DOUBLE_EQ(md.I, std::numbers::pi * 1.5);
    EXPECT_EQ(md.center, RbVec2(1, 0));
}

TEST(RbCircleShapeTest, SubmergedArea)
{
    const RbCircleShape c(1.0);
    RbVec2 centroid(7, 7);
    // The plane runs through the centre, so the lower half is under water. The centroid of a half
    // disc lies 4 / (3 * pi), about 0.424, from the flat side.
    EXPECT_DOUBLE_EQ(c.computeSubmergedArea({0, 1}, 0, at(0, 0), centroid), std::numbers::pi / 2);
    EXPECT_NEAR(centroid.x, 0.0, 1e-15);
    EXPECT_NEAR(centroid.y, -4.0 / (3.0 * std::numbers::pi), 1e-12);

    centroid = {7, 7};
    // Wholly above the plane: no area, and the centroid keeps its marker.
    EXPECT_EQ(c.computeSubmergedArea({0, 1}, 0, at(0, 2), centroid), 0.0);
    EXPECT_EQ(centroid, RbVec2(7, 7));
    // Wholly below: the full area, with the circle's own centre in world coordinates as centroid.
    EXPECT_DOUBLE_EQ(c.computeSubmergedArea({0, 1}, 0, at(0, -2), centroid), std::numbers::pi);
    EXPECT_EQ(centroid, RbVec2(0, -2));
}

TEST(RbPolygonShapeTest, BoxesAndGeneralPolygons)
{
    RbPolygonShape p = RbPolygonShape::asBox(1, 2);
    // Vertices run counterclockwise from the lower left corner, and normal i belongs to the edge
    // from vertex i to the next one.
    const std::vector<RbVec2> vertices{{-1, -2}, {1, -2}, {1, 2}, {-1, 2}};
    const std::vector<RbVec2> normals{{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(p.m_vertices[i], vertices[i]);
        EXPECT_EQ(p.m_normals[i], normals[i]);
    }
    EXPECT_EQ(p.m_centroid, RbVec2());
    EXPECT_EQ(p.m_radius, 0.005);

    std::vector<RbVec2> ten;
    for (int i = 0; i < 10; ++i)
        ten.push_back({std::cos(2 * std::numbers::pi * i / 10), std::sin(2 * std::numbers::pi * i / 10)});
    p.setAsVector(ten);
    EXPECT_EQ(p.m_vertexCount, 10);
    expectNear(p.m_centroid, 0, 0);
    for (int i = 0; i < 10; ++i)
        EXPECT_NEAR(p.m_normals[i].length(), 1.0, 1e-15);
    p.setAsBox(1, 1);
    // Going back to four vertices does not shrink the storage. `m_vertexCount` says how many
    // entries are valid, not the size of the vector.
    EXPECT_EQ(p.m_vertices.size(), 10u);
    EXPECT_EQ(p.m_vertexCount, 4);

    const std::vector<RbVec2> five{{0, 0}, {2, 0}, {2, 2}, {1, 3}, {0, 2}};
    // Takes the first three points; a count of 0 stands for the whole list.
    p.setAsArray(five, 3);
    EXPECT_EQ(p.m_vertexCount, 3);
    p.setAsArray(five, 0);
    EXPECT_EQ(p.m_vertexCount, 5);

    // Re-setting from the polygon's own storage is safe.
    p.setAsVector(p.m_vertices, 3);
    EXPECT_EQ(p.m_vertexCount, 3);
    // The source and the target are the same storage here, so the points must survive being
    // written while they are read.
    EXPECT_EQ(p.m_vertices[2], RbVec2(2, 2));
}

TEST(RbPolygonShapeTest, SweptBoxIsTheUnionOfBothEndsBoxesBitForBit)
{
    // The swept box works out both ends side by side: it must be the very union of the two boxes
    // computeAABB gives, to the bit (signed zeros included, NaN where it has NaN), for every size of polygon.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Together with the shapes below this gives polygons of 2, 3, 4, 8 and 12 vertices, next to
    // one that was never given any.
    std::vector<RbVec2> eight, twelve;
    for (int i = 0; i < 8; ++i)
        eight.push_back({std::cos(2 * std::numbers::pi * i / 8), 0.5 * std::sin(2 * std::numbers::pi * i / 8)});
    for (int i = 0; i < 12; ++i)
        twelve.push_back({3 * std::cos(2 * std::numbers::pi * i / 12), std::sin(2 * std::numbers::pi * i / 12)});
    const std::vector<RbPolygonShape> shapes{RbPolygonShape::asBox(0.5, 0.5),
                                             RbPolygonShape::asOrientedBox(1, 0.25, {2, -1}, 0.3),
                                             RbPolygonShape::asVector(std::vector<RbVec2>{{0, 0}, {2, 0}, {1, 1.5}}),
                                             RbPolygonShape::asVector(eight),
                                             RbPolygonShape::asVector(twelve),
                                             RbPolygonShape::asEdge({-1, 0}, {1, 0.5}),
                                             RbPolygonShape{}};
    // Covers no motion, small and large motion, zeros of either sign, and NaN in a position or an
    // angle.
    const std::vector<std::pair<RbTransform, RbTransform>> sweeps{
        {at(0, 0), at(0, 0)},
        {at(1, 2, 0.1), at(1.01, 2.02, 0.1002)},
        {at(-3, 4, 2.5), at(5, -6, -1.0)},
        {at(-0.0, -0.0), at(0.0, 0.0)},
        {at(0.0, 0.0, std::numbers::pi), at(-0.0, 0.0, -std::numbers::pi / 2)},
        {at(nan, 1, 0.2), at(1, 1, 0.2)},
        {at(1, 1), at(1, nan)},
        {at(0, 0, nan), at(0, 0)},
    };
    for (size_t s = 0; s < shapes.size(); ++s) {
        for (size_t k = 0; k < sweeps.size(); ++k) {
            const auto& [xf1, xf2] = sweeps[k];
            RbAABB box1, box2, expected, swept;
            shapes[s].computeAABB(box1, xf1);
            shapes[s].computeAABB(box2, xf2);
            // The reference result, built from the two separate boxes.
            expected.combine(box1, box2);
            shapes[s].computeSweptAABB(swept, xf1, xf2);
            // The bounds go into arrays so that one loop can compare them byte by byte. `==` would
            // not do, since it takes 0.0 and -0.0 as equal.
            const double e[4] = {expected.lowerBound.x, expected.lowerBound.y, expected.upperBound.x,
                                 expected.upperBound.y};
            const double w[4] = {swept.lowerBound.x, swept.lowerBound.y, swept.upperBound.x, swept.upperBound.y};
            for (int i = 0; i < 4; ++i) {
                // A NaN's sign and payload depend on the order the compiler gives each operation's operands.
                if (std::isnan(e[i]))
                    EXPECT_TRUE(std::isnan(w[i])) << "shape " << s << ", sweep " << k << ", bound " << i;
                else
                    EXPECT_EQ(0, std::memcmp(&e[i], &w[i], sizeof w[i]))
                        << "shape " << s << ", sweep " << k << ", bound " << i;
            }
        }
    }
}

TEST(RbPolygonShapeTest, BadVertexListsAssert)
{
    RbPolygonShape p = RbPolygonShape::asBox(1, 1);
    // Two points are the least a polygon accepts.
    const std::vector<RbVec2> one{{0, 0}};
    expectAssertion([&] { p.setAsVector(one); });
    EXPECT_EQ(p.m_vertexCount, 4) << "thrown before anything changes";

    // Equal neighbours make an edge of zero length, which has no direction to take a normal from.
    const std::vector<RbVec2> repeated{{0, 0}, {1, 0}, {1, 0}, {0, 1}};
    expectAssertion([&] { p.setAsVector(repeated); });

    const std::vector<RbVec2> three{{0, 0}, {1, 0}, {0, 1}};
    expectAssertion([&] { p.setAsVector(three, 5); }); // would read past the caller's array
    // The static helpers check the count against the list as well, here 4 against 3 points.
    expectAssertion([&] { (void)RbPolygonShape::computeCentroid(three, 4); });
    RbOBB obb;
    expectAssertion([&] { RbPolygonShape::computeOBB(obb, three, 4); });
}

TEST(RbPolygonShapeTest, SegmentsHaveFiniteCentroidAndNoMass)
{
    // Two points enclose no area, so the usual centroid formula would divide by zero.
    const std::vector<RbVec2> seg{{0, 0}, {2, 2}};
    RbPolygonShape viaVector = RbPolygonShape::asVector(seg);
    expectNear(viaVector.m_centroid, 1, 1); // the average instead of NaN from the zero area
    RbPolygonShape viaEdge = RbPolygonShape::asEdge({0, 0}, {2, 2});
    EXPECT_EQ(viaEdge.m_centroid, RbVec2(1, 1));
    // The outward normal is the edge direction turned clockwise: (2, 2) becomes (2, -2), scaled to
    // length 1. The second edge runs back along the same line, so its normal is the opposite one.
    expectNear(viaEdge.m_normals[0], std::sqrt(0.5), -std::sqrt(0.5));
    expectNear(viaEdge.m_normals[1], -std::sqrt(0.5), std::sqrt(0.5));

    RbMassData md;
    viaEdge.computeMass(md, 3.0);
    // With zero area there is no mass at any density, but the centre is still usable.
    EXPECT_EQ(md.mass, 0.0);
    EXPECT_EQ(md.I, 0.0);
    EXPECT_EQ(md.center, RbVec2(1, 1));

    // Three different points on one line have proper normals but enclose no area, so they reach
    // the same special case with more than two vertices.
    const std::vector<RbVec2> collinear{{0, 0}, {1, 0}, {2, 0}};
    const RbPolygonShape flat = RbPolygonShape::asVector(collinear);
    flat.computeMass(md, 1.0);
    EXPECT_EQ(md.mass, 0.0);
    EXPECT_TRUE(md.center.isValid());
}

TEST(RbPolygonShapeTest, MassBoxAndRayOfUnitSquare)
{
    const RbPolygonShape sq = RbPolygonShape::asBox(0.5, 0.5);
    RbMassData md;
    sq.computeMass(md, 2.0);
    EXPECT_DOUBLE_EQ(md.mass, 2.0);
    expectNear(md.center, 0, 0);
    // The mass is density 2 * area 1 = 2, and the inertia of a square is mass * (1 + 1) / 12 =
    // 1/3.
    EXPECT_DOUBLE_EQ(md.I, 1.0 / 3.0);

    // Off-centre triangle: area 2, centroid (4/3, 2/3).
    const std::vector<RbVec2> tri{{0, 0}, {2, 0}, {2, 2}};
    RbPolygonShape::asVector(tri).computeMass(md, 1.0);
    EXPECT_DOUBLE_EQ(md.mass, 2.0);
    // A triangle's centroid is the average of its corners: (0 + 2 + 2) / 3 and (0 + 0 + 2) / 3.
    expectNear(md.center, 4.0 / 3.0, 2.0 / 3.0);

    RbAABB box;
    sq.computeAABB(box, at(0, 0));
    // The box includes the polygon's radius: 0.5 + 0.005.
    expectNear(box.lowerBound, -0.505, -0.505);
    expectNear(box.upperBound, 0.505, 0.505);

    RbRayCastOutput out;
    ASSERT_TRUE(sq.rayCast(out, RbRayCastInput({-2, 0}, {2, 0}), at(0, 0)));
    // The left face is at x = -0.5, so the hit comes after 1.5 of 4 units. The radius plays no
    // part in ray casts; it would make the fraction smaller.
    EXPECT_DOUBLE_EQ(out.fraction, 0.375);
    EXPECT_EQ(out.normal, RbVec2(-1, 0));
    EXPECT_FALSE(sq.rayCast(out, RbRayCastInput({0, 0}, {2, 0}), at(0, 0))) << "starts inside";
    EXPECT_FALSE(sq.rayCast(out, RbRayCastInput({-2, 0.6}, {2, 0.6}), at(0, 0))) << "passes above";

    // Rotated and moved: the ray comes down onto the top face.
    ASSERT_TRUE(sq.rayCast(out, RbRayCastInput({5, 3}, {5, 1}), at(5, 1, std::numbers::pi / 2)));
    // The top face is at y = 1.5, which is 1.5 of the 2 units down from y = 3. The normal comes
    // back in world coordinates, although the shape is turned.
    EXPECT_NEAR(out.fraction, 0.75, 1e-12);
    expectNear(out.normal, 0, 1);

    // A point on the face is inside, and the radius is not added here either.
    EXPECT_TRUE(sq.testPoint(at(0, 0), {0.5, 0.2}));
    EXPECT_FALSE(sq.testPoint(at(0, 0), {0.5 + 1e-12, 0.2}));
    // Vertices 1 and 2 tie in this direction and the lower index is returned.
    EXPECT_EQ(sq.getSupport({1, 0}), 1);
    EXPECT_EQ(&sq.getSupportVertex({-1, 1}), &sq.m_vertices[3]);
}

TEST(RbPolygonShapeTest, SubmergedArea)
{
    const RbPolygonShape sq = RbPolygonShape::asBox(0.5, 0.5);
    RbVec2 c(7, 7);
    // The water level y = -1 is below the whole square, so the centroid must keep its marker.
    EXPECT_EQ(sq.computeSubmergedArea({0, 1}, -1.0, at(0, 0), c), 0.0);
    EXPECT_EQ(c, RbVec2(7, 7));
    // Fully under water: the whole area, with the centroid moved along with the transform.
    EXPECT_DOUBLE_EQ(sq.computeSubmergedArea({0, 1}, 1.0, at(3, 0), c), 1.0);
    expectNear(c, 3, 0);
    // Half under water: area 0.5, centroid a quarter below the middle.
    EXPECT_NEAR(sq.computeSubmergedArea({0, 1}, 0.0, at(0, 0), c), 0.5, 1e-12);
    expectNear(c, 0, -0.25);
}

TEST(RbPolygonShapeTest, OrientedBoxAndOBB)
{
    const RbPolygonShape p = RbPolygonShape::asOrientedBox(1, 1, {3, 0}, std::numbers::pi / 2);
    // Corner (-1, -1) turns to (1, -1) and moves by (3, 0) to (4, -1). The order of the vertices
    // is kept, so corner 0 is now at the lower right.
    expectNear(p.m_vertices[0], 4, -1);
    expectNear(p.m_vertices[1], 4, 1);
    expectNear(p.m_vertices[2], 2, 1);
    expectNear(p.m_vertices[3], 2, -1);
    EXPECT_EQ(p.m_centroid, RbVec2(3, 0));

    const std::vector<RbVec2> sq{{-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}, {-0.5, 0.5}};
    RbOBB obb;
    // Tries the direction of each edge as a box axis and keeps the smallest area. For a square all
    // four are equal.
    RbPolygonShape::computeOBB(obb, sq, 4);
    expectNear(obb.extents, 0.5, 0.5);
    expectNear(obb.center, 0, 0);
    EXPECT_EQ(obb.R.col1, RbVec2(1, 0)) << "the first edge's axes; later equal areas do not replace it";
    EXPECT_EQ(obb.R.col2, RbVec2(-0.0, 1));

    // The repeated first point gives an edge without a direction, which must not spoil the result.
    // The remaining 2 by 1 rectangle gives the half sizes 1 and 0.5.
    const std::vector<RbVec2> withRepeat{{0, 0}, {0, 0}, {2, 0}, {2, 1}, {0, 1}};
    RbPolygonShape::computeOBB(obb, withRepeat, 5);
    expectNear(obb.extents, 1, 0.5);
    EXPECT_TRUE(obb.center.isValid());
}

TEST(RbEdgeShapeTest, GeometryAndCopy)
{
    RbEdgeShape e({-1, 0}, {1, 0});
    EXPECT_EQ(e.getType(), 2);
    EXPECT_EQ(e.m_direction, RbVec2(1, 0));
    EXPECT_EQ(e.m_normal, RbVec2(0, -1));
    EXPECT_EQ(e.m_length, 2.0);
    // The core vertices are drawn in by 0.04 along the edge and by 0.04 against the normal (0,
    // -1): (-1 + 0.04, 0 + 0.04).
    expectNear(e.m_coreV1, -0.96, 0.04);
    expectNear(e.m_coreV2, 0.96, 0.04);
    // Without neighbours the corner directions are the normal at the first end and its opposite at
    // the second.
    EXPECT_EQ(e.m_cornerDir1, e.m_normal);
    EXPECT_EQ(e.m_cornerDir2, RbVec2(-0.0, 1));

    RbAABB box;
    e.computeAABB(box, at(0, 0));
    // Unlike a polygon's, this box is not enlarged by the radius.
    EXPECT_EQ(box.lowerBound, RbVec2(-1, 0));
    EXPECT_EQ(box.upperBound, RbVec2(1, 0));

    const RbVec2& s = e.support(at(0, 0), 0, 1);
    expectNear(s, 0.96, 0.04); // a tie goes to the second core vertex

    RbMassData md;
    e.computeMass(md, 5.0);
    EXPECT_EQ(md.mass, 0.0);
    EXPECT_EQ(md.I, 0.0);
    // The centre reported is the first end point, not the middle of the edge.
    EXPECT_EQ(md.center, RbVec2(-1, 0));
    EXPECT_FALSE(e.testPoint(at(0, 0), {0, 0}));

    RbEdgeShape other({1, 0}, {2, 0});
    e.m_v0 = {-2, 1};
    e.m_hasVertex0 = true;
    // Gives the edge a neighbour and another second core vertex, so that the copy below can be
    // told apart from the original.
    e.setNextEdge(&other, {0.9, 0.0}, {0, 1}, true);
    auto copy = e.copy();
    const auto& edgeCopy = static_cast<const RbEdgeShape&>(*copy);
    EXPECT_EQ(edgeCopy.m_v1, e.m_v1);
    EXPECT_EQ(edgeCopy.m_v0, RbVec2(-2, 1));
    EXPECT_TRUE(edgeCopy.m_hasVertex0);
    // The copy keeps the end points and the extra vertex but not the link, and its second core
    // vertex is back at 0.96 instead of the 0.9 passed above.
    EXPECT_EQ(edgeCopy.getNextEdge(), nullptr);
    expectNear(edgeCopy.m_coreV2, 0.96, 0.04);

    // With equal end points there is no direction and no normal, so a ray straight through the
    // point finds nothing.
    const RbEdgeShape degenerate({1, 1}, {1, 1});
    EXPECT_EQ(degenerate.m_length, 0.0);
    RbRayCastOutput out;
    EXPECT_FALSE(degenerate.rayCast(out, RbRayCastInput({1, 0}, {1, 2}), at(0, 0)));
}

TEST(RbEdgeShapeTest, OneSidedRayCastsAndSubmergedArea)
{
    const RbEdgeShape e({-1, 0}, {1, 0});
    RbRayCastOutput out;
    // The ray goes up against the normal (0, -1) and crosses the edge halfway. A ray going the
    // same way as the normal meets the back and is ignored.
    ASSERT_TRUE(e.rayCast(out, RbRayCastInput({0, -1}, {0, 1}), at(0, 0)));
    EXPECT_DOUBLE_EQ(out.fraction, 0.5);
    EXPECT_EQ(out.normal, RbVec2(0, -1));
    EXPECT_FALSE(e.rayCast(out, RbRayCastInput({0, 1}, {0, -1}), at(0, 0))) << "the back side";
    EXPECT_FALSE(e.rayCast(out, RbRayCastInput({2, -1}, {2, 1}), at(0, 0))) << "beyond the end";

    RbVec2 c(7, 7);
    // The edge lies wholly above the plane y = -1, so it adds nothing and the centroid is not
    // written.
    EXPECT_EQ(e.computeSubmergedArea({0, 1}, -1.0, at(0, 0), c), 0.0);
    EXPECT_EQ(c, RbVec2(7, 7));
    // Both ends below the plane y = 1: the triangle (0,1), (-1,0), (1,0) counted with its sign.
    EXPECT_DOUBLE_EQ(e.computeSubmergedArea({0, 1}, 1.0, at(0, 0), c), 1.0);
    // The average of the triangle's corners: (0 - 1 + 1) / 3 = 0 and (1 + 0 + 0) / 3 = 1/3.
    expectNear(c, 0, 1.0 / 3.0);
}

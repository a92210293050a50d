/*
 * Checks how shape data in pixels becomes physics shapes, at 10 pixels to one unit. Circles and
 * polygons are moved by half the frame size so that they sit around its centre, and wireframes
 * become a ring of linked edges. The helpers for extent and winding work on points already
 * converted, so they are tried with RbVec2 directly.
 */
#include "kestrum/io/ShapeReader.h"
#include "kestrum/engine/Engine.h"
#include "physics/shapes/RbCircleShape.h"
#include "physics/shapes/RbEdgeShape.h"
#include "physics/shapes/RbPolygonShape.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace kestrum;
using display::Point;
using physics::RbVec2;

namespace {

std::vector<std::pair<double, double>> verticesOf(const physics::RbPolygonShape& shape)
{
    std::vector<std::pair<double, double>> out;
    for (int i = 0; i < shape.getVertexCount(); ++i) {
        out.emplace_back(shape.getVertices()[static_cast<size_t>(i)].x, shape.getVertices()[static_cast<size_t>(i)].y);
    }
    return out;
}

} // namespace

TEST(ShapeReader, CirclesAreCentredOnTheFrame)
{
    // The expected centre is (0 + 8 - 16) / 10 = -0.8: the position is the corner of the circle's
    // box, so the radius is added and half the frame taken off.
    auto circle = ShapeReader::createCircle(8, 0, 0, 32, 32);
    EXPECT_DOUBLE_EQ(circle->m_radius, 0.8);
    EXPECT_DOUBLE_EQ(circle->m_p.x, -0.8);
    EXPECT_DOUBLE_EQ(circle->m_p.y, -0.8);
}

TEST(ShapeReader, PolygonsKeepOrReverseTheirWinding)
{
    struct Case {
        std::string type;
        std::vector<Point> points;
        int W;
        std::vector<std::pair<double, double>> expected;
    };
    // A ZrbPolygon keeps its point order and a ZrbPolyRegion is reversed, which makes both turn
    // the same way in the result. In the 33-pixel case x = 26 becomes (26 - 16) / 10 = 1.
    const Case cases[] = {
        {"ZrbPolygon", {{0, 0}, {10, 0}, {10, 10}}, 0, {{0, 0}, {1, 0}, {1, 1}}},
        {"ZrbPolyRegion", {{0, 0}, {0, 10}, {10, 10}}, 0, {{1, 1}, {0, 1}, {0, 0}}},
        // A 33-pixel frame shifts by 16 pixels, not 16.5.
        {"ZrbPolygon", {{16, 0}, {26, 0}, {26, 10}}, 33, {{0, 0}, {1, 0}, {1, 1}}},
        // The most negative width a damaged file can hold shifts by half of it too, with no overflow.
        {"ZrbPolygon", {{-1073741824, 0}, {-1073741814, 0}, {-1073741814, 10}}, INT32_MIN, {{0, 0}, {1, 0}, {1, 1}}},
    };
    for (const Case& c : cases) {
        auto polygon = ShapeReader::createPolygon(c.type, c.points, c.W, 0);
        ASSERT_TRUE(polygon) << c.type;
        EXPECT_EQ(verticesOf(*polygon), c.expected) << c.type;
    }
    // A type that is not a polygon gives null, not an empty shape.
    EXPECT_EQ(ShapeReader::createPolygon("ZrbCircle", {{0, 0}, {1, 0}, {1, 1}}), nullptr);
}

TEST(ShapeReader, WireframesBecomeAClosedRingOfEdges)
{
    EdgeChain chain = ShapeReader::createEdgeChain({{0, 0}, {40, 0}, {40, 20}, {0, 20}});
    ASSERT_EQ(chain.edges.size(), 4u);
    EXPECT_DOUBLE_EQ(chain.width, 4);
    EXPECT_DOUBLE_EQ(chain.height, 2);
    // The fourth edge closes the ring from (0, 2) to (0, 0). Its m_v0 and m_v3 are the
    // neighbouring points on either side, found by wrapping round the list.
    const auto& last = *chain.edges[3];
    EXPECT_EQ(last.m_v1, RbVec2(0, 2));
    EXPECT_EQ(last.m_v2, RbVec2(0, 0));
    EXPECT_EQ(last.m_v0, RbVec2(4, 2));
    EXPECT_EQ(last.m_v3, RbVec2(4, 0));
    EXPECT_TRUE(last.m_hasVertex0 && last.m_hasVertex3);
    EXPECT_EQ(chain.edges[0]->m_v0, RbVec2(0, 2));
}

TEST(ShapeReader, ExtentsAndDirections)
{
    // No points give a large negative width, not 0, so a caller must check for an empty list
    // first.
    EXPECT_DOUBLE_EQ(ShapeReader::getWidth({}), -10000000);
    // Points wholly at negative x measure from 0.
    EXPECT_DOUBLE_EQ(ShapeReader::getWidth({RbVec2(-5, 0), RbVec2(-2, 0)}), 5);
    EXPECT_TRUE(ShapeReader::CheckVertexDirection({RbVec2(0, 0), RbVec2(1, 1), RbVec2(2, 2)})); // colinear
    std::vector<RbVec2> clockwise{RbVec2(0, 0), RbVec2(0, 1), RbVec2(1, 1)};
    // The result tells whether the order was already right. False means the list was reversed in
    // place, which is why the second call on the same vector returns true.
    EXPECT_FALSE(ShapeReader::EnsureCorrectVertexDirection(clockwise));
    EXPECT_EQ(clockwise.front(), RbVec2(1, 1));
    EXPECT_TRUE(ShapeReader::EnsureCorrectVertexDirection(clockwise));
}

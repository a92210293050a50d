/*
 * Converts pixel geometry into circles, polygons and edge chains for the physics engine, dividing
 * by Engine::physicsScale. Circles and polygons are first shifted to the frame's centre, while
 * edge chains keep the origin of their points. createPolygon refuses degenerate outlines and then
 * puts the winding right, which has to happen before the points reach setAsArray.
 */
#include "kestrum/io/ShapeReader.h"

#include "kestrum/engine/Engine.h"
#include "kestrum/io/zrb/shape/ZrbPoint.h"
#include "kestrum/zrb/ZrbList.h"
#include "physics/common/RbMath.h"
#include "physics/shapes/RbCircleShape.h"
#include "physics/shapes/RbEdgeShape.h"
#include "physics/shapes/RbPolygonShape.h"

#include <algorithm>

namespace kestrum {

// The circle's centre is x + r, and taking off half the frame width gives x - (W - 2r) / 2. With r
// = 10, x = 5 and W = 50 the centre is at pixel 15, 10 left of the frame's centre at 25: 5 - 30 /
// 2 = -10, before scaling.
std::shared_ptr<physics::RbCircleShape> ShapeReader::createCircle(double r, double x, double y, double W, double H)
{
    auto circle = std::make_shared<physics::RbCircleShape>();
    circle->m_radius = r / Engine::physicsScale;
    circle->m_p =
        physics::RbVec2((x - (W - 2 * r) / 2) / Engine::physicsScale, (y - (H - 2 * r) / 2) / Engine::physicsScale);
    return circle;
}

std::shared_ptr<physics::RbPolygonShape>
ShapeReader::createPolygon(std::string_view type, const std::vector<display::Point>& points, int W, int H)
{
    if (type != "ZrbPolygon" && type != "ZrbPolyRegion") {
        return nullptr;
    }
    // Whole-pixel offsets: a 33-pixel frame shifts by 16, not 16.5. Halved before the sign changes, so that the
    // most negative size a damaged file can give has a negation (the same value for every other size).
    const int offX = -(W / 2);
    const int offY = -(H / 2);
    std::vector<physics::RbVec2> vertices;
    vertices.reserve(points.size());
    for (const display::Point& p : points) {
        vertices.emplace_back((p.x + offX) / Engine::physicsScale, (p.y + offY) / Engine::physicsScale);
    }
    // A body's polygon needs two points at least and no edge without length.
    const size_t n = vertices.size();
    if (n < 2) {
        return nullptr;
    }
    // The modulo brings in the closing edge from the last point to the first, so a list that
    // repeats its first point at the end is refused too.
    for (size_t k = 0; k < n; ++k) {
        if ((vertices[(k + 1) % n] - vertices[k]).lengthSquared() <= physics::RbMath::MIN_VALUE) {
            return nullptr;
        }
    }
    if (!CheckVertexDirection(vertices)) {
        ReverseVertices(vertices);
    }
    auto polygon = std::make_shared<physics::RbPolygonShape>();
    polygon->setAsArray(vertices, static_cast<int>(vertices.size()));
    return polygon;
}

EdgeChain ShapeReader::createEdgeChain(const std::vector<display::Point>& points)
{
    std::vector<physics::RbVec2> vertices;
    for (const display::Point& p : points) {
        vertices.emplace_back(p.x / Engine::physicsScale, p.y / Engine::physicsScale);
    }
    EdgeChain chain;
    chain.width = getWidth(vertices);
    chain.height = getHeight(vertices);
    const size_t n = vertices.size();
    // Each edge also carries the points before and after it, with indices wrapping round the loop.
    // With 4 points, edge 0 runs from 0 to 1 and has neighbours 3 and 2. Adding n before
    // subtracting 1 keeps the unsigned index from dropping below zero.
    for (size_t k = 0; k < n; ++k) {
        auto edge = std::make_shared<physics::RbEdgeShape>(vertices[k], vertices[(k + 1) % n]);
        edge->m_hasVertex0 = true;
        edge->m_hasVertex3 = true;
        edge->m_v0 = vertices[(k + n - 1) % n];
        edge->m_v3 = vertices[(k + 2) % n];
        chain.edges.push_back(std::move(edge));
    }
    return chain;
}

std::vector<display::Point> ShapeReader::readPoints(ZrbRecordList<ZrbPoint>& list)
{
    std::vector<display::Point> points;
    // A negative length is raised to 0 first; cast to size_t it would ask for an enormous reserve.
    points.reserve(static_cast<size_t>(std::max(0, list.length())));
    for (int32_t i = 0; i < list.length(); ++i) {
        points.push_back(readPoint(list.getNextObject()));
    }
    return points;
}

display::Point ShapeReader::readPoint(const ZrbPoint& point)
{
    return {point.getX(), point.getY()};
}

bool ShapeReader::CheckVertexDirection(const std::vector<physics::RbVec2>& vertices)
{
    const size_t count = vertices.size();
    if (count <= 2) {
        return true;
    }
    double w = 0;
    // Takes the cross product of two successive edges and stops at the first that is not zero, so
    // points along a straight line are passed over. A convex outline turns one way throughout, so
    // one turn settles it. For (0,0), (1,0), (1,1) it is 1 * 1 - 0 * 0 = 1, which counts as right.
    for (size_t i = 0; w == 0 && i < count - 2; ++i) {
        const auto& a = vertices[i];
        const auto& b = vertices[i + 1];
        const auto& c = vertices[i + 2];
        w = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
    }
    // If all points lie on one line, w stays 0 and the order is accepted.
    return !(w < 0);
}

bool ShapeReader::EnsureCorrectVertexDirection(std::vector<physics::RbVec2>& vertices)
{
    if (CheckVertexDirection(vertices)) {
        return true;
    }
    ReverseVertices(vertices);
    return false;
}

void ShapeReader::ReverseVertices(std::vector<physics::RbVec2>& vertices)
{
    std::reverse(vertices.begin(), vertices.end());
}

double ShapeReader::getWidth(const std::vector<physics::RbVec2>& vertices)
{
    double lo = 10000000;
    double hi = 0;
    for (const auto& v : vertices) {
        lo = std::min(lo, v.x);
        hi = std::max(hi, v.x);
    }
    return hi - lo;
}

double ShapeReader::getHeight(const std::vector<physics::RbVec2>& vertices)
{
    double lo = 10000000;
    double hi = 0;
    for (const auto& v : vertices) {
        lo = std::min(lo, v.y);
        hi = std::max(hi, v.y);
    }
    return hi - lo;
}

} // namespace kestrum

/*
 * Builds a one-sided segment and answers ray, box, mass and buoyancy queries on it. The
 * constructor derives direction, length, normal and default corner data from the two end points;
 * linking a neighbour later replaces the core vertex and corner data at that end. Ray, box and
 * buoyancy queries use the true end points, while the support queries use the core vertices.
 */
#include "physics/shapes/RbEdgeShape.h"

#include <cmath>

#include "physics/common/RbMath.h"

namespace kestrum::physics {

RbEdgeShape::RbEdgeShape(const RbVec2& start, const RbVec2& end) : m_v1(start), m_v2(end)
{
    m_type = e_edgeShape;
    m_direction = end - start;
    // normalize scales m_direction in place and returns its former length, so it has to run before
    // the normal and core vertices are derived.
    m_length = m_direction.normalize();
    m_normal = {m_direction.y, -m_direction.x};
    const double s = RbSettings::rb_toiSlop;
    // Both core vertices move by the slop against the normal and toward the middle.
    m_coreV1 = start - (m_normal - m_direction) * s;
    m_coreV2 = end - (m_normal + m_direction) * s;
    m_cornerDir1 = m_normal;
    m_cornerDir2 = -m_normal;
}

// Changes this edge only; the neighbour's own link back has to be set by a separate setNextEdge
// call on it.
void RbEdgeShape::setPrevEdge(RbEdgeShape* edge, const RbVec2& core, const RbVec2& cornerDir, bool convex)
{
    m_prevEdge = edge;
    m_coreV1 = core;
    m_cornerDir1 = cornerDir;
    m_cornerConvex1 = convex;
}

void RbEdgeShape::setNextEdge(RbEdgeShape* edge, const RbVec2& core, const RbVec2& cornerDir, bool convex)
{
    m_nextEdge = edge;
    m_coreV2 = core;
    m_cornerDir2 = cornerDir;
    m_cornerConvex2 = convex;
}

RbVec2 RbEdgeShape::getFirstVertex(const RbTransform& xf) const
{
    return RbMath::mulX(xf, m_coreV1);
}

const RbVec2& RbEdgeShape::support(const RbTransform& xf, double dX, double dY)
{
    const RbVec2 v1 = RbMath::mulX(xf, m_coreV1);
    const RbVec2 v2 = RbMath::mulX(xf, m_coreV2);
    if (v1.x * dX + v1.y * dY > v2.x * dX + v2.y * dY) {
        s_supportVec = v1;
    } else {
        s_supportVec = v2;
    }
    return s_supportVec;
}

std::unique_ptr<RbShape> RbEdgeShape::copy() const
{
    auto edge = std::make_unique<RbEdgeShape>(m_v1, m_v2);
    // This class has no set of its own, so the ghost vertices are copied by hand below. Core and
    // corner data stay as the constructor derived them, without a neighbour's changes.
    edge->set(*this);
    edge->m_v0 = m_v0;
    edge->m_v3 = m_v3;
    edge->m_hasVertex0 = m_hasVertex0;
    edge->m_hasVertex3 = m_hasVertex3;
    return edge;
}

bool RbEdgeShape::rayCast(RbRayCastOutput& output, const RbRayCastInput& input, const RbTransform& xf) const
{
    const double rX = input.p2.x - input.p1.x, rY = input.p2.y - input.p1.y;
    const RbVec2 w1 = RbMath::mulX(xf, m_v1);
    const RbVec2 w2 = RbMath::mulX(xf, m_v2);
    const double nX = w2.y - w1.y, nY = -(w2.x - w1.x);
    const double k = 100.0 * RbMath::MIN_VALUE;
    const double denom = -(rX * nX + rY * nY);
    if (!(denom > k))
        return false; // moving along the normal, or parallel
    const double bX = input.p1.x - w1.x, bY = input.p1.y - w1.y;
    const double a = bX * nX + bY * nY;
    if (!(0.0 <= a && a <= input.maxFraction * denom))
        return false;
    // mu / denom is the hit's position along the segment. For (0, 0) to (2, 0) and a ray from
    // (0.5, -1) to (0.5, 1), denom = 4, a = 2 and mu = 1: the hit is halfway along the ray and a
    // quarter along the segment.
    const double mu = bX * rY - bY * rX;
    if (!(-k * denom <= mu && mu <= denom))
        return false;
    output.fraction = a / denom;
    const double nLen = std::sqrt(nX * nX + nY * nY);
    output.normal = {nX / nLen, nY / nLen};
    return true;
}

void RbEdgeShape::computeAABB(RbAABB& aabb, const RbTransform& xf) const
{
    const RbVec2 w1 = RbMath::mulX(xf, m_v1);
    const RbVec2 w2 = RbMath::mulX(xf, m_v2);
    aabb.lowerBound = {w1.x < w2.x ? w1.x : w2.x, w1.y < w2.y ? w1.y : w2.y};
    aabb.upperBound = {w1.x > w2.x ? w1.x : w2.x, w1.y > w2.y ? w1.y : w2.y};
}

void RbEdgeShape::computeMass(RbMassData& massData, double density) const
{
    massData.mass = 0.0;
    massData.center = m_v1;
    massData.I = 0.0;
}

double RbEdgeShape::computeSubmergedArea(const RbVec2& normal, double offset, const RbTransform& xf, RbVec2& c) const
{
    const RbVec2 p0 = normal * offset;
    RbVec2 w1 = RbMath::mulX(xf, m_v1);
    RbVec2 w2 = RbMath::mulX(xf, m_v2);
    const double d1 = RbMath::dot(normal, w1) - offset;
    const double d2 = RbMath::dot(normal, w2) - offset;
    if (d1 > 0.0) {
        if (d2 > 0.0)
            return 0.0;
        // Cuts the dry end back to the surface. With d1 = 1 and d2 = -3 the weights are 0.75 and
        // 0.25, so w1 moves a quarter of the way to w2.
        w1 = w1 * (-d2 / (d1 - d2)) + w2 * (d1 / (d1 - d2));
    } else if (d2 > 0.0) {
        w2 = w1 * (-d2 / (d1 - d2)) + w2 * (d1 / (d1 - d2));
    }
    c = {(p0.x + w1.x + w2.x) / 3.0, (p0.y + w1.y + w2.y) / 3.0};
    return 0.5 * ((w1.x - p0.x) * (w2.y - p0.y) - (w1.y - p0.y) * (w2.x - p0.x));
}

} // namespace kestrum::physics

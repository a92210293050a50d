/*
 * Answers point, ray, box, mass and buoyancy queries for a solid circle. Queries that take a
 * transform first bring the centre m_p to world space and then work on offsets from it, so
 * rotation matters only through where m_p lands. Results go into structures the caller owns; a
 * missed ray leaves its output untouched.
 */
#include "physics/shapes/RbCircleShape.h"

#include <cmath>

#include "physics/common/RbMath.h"

namespace kestrum::physics {

std::unique_ptr<RbShape> RbCircleShape::copy() const
{
    auto circle = std::make_unique<RbCircleShape>();
    circle->set(*this);
    return circle;
}

void RbCircleShape::set(const RbShape& other)
{
    RbShape::set(other);
    if (other.m_type == e_circleShape)
        m_p = static_cast<const RbCircleShape&>(other).m_p;
}

bool RbCircleShape::testPoint(const RbTransform& xf, const RbVec2& p) const
{
    const RbVec2 c = worldCenter(xf);
    const double dx = p.x - c.x, dy = p.y - c.y;
    return m_radius * m_radius >= dx * dx + dy * dy;
}

bool RbCircleShape::rayCast(RbRayCastOutput& output, const RbRayCastInput& input, const RbTransform& xf) const
{
    const RbVec2 c = worldCenter(xf);
    const double sx = input.p1.x - c.x, sy = input.p1.y - c.y;
    const double b = sx * sx + sy * sy - m_radius * m_radius;
    const double dx = input.p2.x - input.p1.x, dy = input.p2.y - input.p1.y;
    const double k = sx * dx + sy * dy;
    const double rr = dx * dx + dy * dy;
    // A negative sigma means the whole line misses the circle. With radius 1 at the origin and a
    // ray from (-3, 0) to (1, 0), b = 8, k = -12 and rr = 16 give sigma = 16, so a = 8 and the
    // fraction is 0.5.
    const double sigma = k * k - rr * b;
    if (sigma < 0.0 || rr < RbMath::MIN_VALUE)
        return false;
    double a = -(k + std::sqrt(sigma));
    // Written as a negated "in range" test so a NaN parameter is a miss too.
    if (!(a >= 0.0) || a > input.maxFraction * rr)
        return false;
    a /= rr;
    output.fraction = a;
    output.normal = {sx + a * dx, sy + a * dy};
    output.normal.normalize();
    return true;
}

void RbCircleShape::computeAABB(RbAABB& aabb, const RbTransform& xf) const
{
    const RbVec2 c = worldCenter(xf);
    aabb.lowerBound = {c.x - m_radius, c.y - m_radius};
    aabb.upperBound = {c.x + m_radius, c.y + m_radius};
}

void RbCircleShape::computeMass(RbMassData& massData, double density) const
{
    massData.mass = ((RbSettings::rb_pi * density) * m_radius) * m_radius;
    massData.center = m_p;
    // The m_p term moves the inertia from the circle's centre to the local origin (parallel axis
    // theorem).
    massData.I = ((m_p.x * m_p.x + m_p.y * m_p.y) + (m_radius * 0.5) * m_radius) * massData.mass;
}

double RbCircleShape::computeSubmergedArea(const RbVec2& normal, double offset, const RbTransform& xf, RbVec2& c) const
{
    const RbVec2 p = RbMath::mulX(xf, m_p);
    // l is the depth of the centre below the surface, negative above it. At l = 0 the last formula
    // gives half the disc, and com is negative, which moves c against the normal.
    const double l = -(RbMath::dot(normal, p) - offset);
    const double r = m_radius;
    if (RbMath::MIN_VALUE - r > l)
        return 0.0; // dry
    constexpr double pi = 3.141592653589793;
    if (l > r) {
        c = p;
        return (pi * r) * r;
    }
    const double r2 = r * r, l2 = l * l;
    const double area = r2 * (std::asin(l / r) + pi * 0.5) + l * std::sqrt(r2 - l2);
    const double com = std::pow(r2 - l2, 1.5) * -0.6666666666666666 / area;
    c.x = normal.x * com + p.x;
    c.y = normal.y * com + p.y;
    return area;
}

} // namespace kestrum::physics

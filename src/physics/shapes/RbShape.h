// Base of the collision shapes. A shape is owned by whoever made it (a fixture owns its own copy);
// the geometry is in the body's local frame.
#pragma once

#include <memory>

#include "physics/collision/RbAABB.h"
#include "physics/collision/RbRayCastInput.h"
#include "physics/collision/RbRayCastOutput.h"
#include "physics/common/RbSettings.h"
#include "physics/common/RbTransform.h"
#include "physics/shapes/RbMassData.h"

namespace kestrum::physics {

class RbShape {
public:
    static constexpr int e_unknownShape = -1;
    static constexpr int e_circleShape = 0;
    static constexpr int e_polygonShape = 1;
    static constexpr int e_edgeShape = 2;
    static constexpr int e_shapeTypeCount = 3;
    static constexpr int e_hitCollide = 1;
    static constexpr int e_missCollide = 0;
    static constexpr int e_startsInsideCollide = -1;

    RbShape() = default;
    RbShape(const RbShape&) = default;
    RbShape& operator=(const RbShape&) = default;
    virtual ~RbShape() = default;

    /// A new shape of the same class with the same geometry (null for the bare base).
    [[nodiscard]] virtual std::unique_ptr<RbShape> copy() const { return nullptr; }
    /// Copies other's geometry where other is of this class; the base copies the radius only.
    virtual void set(const RbShape& other) { m_radius = other.m_radius; }
    /// The type code: 0 circle, 1 polygon, 2 edge, -1 the bare base.
    [[nodiscard]] int getType() const { return m_type; }
    /// True when the world point p lies inside the shape placed by xf.
    [[nodiscard]] virtual bool testPoint(const RbTransform& xf, const RbVec2& p) const { return false; }
    /// Casts input's ray at the shape placed by xf; on a hit fills output (fraction and unit
    /// world normal) and returns true, otherwise leaves output untouched.
    virtual bool rayCast(RbRayCastOutput& output, const RbRayCastInput& input, const RbTransform& xf) const
    {
        return false;
    }
    /// Writes the shape's world box under xf into aabb.
    virtual void computeAABB(RbAABB& aabb, const RbTransform& xf) const {}
    /// Writes the box around the shape's world boxes under xf1 and under xf2 (the two ends of a
    /// sweep) into aabb, as combining the two boxes of computeAABB does.
    virtual void computeSweptAABB(RbAABB& aabb, const RbTransform& xf1, const RbTransform& xf2) const
    {
        RbAABB aabb1;
        RbAABB aabb2;
        computeAABB(aabb1, xf1);
        computeAABB(aabb2, xf2);
        aabb.combine(aabb1, aabb2);
    }
    /// Writes mass, centre and inertia for density (mass per unit area) into massData.
    virtual void computeMass(RbMassData& massData, double density) const {}
    /// Area of the part below the plane dot(normal, q) = offset, with its centroid written into c
    /// (c untouched when nothing is submerged).
    virtual double computeSubmergedArea(const RbVec2& normal, double offset, const RbTransform& xf, RbVec2& c) const
    {
        return 0.0;
    }

    /// True when the shape's box, and its mass, centre and inertia at unit density, are finite
    /// numbers. A shape that is not would spread NaN to every body its body touches.
    [[nodiscard]] bool isFinite() const;

    /// True when the two placed shapes, radii included, touch or overlap. Not re-entrant.
    static bool testOverlap(const RbShape& shape1, const RbTransform& transform1, const RbShape& shape2,
                            const RbTransform& transform2);

    int m_type = e_unknownShape;
    /// A circle's radius; the skin of polygons and edges.
    double m_radius = RbSettings::rb_linearSlop;
};

} // namespace kestrum::physics

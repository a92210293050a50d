// Solid circle: a centre in the body's frame and a radius. Owned by its creator (a fixture owns
// its own copy).
#pragma once

#include "physics/shapes/RbShape.h"

namespace kestrum::physics {

class RbCircleShape : public RbShape {
public:
    /// A circle of the given radius (physics units) centred at the local origin.
    explicit RbCircleShape(double radius = 0.0)
    {
        m_type = e_circleShape;
        m_radius = radius;
    }

    [[nodiscard]] std::unique_ptr<RbShape> copy() const override;
    /// Copies the radius, and the centre when other is a circle.
    void set(const RbShape& other) override;
    /// True when p is inside the circle or on its boundary.
    [[nodiscard]] bool testPoint(const RbTransform& xf, const RbVec2& p) const override;
    /// A segment starting inside the circle reports no hit.
    bool rayCast(RbRayCastOutput& output, const RbRayCastInput& input, const RbTransform& xf) const override;
    void computeAABB(RbAABB& aabb, const RbTransform& xf) const override;
    void computeMass(RbMassData& massData, double density) const override;
    double computeSubmergedArea(const RbVec2& normal, double offset, const RbTransform& xf, RbVec2& c) const override;

    /// The live centre (changing it moves the circle).
    RbVec2& getLocalPosition() { return m_p; }
    void setLocalPosition(const RbVec2& position) { m_p = position; }
    [[nodiscard]] double getRadius() const { return m_radius; }
    void setRadius(double radius) { m_radius = radius; }

    /// World centre under xf, summed left to right as the collision code expects.
    [[nodiscard]] RbVec2 worldCenter(const RbTransform& xf) const
    {
        return {xf.R.col1.x * m_p.x + xf.R.col2.x * m_p.y + xf.position.x,
                xf.R.col1.y * m_p.x + xf.R.col2.y * m_p.y + xf.position.y};
    }

    RbVec2 m_p; ///< centre in the shape's local frame
};

} // namespace kestrum::physics

// World-space view of a manifold: the normal from A to B and the contact points. A plain scratch
// value that callers refill with initialize.
#pragma once

#include "physics/collision/RbManifold.h"
#include "physics/common/RbTransform.h"

namespace kestrum::physics {

struct RbWorldManifold {
    RbVec2 m_normal; ///< world unit normal, from shape A to shape B
    RbVec2 m_points[RbSettings::rb_maxManifoldPoints];
    int m_pointCount = 0; ///< how many of m_points hold a point

    void reset()
    {
        m_normal.setZero();
        m_pointCount = 0;
        for (auto& p : m_points)
            p.setZero();
    }
    /// Computes the world normal and points of manifold for the two placed shapes and their
    /// radii; a manifold without points leaves this record as it was.
    void initialize(const RbManifold& manifold, const RbTransform& xfA, double radiusA, const RbTransform& xfB,
                    double radiusB);
    /// The contact point: the midpoint of two points, the point itself when there is one, (0, 0)
    /// when there is none.
    [[nodiscard]] RbVec2 getPoint() const
    {
        if (m_pointCount < 2)
            return m_pointCount == 1 ? m_points[0] : RbVec2{};
        return {(m_points[0].x + m_points[1].x) * 0.5, (m_points[0].y + m_points[1].y) * 0.5};
    }
};

} // namespace kestrum::physics

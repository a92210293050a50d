// How two touching shapes meet, in the shapes' local frames: up to two points and a normal.
// A plain value; a contact keeps two and swaps them each update.
#pragma once

#include "physics/collision/RbManifoldPoint.h"
#include "physics/common/RbSettings.h"

namespace kestrum::physics {

struct RbManifold {
    static constexpr int e_circles = 1;
    static constexpr int e_faceA = 2;
    static constexpr int e_faceB = 4;

    RbManifoldPoint m_points[RbSettings::rb_maxManifoldPoints];
    RbVec2 m_localPlaneNormal; ///< face normal, local to the reference shape (unused for circles)
    RbVec2 m_localPoint;       ///< circles: centre of A; faces: a point on the reference face
    int m_type = 0;            ///< e_circles, e_faceA or e_faceB (0 when reset)
    int m_pointCount = 0;      ///< valid entries of m_points

    /// Everything back to zero.
    void reset()
    {
        for (auto& p : m_points)
            p.reset();
        m_localPlaneNormal.setZero();
        m_localPoint.setZero();
        m_type = 0;
        m_pointCount = 0;
    }
    /// Copies m, both point records whatever the count.
    void set(const RbManifold& m)
    {
        m_pointCount = m.m_pointCount;
        for (int i = 0; i < RbSettings::rb_maxManifoldPoints; ++i)
            m_points[i].set(m.m_points[i]);
        m_localPlaneNormal = m.m_localPlaneNormal;
        m_localPoint = m.m_localPoint;
        m_type = m.m_type;
    }
    [[nodiscard]] RbManifold copy() const
    {
        RbManifold m;
        m.set(*this);
        return m;
    }
};

} // namespace kestrum::physics

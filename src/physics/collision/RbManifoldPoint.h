// One contact point of a manifold with its accumulated impulses. A plain value.
#pragma once

#include "physics/collision/RbContactID.h"
#include "physics/common/RbVec2.h"

namespace kestrum::physics {

struct RbManifoldPoint {
    RbVec2 m_localPoint;           ///< the point, in the frame the manifold type names
    double m_normalImpulse = 0.0;  ///< accumulated normal impulse (warm starting)
    double m_tangentImpulse = 0.0; ///< accumulated friction impulse
    RbContactID m_id;              ///< features that made the point

    /// Zero point, zero impulses, key 0.
    void reset()
    {
        m_localPoint.setZero();
        m_normalImpulse = 0.0;
        m_tangentImpulse = 0.0;
        m_id.setKey(0);
    }
    /// Copies the point, both impulses and the id's key.
    void set(const RbManifoldPoint& m)
    {
        m_localPoint = m.m_localPoint;
        m_normalImpulse = m.m_normalImpulse;
        m_tangentImpulse = m.m_tangentImpulse;
        m_id.set(m.m_id);
    }
};

} // namespace kestrum::physics

/*
 * Turns a contact constraint's body-local data into a world normal, points and separations for two
 * given poses. The manifold type decides which body carries the reference plane, and so which
 * transform applies to which local point. The combined radius is already subtracted, so a negative
 * separation means overlap.
 */
#include "physics/contacts/RbPositionSolverManifold.h"

#include <cmath>

#include "physics/collision/RbManifold.h"
#include "physics/common/RbMath.h"
#include "physics/contacts/RbContactConstraint.h"
#include "physics/dynamics/RbBody.h"

namespace kestrum::physics {

void RbPositionSolverManifold::initialize(const RbContactConstraint& cc)
{
    initialize(cc, cc.bodyA->m_xf, cc.bodyB->m_xf);
}

void RbPositionSolverManifold::initialize(const RbContactConstraint& cc, const RbTransform& xfA, const RbTransform& xfB)
{
    RbSettings::rbAssert(cc.pointCount > 0);
    switch (cc.type) {
    case RbManifold::e_circles: {
        const RbVec2 pA = xfA.multiply(cc.localPoint);
        const RbVec2 pB = xfB.multiply(cc.points[0].localPoint);
        const RbVec2 d = pB - pA;
        const double d2 = RbMath::dot(d, d);
        // Coincident centres have no direction, so a fixed unit normal stands in and the
        // separation is -radius. Centres (0,0) and (3,4) with radius 6 give the normal (0.6,0.8)
        // and separation -1.
        if (d2 > 0.0) {
            m_normal = (1.0 / std::sqrt(d2)) * d;
        } else {
            m_normal = {1.0, 0.0};
        }
        m_points[0] = 0.5 * (pA + pB);
        m_separations[0] = RbMath::dot(d, m_normal) - cc.radius;
        break;
    }
    case RbManifold::e_faceA: {
        m_normal = xfA.R.multiplyV(cc.localPlaneNormal);
        const RbVec2 planePoint = xfA.multiply(cc.localPoint);
        for (int i = 0; i < cc.pointCount; ++i) {
            const RbVec2 clipPoint = xfB.multiply(cc.points[i].localPoint);
            m_separations[i] = RbMath::dot(clipPoint - planePoint, m_normal) - cc.radius;
            m_points[i] = clipPoint;
        }
        break;
    }
    case RbManifold::e_faceB: {
        m_normal = xfB.R.multiplyV(cc.localPlaneNormal);
        const RbVec2 planePoint = xfB.multiply(cc.localPoint);
        for (int i = 0; i < cc.pointCount; ++i) {
            const RbVec2 clipPoint = xfA.multiply(cc.points[i].localPoint);
            m_separations[i] = RbMath::dot(clipPoint - planePoint, m_normal) - cc.radius;
            m_points[i] = clipPoint;
        }
        // Flipped only after the loop: the separations need B's outward face normal, the result
        // one from A to B.
        m_normal = -m_normal;
        break;
    }
    default:
        break;
    }
}

} // namespace kestrum::physics

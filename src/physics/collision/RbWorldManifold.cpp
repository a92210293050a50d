/*
 * Turns a manifold's local-frame data into a world normal and contact points, each midway between
 * the two shapes' surfaces once their radii are added. Face cases take the plane from the
 * reference shape and the clip points from the other one.
 */
#include "physics/collision/RbWorldManifold.h"

#include <cmath>

#include "physics/common/RbMath.h"

namespace kestrum::physics {

void RbWorldManifold::initialize(const RbManifold& manifold, const RbTransform& xfA, double radiusA,
                                 const RbTransform& xfB, double radiusB)
{
    if (manifold.m_pointCount == 0)
        return;
    reset();
    m_pointCount = manifold.m_pointCount;
    switch (manifold.m_type) {
    case RbManifold::e_circles: {
        const RbVec2 pointA = RbMath::mulX(xfA, manifold.m_localPoint);
        const RbVec2 pointB = RbMath::mulX(xfB, manifold.m_points[0].m_localPoint);
        RbVec2 normal{1.0, 0.0}; // coincident centres
        const RbVec2 d = pointB - pointA;
        if (d.x * d.x + d.y * d.y > 0.0) {
            const double len = std::sqrt(d.x * d.x + d.y * d.y);
            normal = {d.x / len, d.y / len};
        }
        m_normal = normal;
        // Radii 1 and centres at x = 0 and 1.5 put the surface points at 1 and 0.5, so the contact
        // is at 0.75.
        const RbVec2 cA = pointA + normal * radiusA;
        const RbVec2 cB = pointB - normal * radiusB;
        m_points[0] = {(cA.x + cB.x) * 0.5, (cA.y + cB.y) * 0.5};
        break;
    }
    case RbManifold::e_faceA: {
        const RbVec2 normal = RbMath::mulMV(xfA.R, manifold.m_localPlaneNormal);
        const RbVec2 planePoint = RbMath::mulX(xfA, manifold.m_localPoint);
        m_normal = normal;
        for (int i = 0; i < manifold.m_pointCount; ++i) {
            const RbVec2 clip = RbMath::mulX(xfB, manifold.m_points[i].m_localPoint);
            // Moves the clip point along the normal to the midpoint of both surfaces: with radii
            // 0.01 and the clip 0.01 above the plane, s = -0.005 and the point ends at height
            // 0.005.
            const double s = (radiusA - RbMath::dot(clip - planePoint, normal) - radiusB) / 2.0;
            m_points[i] = clip + normal * s;
        }
        break;
    }
    case RbManifold::e_faceB: {
        const RbVec2 normal = RbMath::mulMV(xfB.R, manifold.m_localPlaneNormal);
        const RbVec2 planePoint = RbMath::mulX(xfB, manifold.m_localPoint);
        // Only the stored normal is flipped; the loop below still measures along B's outward
        // normal.
        m_normal = -normal; // still from A to B
        for (int i = 0; i < manifold.m_pointCount; ++i) {
            const RbVec2 clip = RbMath::mulX(xfA, manifold.m_points[i].m_localPoint);
            const double s = (radiusB - RbMath::dot(clip - planePoint, normal) - radiusA) / 2.0;
            m_points[i] = clip + normal * s;
        }
        break;
    }
    default:
        break;
    }
}

} // namespace kestrum::physics

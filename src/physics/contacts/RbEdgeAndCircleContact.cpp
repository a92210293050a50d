/*
 * Builds the one-point manifold of a circle against an edge, working in the edge body's frame. The
 * circle's centre is sorted by its projection on the edge: beyond an end it gives a
 * circle-to-circle manifold at that end, over the face a plane one. evaluate feeds in the shapes
 * and the bodies' transforms, and an early return means no contact because the point count is
 * zeroed first.
 */
#include "physics/contacts/RbEdgeAndCircleContact.h"

#include "physics/common/RbMath.h"
#include "physics/dynamics/RbBody.h"
#include "physics/dynamics/RbFixture.h"
#include "physics/shapes/RbCircleShape.h"
#include "physics/shapes/RbEdgeShape.h"

namespace kestrum::physics {

void RbEdgeAndCircleContact::evaluate()
{
    rbCollideEdgeAndCircle(*m_manifold, static_cast<const RbEdgeShape&>(*m_fixtureA->m_shape), m_fixtureA->m_body->m_xf,
                           static_cast<const RbCircleShape&>(*m_fixtureB->m_shape), m_fixtureB->m_body->m_xf);
}

void RbEdgeAndCircleContact::rbCollideEdgeAndCircle(RbManifold& manifold, const RbEdgeShape& edgeA,
                                                    const RbTransform& xfA, const RbCircleShape& circleB,
                                                    const RbTransform& xfB)
{
    manifold.m_pointCount = 0;
    const RbVec2 Q = RbMath::mulXT(xfA, xfB.multiply(circleB.m_p));

    m_v0 = edgeA.m_v0;
    m_v1 = edgeA.m_v1;
    m_v2 = edgeA.m_v2;
    m_v3 = edgeA.m_v3;
    const RbVec2 A = m_v1, B = m_v2;
    const RbVec2 e = B - A;
    // u and v are unnormalised weights of A and B that add up to dot(e, e). With A = (0,0), B =
    // (4,0) and Q = (1,0.5), u is 12 and v is 4, so the face branch gets P = (12A + 4B) / 16 =
    // (1,0).
    const double u = RbMath::dot(e, B - Q);
    const double v = RbMath::dot(e, Q - A);
    const double radius = edgeA.m_radius + circleB.m_radius;

    auto writeVertex = [&](const RbVec2& P, int indexA) {
        manifold.m_pointCount = 1;
        manifold.m_type = RbManifold::e_circles;
        manifold.m_localPlaneNormal.setZero();
        manifold.m_localPoint = P;
        RbManifoldPoint& mp = manifold.m_points[0];
        mp.m_id.setKey(0);
        mp.m_id.indexA = indexA;
        mp.m_id.indexB = 0;
        mp.m_id.typeA = RbContactID::VERTEX;
        mp.m_id.typeB = RbContactID::VERTEX;
        mp.m_localPoint = circleB.m_p;
    };

    if (v <= 0.0) { // region A
        const RbVec2 d = Q - A;
        if (RbMath::dot(d, d) > radius * radius)
            return;
        // Q lying back over the previous edge would otherwise get a second contact at the joint.
        // With m_v0 = (-4,0), A = (0,0) and Q = (-1,0.5) the product is 4, so nothing is reported.
        if (edgeA.m_hasVertex0) {
            const RbVec2 e1 = A - m_v0;
            if (RbMath::dot(e1, A - Q) > 0.0)
                return;
        }
        writeVertex(A, 0);
        return;
    }
    if (u <= 0.0) { // region B
        const RbVec2 d = Q - B;
        if (RbMath::dot(d, d) > radius * radius)
            return;
        if (edgeA.m_hasVertex3) {
            const RbVec2 e2 = m_v3 - B;
            if (RbMath::dot(e2, Q - B) > 0.0)
                return;
        }
        writeVertex(B, 1);
        return;
    }

    // Region AB: the face.
    const double den = RbMath::dot(e, e);
    // den equals u + v, both positive by now; a zero-length edge has v = 0 and was handled at A.
    RbSettings::rbAssert(den > 0.0);
    const RbVec2 P = (1.0 / den) * (u * A + v * B);
    const RbVec2 d = Q - P;
    if (RbMath::dot(d, d) > radius * radius)
        return;
    // The edge is two-sided, so the normal is turned towards the circle's centre.
    RbVec2 n{-e.y, e.x};
    if (RbMath::dot(n, Q - A) < 0.0)
        n = -n;
    n.normalize();

    manifold.m_pointCount = 1;
    manifold.m_type = RbManifold::e_faceA;
    manifold.m_localPlaneNormal = n;
    manifold.m_localPoint = A;
    RbManifoldPoint& mp = manifold.m_points[0];
    mp.m_id.setKey(0);
    mp.m_id.indexA = 0;
    mp.m_id.indexB = 0;
    mp.m_id.typeA = RbContactID::FACE;
    mp.m_id.typeB = RbContactID::VERTEX;
    mp.m_localPoint = circleB.m_p;
}

} // namespace kestrum::physics

/*
 * Measures the gap between two proxies along one axis that stays fixed while the transforms
 * change. initialize picks the axis from the features in the simplex cache and records a type that
 * tells which frame it is in. evaluate switches on that type and looks up support vertices afresh
 * on each call. It must follow initialize, since the starting type 0 ends in its assertion.
 */
#include "physics/collision/RbSeparationFunction.h"

#include "physics/common/RbMath.h"
#include "physics/common/RbSettings.h"

namespace kestrum::physics {

void RbSeparationFunction::initialize(const RbSimplexCache& cache, const RbDistanceProxy& proxyA,
                                      const RbTransform& transformA, const RbDistanceProxy& proxyB,
                                      const RbTransform& transformB)
{
    m_proxyA = &proxyA;
    m_proxyB = &proxyB;
    const int count = cache.count;
    RbSettings::rbAssert(0 < count && count < 3);

    // A single pair is vertex against vertex: no face carries the axis, so it is kept in world
    // space.
    if (count == 1) {
        m_type = e_points;
        const RbVec2 pointA = RbMath::mulX(transformA, proxyA.getVertex(cache.indexA[0]));
        const RbVec2 pointB = RbMath::mulX(transformB, proxyB.getVertex(cache.indexB[0]));
        m_axis = pointB - pointA;
        m_axis.normalize();
    } else if (cache.indexB[0] == cache.indexB[1]) {
        // Two vertices on A, one on B.
        m_type = e_faceA;
        const RbVec2& localPointA1 = proxyA.getVertex(cache.indexA[0]);
        const RbVec2& localPointA2 = proxyA.getVertex(cache.indexA[1]);
        const RbVec2& localPointB = proxyB.getVertex(cache.indexB[0]);
        m_localPoint = (localPointA1 + localPointA2) * 0.5;
        const RbVec2 e = localPointA2 - localPointA1;
        // A quarter turn of the edge gives its normal: (2, 0) becomes (0, -2), then (0, -1) once
        // normalized.
        m_axis = {e.y, -e.x};
        m_axis.normalize();
        const RbVec2 normal = RbMath::mulMV(transformA.R, m_axis);
        const RbVec2 pointA = RbMath::mulX(transformA, m_localPoint);
        const RbVec2 pointB = RbMath::mulX(transformB, localPointB);
        // The turn's side depends on vertex order, so a normal pointing away from B is flipped;
        // with B above that edge, (0, -1) becomes (0, 1).
        if (RbMath::dot(pointB - pointA, normal) < 0.0)
            m_axis.negativeSelf();
    } else {
        // Two vertices on B and one on A (or two on each: parallel faces).
        m_type = e_faceB;
        // With two vertices on each shape, A's first one alone decides the sign of the normal.
        const RbVec2& localPointA = proxyA.getVertex(cache.indexA[0]);
        const RbVec2& localPointB1 = proxyB.getVertex(cache.indexB[0]);
        const RbVec2& localPointB2 = proxyB.getVertex(cache.indexB[1]);
        m_localPoint = (localPointB1 + localPointB2) * 0.5;
        const RbVec2 e = localPointB2 - localPointB1;
        m_axis = {e.y, -e.x};
        m_axis.normalize();
        const RbVec2 normal = RbMath::mulMV(transformB.R, m_axis);
        const RbVec2 pointB = RbMath::mulX(transformB, m_localPoint);
        const RbVec2 pointA = RbMath::mulX(transformA, localPointA);
        if (RbMath::dot(pointA - pointB, normal) < 0.0)
            m_axis.negativeSelf();
    }
}

double RbSeparationFunction::evaluate(const RbTransform& transformA, const RbTransform& transformB) const
{
    switch (m_type) {
    case e_points: {
        // Support vertices are looked up in each shape's own frame, so the world axis is rotated
        // back, and negated for B to find the vertex facing A.
        const RbVec2 axisA = RbMath::mulTMV(transformA.R, m_axis);
        const RbVec2 axisB = RbMath::mulTMV(transformB.R, -m_axis);
        const RbVec2 pointA = RbMath::mulX(transformA, m_proxyA->getSupportVertex(axisA));
        const RbVec2 pointB = RbMath::mulX(transformB, m_proxyB->getSupportVertex(axisB));
        return RbMath::dot(pointB - pointA, m_axis);
    }
    case e_faceA: {
        const RbVec2 normal = RbMath::mulMV(transformA.R, m_axis);
        const RbVec2 pointA = RbMath::mulX(transformA, m_localPoint);
        // Only B is searched, as A's side stays at the face midpoint; a negative result means B's
        // vertex has passed the face.
        const RbVec2 axisB = RbMath::mulTMV(transformB.R, -normal);
        const RbVec2 pointB = RbMath::mulX(transformB, m_proxyB->getSupportVertex(axisB));
        return RbMath::dot(pointB - pointA, normal);
    }
    case e_faceB: {
        const RbVec2 normal = RbMath::mulMV(transformB.R, m_axis);
        const RbVec2 pointB = RbMath::mulX(transformB, m_localPoint);
        const RbVec2 axisA = RbMath::mulTMV(transformA.R, -normal);
        const RbVec2 pointA = RbMath::mulX(transformA, m_proxyA->getSupportVertex(axisA));
        // Measured from B's face towards A, so positive still means apart.
        return RbMath::dot(pointA - pointB, normal);
    }
    default:
        RbSettings::rbAssert(false);
        return 0.0;
    }
}

} // namespace kestrum::physics

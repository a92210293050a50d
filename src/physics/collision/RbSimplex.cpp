/*
 * Holds one to three points of the form B minus A and finds the part of their simplex nearest the
 * origin, which gives the closest points of the two shapes. readCache fills the starting vertices,
 * and solve2 or solve3, chosen by the caller to match m_count, drops vertices that do not
 * contribute and sets the weights. The getters read those weights, so with two or three vertices
 * they need a solve first. writeCache stores the indices and size for a later readCache.
 */
#include "physics/collision/RbSimplex.h"

#include "physics/common/RbMath.h"
#include "physics/common/RbSettings.h"

namespace kestrum::physics {

void RbSimplex::readCache(const RbSimplexCache& cache, const RbDistanceProxy& proxyA, const RbTransform& transformA,
                          const RbDistanceProxy& proxyB, const RbTransform& transformB)
{
    // The count is checked even when the cache is not in use.
    RbSettings::rbAssert(0 <= cache.count && cache.count <= 3);
    // A cache that is not in use names no vertices of this call, so it counts as empty rather
    // than leaving the vertices of an earlier call in the simplex.
    m_count = cache.useCache ? cache.count : 0;
    if (cache.useCache) {
        for (int i = 0; i < m_count; ++i) {
            RbSimplexVertex& v = m_vertices[i];
            v.indexA = cache.indexA[i];
            v.indexB = cache.indexB[i];
            // The cache holds only indices, so positions are rebuilt for the current transforms;
            // the indices must be valid for these proxies.
            v.wA = RbMath::mulX(transformA, proxyA.getVertex(v.indexA));
            v.wB = RbMath::mulX(transformB, proxyB.getVertex(v.indexB));
            v.w = v.wB - v.wA;
            v.a = 0.0;
        }
        // Drop a cached simplex that has grown, shrunk or flipped too much to be a good start.
        if (m_count > 1) {
            const double metric1 = cache.metric;
            const double metric2 = getMetric();
            // A cached length of 2 is kept for current lengths from 1 to 4. A triangle with
            // negative area is dropped even if unchanged: for -4 and -4, -2 > -4 holds.
            if (metric1 * 0.5 > metric2 || metric2 > metric1 * 2.0 || metric2 < RbMath::MIN_VALUE)
                m_count = 0;
        }
    }
    // Covers an empty, unused or dropped cache, so the simplex leaves here with at least one
    // vertex.
    if (m_count == 0) {
        RbSimplexVertex& v = m_vertices[0];
        v.indexA = 0;
        v.indexB = 0;
        v.wA = RbMath::mulX(transformA, proxyA.getVertex(0));
        v.wB = RbMath::mulX(transformB, proxyB.getVertex(0));
        v.w = v.wB - v.wA;
        m_count = 1;
    }
}

void RbSimplex::writeCache(RbSimplexCache& cache) const
{
    if (!cache.useCache)
        return;
    cache.metric = getMetric();
    cache.count = m_count;
    for (int i = 0; i < m_count; ++i) {
        cache.indexA[i] = m_vertices[i].indexA;
        cache.indexB[i] = m_vertices[i].indexB;
    }
}

RbVec2 RbSimplex::getSearchDirection() const
{
    switch (m_count) {
    case 1:
        return -m_vertices[0].w;
    case 2: {
        const RbVec2 e12 = m_vertices[1].w - m_vertices[0].w;
        // For w values (-1, 1) and (1, 1), e12 is (2, 0) and sgn is -2, so the direction is (0,
        // -2), down to the origin.
        const double sgn = RbMath::crossVV(e12, -m_vertices[0].w);
        // The perpendicular of the edge on the origin's side.
        return sgn > 0.0 ? RbMath::crossFV(1.0, e12) : RbMath::crossVF(e12, 1.0);
    }
    default:
        RbSettings::rbAssert(false);
        return {};
    }
}

RbVec2 RbSimplex::getClosestPoint() const
{
    switch (m_count) {
    case 1:
        return m_vertices[0].w;
    case 2:
        return m_vertices[0].w * m_vertices[0].a + m_vertices[1].w * m_vertices[1].a;
    default:
        RbSettings::rbAssert(false);
        return {};
    }
}

void RbSimplex::getWitnessPoints(RbVec2& pA, RbVec2& pB) const
{
    const RbSimplexVertex& v1 = m_vertices[0];
    const RbSimplexVertex& v2 = m_vertices[1];
    const RbSimplexVertex& v3 = m_vertices[2];
    switch (m_count) {
    case 1:
        pA = v1.wA;
        pB = v1.wB;
        break;
    case 2:
        pA = v1.wA * v1.a + v2.wA * v2.a;
        pB = v1.wB * v1.a + v2.wB * v2.a;
        break;
    case 3:
        pA = v1.wA * v1.a + v2.wA * v2.a + v3.wA * v3.a;
        // Three vertices mean the origin is enclosed and the shapes overlap, so both witnesses are
        // the same point.
        pB = pA;
        break;
    default:
        RbSettings::rbAssert(false);
    }
}

double RbSimplex::getMetric() const
{
    switch (m_count) {
    case 1:
        return 0.0;
    case 2:
        return (m_vertices[0].w - m_vertices[1].w).length();
    case 3:
        // This is twice the triangle's signed area; readCache compares it only with values
        // computed the same way.
        return RbMath::crossVV(m_vertices[1].w - m_vertices[0].w, m_vertices[2].w - m_vertices[0].w);
    default:
        RbSettings::rbAssert(false);
        return 0.0;
    }
}

void RbSimplex::solve2()
{
    const RbVec2 w1 = m_vertices[0].w;
    const RbVec2 w2 = m_vertices[1].w;
    const RbVec2 e12 = w2 - w1;
    const double d12_2 = -RbMath::dot(w1, e12);
    // The origin projects before the first vertex; two equal vertices also end here, so the
    // division below never sees a zero sum from them.
    if (d12_2 <= 0.0) {
        m_vertices[0].a = 1.0;
        m_count = 1;
        return;
    }
    const double d12_1 = RbMath::dot(w2, e12);
    if (d12_1 <= 0.0) {
        m_vertices[1].a = 1.0;
        m_count = 1;
        // The weight is set before the copy because set carries it along into slot 0.
        m_vertices[0].set(m_vertices[1]);
        return;
    }
    // Each weight comes from the distance to the other end: (-1, 1) and (3, 1) give d12_1 = 12 and
    // d12_2 = 4, so weights 0.75 and 0.25 and closest point (0, 1).
    const double inv = 1.0 / (d12_1 + d12_2);
    m_vertices[0].a = d12_1 * inv;
    m_vertices[1].a = d12_2 * inv;
    m_count = 2;
}

void RbSimplex::solve3()
{
    const RbVec2 w1 = m_vertices[0].w;
    const RbVec2 w2 = m_vertices[1].w;
    const RbVec2 w3 = m_vertices[2].w;
    const RbVec2 e12 = w2 - w1;
    const double d12_1 = RbMath::dot(w2, e12);
    const double d12_2 = -RbMath::dot(w1, e12);
    const RbVec2 e13 = w3 - w1;
    const double d13_1 = RbMath::dot(w3, e13);
    const double d13_2 = -RbMath::dot(w1, e13);
    const RbVec2 e23 = w3 - w2;
    const double d23_1 = RbMath::dot(w3, e23);
    const double d23_2 = -RbMath::dot(w2, e23);
    const double n123 = RbMath::crossVV(e12, e13);
    // Multiplying by n123 makes the signs independent of winding: a value of zero or less puts the
    // origin on or beyond the edge opposite that vertex.
    const double d123_1 = n123 * RbMath::crossVV(w2, w3);
    const double d123_2 = n123 * RbMath::crossVV(w3, w1);
    const double d123_3 = n123 * RbMath::crossVV(w1, w2);

    if (d12_2 <= 0.0 && d13_2 <= 0.0) {
        m_vertices[0].a = 1.0;
        m_count = 1;
        return;
    }
    if (d12_1 > 0.0 && d12_2 > 0.0 && d123_3 <= 0.0) {
        const double inv = 1.0 / (d12_1 + d12_2);
        m_vertices[0].a = d12_1 * inv;
        m_vertices[1].a = d12_2 * inv;
        m_count = 2;
        return;
    }
    if (d13_1 > 0.0 && d13_2 > 0.0 && d123_2 <= 0.0) {
        const double inv = 1.0 / (d13_1 + d13_2);
        m_vertices[0].a = d13_1 * inv;
        m_vertices[2].a = d13_2 * inv;
        m_count = 2;
        // The survivors must fill the first m_count slots, so the third vertex moves into the
        // dropped one's place.
        m_vertices[1].set(m_vertices[2]);
        return;
    }
    if (d12_1 <= 0.0 && d23_2 <= 0.0) {
        m_vertices[1].a = 1.0;
        m_count = 1;
        m_vertices[0].set(m_vertices[1]);
        return;
    }
    if (d13_1 <= 0.0 && d23_1 <= 0.0) {
        m_vertices[2].a = 1.0;
        m_count = 1;
        m_vertices[0].set(m_vertices[2]);
        return;
    }
    if (d23_1 > 0.0 && d23_2 > 0.0 && d123_1 <= 0.0) {
        const double inv = 1.0 / (d23_1 + d23_2);
        m_vertices[1].a = d23_1 * inv;
        m_vertices[2].a = d23_2 * inv;
        m_count = 2;
        // The kept edge ends up in the order third, second; each weight travels with its vertex.
        m_vertices[0].set(m_vertices[2]);
        return;
    }
    // The origin is inside the triangle. A triangle with no area (or NaN input) has no
    // barycentric weights; equal weights keep the witness point finite instead of NaN.
    const double sum = d123_1 + d123_2 + d123_3;
    // The sum equals n123 squared up to rounding, and sum == sum is false only for NaN.
    if (sum != 0.0 && sum == sum) {
        // For (-1, -1), (3, -1) and (-1, 3), the terms 128, 64 and 64 sum to 256, giving weights
        // 0.5, 0.25 and 0.25.
        const double inv = 1.0 / sum;
        m_vertices[0].a = d123_1 * inv;
        m_vertices[1].a = d123_2 * inv;
        m_vertices[2].a = d123_3 * inv;
    } else {
        m_vertices[0].a = m_vertices[1].a = m_vertices[2].a = 1.0 / 3.0;
    }
    m_count = 3;
}

} // namespace kestrum::physics

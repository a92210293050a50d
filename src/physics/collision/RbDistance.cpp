/*
 * Finds the closest points of two convex proxies by steering a simplex of support-point
 * differences, B minus A, towards the origin. Starting from the caller's cache, each round solves
 * the simplex and adds the support pair found along the new search direction. It ends when three
 * vertices survive the solve, a pair repeats or the iteration limit is reached. The final simplex
 * yields the witness points and refills the cache; only then are the radii applied.
 */
#include "physics/collision/RbDistance.h"

#include "physics/collision/RbSimplex.h"
#include "physics/common/RbMath.h"
#include "physics/common/RbSettings.h"

namespace kestrum::physics {

void RbDistance::distance(RbDistanceOutput& output, RbSimplexCache& cache, const RbDistanceInput& input)
{
    ++rb_gjkCalls;
    const RbDistanceProxy& proxyA = input.proxyA;
    const RbDistanceProxy& proxyB = input.proxyB;
    const RbTransform& transformA = input.transformA;
    const RbTransform& transformB = input.transformB;

    // A simplex per call (on the stack) keeps the routine re-entrant at no cost.
    RbSimplex simplex;
    simplex.readCache(cache, proxyA, transformA, proxyB, transformB);

    // Index pairs are saved before the solve, which can shrink the simplex, so the new pair is
    // compared with every vertex the round began with.
    int saveA[3];
    int saveB[3];
    int iter = 0;
    for (;;) {
        const int saveCount = simplex.m_count;
        for (int i = 0; i < saveCount; ++i) {
            saveA[i] = simplex.m_vertices[i].indexA;
            saveB[i] = simplex.m_vertices[i].indexB;
        }
        switch (simplex.m_count) {
        case 1:
            break;
        case 2:
            simplex.solve2();
            break;
        case 3:
            simplex.solve3();
            break;
        default:
            RbSettings::rbAssert(false);
        }
        if (simplex.m_count == 3)
            break; // the origin is inside the triangle

        const RbVec2 d = simplex.getSearchDirection();
        RbSimplexVertex& v = simplex.m_vertices[simplex.m_count];
        // Since w is wB - wA, its farthest point along d needs A's support along -d and B's along
        // d, each direction first turned into that proxy's local frame.
        v.indexA = proxyA.getSupport(RbMath::mulTMV(transformA.R, -d));
        v.wA = RbMath::mulX(transformA, proxyA.getVertex(v.indexA));
        v.indexB = proxyB.getSupport(RbMath::mulTMV(transformB.R, d));
        v.wB = RbMath::mulX(transformB, proxyB.getVertex(v.indexB));
        v.w = v.wB - v.wA;
        ++iter;
        ++rb_gjkIters;

        // A repeated support point means no further progress: the main end of the search.
        bool duplicate = false;
        for (int i = 0; i < saveCount; ++i) {
            if (v.indexA == saveA[i] && v.indexB == saveB[i]) {
                duplicate = true;
                break;
            }
        }
        if (duplicate)
            break;
        ++simplex.m_count;
        if (iter >= k_maxIters)
            break;
    }
    if (iter > rb_gjkMaxIters)
        rb_gjkMaxIters = iter;

    simplex.getWitnessPoints(output.pointA, output.pointB);
    output.distance = (output.pointA - output.pointB).length();
    output.iterations = iter;
    simplex.writeCache(cache);

    if (input.useRadii) {
        const double rA = proxyA.m_radius;
        const double rB = proxyB.m_radius;
        // With a core distance of 5 and radii 1 and 0.5 the result is 3.5. The second condition
        // keeps coincident points from reaching normalize when both radii are 0.
        if (output.distance > rA + rB && output.distance > RbMath::MIN_VALUE) {
            // Move the points onto the outer surfaces.
            output.distance -= rA + rB;
            RbVec2 n = output.pointB - output.pointA;
            n.normalize();
            output.pointA += n * rA;
            output.pointB -= n * rB;
        } else {
            const RbVec2 p{(output.pointA.x + output.pointB.x) * 0.5, (output.pointA.y + output.pointB.y) * 0.5};
            output.pointA = p;
            output.pointB = p;
            output.distance = 0.0;
        }
    }
}

} // namespace kestrum::physics

// The distance routine's working simplex of up to three support points (m_vertices[0] is the
// first vertex). Owned by the caller of RbDistance::distance for one call.
#pragma once

#include "physics/collision/RbDistanceProxy.h"
#include "physics/collision/RbSimplexCache.h"
#include "physics/collision/RbSimplexVertex.h"
#include "physics/common/RbTransform.h"

namespace kestrum::physics {

class RbSimplex {
public:
    /// Loads the simplex from the cache (when in use and still fitting), else starts it from vertex 0
    /// of each proxy. "Assertion Failed" for a cache count outside 0 .. 3.
    void readCache(const RbSimplexCache& cache, const RbDistanceProxy& proxyA, const RbTransform& transformA,
                   const RbDistanceProxy& proxyB, const RbTransform& transformB);
    /// Stores the simplex in the cache when the cache is in use.
    void writeCache(RbSimplexCache& cache) const;
    /// The direction in which the next support point is sought.
    [[nodiscard]] RbVec2 getSearchDirection() const;
    /// The simplex point closest to the origin (1 or 2 vertices).
    [[nodiscard]] RbVec2 getClosestPoint() const;
    /// Writes the closest points on A and B.
    void getWitnessPoints(RbVec2& pA, RbVec2& pB) const;
    /// Length (2 vertices) or signed area (3 vertices) of the simplex; 0 for one vertex.
    [[nodiscard]] double getMetric() const;
    /// Reduces a two-vertex simplex to its part closest to the origin.
    void solve2();
    /// Reduces a three-vertex simplex to its part closest to the origin.
    void solve3();

    RbSimplexVertex m_vertices[3];
    int m_count = 0;
};

} // namespace kestrum::physics

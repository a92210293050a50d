// Closest points of two convex proxies (GJK). Static; the statistics counters are process-wide.
#pragma once

#include "physics/collision/RbDistanceInput.h"
#include "physics/collision/RbDistanceOutput.h"
#include "physics/collision/RbSimplexCache.h"

namespace kestrum::physics {

class RbDistance {
public:
    /// Fills output with the closest points and distance of input's proxies, starting from the
    /// cache's simplex when it is in use and writing the final simplex back into it. With useRadii
    /// the distance is between the outer surfaces (0 and the midpoint when they overlap).
    /// "Assertion Failed" on an inconsistent cache or proxy.
    static void distance(RbDistanceOutput& output, RbSimplexCache& cache, const RbDistanceInput& input);

    static inline int rb_gjkCalls = 0;
    static inline int rb_gjkIters = 0;
    static inline int rb_gjkMaxIters = 0;
    /// Most support evaluations of one call.
    static constexpr int k_maxIters = 20;
};

} // namespace kestrum::physics

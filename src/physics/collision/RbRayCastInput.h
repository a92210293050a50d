// Input of a ray query: the segment p1 -> p2 and the fraction of it to consider. A plain value.
#pragma once

#include "physics/common/RbVec2.h"

namespace kestrum::physics {

struct RbRayCastInput {
    RbVec2 p1;                ///< start of the ray
    RbVec2 p2;                ///< end of the ray
    double maxFraction = 1.0; ///< the ray covers p1 + t * (p2 - p1) for t in [0, maxFraction]

    RbRayCastInput() = default;
    /// Copies the two points.
    RbRayCastInput(const RbVec2& a, const RbVec2& b, double fraction = 1.0) : p1(a), p2(b), maxFraction(fraction) {}
};

} // namespace kestrum::physics

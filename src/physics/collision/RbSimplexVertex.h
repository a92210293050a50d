// One support point of the distance routine's simplex. A plain value.
#pragma once

#include "physics/common/RbVec2.h"

namespace kestrum::physics {

struct RbSimplexVertex {
    RbVec2 wA;      ///< support point on A, world
    RbVec2 wB;      ///< support point on B, world
    RbVec2 w;       ///< wB - wA
    double a = 0.0; ///< barycentric weight in the closest point
    int indexA = 0; ///< index of wA in proxy A
    int indexB = 0; ///< index of wB in proxy B

    /// Copies every field of other.
    void set(const RbSimplexVertex& other) { *this = other; }
};

} // namespace kestrum::physics

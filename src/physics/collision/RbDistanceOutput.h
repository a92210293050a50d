// Result of the distance routine: the closest points (world) and their distance. A plain value.
#pragma once

#include "physics/common/RbVec2.h"

namespace kestrum::physics {

struct RbDistanceOutput {
    RbVec2 pointA;         ///< closest point on A
    RbVec2 pointB;         ///< closest point on B
    double distance = 0.0; ///< distance between the two points
    int iterations = 0;    ///< support evaluations made
};

} // namespace kestrum::physics

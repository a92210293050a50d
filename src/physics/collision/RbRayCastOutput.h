// Result of a ray query; meaningful only after a rayCast that returned true. A plain value.
#pragma once

#include "physics/common/RbVec2.h"

namespace kestrum::physics {

struct RbRayCastOutput {
    RbVec2 normal;         ///< surface normal at the hit, world frame
    double fraction = 0.0; ///< t of the hit along p1 -> p2
};

} // namespace kestrum::physics

// Input of the distance routine: two proxies, their placements, and whether radii count. A plain
// value; the proxies refer to their shapes' vertices.
#pragma once

#include "physics/collision/RbDistanceProxy.h"
#include "physics/common/RbTransform.h"

namespace kestrum::physics {

struct RbDistanceInput {
    RbDistanceProxy proxyA;
    RbDistanceProxy proxyB;
    RbTransform transformA;
    RbTransform transformB;
    /// Include the proxies' radii in the result.
    bool useRadii = false;
};

} // namespace kestrum::physics

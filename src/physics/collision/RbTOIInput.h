// Input of the time-of-impact computation: two proxies, their sweeps over the step and the
// target tolerance. A plain value; the proxies refer to their shapes' vertices.
#pragma once

#include "physics/collision/RbDistanceProxy.h"
#include "physics/common/RbSweep.h"

namespace kestrum::physics {

struct RbTOIInput {
    RbDistanceProxy proxyA;
    RbDistanceProxy proxyB;
    RbSweep sweepA; ///< both sweeps must share t0
    RbSweep sweepB;
    double tolerance = 0.0; ///< distance tolerance (contacts use rb_linearSlop)
};

} // namespace kestrum::physics

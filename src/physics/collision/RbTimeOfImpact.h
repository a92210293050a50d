// Time of impact of two swept proxies by conservative advancement. Static; the statistics
// counters are process-wide.
#pragma once

#include "physics/collision/RbTOIInput.h"

namespace kestrum::physics {

class RbTimeOfImpact {
public:
    /// The fraction in [0, 1] of the step at which the proxies come within the target distance;
    /// 1 when they never do, already overlap, or start within half the tolerance of it.
    /// "Assertion Failed" when the sweeps' t0 differ or t0 is not below 1.
    static double timeOfImpact(const RbTOIInput& input);

    static inline int rb_toiCalls = 0;
    static inline int rb_toiIters = 0;
    static inline int rb_toiMaxIters = 0;
    static inline int rb_toiRootIters = 0;
    static inline int rb_toiMaxRootIters = 0;
};

} // namespace kestrum::physics

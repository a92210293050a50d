// The impulses the island reports for one solved contact: a plain value, reused by every report.
#pragma once

#include "physics/common/RbSettings.h"

namespace kestrum::physics {

struct RbContactImpulse {
    double normalImpulses[RbSettings::rb_maxManifoldPoints] = {};  ///< per manifold point
    double tangentImpulses[RbSettings::rb_maxManifoldPoints] = {}; ///< per manifold point
};

} // namespace kestrum::physics

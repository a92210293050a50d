// Mass properties of a shape or body: a plain value.
#pragma once

#include "physics/common/RbVec2.h"

namespace kestrum::physics {

struct RbMassData {
    double mass = 0.0; ///< density times area
    RbVec2 center;     ///< centre of mass in the shape's (or body's) local frame
    double I = 0.0;    ///< rotational inertia about the local origin
};

} // namespace kestrum::physics

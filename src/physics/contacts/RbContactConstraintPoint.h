// One manifold point as the contact solver sees it: a plain value owned by its constraint.
#pragma once

#include "physics/common/RbVec2.h"

namespace kestrum::physics {

struct RbContactConstraintPoint {
    RbVec2 rA; ///< from body A's centre of mass to the point (world)
    RbVec2 rB; ///< from body B's centre of mass to the point (world)
    double normalImpulse = 0.0;
    double tangentImpulse = 0.0;
    double normalMass = 0.0;
    double tangentMass = 0.0;
    double velocityBias = 0.0; ///< target normal velocity from restitution
    double equalizedMass = 0.0;
    RbVec2 localPoint;
};

} // namespace kestrum::physics

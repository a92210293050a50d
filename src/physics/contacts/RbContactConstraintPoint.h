// One manifold point as the contact solver sees it: a plain value owned by its constraint.
#pragma once

#include "physics/common/RbVec2.h"

namespace kestrum::physics {

struct RbContactConstraintPoint {
    // The velocity iterations' data first, the position pass's last.
    RbVec2 rA; ///< from body A's centre of mass to the point (world)
    RbVec2 rB; ///< from body B's centre of mass to the point (world)
    double normalImpulse = 0.0;
    double tangentImpulse = 0.0;
    double normalMass = 0.0;
    double tangentMass = 0.0;
    double velocityBias = 0.0; ///< target normal velocity from restitution
    // cross(r, normal) and cross(r, tangent) of each body: with them a relative velocity along the
    // normal or tangent, and an impulse's turn, cost a few products instead of full cross products.
    double rnA = 0.0;
    double rnB = 0.0;
    double rtA = 0.0;
    double rtB = 0.0;
    double equalizedMass = 0.0;
    RbVec2 localPoint;
};

} // namespace kestrum::physics

// One touching contact as the contact solver sees it. Owned by the solver and reused from island to
// island; bodies and the manifold are only referenced.
#pragma once

#include "physics/common/RbMat22.h"
#include "physics/common/RbSettings.h"
#include "physics/contacts/RbContactConstraintPoint.h"

namespace kestrum::physics {

class RbBody;
struct RbManifold;

struct RbContactConstraint {
    RbContactConstraintPoint points[RbSettings::rb_maxManifoldPoints];

    RbVec2 localPlaneNormal;
    RbVec2 localPoint;
    RbVec2 normal; ///< world normal from A to B, fixed for the step
    RbMat22 normalMass;
    RbMat22 K; ///< two-point effective mass
    RbBody* bodyA = nullptr;
    RbBody* bodyB = nullptr;
    int type = 0;
    double radius = 0.0;
    double friction = 0.0;
    double restitution = 0.0;
    int pointCount = 0;
    RbManifold* manifold = nullptr;
};

} // namespace kestrum::physics

// Definition of a weld joint: a plain record read once by the joint factory.
#pragma once

#include "physics/common/RbVec2.h"
#include "physics/joints/RbJoint.h"
#include "physics/joints/RbJointDef.h"

namespace kestrum::physics {

struct RbWeldJointDef : RbJointDef {
    RbWeldJointDef() { type = RbJoint::e_weldJoint; }

    /// Glues bA and bB at the world point anchor, holding their current relative angle.
    void initialize(RbBody* bA, RbBody* bB, const RbVec2& anchor);

    RbVec2 localAnchorA;         ///< anchor in body A's frame
    RbVec2 localAnchorB;         ///< anchor in body B's frame
    double referenceAngle = 0.0; ///< B's angle minus A's angle that the joint holds (radians)
};

} // namespace kestrum::physics

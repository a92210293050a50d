// Definition of a friction joint: a plain record read once by the joint factory.
#pragma once

#include "physics/common/RbVec2.h"
#include "physics/joints/RbJoint.h"
#include "physics/joints/RbJointDef.h"

namespace kestrum::physics {

struct RbFrictionJointDef : RbJointDef {
    RbFrictionJointDef() { type = RbJoint::e_frictionJoint; }

    /// Joins bA and bB at the one world point anchor.
    void initialize(RbBody* bA, RbBody* bB, const RbVec2& anchor);

    RbVec2 localAnchorA;    ///< anchor in body A's frame
    RbVec2 localAnchorB;    ///< anchor in body B's frame
    double maxForce = 0.0;  ///< largest force against sliding
    double maxTorque = 0.0; ///< largest torque against turning
};

} // namespace kestrum::physics

// Definition of a line (sliding) joint: a plain record read once by the joint factory.
#pragma once

#include "physics/common/RbVec2.h"
#include "physics/joints/RbJoint.h"
#include "physics/joints/RbJointDef.h"

namespace kestrum::physics {

struct RbLineJointDef : RbJointDef {
    RbLineJointDef() { type = RbJoint::e_lineJoint; }

    /// Slides bB along the world axis through the world point anchor; limit and motor fields are kept.
    void initialize(RbBody* bA, RbBody* bB, const RbVec2& anchor, const RbVec2& axis);

    RbVec2 localAnchorA;         ///< anchor in body A's frame
    RbVec2 localAnchorB;         ///< anchor in body B's frame
    RbVec2 localAxisA{1.0, 0.0}; ///< unit axis in body A's frame
    bool enableLimit = false;
    double lowerTranslation = 0.0; ///< physics units along the axis
    double upperTranslation = 0.0;
    bool enableMotor = false;
    double maxMotorForce = 0.0;
    double motorSpeed = 0.0; ///< physics units per second
};

} // namespace kestrum::physics

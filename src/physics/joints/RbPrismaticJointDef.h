// Definition of a prismatic joint: a plain record read once by the joint factory.
#pragma once

#include "physics/common/RbVec2.h"
#include "physics/joints/RbJoint.h"
#include "physics/joints/RbJointDef.h"

namespace kestrum::physics {

struct RbPrismaticJointDef : RbJointDef {
    RbPrismaticJointDef() { type = RbJoint::e_prismaticJoint; }

    /// Slides bB along the world axis through the world point anchor, holding the current relative angle.
    void initialize(RbBody* bA, RbBody* bB, const RbVec2& anchor, const RbVec2& axis);

    RbVec2 localAnchorA;         ///< anchor in body A's frame
    RbVec2 localAnchorB;         ///< anchor in body B's frame
    RbVec2 localAxisA{1.0, 0.0}; ///< unit axis in body A's frame
    double referenceAngle = 0.0; ///< B's angle minus A's angle that the joint holds (radians)
    bool enableLimit = false;
    double lowerTranslation = 0.0;
    double upperTranslation = 0.0;
    bool enableMotor = false;
    double maxMotorForce = 0.0;
    double motorSpeed = 0.0;
};

} // namespace kestrum::physics

// Definition of a revolute (hinge) joint: a plain record read once by the joint factory.
#pragma once

#include "physics/common/RbVec2.h"
#include "physics/joints/RbJoint.h"
#include "physics/joints/RbJointDef.h"

namespace kestrum::physics {

struct RbRevoluteJointDef : RbJointDef {
    RbRevoluteJointDef() { type = RbJoint::e_revoluteJoint; }

    /// Hinges bA and bB at the world point anchor, with the current relative angle as angle 0.
    void initialize(RbBody* bA, RbBody* bB, const RbVec2& anchor);

    RbVec2 localAnchorA;         ///< anchor in body A's frame
    RbVec2 localAnchorB;         ///< anchor in body B's frame
    double referenceAngle = 0.0; ///< B's angle minus A's angle at joint angle 0 (radians)
    bool enableLimit = false;
    double lowerAngle = 0.0; ///< radians
    double upperAngle = 0.0;
    bool enableMotor = false;
    double motorSpeed = 0.0;     ///< target relative angular speed, radians per second
    double maxMotorTorque = 0.0; ///< largest torque the motor applies
};

} // namespace kestrum::physics

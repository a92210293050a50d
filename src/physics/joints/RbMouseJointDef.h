// Definition of a mouse joint: a plain record read once by the joint factory.
#pragma once

#include "physics/common/RbVec2.h"
#include "physics/joints/RbJoint.h"
#include "physics/joints/RbJointDef.h"

namespace kestrum::physics {

struct RbMouseJointDef : RbJointDef {
    RbMouseJointDef() { type = RbJoint::e_mouseJoint; }

    RbVec2 target;            ///< first target in world coordinates; also the grabbed point of body B
    double maxForce = 0.0;    ///< largest force the joint applies
    double frequencyHz = 5.0; ///< spring frequency in hertz
    double dampingRatio = 0.7;
};

} // namespace kestrum::physics

// Definition of a gear joint: a plain record read once by the joint factory. The two coupled
// joints are borrowed, not owned.
#pragma once

#include "physics/joints/RbJoint.h"
#include "physics/joints/RbJointDef.h"

namespace kestrum::physics {

struct RbGearJointDef : RbJointDef {
    RbGearJointDef() { type = RbJoint::e_gearJoint; }

    RbJoint* joint1 = nullptr; ///< a revolute or prismatic joint
    RbJoint* joint2 = nullptr; ///< a revolute or prismatic joint
    double ratio = 1.0;        ///< coordinate1 + ratio * coordinate2 stays constant
};

} // namespace kestrum::physics

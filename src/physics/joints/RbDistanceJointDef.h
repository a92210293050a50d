// Definition of a distance joint: a plain record read once by the joint factory.
#pragma once

#include "physics/common/RbVec2.h"
#include "physics/joints/RbJoint.h"
#include "physics/joints/RbJointDef.h"

namespace kestrum::physics {

struct RbDistanceJointDef : RbJointDef {
    RbDistanceJointDef() { type = RbJoint::e_distanceJoint; }

    /// Joins bA and bB at the world anchors anchorA and anchorB, rigid, at their current distance.
    void initialize(RbBody* bA, RbBody* bB, const RbVec2& anchorA, const RbVec2& anchorB);

    RbVec2 localAnchorA;      ///< anchor in body A's frame
    RbVec2 localAnchorB;      ///< anchor in body B's frame
    double length = 1.0;      ///< rest length
    double frequencyHz = 0.0; ///< spring frequency in hertz; 0 holds the length rigidly
    double dampingRatio = 0.0;
};

} // namespace kestrum::physics

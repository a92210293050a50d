// Definition of a pulley joint: a plain record read once by the joint factory.
#pragma once

#include "physics/common/RbVec2.h"
#include "physics/joints/RbJoint.h"
#include "physics/joints/RbJointDef.h"

namespace kestrum::physics {

struct RbPulleyJointDef : RbJointDef {
    RbPulleyJointDef()
    {
        type = RbJoint::e_pulleyJoint;
        collideConnected = true;
    }

    /// Hangs bA from the world point gaA and bB from gaB by a rope of ratio r, at their current
    /// world anchors anchorA and anchorB.
    void initialize(RbBody* bA, RbBody* bB, const RbVec2& gaA, const RbVec2& gaB, const RbVec2& anchorA,
                    const RbVec2& anchorB, double r);

    RbVec2 groundAnchorA{-1.0, 1.0}; ///< fixed point of segment 1, world coordinates
    RbVec2 groundAnchorB{1.0, 1.0};  ///< fixed point of segment 2
    RbVec2 localAnchorA{-1.0, 0.0};  ///< anchor in body A's frame
    RbVec2 localAnchorB{1.0, 0.0};   ///< anchor in body B's frame
    double lengthA = 0.0;
    double maxLengthA = 0.0;
    double lengthB = 0.0;
    double maxLengthB = 0.0;
    double ratio = 1.0; ///< segment 2 counts ratio times; must be above 0
};

} // namespace kestrum::physics

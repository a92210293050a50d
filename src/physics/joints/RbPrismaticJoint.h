// Lets body B slide along an axis fixed in body A without turning relative to it, with an
// optional translation limit and motor. Owned by its world.
#pragma once

#include "physics/common/RbMat33.h"
#include "physics/common/RbVec3.h"
#include "physics/joints/RbAxisJoint.h"
#include "physics/joints/RbPrismaticJointDef.h"

namespace kestrum::physics {

class RbPrismaticJoint : public RbAxisJoint {
public:
    explicit RbPrismaticJoint(const RbPrismaticJointDef& def);

    RbVec2 getReactionForce(double inv_dt) const override;
    double getReactionTorque(double inv_dt) const override;
    void initVelocityConstraints(const RbTimeStep& step) override;
    void solveVelocityConstraints(const RbTimeStep& step) override;
    bool solvePositionConstraints(double baumgarte) override;

    double m_refAngle = 0.0;
    RbMat33 m_K;
    RbVec3 m_impulse; ///< x: across the axis; y: angle; z: the limit along the axis

private:
    void fillK(double mA, double mB, double iA, double iB);
};

} // namespace kestrum::physics

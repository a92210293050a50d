// Keeps a point of body B on a line fixed in body A, with an optional translation limit and
// motor; B turns freely. Owned by its world.
#pragma once

#include "physics/common/RbMat22.h"
#include "physics/joints/RbAxisJoint.h"
#include "physics/joints/RbLineJointDef.h"

namespace kestrum::physics {

class RbLineJoint : public RbAxisJoint {
public:
    explicit RbLineJoint(const RbLineJointDef& def);

    RbVec2 getReactionForce(double inv_dt) const override;
    double getReactionTorque(double inv_dt) const override;
    void initVelocityConstraints(const RbTimeStep& step) override;
    void solveVelocityConstraints(const RbTimeStep& step) override;
    bool solvePositionConstraints(double baumgarte) override;

    [[nodiscard]] double getMaxMotorForce() const { return m_maxMotorForce; }

    RbMat22 m_K;
    RbVec2 m_impulse; ///< x: across the axis; y: the limit along it
};

} // namespace kestrum::physics

// Brakes the relative sliding and turning of two bodies up to a force and a torque; velocities
// only, no position correction. Owned by its world.
#pragma once

#include "physics/common/RbMat22.h"
#include "physics/joints/RbFrictionJointDef.h"
#include "physics/joints/RbJoint.h"

namespace kestrum::physics {

class RbFrictionJoint : public RbJoint {
public:
    explicit RbFrictionJoint(const RbFrictionJointDef& def);

    RbVec2 getAnchorA() const override;
    RbVec2 getAnchorB() const override;
    RbVec2 getReactionForce(double inv_dt) const override;
    double getReactionTorque(double inv_dt) const override;
    void initVelocityConstraints(const RbTimeStep& step) override;
    void solveVelocityConstraints(const RbTimeStep& step) override;
    /// Nothing to correct: always true.
    bool solvePositionConstraints(double baumgarte) override;

    [[nodiscard]] double getMaxForce() const { return m_maxForce; }
    void setMaxForce(double force) { m_maxForce = force; }
    [[nodiscard]] double getMaxTorque() const { return m_maxTorque; }
    void setMaxTorque(double torque) { m_maxTorque = torque; }

    RbVec2 m_localAnchorA;
    RbVec2 m_localAnchorB;
    RbMat22 m_linearMass;
    double m_angularMass = 0.0;
    RbVec2 m_linearImpulse;
    double m_angularImpulse = 0.0;
    double m_maxForce = 0.0;
    double m_maxTorque = 0.0;
};

} // namespace kestrum::physics

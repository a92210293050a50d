// Pins a point of body A to a point of body B, with an optional angle limit and motor. Owned by its world.
#pragma once

#include "physics/common/RbMat33.h"
#include "physics/common/RbVec3.h"
#include "physics/joints/RbJoint.h"
#include "physics/joints/RbRevoluteJointDef.h"

namespace kestrum::physics {

class RbRevoluteJoint : public RbJoint {
public:
    explicit RbRevoluteJoint(const RbRevoluteJointDef& def);

    RbVec2 getAnchorA() const override;
    RbVec2 getAnchorB() const override;
    RbVec2 getReactionForce(double inv_dt) const override;
    double getReactionTorque(double inv_dt) const override;
    void initVelocityConstraints(const RbTimeStep& step) override;
    void solveVelocityConstraints(const RbTimeStep& step) override;
    bool solvePositionConstraints(double baumgarte) override;

    /// B's angle minus A's angle minus the reference angle (radians).
    [[nodiscard]] double getJointAngle() const;
    /// B's angular velocity minus A's (radians per second).
    [[nodiscard]] double getJointSpeed() const;
    [[nodiscard]] bool isLimitEnabled() const { return m_enableLimit; }
    void enableLimit(bool flag) { m_enableLimit = flag; }
    [[nodiscard]] double getLowerLimit() const { return m_lowerAngle; }
    [[nodiscard]] double getUpperLimit() const { return m_upperAngle; }
    /// Stores the limit range (radians); the order is not checked.
    void setLimits(double lower, double upper)
    {
        m_lowerAngle = lower;
        m_upperAngle = upper;
    }
    /// Wakes both bodies, then tells whether the motor is on.
    [[nodiscard]] bool isMotorEnabled();
    void enableMotor(bool flag) { m_enableMotor = flag; }
    /// Wakes both bodies and sets the motor's target speed (radians per second).
    void setMotorSpeed(double speed);
    [[nodiscard]] double getMotorSpeed() const { return m_motorSpeed; }
    void setMaxMotorTorque(double torque) { m_maxMotorTorque = torque; }
    /// The motor impulse accumulated in the last step (not divided by the step).
    [[nodiscard]] double getMotorTorque() const { return m_motorImpulse; }

    RbVec2 m_localAnchor1;
    RbVec2 m_localAnchor2;
    RbVec3 m_impulse; ///< x, y: point constraint; z: limit
    double m_motorImpulse = 0.0;
    RbMat33 m_mass; ///< effective mass of the point constraint and the limit
    double m_motorMass = 0.0;
    bool m_enableMotor = false;
    double m_maxMotorTorque = 0.0;
    double m_motorSpeed = 0.0;
    bool m_enableLimit = false;
    double m_referenceAngle = 0.0;
    double m_lowerAngle = 0.0;
    double m_upperAngle = 0.0;
    int m_limitState = e_inactiveLimit;
};

} // namespace kestrum::physics

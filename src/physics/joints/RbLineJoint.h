// Keeps a point of body B on a line fixed in body A, with an optional translation limit and
// motor; B turns freely. Owned by its world.
#pragma once

#include "physics/common/RbMat22.h"
#include "physics/joints/RbJoint.h"
#include "physics/joints/RbLineJointDef.h"

namespace kestrum::physics {

class RbLineJoint : public RbJoint {
public:
    explicit RbLineJoint(const RbLineJointDef& def);

    RbVec2 getAnchorA() const override;
    RbVec2 getAnchorB() const override;
    RbVec2 getReactionForce(double inv_dt) const override;
    double getReactionTorque(double inv_dt) const override;
    void initVelocityConstraints(const RbTimeStep& step) override;
    void solveVelocityConstraints(const RbTimeStep& step) override;
    bool solvePositionConstraints(double baumgarte) override;

    /// The translation of anchor B from anchor A along the axis.
    [[nodiscard]] double getJointTranslation() const;
    /// The rate of that translation.
    [[nodiscard]] double getJointSpeed() const;
    [[nodiscard]] bool isLimitEnabled() const { return m_enableLimit; }
    // The setters wake both bodies first.
    void enableLimit(bool flag);
    [[nodiscard]] double getLowerLimit() const { return m_lowerTranslation; }
    [[nodiscard]] double getUpperLimit() const { return m_upperTranslation; }
    void setLimits(double lower, double upper);
    [[nodiscard]] bool isMotorEnabled() const { return m_enableMotor; }
    void enableMotor(bool flag);
    void setMotorSpeed(double speed);
    [[nodiscard]] double getMotorSpeed() const { return m_motorSpeed; }
    void setMaxMotorForce(double force);
    [[nodiscard]] double getMaxMotorForce() const { return m_maxMotorForce; }
    /// The motor impulse accumulated in the last step (not divided by the step).
    [[nodiscard]] double getMotorForce() const { return m_motorImpulse; }

    RbVec2 m_localAnchor1;
    RbVec2 m_localAnchor2;
    RbVec2 m_localXAxis1;
    RbVec2 m_localYAxis1;
    RbVec2 m_axis;
    RbVec2 m_perp;
    double m_s1 = 0.0;
    double m_s2 = 0.0;
    double m_a1 = 0.0;
    double m_a2 = 0.0;
    RbMat22 m_K;
    RbVec2 m_impulse; ///< x: across the axis; y: the limit along it
    double m_motorMass = 0.0;
    double m_motorImpulse = 0.0;
    double m_lowerTranslation = 0.0;
    double m_upperTranslation = 0.0;
    double m_maxMotorForce = 0.0;
    double m_motorSpeed = 0.0;
    bool m_enableLimit = false;
    bool m_enableMotor = false;
    int m_limitState = e_inactiveLimit;

private:
    void wake();
};

} // namespace kestrum::physics

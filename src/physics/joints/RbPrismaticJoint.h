// Lets body B slide along an axis fixed in body A without turning relative to it, with an
// optional translation limit and motor. Owned by its world.
#pragma once

#include "physics/common/RbMat33.h"
#include "physics/common/RbVec3.h"
#include "physics/joints/RbJoint.h"
#include "physics/joints/RbPrismaticJointDef.h"

namespace kestrum::physics {

class RbPrismaticJoint : public RbJoint {
public:
    explicit RbPrismaticJoint(const RbPrismaticJointDef& def);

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
    /// The motor impulse accumulated in the last step (not divided by the step).
    [[nodiscard]] double getMotorForce() const { return m_motorImpulse; }

    RbVec2 m_localAnchor1;
    RbVec2 m_localAnchor2;
    RbVec2 m_localXAxis1;
    RbVec2 m_localYAxis1;
    double m_refAngle = 0.0;
    RbVec2 m_axis;
    RbVec2 m_perp;
    double m_s1 = 0.0;
    double m_s2 = 0.0;
    double m_a1 = 0.0;
    double m_a2 = 0.0;
    RbMat33 m_K;
    RbVec3 m_impulse; ///< x: across the axis; y: angle; z: the limit along the axis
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
    void fillK(double mA, double mB, double iA, double iB);
};

} // namespace kestrum::physics

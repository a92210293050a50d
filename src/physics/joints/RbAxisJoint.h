// Shared base of the line and prismatic joints: a point of body B held on an axis fixed in body A,
// with the optional translation limit and motor both share. Owned by its world.
#pragma once

#include "physics/common/RbMat22.h"
#include "physics/joints/RbJoint.h"

namespace kestrum::physics {

class RbAxisJoint : public RbJoint {
public:
    RbVec2 getAnchorA() const override;
    RbVec2 getAnchorB() const override;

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
    RbVec2 m_axis;
    RbVec2 m_perp;
    double m_s1 = 0.0;
    double m_s2 = 0.0;
    double m_a1 = 0.0;
    double m_a2 = 0.0;
    double m_motorMass = 0.0;
    double m_motorImpulse = 0.0;
    double m_lowerTranslation = 0.0;
    double m_upperTranslation = 0.0;
    double m_maxMotorForce = 0.0;
    double m_motorSpeed = 0.0;
    bool m_enableLimit = false;
    bool m_enableMotor = false;
    int m_limitState = e_inactiveLimit;
    // Mass data copied from the bodies each step.
    RbVec2 m_localCenterA;
    RbVec2 m_localCenterB;
    double m_invMassA = 0.0;
    double m_invMassB = 0.0;
    double m_invIA = 0.0;
    double m_invIB = 0.0;

protected:
    /// Copies the anchors, axis, limit and motor of a line or prismatic joint definition.
    template <class Def>
    explicit RbAxisJoint(const Def& def)
        : RbJoint(def), m_localAnchor1(def.localAnchorA), m_localAnchor2(def.localAnchorB),
          m_localXAxis1(def.localAxisA), m_localYAxis1(-def.localAxisA.y, def.localAxisA.x),
          m_lowerTranslation(def.lowerTranslation), m_upperTranslation(def.upperTranslation),
          m_maxMotorForce(def.maxMotorForce), m_motorSpeed(def.motorSpeed), m_enableLimit(def.enableLimit),
          m_enableMotor(def.enableMotor)
    {
    }

    /// Start of a velocity step: copies the bodies' mass data, sets the world axis, its normal and their
    /// lever arms and the motor mass; returns the separation of the anchors.
    RbVec2 initAxes();
    /// Updates the limit state from the translation t along the axis; true when the limit impulse must be cleared.
    [[nodiscard]] bool updateLimitState(double t);
    /// The accumulated limit impulse kept pushing away from the reached limit: not below 0 at the lower limit,
    /// not above 0 at the upper one; unchanged for equal limits.
    [[nodiscard]] double clampLimitImpulse(double impulse) const;
    /// Applies the motor impulse along the axis to the given velocities.
    void solveMotor(const RbTimeStep& step, RbVec2& vA, double& wA, RbVec2& vB, double& wB);

    /// The anchors' geometry at the bodies' current sweep, for a position iteration.
    struct PositionFrame {
        RbMat22 R1;
        RbVec2 rA;
        RbVec2 rB;
        RbVec2 d;
    };
    [[nodiscard]] PositionFrame positionFrame() const;
    /// Sets the axis, the normal and their lever arms for a position iteration and measures the limit: C2 is the
    /// clamped correction along the axis and linearError its error; true when the limit is active.
    [[nodiscard]] bool positionLimit(const PositionFrame& f, double& C2, double& linearError);

private:
    void wake();
};

} // namespace kestrum::physics

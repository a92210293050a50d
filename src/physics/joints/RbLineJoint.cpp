#include "physics/joints/RbLineJoint.h"

#include <cmath>

#include "physics/common/RbMath.h"
#include "physics/common/RbSettings.h"
#include "physics/dynamics/RbBody.h"
#include "physics/dynamics/RbTimeStep.h"

namespace kestrum::physics {

void RbLineJointDef::initialize(RbBody* bA, RbBody* bB, const RbVec2& anchor, const RbVec2& axis)
{
    bodyA = bA;
    bodyB = bB;
    localAnchorA = bA->getLocalPoint(anchor);
    localAnchorB = bB->getLocalPoint(anchor);
    localAxisA = bA->getLocalVector(axis);
}

RbLineJoint::RbLineJoint(const RbLineJointDef& def)
    : RbJoint(def), m_localAnchor1(def.localAnchorA), m_localAnchor2(def.localAnchorB), m_localXAxis1(def.localAxisA),
      m_localYAxis1(-def.localAxisA.y, def.localAxisA.x), m_lowerTranslation(def.lowerTranslation),
      m_upperTranslation(def.upperTranslation), m_maxMotorForce(def.maxMotorForce), m_motorSpeed(def.motorSpeed),
      m_enableLimit(def.enableLimit), m_enableMotor(def.enableMotor)
{
    m_K.setZero();
}

RbVec2 RbLineJoint::getAnchorA() const
{
    return m_bodyA->getWorldPoint(m_localAnchor1);
}

RbVec2 RbLineJoint::getAnchorB() const
{
    return m_bodyB->getWorldPoint(m_localAnchor2);
}

RbVec2 RbLineJoint::getReactionForce(double inv_dt) const
{
    return inv_dt * (m_impulse.x * m_perp + (m_motorImpulse + m_impulse.y) * m_axis);
}

double RbLineJoint::getReactionTorque(double inv_dt) const
{
    return inv_dt * m_impulse.y;
}

double RbLineJoint::getJointTranslation() const
{
    const RbVec2 d = m_bodyB->getWorldPoint(m_localAnchor2) - m_bodyA->getWorldPoint(m_localAnchor1);
    return RbMath::dot(m_bodyA->getWorldVector(m_localXAxis1), d);
}

double RbLineJoint::getJointSpeed() const
{
    const RbBody* bA = m_bodyA;
    const RbBody* bB = m_bodyB;
    const RbVec2 rA = bA->m_xf.R.multiplyV(m_localAnchor1 - bA->m_sweep.localCenter);
    const RbVec2 rB = bB->m_xf.R.multiplyV(m_localAnchor2 - bB->m_sweep.localCenter);
    const RbVec2 d = (bB->m_sweep.c + rB) - (bA->m_sweep.c + rA);
    const RbVec2 axis = bA->getWorldVector(m_localXAxis1);
    const double wA = bA->m_angularVelocity, wB = bB->m_angularVelocity;
    return RbMath::dot(d, RbMath::crossFV(wA, axis)) +
           RbMath::dot(axis,
                       bB->m_linearVelocity + RbMath::crossFV(wB, rB) - bA->m_linearVelocity - RbMath::crossFV(wA, rA));
}

void RbLineJoint::wake()
{
    m_bodyA->setAwake(true);
    m_bodyB->setAwake(true);
}

void RbLineJoint::enableLimit(bool flag)
{
    wake();
    m_enableLimit = flag;
}

void RbLineJoint::setLimits(double lower, double upper)
{
    wake();
    m_lowerTranslation = lower;
    m_upperTranslation = upper;
}

void RbLineJoint::enableMotor(bool flag)
{
    wake();
    m_enableMotor = flag;
}

void RbLineJoint::setMotorSpeed(double speed)
{
    wake();
    m_motorSpeed = speed;
}

void RbLineJoint::setMaxMotorForce(double force)
{
    wake();
    m_maxMotorForce = force;
}

void RbLineJoint::initVelocityConstraints(const RbTimeStep& step)
{
    RbBody* bA = m_bodyA;
    RbBody* bB = m_bodyB;
    m_localCenterA = bA->m_sweep.localCenter;
    m_localCenterB = bB->m_sweep.localCenter;
    const RbVec2 rA = bA->m_xf.R.multiplyV(m_localAnchor1 - m_localCenterA);
    const RbVec2 rB = bB->m_xf.R.multiplyV(m_localAnchor2 - m_localCenterB);
    const RbVec2 d = bB->m_sweep.c + rB - bA->m_sweep.c - rA;

    m_invMassA = bA->m_invMass;
    m_invMassB = bB->m_invMass;
    m_invIA = bA->m_invI;
    m_invIB = bB->m_invI;
    const double mA = m_invMassA, mB = m_invMassB, iA = m_invIA, iB = m_invIB;

    m_axis = bA->m_xf.R.multiplyV(m_localXAxis1);
    m_a1 = RbMath::crossVV(d + rA, m_axis);
    m_a2 = RbMath::crossVV(rB, m_axis);
    const double k = mA + mB + iA * m_a1 * m_a1 + iB * m_a2 * m_a2;
    m_motorMass = k > RbMath::MIN_VALUE ? 1.0 / k : 0.0;

    m_perp = bA->m_xf.R.multiplyV(m_localYAxis1);
    m_s1 = RbMath::crossVV(d + rA, m_perp);
    m_s2 = RbMath::crossVV(rB, m_perp);

    m_K.col1.x = mA + mB + iA * m_s1 * m_s1 + iB * m_s2 * m_s2;
    m_K.col1.y = iA * m_s1 * m_a1 + iB * m_s2 * m_a2;
    m_K.col2.x = m_K.col1.y;
    m_K.col2.y = mA + mB + iA * m_a1 * m_a1 + iB * m_a2 * m_a2;

    if (m_enableLimit) {
        const double t = RbMath::dot(m_axis, d);
        if (std::abs(m_upperTranslation - m_lowerTranslation) < 2.0 * RbSettings::rb_linearSlop) {
            m_limitState = e_equalLimits;
        } else if (t <= m_lowerTranslation) {
            if (m_limitState != e_atLowerLimit) {
                m_limitState = e_atLowerLimit;
                m_impulse.y = 0.0;
            }
        } else if (t >= m_upperTranslation) {
            if (m_limitState != e_atUpperLimit) {
                m_limitState = e_atUpperLimit;
                m_impulse.y = 0.0;
            }
        } else {
            m_limitState = e_inactiveLimit;
            m_impulse.y = 0.0;
        }
    } else {
        m_limitState = e_inactiveLimit;
        m_impulse.y = 0.0;
    }

    if (!m_enableMotor)
        m_motorImpulse = 0.0;

    if (step.warmStarting) {
        m_impulse *= step.dtRatio;
        m_motorImpulse *= step.dtRatio;
        const double s = m_motorImpulse + m_impulse.y;
        const RbVec2 P = m_impulse.x * m_perp + s * m_axis;
        const double L1 = m_impulse.x * m_s1 + s * m_a1;
        const double L2 = m_impulse.x * m_s2 + s * m_a2;
        bA->m_linearVelocity -= mA * P;
        bA->m_angularVelocity -= iA * L1;
        bB->m_linearVelocity += mB * P;
        bB->m_angularVelocity += iB * L2;
    } else {
        m_impulse.setZero();
        m_motorImpulse = 0.0;
    }
}

void RbLineJoint::solveVelocityConstraints(const RbTimeStep& step)
{
    RbBody* bA = m_bodyA;
    RbBody* bB = m_bodyB;
    RbVec2& vA = bA->m_linearVelocity;
    RbVec2& vB = bB->m_linearVelocity;
    double wA = bA->m_angularVelocity;
    double wB = bB->m_angularVelocity;
    const double mA = m_invMassA, mB = m_invMassB, iA = m_invIA, iB = m_invIB;

    if (m_enableMotor && m_limitState != e_equalLimits) {
        const double Cdot = RbMath::dot(m_axis, vB - vA) + m_a2 * wB - m_a1 * wA;
        double impulse = m_motorMass * (m_motorSpeed - Cdot);
        const double old = m_motorImpulse;
        const double maxImpulse = step.dt * m_maxMotorForce;
        m_motorImpulse = RbMath::clamp(old + impulse, -maxImpulse, maxImpulse);
        impulse = m_motorImpulse - old;
        const RbVec2 P = impulse * m_axis;
        vA -= mA * P;
        wA -= iA * impulse * m_a1;
        vB += mB * P;
        wB += iB * impulse * m_a2;
    }

    const double Cdot1 = RbMath::dot(m_perp, vB - vA) + m_s2 * wB - m_s1 * wA;

    if (m_enableLimit && m_limitState != e_inactiveLimit) {
        const double Cdot2 = RbMath::dot(m_axis, vB - vA) + m_a2 * wB - m_a1 * wA;
        const RbVec2 f1 = m_impulse;
        RbVec2 df;
        m_K.solve(df, -Cdot1, -Cdot2);
        m_impulse += df;
        if (m_limitState == e_atLowerLimit)
            m_impulse.y = RbMath::max(m_impulse.y, 0.0);
        else if (m_limitState == e_atUpperLimit)
            m_impulse.y = RbMath::min(m_impulse.y, 0.0);

        // Solve across the axis again with the clamped limit impulse.
        const double b = -Cdot1 - (m_impulse.y - f1.y) * m_K.col2.x;
        m_impulse.x = m_K.col1.x != 0.0 ? b / m_K.col1.x + f1.x : f1.x;

        df = m_impulse - f1;
        const RbVec2 P = df.x * m_perp + df.y * m_axis;
        const double L1 = df.x * m_s1 + df.y * m_a1;
        const double L2 = df.x * m_s2 + df.y * m_a2;
        vA -= mA * P;
        wA -= iA * L1;
        vB += mB * P;
        wB += iB * L2;
    } else {
        const double df = m_K.col1.x != 0.0 ? -Cdot1 / m_K.col1.x : 0.0;
        m_impulse.x += df;
        const RbVec2 P = df * m_perp;
        vA -= mA * P;
        wA -= iA * df * m_s1;
        vB += mB * P;
        wB += iB * df * m_s2;
    }

    bA->m_angularVelocity = wA;
    bB->m_angularVelocity = wB;
}

bool RbLineJoint::solvePositionConstraints(double)
{
    RbBody* bA = m_bodyA;
    RbBody* bB = m_bodyB;
    const double mA = m_invMassA, mB = m_invMassB, iA = m_invIA, iB = m_invIB;
    const RbMat22 R1 = RbMat22::fromAngle(bA->m_sweep.a);
    const RbMat22 R2 = RbMat22::fromAngle(bB->m_sweep.a);
    const RbVec2 rA = R1.multiplyV(m_localAnchor1 - m_localCenterA);
    const RbVec2 rB = R2.multiplyV(m_localAnchor2 - m_localCenterB);
    const RbVec2 d = bB->m_sweep.c + rB - bA->m_sweep.c - rA;

    double linearError = 0.0;
    bool active = false;
    double C2 = 0.0;
    if (m_enableLimit) {
        m_axis = R1.multiplyV(m_localXAxis1);
        m_a1 = RbMath::crossVV(d + rA, m_axis);
        m_a2 = RbMath::crossVV(rB, m_axis);
        const double t = RbMath::dot(m_axis, d);
        const double maxCorrection = RbSettings::rb_maxLinearCorrection;
        if (std::abs(m_upperTranslation - m_lowerTranslation) < 2.0 * RbSettings::rb_linearSlop) {
            C2 = RbMath::clamp(t, -maxCorrection, maxCorrection);
            linearError = std::abs(t);
            active = true;
        } else if (t <= m_lowerTranslation) {
            C2 = RbMath::clamp(t - m_lowerTranslation + RbSettings::rb_linearSlop, -maxCorrection, 0.0);
            linearError = m_lowerTranslation - t;
            active = true;
        } else if (t >= m_upperTranslation) {
            C2 = RbMath::clamp(t - m_upperTranslation - RbSettings::rb_linearSlop, 0.0, maxCorrection);
            linearError = t - m_upperTranslation;
            active = true;
        }
    }

    m_perp = R1.multiplyV(m_localYAxis1);
    m_s1 = RbMath::crossVV(d + rA, m_perp);
    m_s2 = RbMath::crossVV(rB, m_perp);

    RbVec2 impulse;
    const double C1 = RbMath::dot(m_perp, d);
    linearError = RbMath::max(linearError, std::abs(C1));

    if (active) {
        m_K.col1.x = mA + mB + iA * m_s1 * m_s1 + iB * m_s2 * m_s2;
        m_K.col1.y = iA * m_s1 * m_a1 + iB * m_s2 * m_a2;
        m_K.col2.x = m_K.col1.y;
        m_K.col2.y = mA + mB + iA * m_a1 * m_a1 + iB * m_a2 * m_a2;
        m_K.solve(impulse, -C1, -C2);
    } else {
        const double k11 = mA + mB + iA * m_s1 * m_s1 + iB * m_s2 * m_s2;
        impulse.x = k11 != 0.0 ? -(C1 / k11) : 0.0;
        impulse.y = 0.0;
    }

    const RbVec2 P = impulse.x * m_perp + impulse.y * m_axis;
    const double L1 = impulse.x * m_s1 + impulse.y * m_a1;
    const double L2 = impulse.x * m_s2 + impulse.y * m_a2;
    bA->m_sweep.c -= mA * P;
    bA->m_sweep.a -= iA * L1;
    bB->m_sweep.c += mB * P;
    bB->m_sweep.a += iB * L2;
    bA->synchronizeTransform();
    bB->synchronizeTransform();

    return linearError <= RbSettings::rb_linearSlop;
}

} // namespace kestrum::physics

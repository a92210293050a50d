/*
 * Measures and drives the motion of body B's anchor along an axis that turns with body A. A
 * velocity step starts with initAxes, which caches masses, the world axis and lever arms for
 * solveMotor; a position iteration takes a frame from positionFrame and hands it to positionLimit.
 * Both phases overwrite the same axis, normal and lever arm members, so those values belong to
 * whichever phase ran last. positionFrame also relies on the local centers that initAxes copied.
 */
#include "physics/joints/RbAxisJoint.h"

#include <cmath>

#include "physics/common/RbMath.h"
#include "physics/common/RbSettings.h"
#include "physics/dynamics/RbBody.h"
#include "physics/dynamics/RbTimeStep.h"

namespace kestrum::physics {

RbVec2 RbAxisJoint::getAnchorA() const
{
    return m_bodyA->getWorldPoint(m_localAnchor1);
}

RbVec2 RbAxisJoint::getAnchorB() const
{
    return m_bodyB->getWorldPoint(m_localAnchor2);
}

double RbAxisJoint::getJointTranslation() const
{
    const RbVec2 d = m_bodyB->getWorldPoint(m_localAnchor2) - m_bodyA->getWorldPoint(m_localAnchor1);
    return RbMath::dot(m_bodyA->getWorldVector(m_localXAxis1), d);
}

// Differentiates the translation dot(axis, d) by the product rule: one term for the axis turning
// with body A, one for the relative velocity of the two anchors.
double RbAxisJoint::getJointSpeed() const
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

void RbAxisJoint::wake()
{
    m_bodyA->setAwake(true);
    m_bodyB->setAwake(true);
}

void RbAxisJoint::enableLimit(bool flag)
{
    wake();
    m_enableLimit = flag;
}

// The pair is stored as given. Limits closer together than twice the linear slop are later handled
// as equal.
void RbAxisJoint::setLimits(double lower, double upper)
{
    wake();
    m_lowerTranslation = lower;
    m_upperTranslation = upper;
}

void RbAxisJoint::enableMotor(bool flag)
{
    wake();
    m_enableMotor = flag;
}

void RbAxisJoint::setMotorSpeed(double speed)
{
    wake();
    m_motorSpeed = speed;
}

// The force should not be negative, because solveMotor uses plus and minus dt times this value as
// its clamp bounds.
void RbAxisJoint::setMaxMotorForce(double force)
{
    wake();
    m_maxMotorForce = force;
}

RbVec2 RbAxisJoint::initAxes()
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
    // The arm on A reaches to B's anchor, not just to A's own, because turning A also swings the
    // axis under the separation d.
    m_a1 = RbMath::crossVV(d + rA, m_axis);
    m_a2 = RbMath::crossVV(rB, m_axis);
    // The speed gained along the axis per unit of impulse. With mA = 0, iA = 0, mB = 0.5, iB =
    // 0.25 and m_a2 = 2 it is 0.5 + 0.25 * 4 = 1.5, so the motor mass is about 0.667. Two
    // immovable bodies give 0, and the motor then has no effect.
    const double k = mA + mB + iA * m_a1 * m_a1 + iB * m_a2 * m_a2;
    m_motorMass = k > RbMath::MIN_VALUE ? 1.0 / k : 0.0;

    m_perp = bA->m_xf.R.multiplyV(m_localYAxis1);
    m_s1 = RbMath::crossVV(d + rA, m_perp);
    m_s2 = RbMath::crossVV(rB, m_perp);
    return d;
}

bool RbAxisJoint::updateLimitState(double t)
{
    if (!m_enableLimit) {
        m_limitState = e_inactiveLimit;
        return true;
    }
    if (std::abs(m_upperTranslation - m_lowerTranslation) < 2.0 * RbSettings::rb_linearSlop) {
        m_limitState = e_equalLimits;
        return false;
    }
    // A limit that stays reached keeps its impulse for warm starting.
    int state = e_inactiveLimit;
    if (t <= m_lowerTranslation)
        state = e_atLowerLimit;
    else if (t >= m_upperTranslation)
        state = e_atUpperLimit;
    const bool clear = state == e_inactiveLimit || state != m_limitState;
    m_limitState = state;
    return clear;
}

// An impulse of -3 becomes 0 at the lower limit but passes unchanged at the upper one.
double RbAxisJoint::clampLimitImpulse(double impulse) const
{
    if (m_limitState == e_atLowerLimit)
        return RbMath::max(impulse, 0.0);
    if (m_limitState == e_atUpperLimit)
        return RbMath::min(impulse, 0.0);
    return impulse;
}

void RbAxisJoint::solveMotor(const RbTimeStep& step, RbVec2& vA, double& wA, RbVec2& vB, double& wB)
{
    const double mA = m_invMassA, mB = m_invMassB, iA = m_invIA, iB = m_invIB;
    const double Cdot = RbMath::dot(m_axis, vB - vA) + m_a2 * wB - m_a1 * wA;
    double impulse = m_motorMass * (m_motorSpeed - Cdot);
    const double old = m_motorImpulse;
    const double maxImpulse = step.dt * m_maxMotorForce;
    // The clamp bounds the running total, not the single correction, so a later iteration can take
    // back part of an earlier one. With a bound of 2, a total of 1.5 and a correction of 1, the
    // total becomes 2 and only 0.5 is applied.
    m_motorImpulse = RbMath::clamp(old + impulse, -maxImpulse, maxImpulse);
    impulse = m_motorImpulse - old;
    const RbVec2 P = impulse * m_axis;
    vA -= mA * P;
    wA -= iA * impulse * m_a1;
    vB += mB * P;
    wB += iB * impulse * m_a2;
}

// Rotations are rebuilt from the sweep angles, so the result does not depend on the stored
// transforms being up to date.
RbAxisJoint::PositionFrame RbAxisJoint::positionFrame() const
{
    const RbBody* bA = m_bodyA;
    const RbBody* bB = m_bodyB;
    PositionFrame f;
    f.R1 = RbMat22::fromAngle(bA->m_sweep.a);
    const RbMat22 R2 = RbMat22::fromAngle(bB->m_sweep.a);
    f.rA = f.R1.multiplyV(m_localAnchor1 - m_localCenterA);
    f.rB = R2.multiplyV(m_localAnchor2 - m_localCenterB);
    f.d = bB->m_sweep.c + f.rB - bA->m_sweep.c - f.rA;
    return f;
}

bool RbAxisJoint::positionLimit(const PositionFrame& f, double& C2, double& linearError)
{
    bool active = false;
    C2 = 0.0;
    linearError = 0.0;
    if (m_enableLimit) {
        m_axis = f.R1.multiplyV(m_localXAxis1);
        m_a1 = RbMath::crossVV(f.d + f.rA, m_axis);
        m_a2 = RbMath::crossVV(f.rB, m_axis);
        const double t = RbMath::dot(m_axis, f.d);
        const double maxCorrection = RbSettings::rb_maxLinearCorrection;
        if (std::abs(m_upperTranslation - m_lowerTranslation) < 2.0 * RbSettings::rb_linearSlop) {
            C2 = RbMath::clamp(t, -maxCorrection, maxCorrection);
            linearError = std::abs(t);
            active = true;
        } else if (t <= m_lowerTranslation) {
            // Correction stops one slop short of the limit, which keeps the contact with it from
            // flickering. At the limit itself the clamp gives 0; three slops below it C2 is minus
            // two slops, unless the cap is smaller, while linearError still reports the full
            // three.
            C2 = RbMath::clamp(t - m_lowerTranslation + RbSettings::rb_linearSlop, -maxCorrection, 0.0);
            linearError = m_lowerTranslation - t;
            active = true;
        } else if (t >= m_upperTranslation) {
            C2 = RbMath::clamp(t - m_upperTranslation - RbSettings::rb_linearSlop, 0.0, maxCorrection);
            linearError = t - m_upperTranslation;
            active = true;
        }
    }

    // The normal is refreshed even without a limit, whereas the axis above is refreshed only when
    // the limit is enabled.
    m_perp = f.R1.multiplyV(m_localYAxis1);
    m_s1 = RbMath::crossVV(f.d + f.rA, m_perp);
    m_s2 = RbMath::crossVV(f.rB, m_perp);
    return active;
}

} // namespace kestrum::physics

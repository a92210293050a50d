/*
 * Holds two anchor points together with a 2D point constraint and adds a one-sided or fixed angle
 * constraint and a torque-limited motor. At the start of a step, initVelocityConstraints builds
 * the coupled 3x3 matrix, picks the limit state and reapplies the last impulses; the velocity
 * iterations then refine those impulses. Position iterations correct leftover drift directly in
 * the sweeps, angle first and then the point. Both kinds of iteration rely on the limit state
 * chosen at the start. Impulses are applied negatively to body A and positively to body B.
 */
#include "physics/joints/RbRevoluteJoint.h"

#include <cmath>

#include "physics/common/RbMath.h"
#include "physics/common/RbSettings.h"
#include "physics/dynamics/RbBody.h"
#include "physics/dynamics/RbTimeStep.h"

namespace kestrum::physics {

void RbRevoluteJointDef::initialize(RbBody* bA, RbBody* bB, const RbVec2& anchor)
{
    bodyA = bA;
    bodyB = bB;
    // Both local anchors come from the same world point, so the point constraint starts with no
    // error.
    localAnchorA = bA->getLocalPoint(anchor);
    localAnchorB = bB->getLocalPoint(anchor);
    referenceAngle = bB->getAngle() - bA->getAngle();
}

RbRevoluteJoint::RbRevoluteJoint(const RbRevoluteJointDef& def)
    : RbJoint(def), m_localAnchor1(def.localAnchorA), m_localAnchor2(def.localAnchorB), m_enableMotor(def.enableMotor),
      m_maxMotorTorque(def.maxMotorTorque), m_motorSpeed(def.motorSpeed), m_enableLimit(def.enableLimit),
      m_referenceAngle(def.referenceAngle), m_lowerAngle(def.lowerAngle), m_upperAngle(def.upperAngle)
{
}

RbVec2 RbRevoluteJoint::getAnchorA() const
{
    return m_bodyA->getWorldPoint(m_localAnchor1);
}

RbVec2 RbRevoluteJoint::getAnchorB() const
{
    return m_bodyB->getWorldPoint(m_localAnchor2);
}

RbVec2 RbRevoluteJoint::getReactionForce(double inv_dt) const
{
    return {inv_dt * m_impulse.x, inv_dt * m_impulse.y};
}

double RbRevoluteJoint::getReactionTorque(double inv_dt) const
{
    // Covers only the limit's share; the motor's impulse is kept separately in m_motorImpulse.
    return inv_dt * m_impulse.z;
}

double RbRevoluteJoint::getJointAngle() const
{
    // Taken straight from the sweep angles with no wrapping here, so a difference of more than a
    // full turn stays as it is. Angles of 2.0 for B and 0.5 for A with a reference of 1.0 give
    // 0.5.
    return m_bodyB->m_sweep.a - m_bodyA->m_sweep.a - m_referenceAngle;
}

double RbRevoluteJoint::getJointSpeed() const
{
    return m_bodyB->m_angularVelocity - m_bodyA->m_angularVelocity;
}

bool RbRevoluteJoint::isMotorEnabled()
{
    m_bodyA->setAwake(true);
    m_bodyB->setAwake(true);
    return m_enableMotor;
}

void RbRevoluteJoint::setMotorSpeed(double speed)
{
    m_bodyA->setAwake(true);
    m_bodyB->setAwake(true);
    m_motorSpeed = speed;
}

void RbRevoluteJoint::initVelocityConstraints(const RbTimeStep& step)
{
    RbBody* bA = m_bodyA;
    RbBody* bB = m_bodyB;
    const RbVec2 rA = bA->m_xf.R.multiplyV(m_localAnchor1 - bA->m_sweep.localCenter);
    const RbVec2 rB = bB->m_xf.R.multiplyV(m_localAnchor2 - bB->m_sweep.localCenter);
    const double mA = bA->m_invMass, mB = bB->m_invMass, iA = bA->m_invI, iB = bB->m_invI;

    // Symmetric matrix that maps an impulse to a change in relative velocity: x and y belong to
    // the anchor point, z to the relative angle. It is stored uninverted, and solve33 or solve22
    // solves against it. With inverse masses and inertias of 1, rA = (1, 0) and rB = (-1, 0), the
    // diagonal is 2, 4, 2 and the other entries are 0.
    m_mass.col1.x = mA + mB + rA.y * rA.y * iA + rB.y * rB.y * iB;
    m_mass.col2.x = -rA.y * rA.x * iA - rB.y * rB.x * iB;
    m_mass.col3.x = -rA.y * iA - rB.y * iB;
    m_mass.col1.y = m_mass.col2.x;
    m_mass.col2.y = mA + mB + rA.x * rA.x * iA + rB.x * rB.x * iB;
    m_mass.col3.y = rA.x * iA + rB.x * iB;
    m_mass.col1.z = m_mass.col3.x;
    m_mass.col2.z = m_mass.col3.y;
    m_mass.col3.z = iA + iB;

    // Two bodies that cannot turn leave the motor and the limit nothing to act on.
    m_motorMass = iA + iB > 0.0 ? 1.0 / (iA + iB) : 0.0;

    // Otherwise warm starting would go on applying the torque of a motor that has been switched
    // off.
    if (!m_enableMotor)
        m_motorImpulse = 0.0;

    if (m_enableLimit) {
        const double jointAngle = bB->m_sweep.a - bA->m_sweep.a - m_referenceAngle;
        // A range this narrow is treated as one fixed angle, which may push both ways. The
        // absolute value makes the test independent of the order of the two limits.
        if (std::abs(m_upperAngle - m_lowerAngle) < 2.0 * RbSettings::rb_angularSlop) {
            m_limitState = e_equalLimits;
        } else if (jointAngle <= m_lowerAngle) {
            // A limit reached just now starts from zero: z is kept at or above 0 at the lower
            // limit and at or below 0 at the upper one, so an impulse from another state could
            // have the wrong sign.
            if (m_limitState != e_atLowerLimit)
                m_impulse.z = 0.0;
            m_limitState = e_atLowerLimit;
        } else if (jointAngle >= m_upperAngle) {
            if (m_limitState != e_atUpperLimit)
                m_impulse.z = 0.0;
            m_limitState = e_atUpperLimit;
        } else {
            m_limitState = e_inactiveLimit;
            m_impulse.z = 0.0;
        }
    } else {
        m_limitState = e_inactiveLimit;
        m_impulse.z = 0.0;
    }

    if (step.warmStarting) {
        m_impulse.multiply(step.dtRatio);
        m_motorImpulse *= step.dtRatio;
        const RbVec2 P(m_impulse.x, m_impulse.y);
        bA->m_linearVelocity -= mA * P;
        // Motor and limit both act as pure torques about the same axis, so they are added to the
        // moment of the point impulse.
        bA->m_angularVelocity -= iA * (RbMath::crossVV(rA, P) + m_motorImpulse + m_impulse.z);
        bB->m_linearVelocity += mB * P;
        bB->m_angularVelocity += iB * (RbMath::crossVV(rB, P) + m_motorImpulse + m_impulse.z);
    } else {
        m_impulse.setZero();
        m_motorImpulse = 0.0;
    }
}

void RbRevoluteJoint::solveVelocityConstraints(const RbTimeStep& step)
{
    RbBody* bA = m_bodyA;
    RbBody* bB = m_bodyB;
    // The linear velocities are references and change in place, while the angular ones are local
    // copies that must be written back at the end.
    RbVec2& vA = bA->m_linearVelocity;
    RbVec2& vB = bB->m_linearVelocity;
    double wA = bA->m_angularVelocity;
    double wB = bB->m_angularVelocity;
    const double mA = bA->m_invMass, mB = bB->m_invMass, iA = bA->m_invI, iB = bB->m_invI;

    // With equal limits the angle is fixed, so the motor would only fight the limit. It runs
    // before the point constraint, which can then correct any anchor speed the motor causes.
    if (m_enableMotor && m_limitState != e_equalLimits) {
        const double Cdot = wB - wA - m_motorSpeed;
        const double old = m_motorImpulse;
        const double maxImpulse = step.dt * m_maxMotorTorque;
        // Bounds the step's total rather than this iteration's share. With dt 0.02 and a maximum
        // torque of 50 the bound is 1, so a total of 0.8 that wants 0.5 more ends at 1 and only
        // 0.2 is applied.
        m_motorImpulse = RbMath::clamp(old + m_motorMass * -Cdot, -maxImpulse, maxImpulse);
        const double impulse = m_motorImpulse - old;
        wA -= iA * impulse;
        wB += iB * impulse;
    }

    const RbVec2 rA = bA->m_xf.R.multiplyV(m_localAnchor1 - bA->m_sweep.localCenter);
    const RbVec2 rB = bB->m_xf.R.multiplyV(m_localAnchor2 - bB->m_sweep.localCenter);

    if (m_enableLimit && m_limitState != e_inactiveLimit) {
        // Velocity of B's anchor relative to A's, using the angular velocities the motor has
        // already changed.
        const RbVec2 Cdot1 = vB + RbMath::crossFV(wB, rB) - vA - RbMath::crossFV(wA, rA);
        const double Cdot2 = wB - wA;
        RbVec3 impulse;
        m_mass.solve33(impulse, -Cdot1.x, -Cdot1.y, -Cdot2);

        // Tests the total the limit would reach. At the lower limit, a stored 0.3 and a new -0.5
        // would total -0.2, a pull, so the branch below applies -0.3 and leaves the total at 0.
        // Equal limits match neither test and are not clamped.
        const bool clampLower = m_limitState == e_atLowerLimit && m_impulse.z + impulse.z < 0.0;
        const bool clampUpper = m_limitState == e_atUpperLimit && m_impulse.z + impulse.z > 0.0;
        if (clampLower || clampUpper) {
            // The limit may only push one way: drop its impulse and solve the point alone.
            RbVec2 reduced;
            m_mass.solve22(reduced, -Cdot1.x, -Cdot1.y);
            impulse.set(reduced.x, reduced.y, -m_impulse.z);
            m_impulse.x += reduced.x;
            m_impulse.y += reduced.y;
            m_impulse.z = 0.0;
        } else {
            m_impulse.add(impulse);
        }

        const RbVec2 P(impulse.x, impulse.y);
        vA -= mA * P;
        wA -= iA * (RbMath::crossVV(rA, P) + impulse.z);
        vB += mB * P;
        wB += iB * (RbMath::crossVV(rB, P) + impulse.z);
    } else {
        const RbVec2 Cdot = vB + RbMath::crossFV(wB, rB) - vA - RbMath::crossFV(wA, rA);
        RbVec2 impulse;
        // With no limit active the relative spin is free, so only the point's 2x2 part of the
        // matrix is solved.
        m_mass.solve22(impulse, -Cdot.x, -Cdot.y);
        m_impulse.x += impulse.x;
        m_impulse.y += impulse.y;
        vA -= mA * impulse;
        wA -= iA * RbMath::crossVV(rA, impulse);
        vB += mB * impulse;
        wB += iB * RbMath::crossVV(rB, impulse);
    }

    bA->m_angularVelocity = wA;
    bB->m_angularVelocity = wB;
}

bool RbRevoluteJoint::solvePositionConstraints(double)
{
    RbBody* bA = m_bodyA;
    RbBody* bB = m_bodyB;
    const double mA = bA->m_invMass, mB = bB->m_invMass, iA = bA->m_invI, iB = bB->m_invI;
    double angularError = 0.0;

    if (m_enableLimit && m_limitState != e_inactiveLimit) {
        const double angle = bB->m_sweep.a - bA->m_sweep.a - m_referenceAngle;
        double limitImpulse = 0.0;
        if (m_limitState == e_equalLimits) {
            // There is no slop allowance here, as the angle has a single target; the clamp just
            // bounds the turn made in one pass.
            const double C = RbMath::clamp(angle - m_lowerAngle, -RbSettings::rb_maxAngularCorrection,
                                           RbSettings::rb_maxAngularCorrection);
            limitImpulse = -m_motorMass * C;
            angularError = std::abs(C);
        } else if (m_limitState == e_atLowerLimit) {
            double C = angle - m_lowerAngle;
            angularError = -C;
            // Aims to stop one slop short of the limit so that it stays in contact. An angle 3
            // slops too low gives C = -2 slops and a positive impulse that turns B forward
            // relative to A. The upper limit mirrors this.
            C = RbMath::clamp(C + RbSettings::rb_angularSlop, -RbSettings::rb_maxAngularCorrection, 0.0);
            limitImpulse = -m_motorMass * C;
        } else {
            double C = angle - m_upperAngle;
            angularError = C;
            C = RbMath::clamp(C - RbSettings::rb_angularSlop, 0.0, RbSettings::rb_maxAngularCorrection);
            limitImpulse = -m_motorMass * C;
        }
        bA->m_sweep.a -= iA * limitImpulse;
        bB->m_sweep.a += iB * limitImpulse;
        // The arms below are rotated by m_xf, so they need the corrected angles.
        bA->synchronizeTransform();
        bB->synchronizeTransform();
    }

    const RbVec2 rA = bA->m_xf.R.multiplyV(m_localAnchor1 - bA->m_sweep.localCenter);
    const RbVec2 rB = bB->m_xf.R.multiplyV(m_localAnchor2 - bB->m_sweep.localCenter);
    RbVec2 C = (bB->m_sweep.c + rB) - (bA->m_sweep.c + rA);
    // Measured before any point correction, so a pass that repairs a large gap still returns false
    // and a later pass has to confirm it.
    const double positionError = C.length();

    const double k_allowedStretch = 10.0 * RbSettings::rb_linearSlop;
    // Pull far-apart anchors together as particles first; two bodies that cannot move are skipped.
    if (C.lengthSquared() > k_allowedStretch * k_allowedStretch && mA + mB > 0.0) {
        // Closes half the gap without turning either body, so rA and rB remain valid. For a gap of
        // 8 and inverse masses of 1, the impulse is -4, each body moves 2 towards the other and a
        // gap of 4 is left for the full solve.
        const RbVec2 impulse = (-1.0 / (mA + mB)) * C;
        bA->m_sweep.c -= 0.5 * mA * impulse;
        bB->m_sweep.c += 0.5 * mB * impulse;
        C = (bB->m_sweep.c + rB) - (bA->m_sweep.c + rA);
    }

    // Built from the arms just measured, because m_mass still describes the pose at the start of
    // the step.
    const RbMat22 K = pointMassMatrix(mA, mB, iA, iB, rA, rB);
    RbVec2 impulse;
    K.solve(impulse, -C.x, -C.y);

    bA->m_sweep.c -= mA * impulse;
    bA->m_sweep.a -= iA * RbMath::crossVV(rA, impulse);
    bB->m_sweep.c += mB * impulse;
    bB->m_sweep.a += iB * RbMath::crossVV(rB, impulse);
    bA->synchronizeTransform();
    bB->synchronizeTransform();

    return positionError <= RbSettings::rb_linearSlop && angularError <= RbSettings::rb_angularSlop;
}

} // namespace kestrum::physics

/*
 * Opposes relative motion at an anchor with two separate impulses, a scalar one against turning
 * and a vector one against sliding. initVelocityConstraints prepares the effective masses and
 * reapplies or clears the stored impulses. solveVelocityConstraints then adds corrections whose
 * totals stay within dt times the maximum torque and force. The reaction getters divide those same
 * totals by the step through inv_dt.
 */
#include "physics/joints/RbFrictionJoint.h"

#include "physics/common/RbMath.h"
#include "physics/dynamics/RbBody.h"
#include "physics/dynamics/RbTimeStep.h"

namespace kestrum::physics {

// The maximum force and torque are left alone; at their default of 0 the joint brakes nothing.
void RbFrictionJointDef::initialize(RbBody* bA, RbBody* bB, const RbVec2& anchor)
{
    bodyA = bA;
    bodyB = bB;
    localAnchorA.setV(bA->getLocalPoint(anchor));
    localAnchorB.setV(bB->getLocalPoint(anchor));
}

RbFrictionJoint::RbFrictionJoint(const RbFrictionJointDef& def)
    : RbJoint(def), m_localAnchorA(def.localAnchorA), m_localAnchorB(def.localAnchorB), m_maxForce(def.maxForce),
      m_maxTorque(def.maxTorque)
{
    m_linearMass.setZero();
}

RbVec2 RbFrictionJoint::getAnchorA() const
{
    return m_bodyA->getWorldPoint(m_localAnchorA);
}

RbVec2 RbFrictionJoint::getAnchorB() const
{
    return m_bodyB->getWorldPoint(m_localAnchorB);
}

RbVec2 RbFrictionJoint::getReactionForce(double inv_dt) const
{
    return inv_dt * m_linearImpulse;
}

double RbFrictionJoint::getReactionTorque(double inv_dt) const
{
    return inv_dt * m_angularImpulse;
}

void RbFrictionJoint::initVelocityConstraints(const RbTimeStep& step)
{
    RbBody* bA = m_bodyA;
    RbBody* bB = m_bodyB;
    const RbVec2 rA = bA->m_xf.R.multiplyV(m_localAnchorA - bA->m_sweep.localCenter);
    const RbVec2 rB = bB->m_xf.R.multiplyV(m_localAnchorB - bB->m_sweep.localCenter);
    const double mA = bA->m_invMass, mB = bB->m_invMass, iA = bA->m_invI, iB = bB->m_invI;

    // K maps an impulse at the anchor to the change in relative velocity there, and its inverse
    // gives the impulse that cancels a given sliding velocity.
    const RbMat22 K = pointMassMatrix(mA, mB, iA, iB, rA, rB);
    K.getInverse(m_linearMass);

    // Stays 0 when neither body can turn, which makes the angular impulse 0 as well.
    m_angularMass = iA + iB;
    if (m_angularMass > 0.0)
        m_angularMass = 1.0 / m_angularMass;

    if (step.warmStarting) {
        m_linearImpulse *= step.dtRatio;
        m_angularImpulse *= step.dtRatio;
        const RbVec2& P = m_linearImpulse;
        bA->m_linearVelocity -= mA * P;
        bA->m_angularVelocity -= iA * (RbMath::crossVV(rA, P) + m_angularImpulse);
        bB->m_linearVelocity += mB * P;
        bB->m_angularVelocity += iB * (RbMath::crossVV(rB, P) + m_angularImpulse);
    } else {
        m_linearImpulse.setZero();
        m_angularImpulse = 0.0;
    }
}

void RbFrictionJoint::solveVelocityConstraints(const RbTimeStep& step)
{
    RbBody* bA = m_bodyA;
    RbBody* bB = m_bodyB;
    // Linear velocities are references and change in place, while the angular ones are local
    // copies that must be written back at the end.
    RbVec2& vA = bA->m_linearVelocity;
    RbVec2& vB = bB->m_linearVelocity;
    double wA = bA->m_angularVelocity;
    double wB = bB->m_angularVelocity;
    const double mA = bA->m_invMass, mB = bB->m_invMass, iA = bA->m_invI, iB = bB->m_invI;
    const RbVec2 rA = bA->m_xf.R.multiplyV(m_localAnchorA - bA->m_sweep.localCenter);
    const RbVec2 rB = bB->m_xf.R.multiplyV(m_localAnchorB - bB->m_sweep.localCenter);

    {
        // Turning is solved first, so the sliding part below already sees the corrected angular
        // velocities.
        const double Cdot = wB - wA;
        double impulse = -m_angularMass * Cdot;
        const double old = m_angularImpulse;
        const double maxImpulse = step.dt * m_maxTorque;
        // With a torque of 10 and dt 0.1 the bound is 1: a total of 0.8 plus a correction of 0.5
        // stops at 1, and only 0.2 is applied.
        m_angularImpulse = RbMath::clamp(m_angularImpulse + impulse, -maxImpulse, maxImpulse);
        impulse = m_angularImpulse - old;
        wA -= iA * impulse;
        wB += iB * impulse;
    }
    {
        const RbVec2 Cdot = vB + RbMath::crossFV(wB, rB) - vA - RbMath::crossFV(wA, rA);
        RbVec2 impulse = m_linearMass.multiplyV(-Cdot);
        const RbVec2 old = m_linearImpulse;
        m_linearImpulse += impulse;
        const double maxImpulse = step.dt * m_maxForce;
        // The limit is on the length of the vector, so friction is equally strong in all
        // directions. A total of (3, 4) with a bound of 2.5 is scaled to (1.5, 2).
        if (m_linearImpulse.lengthSquared() > maxImpulse * maxImpulse) {
            m_linearImpulse.normalize();
            m_linearImpulse *= maxImpulse;
        }
        // Only the change in the total goes to the bodies; the rest was applied earlier. After
        // scaling it may point against the correction just computed.
        impulse = m_linearImpulse - old;
        vA -= mA * impulse;
        wA -= iA * RbMath::crossVV(rA, impulse);
        vB += mB * impulse;
        wB += iB * RbMath::crossVV(rB, impulse);
    }

    bA->m_angularVelocity = wA;
    bB->m_angularVelocity = wB;
}

bool RbFrictionJoint::solvePositionConstraints(double)
{
    return true;
}

} // namespace kestrum::physics

/*
 * Solves one scalar constraint along the line between two anchors. initVelocityConstraints fixes
 * the direction, the effective mass and the spring terms and applies the stored impulse;
 * solveVelocityConstraints then refines that impulse. For a rigid joint, solvePositionConstraints
 * shifts the bodies to remove leftover length error, using the mass from the velocity phase. The
 * impulse and direction stay in members, from which getReactionForce derives the force.
 */
#include "physics/joints/RbDistanceJoint.h"

#include <cmath>

#include "physics/common/RbMath.h"
#include "physics/common/RbSettings.h"
#include "physics/dynamics/RbBody.h"
#include "physics/dynamics/RbTimeStep.h"

namespace kestrum::physics {

// The spring settings are reset to rigid here, so a caller who wants a spring sets frequency and
// damping afterwards.
void RbDistanceJointDef::initialize(RbBody* bA, RbBody* bB, const RbVec2& anchorA, const RbVec2& anchorB)
{
    bodyA = bA;
    bodyB = bB;
    localAnchorA.setV(bA->getLocalPoint(anchorA));
    localAnchorB.setV(bB->getLocalPoint(anchorB));
    length = RbMath::distance(anchorA, anchorB);
    frequencyHz = 0.0;
    dampingRatio = 0.0;
}

RbDistanceJoint::RbDistanceJoint(const RbDistanceJointDef& def)
    : RbJoint(def), m_localAnchor1(def.localAnchorA), m_localAnchor2(def.localAnchorB), m_frequencyHz(def.frequencyHz),
      m_dampingRatio(def.dampingRatio), m_length(def.length)
{
}

RbVec2 RbDistanceJoint::getAnchorA() const
{
    return m_bodyA->getWorldPoint(m_localAnchor1);
}

RbVec2 RbDistanceJoint::getAnchorB() const
{
    return m_bodyB->getWorldPoint(m_localAnchor2);
}

RbVec2 RbDistanceJoint::getReactionForce(double inv_dt) const
{
    return {m_u.x * (m_impulse * inv_dt), m_u.y * (m_impulse * inv_dt)};
}

void RbDistanceJoint::initVelocityConstraints(const RbTimeStep& step)
{
    RbBody* bA = m_bodyA;
    RbBody* bB = m_bodyB;
    const RbVec2 rA = bA->m_xf.R.multiplyV(m_localAnchor1 - bA->m_sweep.localCenter);
    const RbVec2 rB = bB->m_xf.R.multiplyV(m_localAnchor2 - bB->m_sweep.localCenter);

    m_u = (bB->m_sweep.c + rB) - (bA->m_sweep.c + rA);
    const double length = m_u.length();
    // Anchors within the slop have no usable direction: the joint rests for this step.
    if (length > RbSettings::rb_linearSlop)
        m_u *= 1.0 / length;
    else
        m_u.setZero();

    const double mA = bA->m_invMass, mB = bB->m_invMass, iA = bA->m_invI, iB = bB->m_invI;
    const double crA = RbMath::crossVV(rA, m_u);
    const double crB = RbMath::crossVV(rB, m_u);
    // Inverse effective mass along the line: the lever arm terms add what each body yields by
    // turning. It is 0 when neither body can move, and the mass is then kept at 0.
    const double invMass = mA + iA * crA * crA + mB + iB * crB * crB;
    m_mass = invMass != 0.0 ? 1.0 / invMass : 0.0;

    if (m_frequencyHz > 0.0) {
        const double C = length - m_length;
        const double omega = 2.0 * RbSettings::rb_pi * m_frequencyHz;
        // Damping and stiffness are derived from the rigid mass, so they must be computed before
        // m_mass is replaced below.
        const double d = 2.0 * m_mass * m_dampingRatio * omega;
        const double k = m_mass * omega * omega;
        // Turns the spring into a softness and a bias. With mass 1, omega 2, damping ratio 0.25,
        // dt 0.5 and C 0.1: d = 1, k = 4, gamma = 1 / (0.5 * (1 + 2)) = 0.667, bias = 0.1 * 0.5 *
        // 4 * 0.667 = 0.133, and the softened mass is 1 / (1 + 0.667) = 0.6.
        m_gamma = step.dt * (d + step.dt * k);
        m_gamma = m_gamma != 0.0 ? 1.0 / m_gamma : 0.0;
        m_bias = C * step.dt * k * m_gamma;
        m_mass = invMass + m_gamma;
        m_mass = m_mass != 0.0 ? 1.0 / m_mass : 0.0;
    }

    if (step.warmStarting) {
        // The impulse comes from the previous step, so it is scaled by the step ratio before it
        // serves as the starting guess.
        m_impulse *= step.dtRatio;
        const RbVec2 P = m_impulse * m_u;
        bA->m_linearVelocity -= mA * P;
        bA->m_angularVelocity -= iA * RbMath::crossVV(rA, P);
        bB->m_linearVelocity += mB * P;
        bB->m_angularVelocity += iB * RbMath::crossVV(rB, P);
    } else {
        m_impulse = 0.0;
    }
}

void RbDistanceJoint::solveVelocityConstraints(const RbTimeStep&)
{
    RbBody* bA = m_bodyA;
    RbBody* bB = m_bodyB;
    const RbVec2 rA = bA->m_xf.R.multiplyV(m_localAnchor1 - bA->m_sweep.localCenter);
    const RbVec2 rB = bB->m_xf.R.multiplyV(m_localAnchor2 - bB->m_sweep.localCenter);

    const RbVec2 vpA = bA->m_linearVelocity + RbMath::crossFV(bA->m_angularVelocity, rA);
    const RbVec2 vpB = bB->m_linearVelocity + RbMath::crossFV(bB->m_angularVelocity, rB);
    const double Cdot = RbMath::dot(m_u, vpB - vpA);

    // The gamma term feeds the total impulse back, so a spring yields more the harder it is
    // already loaded. The total is not clamped: the joint both pushes and pulls. With no bias or
    // softness, a mass of 0.5 and anchors parting at 2 give -1, which draws them together.
    const double impulse = -m_mass * (Cdot + m_bias + m_gamma * m_impulse);
    m_impulse += impulse;

    const RbVec2 P = impulse * m_u;
    bA->m_linearVelocity -= bA->m_invMass * P;
    bA->m_angularVelocity -= bA->m_invI * RbMath::crossVV(rA, P);
    bB->m_linearVelocity += bB->m_invMass * P;
    bB->m_angularVelocity += bB->m_invI * RbMath::crossVV(rB, P);
}

bool RbDistanceJoint::solvePositionConstraints(double)
{
    // A spring is soft by design: it gets no position correction.
    if (m_frequencyHz > 0.0)
        return true;

    RbBody* bA = m_bodyA;
    RbBody* bB = m_bodyB;
    const RbVec2 rA = bA->m_xf.R.multiplyV(m_localAnchor1 - bA->m_sweep.localCenter);
    const RbVec2 rB = bB->m_xf.R.multiplyV(m_localAnchor2 - bB->m_sweep.localCenter);

    RbVec2 d = (bB->m_sweep.c + rB) - (bA->m_sweep.c + rA);
    // Coinciding anchors give no direction to push along (normalize leaves d at zero length): the
    // pass then moves nothing instead of dividing by zero.
    const double length = d.normalize();
    if (length == 0.0)
        d.setZero();
    // The cap limits how far one pass may move the bodies; a larger error is worked off over
    // several passes.
    const double C =
        RbMath::clamp(length - m_length, -RbSettings::rb_maxLinearCorrection, RbSettings::rb_maxLinearCorrection);
    const double impulse = -m_mass * C;
    m_u = d;

    const RbVec2 P = impulse * m_u;
    // Positions are changed directly, without touching velocities, so the correction adds no
    // motion. The transforms must follow at once, because the next pass takes its lever arms from
    // them.
    bA->m_sweep.c -= bA->m_invMass * P;
    bA->m_sweep.a -= bA->m_invI * RbMath::crossVV(rA, P);
    bB->m_sweep.c += bB->m_invMass * P;
    bB->m_sweep.a += bB->m_invI * RbMath::crossVV(rB, P);
    bA->synchronizeTransform();
    bB->synchronizeTransform();

    // Judges the error measured before this pass's correction.
    return std::abs(C) < RbSettings::rb_linearSlop;
}

} // namespace kestrum::physics

/*
 * Pulls one point of body B towards the target with a damped spring, written as a soft velocity
 * constraint. initVelocityConstraints turns frequency and damping into m_gamma and m_beta, and
 * stores the inverted matrix and the position error that solveVelocityConstraints reads, so it
 * must run first in each step. A target or spring setting changed in between takes effect at the
 * next initialisation, but a changed force cap counts from the next solve.
 */
#include "physics/joints/RbMouseJoint.h"

#include "physics/common/RbMath.h"
#include "physics/common/RbSettings.h"
#include "physics/dynamics/RbBody.h"
#include "physics/dynamics/RbTimeStep.h"

namespace kestrum::physics {

RbMouseJoint::RbMouseJoint(const RbMouseJointDef& def)
    : RbJoint(def), m_target(def.target), m_maxForce(def.maxForce), m_frequencyHz(def.frequencyHz),
      m_dampingRatio(def.dampingRatio)
{
    // The target is stored as a point of B's own frame, so the joint starts with no stretch; B's
    // transform must be current here.
    m_localAnchor = RbMath::mulTMV(m_bodyB->m_xf.R, m_target - m_bodyB->m_xf.position);
}

RbVec2 RbMouseJoint::getAnchorA() const
{
    return m_target;
}

RbVec2 RbMouseJoint::getAnchorB() const
{
    return m_bodyB->getWorldPoint(m_localAnchor);
}

RbVec2 RbMouseJoint::getReactionForce(double inv_dt) const
{
    return inv_dt * m_impulse;
}

void RbMouseJoint::setTarget(const RbVec2& target)
{
    if (!m_bodyB->isAwake())
        m_bodyB->setAwake(true);
    m_target = target;
}

void RbMouseJoint::initVelocityConstraints(const RbTimeStep& step)
{
    RbBody* b = m_bodyB;
    const double mass = b->getMass();
    const double omega = 2.0 * RbSettings::rb_pi * m_frequencyHz;
    const double d = 2.0 * mass * m_dampingRatio * omega;
    const double k = mass * omega * omega;
    const double gamma = step.dt * (d + step.dt * k);
    // With mass 1, 5 Hz, damping 0.7 and a step of 1/60, d is about 44 and k about 987, giving
    // m_gamma near 0.99 and m_beta near 16.3. At zero frequency both become 0: the point is then
    // braked but not pulled.
    m_gamma = gamma != 0.0 ? 1.0 / gamma : 0.0;
    m_beta = step.dt * k * m_gamma;

    const RbVec2 r = b->m_xf.R.multiplyV(m_localAnchor - b->m_sweep.localCenter);
    const double invMass = b->m_invMass, invI = b->m_invI;
    RbMat22 K;
    // Adding m_gamma to the diagonal is what makes the constraint yield like a spring.
    K.col1.x = invMass + invI * r.y * r.y + m_gamma;
    K.col2.x = -invI * r.x * r.y;
    K.col1.y = K.col2.x;
    K.col2.y = invMass + invI * r.x * r.x + m_gamma;
    K.getInverse(m_mass);

    m_C = b->m_sweep.c + r - m_target;

    // A little angular damping keeps a dragged body from spinning up.
    b->m_angularVelocity *= 0.98;

    // The joint always warm-starts: its impulse is its own spring state.
    m_impulse *= step.dtRatio;
    b->m_linearVelocity += invMass * m_impulse;
    b->m_angularVelocity += invI * RbMath::crossVV(r, m_impulse);
}

void RbMouseJoint::solveVelocityConstraints(const RbTimeStep& step)
{
    RbBody* b = m_bodyB;
    const RbVec2 r = b->m_xf.R.multiplyV(m_localAnchor - b->m_sweep.localCenter);
    const RbVec2 Cdot = b->m_linearVelocity + RbMath::crossFV(b->m_angularVelocity, r);
    // The m_gamma term feeds back the impulse already given, so the pull settles at the spring's
    // force instead of growing with each iteration.
    RbVec2 impulse = -m_mass.multiplyV(Cdot + m_beta * m_C + m_gamma * m_impulse);

    const RbVec2 old = m_impulse;
    m_impulse += impulse;
    const double maxImpulse = step.dt * m_maxForce;
    // The cap applies to the length of the total, keeping its direction: with a cap of 10, (12,
    // 16) has length 20 and becomes (6, 8).
    if (m_impulse.lengthSquared() > maxImpulse * maxImpulse)
        m_impulse *= maxImpulse / m_impulse.length();
    impulse = m_impulse - old;

    b->m_linearVelocity += b->m_invMass * impulse;
    b->m_angularVelocity += b->m_invI * RbMath::crossVV(r, impulse);
}

bool RbMouseJoint::solvePositionConstraints(double)
{
    return true;
}

} // namespace kestrum::physics

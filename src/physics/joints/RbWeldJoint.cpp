/*
 * Locks two bodies together by solving the anchor offset and the relative angle as one 3x3 system.
 * The same matrix routine serves both the velocity and the position stages, and each stage feeds
 * it the current arms. initVelocityConstraints must run before the velocity iterations, which
 * reuse the matrix and add to the impulse it prepared. Since a weld resists in both directions,
 * the impulses are not clamped.
 */
#include "physics/joints/RbWeldJoint.h"

#include <cmath>

#include "physics/common/RbMath.h"
#include "physics/common/RbSettings.h"
#include "physics/dynamics/RbBody.h"
#include "physics/dynamics/RbTimeStep.h"

namespace kestrum::physics {

void RbWeldJointDef::initialize(RbBody* bA, RbBody* bB, const RbVec2& anchor)
{
    bodyA = bA;
    bodyB = bB;
    localAnchorA.setV(bA->getLocalPoint(anchor));
    localAnchorB.setV(bB->getLocalPoint(anchor));
    // Recording the present angle difference means the weld holds the bodies as they are now and
    // does not turn them to match.
    referenceAngle = bB->getAngle() - bA->getAngle();
}

RbWeldJoint::RbWeldJoint(const RbWeldJointDef& def)
    : RbJoint(def), m_localAnchorA(def.localAnchorA), m_localAnchorB(def.localAnchorB),
      m_referenceAngle(def.referenceAngle)
{
}

RbVec2 RbWeldJoint::getAnchorA() const
{
    return m_bodyA->getWorldPoint(m_localAnchorA);
}

RbVec2 RbWeldJoint::getAnchorB() const
{
    return m_bodyB->getWorldPoint(m_localAnchorB);
}

RbVec2 RbWeldJoint::getReactionForce(double inv_dt) const
{
    // Impulse divided by step length is force, so the caller passes the inverse of the step that
    // produced the impulse.
    return {inv_dt * m_impulse.x, inv_dt * m_impulse.y};
}

double RbWeldJoint::getReactionTorque(double inv_dt) const
{
    return inv_dt * m_impulse.z;
}

void RbWeldJoint::fillMass(const RbVec2& rA, const RbVec2& rB)
{
    const double mA = m_bodyA->m_invMass, mB = m_bodyB->m_invMass, iA = m_bodyA->m_invI, iB = m_bodyB->m_invI;
    // The first column must be set before the other two, which copy its entries to keep the matrix
    // symmetric. With inverse masses 1, inverse inertias 0.5, rA = (2, 0) and rB = (-1, 0), the
    // columns are (2, 0, 0), (0, 4.5, 0.5) and (0, 0.5, 1).
    m_mass.col1.set(mA + mB + iA * rA.y * rA.y + iB * rB.y * rB.y, -iA * rA.y * rA.x - iB * rB.y * rB.x,
                    -iA * rA.y - iB * rB.y);
    m_mass.col2.set(m_mass.col1.y, mA + mB + iA * rA.x * rA.x + iB * rB.x * rB.x, iA * rA.x + iB * rB.x);
    m_mass.col3.set(m_mass.col1.z, m_mass.col2.z, iA + iB);
}

void RbWeldJoint::initVelocityConstraints(const RbTimeStep& step)
{
    RbBody* bA = m_bodyA;
    RbBody* bB = m_bodyB;
    const RbVec2 rA = bA->m_xf.R.multiplyV(m_localAnchorA - bA->m_sweep.localCenter);
    const RbVec2 rB = bB->m_xf.R.multiplyV(m_localAnchorB - bB->m_sweep.localCenter);
    // Needed even without warm starting, since the velocity iterations solve against this matrix;
    // it therefore comes before the early return.
    fillMass(rA, rB);

    if (!step.warmStarting) {
        m_impulse.setZero();
        return;
    }
    m_impulse.multiply(step.dtRatio);
    const RbVec2 P(m_impulse.x, m_impulse.y);
    bA->m_linearVelocity -= bA->m_invMass * P;
    bA->m_angularVelocity -= bA->m_invI * (RbMath::crossVV(rA, P) + m_impulse.z);
    bB->m_linearVelocity += bB->m_invMass * P;
    bB->m_angularVelocity += bB->m_invI * (RbMath::crossVV(rB, P) + m_impulse.z);
}

void RbWeldJoint::solveVelocityConstraints(const RbTimeStep&)
{
    RbBody* bA = m_bodyA;
    RbBody* bB = m_bodyB;
    const RbVec2 rA = bA->m_xf.R.multiplyV(m_localAnchorA - bA->m_sweep.localCenter);
    const RbVec2 rB = bB->m_xf.R.multiplyV(m_localAnchorB - bB->m_sweep.localCenter);
    // Copies of the angular velocities on entry, so both the error and the final update start from
    // the same values.
    const double wA = bA->m_angularVelocity, wB = bB->m_angularVelocity;

    const RbVec2 Cdot1 =
        bB->m_linearVelocity + RbMath::crossFV(wB, rB) - bA->m_linearVelocity - RbMath::crossFV(wA, rA);
    const double Cdot2 = wB - wA;
    RbVec3 impulse;
    // Solving for the point and the angle together accounts for the spin a point impulse causes,
    // so neither part undoes the other.
    m_mass.solve33(impulse, -Cdot1.x, -Cdot1.y, -Cdot2);
    m_impulse.add(impulse);

    const RbVec2 P(impulse.x, impulse.y);
    bA->m_linearVelocity -= bA->m_invMass * P;
    bA->m_angularVelocity = wA - bA->m_invI * (RbMath::crossVV(rA, P) + impulse.z);
    bB->m_linearVelocity += bB->m_invMass * P;
    bB->m_angularVelocity = wB + bB->m_invI * (RbMath::crossVV(rB, P) + impulse.z);
}

bool RbWeldJoint::solvePositionConstraints(double)
{
    RbBody* bA = m_bodyA;
    RbBody* bB = m_bodyB;
    const RbVec2 rA = bA->m_xf.R.multiplyV(m_localAnchorA - bA->m_sweep.localCenter);
    const RbVec2 rB = bB->m_xf.R.multiplyV(m_localAnchorB - bB->m_sweep.localCenter);

    const RbVec2 C1 = bB->m_sweep.c + rB - bA->m_sweep.c - rA;
    const double C2 = bB->m_sweep.a - bA->m_sweep.a - m_referenceAngle;
    // Both errors describe the pose before this pass, so success means that it was already within
    // tolerance on entry.
    const double positionError = C1.length();
    const double angularError = std::abs(C2);

    // Overwrites m_mass with the arms of the current pose, which shift as the iterations turn the
    // bodies. The next initVelocityConstraints fills it again for the velocity stage.
    fillMass(rA, rB);
    RbVec3 impulse;
    m_mass.solve33(impulse, -C1.x, -C1.y, -C2);

    const RbVec2 P(impulse.x, impulse.y);
    bA->m_sweep.c -= bA->m_invMass * P;
    bA->m_sweep.a -= bA->m_invI * (RbMath::crossVV(rA, P) + impulse.z);
    bB->m_sweep.c += bB->m_invMass * P;
    bB->m_sweep.a += bB->m_invI * (RbMath::crossVV(rB, P) + impulse.z);
    // The next pass computes its arms from the transforms, so they have to follow the sweeps.
    bA->synchronizeTransform();
    bB->synchronizeTransform();

    return positionError <= RbSettings::rb_linearSlop && angularError <= RbSettings::rb_angularSlop;
}

} // namespace kestrum::physics

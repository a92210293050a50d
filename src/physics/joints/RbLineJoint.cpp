/*
 * Holds a point of body B on a line fixed in body A by sequential impulses. One scalar row acts
 * across the axis, a second acts along it while a limit is engaged, and the motor is solved
 * separately ahead of both. Each step starts in initVelocityConstraints, which builds m_K and
 * applies the impulses kept from the step before; solveVelocityConstraints then refines those
 * totals over its calls. solvePositionConstraints works on the sweeps instead of the velocities
 * and may overwrite m_K, so the matrix has to be built anew before velocities are solved again.
 */
#include "physics/joints/RbLineJoint.h"

#include <cmath>

#include "physics/common/RbMath.h"
#include "physics/common/RbSettings.h"
#include "physics/dynamics/RbBody.h"
#include "physics/dynamics/RbTimeStep.h"

namespace kestrum::physics {

// Both bodies must exist, since their frames are read here. The axis is not normalised here, so
// pass it with unit length.
void RbLineJointDef::initialize(RbBody* bA, RbBody* bB, const RbVec2& anchor, const RbVec2& axis)
{
    bodyA = bA;
    bodyB = bB;
    localAnchorA = bA->getLocalPoint(anchor);
    localAnchorB = bB->getLocalPoint(anchor);
    localAxisA = bA->getLocalVector(axis);
}

RbLineJoint::RbLineJoint(const RbLineJointDef& def) : RbAxisJoint(def)
{
    m_K.setZero();
}

RbVec2 RbLineJoint::getReactionForce(double inv_dt) const
{
    // An impulse is force times time, so multiplying by the inverse step gives a force: 2 across
    // the axis at inv_dt 60 reads as 120.
    return inv_dt * (m_impulse.x * m_perp + (m_motorImpulse + m_impulse.y) * m_axis);
}

double RbLineJoint::getReactionTorque(double) const
{
    // The joint has no angular row (its y impulse is the axial limit's, a force): it applies no
    // torque of its own.
    return 0.0;
}

void RbLineJoint::initVelocityConstraints(const RbTimeStep& step)
{
    RbBody* bA = m_bodyA;
    RbBody* bB = m_bodyB;
    const RbVec2 d = initAxes();
    const double mA = m_invMassA, mB = m_invMassB, iA = m_invIA, iB = m_invIB;

    // Response of the two rows to unit impulses; the matrix is symmetric, so one coupling term
    // serves both corners. With both inverse masses 1 and both inverse inertias 0 it is 2 on the
    // diagonal and 0 elsewhere, and the rows no longer affect each other.
    m_K.col1.x = mA + mB + iA * m_s1 * m_s1 + iB * m_s2 * m_s2;
    m_K.col1.y = iA * m_s1 * m_a1 + iB * m_s2 * m_a2;
    m_K.col2.x = m_K.col1.y;
    m_K.col2.y = mA + mB + iA * m_a1 * m_a1 + iB * m_a2 * m_a2;

    // Dropping the limit impulse here, before the warm start, keeps a push that no longer applies
    // out of the velocities.
    if (updateLimitState(RbMath::dot(m_axis, d)))
        m_impulse.y = 0.0;

    if (!m_enableMotor)
        m_motorImpulse = 0.0;

    // Starting from the last step's impulses saves iterations. They are scaled because an impulse
    // grows with the step length: with dtRatio 0.5, an impulse of 4 starts at 2.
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
    // The linear velocities are references and change the bodies at once, while the angular ones
    // are local copies that must be stored back at the end.
    RbVec2& vA = bA->m_linearVelocity;
    RbVec2& vB = bB->m_linearVelocity;
    double wA = bA->m_angularVelocity;
    double wB = bB->m_angularVelocity;
    const double mA = m_invMassA, mB = m_invMassB, iA = m_invIA, iB = m_invIB;

    // The motor goes first so that the constraint rows, solved after it, have the last word. With
    // equal limits there is no travel left to drive.
    if (m_enableMotor && m_limitState != e_equalLimits)
        solveMotor(step, vA, wA, vB, wB);

    const double Cdot1 = RbMath::dot(m_perp, vB - vA) + m_s2 * wB - m_s1 * wA;

    if (m_enableLimit && m_limitState != e_inactiveLimit) {
        const double Cdot2 = RbMath::dot(m_axis, vB - vA) + m_a2 * wB - m_a1 * wA;
        const RbVec2 f1 = m_impulse;
        RbVec2 df;
        // Both rows are solved together, then the accumulated limit impulse is clamped rather than
        // this increment, so a later iteration can take back part of an earlier push.
        m_K.solve(df, -Cdot1, -Cdot2);
        m_impulse += df;
        m_impulse.y = clampLimitImpulse(m_impulse.y);

        // Solve across the axis again with the clamped limit impulse.
        const double b = -Cdot1 - (m_impulse.y - f1.y) * m_K.col2.x;
        // With Cdot1 = -4, a diagonal term of 2, a coupling term of 1 and a limit change of 2, b
        // is 4 - 2 = 2 and the impulse grows by 1. A zero diagonal means that nothing can yield
        // across the axis, so the old impulse stays.
        m_impulse.x = m_K.col1.x != 0.0 ? b / m_K.col1.x + f1.x : f1.x;

        // The old total is already in the velocities, so just the change is applied.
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
    double C2 = 0.0;
    double linearError = 0.0;
    const PositionFrame f = positionFrame();
    const bool active = positionLimit(f, C2, linearError);
    const RbVec2& d = f.d;

    RbVec2 impulse;
    const double C1 = RbMath::dot(m_perp, d);
    linearError = RbMath::max(linearError, std::abs(C1));

    // The arms are those of the current positions, so the matrix is rebuilt from them instead of
    // reusing the one from the velocity phase.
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
    // These impulses move centres and angles directly and are not accumulated, so the correction
    // adds no velocity.
    bA->m_sweep.c -= mA * P;
    bA->m_sweep.a -= iA * L1;
    bB->m_sweep.c += mB * P;
    bB->m_sweep.a += iB * L2;
    bA->synchronizeTransform();
    bB->synchronizeTransform();

    // The error was measured before this correction, so a joint just repaired still returns false
    // and is confirmed by the next call.
    return linearError <= RbSettings::rb_linearSlop;
}

} // namespace kestrum::physics

/*
 * Lets body B slide along an axis of body A while holding its sideways offset and relative angle.
 * The impulse vector m_impulse holds the sideways row in x, the angle row in y and the axial limit
 * in z; the motor keeps its own scalar. initVelocityConstraints prepares the matrix and reapplies
 * the earlier impulses, and solveVelocityConstraints then adjusts the same totals.
 * solvePositionConstraints repairs drift in the sweeps and writes into the same m_K, so each
 * velocity phase has to begin with initVelocityConstraints.
 */
#include "physics/joints/RbPrismaticJoint.h"

#include <cmath>

#include "physics/common/RbMath.h"
#include "physics/common/RbSettings.h"
#include "physics/dynamics/RbBody.h"
#include "physics/dynamics/RbTimeStep.h"

namespace kestrum::physics {

// The current angle between the bodies becomes the one the joint holds, so place both bodies
// before calling this. The axis is expected to have unit length.
void RbPrismaticJointDef::initialize(RbBody* bA, RbBody* bB, const RbVec2& anchor, const RbVec2& axis)
{
    bodyA = bA;
    bodyB = bB;
    localAnchorA = bA->getLocalPoint(anchor);
    localAnchorB = bB->getLocalPoint(anchor);
    localAxisA = bA->getLocalVector(axis);
    referenceAngle = bB->getAngle() - bA->getAngle();
}

RbPrismaticJoint::RbPrismaticJoint(const RbPrismaticJointDef& def) : RbAxisJoint(def), m_refAngle(def.referenceAngle) {}

RbVec2 RbPrismaticJoint::getReactionForce(double inv_dt) const
{
    return inv_dt * (m_impulse.x * m_perp + (m_motorImpulse + m_impulse.z) * m_axis);
}

double RbPrismaticJoint::getReactionTorque(double inv_dt) const
{
    // The y impulse is purely angular, so it alone gives the torque; the other two rows are
    // reported as force.
    return inv_dt * m_impulse.y;
}

// Fills the symmetric matrix in the row order of m_impulse: sideways, angle, axial. With both
// inverse masses 1, both inverse inertias 0.5 and all arms 0, the diagonal is 2, 1, 2 and the rest
// is 0. The arms must be up to date for the positions being solved.
void RbPrismaticJoint::fillK(double mA, double mB, double iA, double iB)
{
    m_K.col1.set(mA + mB + iA * m_s1 * m_s1 + iB * m_s2 * m_s2, iA * m_s1 + iB * m_s2,
                 iA * m_s1 * m_a1 + iB * m_s2 * m_a2);
    m_K.col2.set(m_K.col1.y, iA + iB, iA * m_a1 + iB * m_a2);
    m_K.col3.set(m_K.col1.z, m_K.col2.z, mA + mB + iA * m_a1 * m_a1 + iB * m_a2 * m_a2);
}

void RbPrismaticJoint::initVelocityConstraints(const RbTimeStep& step)
{
    RbBody* bA = m_bodyA;
    RbBody* bB = m_bodyB;
    const RbVec2 d = initAxes();
    const double mA = m_invMassA, mB = m_invMassB, iA = m_invIA, iB = m_invIB;
    fillK(mA, mB, iA, iB);

    // The stale limit impulse has to go before it can enter s in the warm start below.
    if (updateLimitState(RbMath::dot(m_axis, d)))
        m_impulse.z = 0.0;

    if (!m_enableMotor)
        m_motorImpulse = 0.0;

    if (step.warmStarting) {
        m_impulse.multiply(step.dtRatio);
        m_motorImpulse *= step.dtRatio;
        const double s = m_motorImpulse + m_impulse.z;
        const RbVec2 P = m_impulse.x * m_perp + s * m_axis;
        // The y impulse enters without an arm because it is a couple: it turns the bodies in
        // opposite senses and leaves their linear velocities alone.
        const double L1 = m_impulse.x * m_s1 + m_impulse.y + s * m_a1;
        const double L2 = m_impulse.x * m_s2 + m_impulse.y + s * m_a2;
        bA->m_linearVelocity -= mA * P;
        bA->m_angularVelocity -= iA * L1;
        bB->m_linearVelocity += mB * P;
        bB->m_angularVelocity += iB * L2;
    } else {
        m_impulse.setZero();
        m_motorImpulse = 0.0;
    }
}

void RbPrismaticJoint::solveVelocityConstraints(const RbTimeStep& step)
{
    RbBody* bA = m_bodyA;
    RbBody* bB = m_bodyB;
    RbVec2& vA = bA->m_linearVelocity;
    RbVec2& vB = bB->m_linearVelocity;
    double wA = bA->m_angularVelocity;
    double wB = bB->m_angularVelocity;
    const double mA = m_invMassA, mB = m_invMassB, iA = m_invIA, iB = m_invIB;

    // Running the motor first lets the rows below correct whatever sideways or turning error it
    // brings in.
    if (m_enableMotor && m_limitState != e_equalLimits)
        solveMotor(step, vA, wA, vB, wB);

    const double Cdot1x = RbMath::dot(m_perp, vB - vA) + m_s2 * wB - m_s1 * wA;
    const double Cdot1y = wB - wA;

    RbVec3 df;
    if (m_enableLimit && m_limitState != e_inactiveLimit) {
        const double Cdot2 = RbMath::dot(m_axis, vB - vA) + m_a2 * wB - m_a1 * wA;
        // The totals before this iteration are kept, both to measure how far clamping changed the
        // limit and to find the net impulse to apply.
        const RbVec3 f1 = m_impulse;
        m_K.solve33(df, -Cdot1x, -Cdot1y, -Cdot2);
        m_impulse.add(df);
        m_impulse.z = clampLimitImpulse(m_impulse.z);

        // Solve the first two rows again with the clamped limit impulse.
        const double dz = m_impulse.z - f1.z;
        RbVec2 f2;
        // The limit's change is now fixed, so its effect moves to the right-hand side. With Cdot1x
        // = -3, dz = 2 and col3.x = 0.5, the first row has to supply 3 - 1 = 2. Without this
        // second solve, the first two rows would still answer an unclamped limit impulse.
        m_K.solve22(f2, -Cdot1x - dz * m_K.col3.x, -Cdot1y - dz * m_K.col3.y);
        m_impulse.x = f2.x + f1.x;
        m_impulse.y = f2.y + f1.y;

        // Both solves are folded into one difference, so the bodies receive the final change once.
        df = m_impulse;
        df.subtract(f1);
    } else {
        RbVec2 df2;
        // With no limit engaged, the upper left 2x2 block is enough, and z stays 0 so that the
        // axis is left free.
        m_K.solve22(df2, -Cdot1x, -Cdot1y);
        m_impulse.x += df2.x;
        m_impulse.y += df2.y;
        df.set(df2.x, df2.y, 0.0);
    }

    const RbVec2 P = df.x * m_perp + df.z * m_axis;
    const double L1 = df.x * m_s1 + df.y + df.z * m_a1;
    const double L2 = df.x * m_s2 + df.y + df.z * m_a2;
    vA -= mA * P;
    wA -= iA * L1;
    vB += mB * P;
    wB += iB * L2;

    bA->m_angularVelocity = wA;
    bB->m_angularVelocity = wB;
}

bool RbPrismaticJoint::solvePositionConstraints(double)
{
    RbBody* bA = m_bodyA;
    RbBody* bB = m_bodyB;
    const double mA = m_invMassA, mB = m_invMassB, iA = m_invIA, iB = m_invIB;
    double C2 = 0.0;
    double linearError = 0.0;
    const PositionFrame f = positionFrame();
    const bool active = positionLimit(f, C2, linearError);
    const RbVec2& d = f.d;

    const double C1x = RbMath::dot(m_perp, d);
    // The angles are not wrapped, so a full extra turn of B counts as an error of 2 pi. With
    // angles 0.5 and 0.3 and a reference of 0.1, the error is 0.1.
    const double C1y = bB->m_sweep.a - bA->m_sweep.a - m_refAngle;
    linearError = RbMath::max(linearError, std::abs(C1x));
    const double angularError = std::abs(C1y);

    RbVec3 impulse;
    if (active) {
        fillK(mA, mB, iA, iB);
        m_K.solve33(impulse, -C1x, -C1y, -C2);
    } else {
        // Just the two active rows are built here; the zeros stand in for the axial row, which has
        // no part in this case.
        const double k11 = mA + mB + iA * m_s1 * m_s1 + iB * m_s2 * m_s2;
        const double k12 = iA * m_s1 + iB * m_s2;
        const double k22 = iA + iB;
        m_K.col1.set(k11, k12, 0.0);
        m_K.col2.set(k12, k22, 0.0);
        RbVec2 xy;
        m_K.solve22(xy, -C1x, -C1y);
        impulse.set(xy.x, xy.y, 0.0);
    }

    const RbVec2 P = impulse.x * m_perp + impulse.z * m_axis;
    const double L1 = impulse.x * m_s1 + impulse.y + impulse.z * m_a1;
    const double L2 = impulse.x * m_s2 + impulse.y + impulse.z * m_a2;
    // A moves against the impulse and B with it, each by its own inverse mass and inertia, so a
    // body with zero for both stays put.
    bA->m_sweep.c -= mA * P;
    bA->m_sweep.a -= iA * L1;
    bB->m_sweep.c += mB * P;
    bB->m_sweep.a += iB * L2;
    // The transforms must follow the changed sweeps, or code reading them next would see the old
    // placement.
    bA->synchronizeTransform();
    bB->synchronizeTransform();

    // Distance and angle have separate tolerances and both must hold. They are judged on the
    // errors found before this correction.
    return linearError <= RbSettings::rb_linearSlop && angularError <= RbSettings::rb_angularSlop;
}

} // namespace kestrum::physics

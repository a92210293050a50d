/*
 * Solves the rope as three one-sided constraints: a shared term that couples both segments through
 * the ratio, and a separate maximum length for each segment. At the start of a step,
 * initVelocityConstraints measures the segments, marks which terms are taut and caches the unit
 * directions, effective masses and starting impulses. The velocity and position iterations act
 * only on terms marked taut there, so it has to run before them. Fixed points are read through
 * groundPosition(), so they follow the ground body for as long as the joint refers to one.
 */
#include "physics/joints/RbPulleyJoint.h"

#include "physics/common/RbMath.h"
#include "physics/common/RbSettings.h"
#include "physics/dynamics/RbBody.h"
#include "physics/dynamics/RbTimeStep.h"
#include "physics/dynamics/RbWorld.h"

namespace kestrum::physics {

namespace {

// Bodies that cannot move along a segment have no effective mass there: 0, not infinity.
double reciprocal(double x)
{
    return x > 0.0 ? 1.0 / x : 0.0;
}

// Scales u to unit length, or zeroes it when the segment is within the slop; returns the length.
double direction(RbVec2& u)
{
    const double length = u.length();
    // Dividing by a length near zero would give a meaningless direction. With u zeroed, impulses
    // along it vanish as well, while the caller still gets the real length for its limit checks.
    if (length > RbSettings::rb_linearSlop)
        u *= 1.0 / length;
    else
        u.setZero();
    return length;
}

// One side's rope limit in a velocity iteration: pushes body b back along the unit rope u (from the
// ground anchor to its anchor at arm r), keeping the accumulated impulse at or above zero.
void solveRopeVelocity(RbBody* b, const RbVec2& r, const RbVec2& u, double limitMass, double& accumulated)
{
    const RbVec2 vp = b->m_linearVelocity + RbMath::crossFV(b->m_angularVelocity, r);
    // Rate at which the slack grows: negative while the anchor moves away from the ground point,
    // which makes the impulse below positive, a pull.
    const double Cdot = -RbMath::dot(u, vp);
    double impulse = -limitMass * Cdot;
    const double old = accumulated;
    // The running total is clamped, not the single impulse, so a later iteration can take back
    // part of an earlier pull. With limitMass 1, a total of 3 and an inward speed of 5, impulse is
    // -5, the total stops at 0 and only -3 is applied.
    accumulated = RbMath::max(0.0, accumulated + impulse);
    impulse = accumulated - old;
    const RbVec2 P = -impulse * u;
    b->m_linearVelocity += b->m_invMass * P;
    b->m_angularVelocity += b->m_invI * RbMath::crossVV(r, P);
}

// One side's rope limit in a position iteration: recomputes the rope u from the ground point s to
// the body's anchor and moves the body back within maxLength; returns how far the rope was over it.
double solveRopePosition(RbBody* b, const RbVec2& localAnchor, const RbVec2& s, double maxLength, double limitMass,
                         RbVec2& u)
{
    const RbVec2 r = b->m_xf.R.multiplyV(localAnchor - b->m_sweep.localCenter);
    u = b->m_sweep.c + r - s;
    const double length = direction(u);
    double C = maxLength - length;
    const double error = -C;
    // Overruns up to the slop are left uncorrected, so a taut rope does not flicker between taut
    // and slack. Being 3 slops too long asks for a correction of 2, and the lower bound caps how
    // far one pass may move the body.
    C = RbMath::clamp(C + RbSettings::rb_linearSlop, -RbSettings::rb_maxLinearCorrection, 0.0);
    const double impulse = -limitMass * C;
    const RbVec2 P = -impulse * u;
    b->m_sweep.c += b->m_invMass * P;
    b->m_sweep.a += b->m_invI * RbMath::crossVV(r, P);
    // The arm r is computed from m_xf, so the transform must match the new sweep before anything
    // measures this body again.
    b->synchronizeTransform();
    return error;
}

} // namespace

void RbPulleyJointDef::initialize(RbBody* bA, RbBody* bB, const RbVec2& gaA, const RbVec2& gaB, const RbVec2& anchorA,
                                  const RbVec2& anchorB, double r)
{
    bodyA = bA;
    bodyB = bB;
    groundAnchorA.setV(gaA);
    groundAnchorB.setV(gaB);
    localAnchorA = bA->getLocalPoint(anchorA);
    localAnchorB = bB->getLocalPoint(anchorB);
    lengthA = RbMath::distance(anchorA, gaA);
    lengthB = RbMath::distance(anchorB, gaB);
    ratio = r;
    // Total rope, with segment 2 weighted by the ratio. Each maximum is what remains when the
    // other segment is at its minimum of 2: lengths 5 and 4 with ratio 2 give C = 13, maxLengthA =
    // 13 - 2 * 2 = 9 and maxLengthB = (13 - 2) / 2 = 5.5.
    const double C = lengthA + ratio * lengthB;
    maxLengthA = C - ratio * RbPulleyJoint::rb_minPulleyLength;
    // A ratio of 0 or less makes no pulley (the factory refuses it); keep the record finite.
    maxLengthB = ratio > 0.0 ? (C - RbPulleyJoint::rb_minPulleyLength) / ratio : 0.0;
}

RbPulleyJoint::RbPulleyJoint(const RbPulleyJointDef& def)
    : RbJoint(def), m_localAnchor1(def.localAnchorA), m_localAnchor2(def.localAnchorB), m_ratio(def.ratio)
{
    // Must be set before the two anchors below, because groundPosition() reads it. Without a world
    // it stays null and the anchors are kept in world coordinates.
    m_ground = m_bodyA->m_world != nullptr ? m_bodyA->m_world->getGroundBody() : nullptr;
    m_groundAnchor1 = def.groundAnchorA - groundPosition();
    m_groundAnchor2 = def.groundAnchorB - groundPosition();
    m_constant = def.lengthA + m_ratio * def.lengthB;
    // The definition may ask for a shorter maximum but not a longer one than the rope allows with
    // segment 2 at its minimum length.
    m_maxLength1 = RbMath::min(def.maxLengthA, m_constant - m_ratio * rb_minPulleyLength);
    // The factory refuses a ratio of 0 or less; a joint built directly with one keeps segment 2's own maximum.
    m_maxLength2 =
        m_ratio > 0.0 ? RbMath::min(def.maxLengthB, (m_constant - rb_minPulleyLength) / m_ratio) : def.maxLengthB;
}

void RbPulleyJoint::letGoOfGround(const RbBody* ground)
{
    if (m_ground == nullptr || m_ground != ground)
        return;
    // Read the position while m_ground is still set; once it is null, groundPosition() returns
    // zero and the anchors would jump by the ground body's offset.
    const RbVec2 p = groundPosition();
    m_groundAnchor1 += p;
    m_groundAnchor2 += p;
    m_ground = nullptr;
}

RbVec2 RbPulleyJoint::groundPosition() const
{
    return m_ground != nullptr ? m_ground->m_xf.position : RbVec2{};
}

RbVec2 RbPulleyJoint::getAnchorA() const
{
    return m_bodyA->getWorldPoint(m_localAnchor1);
}

RbVec2 RbPulleyJoint::getAnchorB() const
{
    return m_bodyB->getWorldPoint(m_localAnchor2);
}

RbVec2 RbPulleyJoint::getGroundAnchorA() const
{
    return groundPosition() + m_groundAnchor1;
}

RbVec2 RbPulleyJoint::getGroundAnchorB() const
{
    return groundPosition() + m_groundAnchor2;
}

double RbPulleyJoint::getLength1() const
{
    return RbMath::distance(getAnchorA(), getGroundAnchorA());
}

double RbPulleyJoint::getLength2() const
{
    return RbMath::distance(getAnchorB(), getGroundAnchorB());
}

RbVec2 RbPulleyJoint::getReactionForce(double inv_dt) const
{
    // m_u2 is the direction left by the latest init or position iteration; it is zero when the
    // segment was within the slop.
    return (inv_dt * m_impulse) * m_u2;
}

void RbPulleyJoint::initVelocityConstraints(const RbTimeStep& step)
{
    RbBody* bA = m_bodyA;
    RbBody* bB = m_bodyB;
    const RbVec2 r1 = bA->m_xf.R.multiplyV(m_localAnchor1 - bA->m_sweep.localCenter);
    const RbVec2 r2 = bB->m_xf.R.multiplyV(m_localAnchor2 - bB->m_sweep.localCenter);
    m_u1 = bA->m_sweep.c + r1 - getGroundAnchorA();
    m_u2 = bB->m_sweep.c + r2 - getGroundAnchorB();
    const double length1 = direction(m_u1);
    const double length2 = direction(m_u2);

    // Slack left in the rope: the old impulse is dropped, so warm starting does not pull on a
    // loose rope. When taut, the impulse of the last step is kept as the first guess.
    if (m_constant - length1 - m_ratio * length2 > 0.0) {
        m_state = e_inactiveLimit;
        m_impulse = 0.0;
    } else {
        m_state = e_atUpperLimit;
    }
    if (length1 < m_maxLength1) {
        m_limitState1 = e_inactiveLimit;
        m_limitImpulse1 = 0.0;
    } else {
        m_limitState1 = e_atUpperLimit;
    }
    if (length2 < m_maxLength2) {
        m_limitState2 = e_inactiveLimit;
        m_limitImpulse2 = 0.0;
    } else {
        m_limitState2 = e_atUpperLimit;
    }

    const double cr1u1 = RbMath::crossVV(r1, m_u1);
    const double cr2u2 = RbMath::crossVV(r2, m_u2);
    m_limitMass1 = bA->m_invMass + bA->m_invI * cr1u1 * cr1u1;
    m_limitMass2 = bB->m_invMass + bB->m_invI * cr2u2 * cr2u2;
    // At this point both limit masses still hold inverse masses, so this sum has to come before
    // they are inverted. The ratio enters squared, once for the speed of segment 2 and once for
    // its impulse: inverse masses 1 and 0.5 with ratio 2 and no rotation give 1 + 4 * 0.5 = 3,
    // hence a pulley mass of 1/3.
    m_pulleyMass = m_limitMass1 + m_ratio * m_ratio * m_limitMass2;
    m_limitMass1 = reciprocal(m_limitMass1);
    m_limitMass2 = reciprocal(m_limitMass2);
    m_pulleyMass = reciprocal(m_pulleyMass);

    if (step.warmStarting) {
        // Impulses grow with the step length, so those of the last step are rescaled before they
        // are applied again.
        m_impulse *= step.dtRatio;
        m_limitImpulse1 *= step.dtRatio;
        m_limitImpulse2 *= step.dtRatio;
        // The shared pull and the segment's own limit act along the same line, so one combined
        // impulse per body is enough.
        const RbVec2 P1 = (-m_impulse - m_limitImpulse1) * m_u1;
        const RbVec2 P2 = (-m_ratio * m_impulse - m_limitImpulse2) * m_u2;
        bA->m_linearVelocity += bA->m_invMass * P1;
        bA->m_angularVelocity += bA->m_invI * RbMath::crossVV(r1, P1);
        bB->m_linearVelocity += bB->m_invMass * P2;
        bB->m_angularVelocity += bB->m_invI * RbMath::crossVV(r2, P2);
    } else {
        m_impulse = m_limitImpulse1 = m_limitImpulse2 = 0.0;
    }
}

void RbPulleyJoint::solveVelocityConstraints(const RbTimeStep&)
{
    RbBody* bA = m_bodyA;
    RbBody* bB = m_bodyB;
    const RbVec2 r1 = bA->m_xf.R.multiplyV(m_localAnchor1 - bA->m_sweep.localCenter);
    const RbVec2 r2 = bB->m_xf.R.multiplyV(m_localAnchor2 - bB->m_sweep.localCenter);

    if (m_state == e_atUpperLimit) {
        const RbVec2 vp1 = bA->m_linearVelocity + RbMath::crossFV(bA->m_angularVelocity, r1);
        const RbVec2 vp2 = bB->m_linearVelocity + RbMath::crossFV(bB->m_angularVelocity, r2);
        // Rate of change of constant - length1 - ratio * length2. If body A moves out at 1 and
        // body B moves in at 0.5 with ratio 2, the result is -1 + 1 = 0 and the rope needs no
        // impulse.
        const double Cdot = -RbMath::dot(m_u1, vp1) - m_ratio * RbMath::dot(m_u2, vp2);
        double impulse = m_pulleyMass * -Cdot;
        const double old = m_impulse;
        m_impulse = RbMath::max(0.0, m_impulse + impulse);
        impulse = m_impulse - old;
        const RbVec2 P1 = -impulse * m_u1;
        const RbVec2 P2 = (-m_ratio * impulse) * m_u2;
        bA->m_linearVelocity += bA->m_invMass * P1;
        bA->m_angularVelocity += bA->m_invI * RbMath::crossVV(r1, P1);
        bB->m_linearVelocity += bB->m_invMass * P2;
        bB->m_angularVelocity += bB->m_invI * RbMath::crossVV(r2, P2);
    }
    // The limits run after the shared term and see the velocities it has just changed.
    if (m_limitState1 == e_atUpperLimit)
        solveRopeVelocity(bA, r1, m_u1, m_limitMass1, m_limitImpulse1);
    if (m_limitState2 == e_atUpperLimit)
        solveRopeVelocity(bB, r2, m_u2, m_limitMass2, m_limitImpulse2);
}

bool RbPulleyJoint::solvePositionConstraints(double)
{
    RbBody* bA = m_bodyA;
    RbBody* bB = m_bodyB;
    const RbVec2 s1 = getGroundAnchorA();
    const RbVec2 s2 = getGroundAnchorB();
    const double maxCorrection = RbSettings::rb_maxLinearCorrection;
    double linearError = 0.0;

    // The taut flags and effective masses are those from initVelocityConstraints; only arms,
    // directions and lengths are measured anew. With no term taut, the error stays 0 and the joint
    // reports success.
    if (m_state == e_atUpperLimit) {
        const RbVec2 r1 = bA->m_xf.R.multiplyV(m_localAnchor1 - bA->m_sweep.localCenter);
        const RbVec2 r2 = bB->m_xf.R.multiplyV(m_localAnchor2 - bB->m_sweep.localCenter);
        m_u1 = bA->m_sweep.c + r1 - s1;
        m_u2 = bB->m_sweep.c + r2 - s2;
        const double length1 = direction(m_u1);
        const double length2 = direction(m_u2);
        double C = m_constant - length1 - m_ratio * length2;
        // The error is taken before the slop and the clamp alter C, so the return value reflects
        // the real overrun on entry to this pass.
        linearError = RbMath::max(linearError, -C);
        C = RbMath::clamp(C + RbSettings::rb_linearSlop, -maxCorrection, 0.0);
        const double impulse = -m_pulleyMass * C;
        const RbVec2 P1 = -impulse * m_u1;
        const RbVec2 P2 = (-m_ratio * impulse) * m_u2;
        bA->m_sweep.c += bA->m_invMass * P1;
        bA->m_sweep.a += bA->m_invI * RbMath::crossVV(r1, P1);
        bB->m_sweep.c += bB->m_invMass * P2;
        bB->m_sweep.a += bB->m_invI * RbMath::crossVV(r2, P2);
        // Both transforms must be current here, since solveRopePosition derives its arms from
        // them.
        bA->synchronizeTransform();
        bB->synchronizeTransform();
    }
    if (m_limitState1 == e_atUpperLimit)
        linearError =
            RbMath::max(linearError, solveRopePosition(bA, m_localAnchor1, s1, m_maxLength1, m_limitMass1, m_u1));
    if (m_limitState2 == e_atUpperLimit)
        linearError =
            RbMath::max(linearError, solveRopePosition(bB, m_localAnchor2, s2, m_maxLength2, m_limitMass2, m_u2));
    return linearError < RbSettings::rb_linearSlop;
}

} // namespace kestrum::physics

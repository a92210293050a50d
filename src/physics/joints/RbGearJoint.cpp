/*
 * Couples two joints, each revolute or prismatic, so that the first coordinate plus the ratio
 * times the second keeps the value it had at construction. A coordinate is an angle or a
 * translation, read from the coupled joint itself, so both joints must outlive the gear.
 * initVelocityConstraints builds the Jacobian m_J and the effective mass, and the velocity and
 * position solvers both reuse them. Impulses go only to the second body of each coupled joint; the
 * ground bodies are just read.
 */
#include "physics/joints/RbGearJoint.h"

#include "physics/common/RbMath.h"
#include "physics/common/RbSettings.h"
#include "physics/dynamics/RbBody.h"
#include "physics/dynamics/RbTimeStep.h"
#include "physics/joints/RbPrismaticJoint.h"
#include "physics/joints/RbRevoluteJoint.h"

namespace kestrum::physics {

namespace {

// What the gear needs from one coupled joint. After a successful lookup exactly one of the two
// pointers is set, and the other code picks its case by testing the revolute one.
struct Side {
    RbRevoluteJoint* revolute = nullptr;
    RbPrismaticJoint* prismatic = nullptr;
    RbVec2 groundAnchor;
    RbVec2 localAnchor;
};

// A null joint takes the prismatic branch, where the cast yields null, so it ends in invalidCast
// like a joint of another type.
Side coupled(RbJoint* joint)
{
    Side side;
    if (joint != nullptr && joint->getType() == RbJoint::e_revoluteJoint)
        side.revolute = dynamic_cast<RbRevoluteJoint*>(joint);
    else
        side.prismatic = dynamic_cast<RbPrismaticJoint*>(joint);
    if (side.revolute != nullptr) {
        side.groundAnchor = side.revolute->m_localAnchor1;
        side.localAnchor = side.revolute->m_localAnchor2;
    } else if (side.prismatic != nullptr) {
        side.groundAnchor = side.prismatic->m_localAnchor1;
        side.localAnchor = side.prismatic->m_localAnchor2;
    } else {
        RbSettings::invalidCast();
    }
    return side;
}

} // namespace

RbGearJoint::RbGearJoint(const RbGearJointDef& def) : RbJoint(def), m_ratio(def.ratio)
{
    const Side one = coupled(def.joint1);
    const Side two = coupled(def.joint2);
    m_joint1 = def.joint1;
    m_joint2 = def.joint2;
    m_ground1 = def.joint1->getBodyA();
    // The gear acts on body B of both coupled joints, so these assignments replace whatever bodies
    // the base constructor took from the definition.
    m_bodyA = def.joint1->getBodyB();
    m_revolute1 = one.revolute;
    m_prismatic1 = one.prismatic;
    m_groundAnchor1 = one.groundAnchor;
    m_localAnchor1 = one.localAnchor;

    m_ground2 = def.joint2->getBodyA();
    m_bodyB = def.joint2->getBodyB();
    m_revolute2 = two.revolute;
    m_prismatic2 = two.prismatic;
    m_groundAnchor2 = two.groundAnchor;
    m_localAnchor2 = two.localAnchor;

    // Must come last, since the coordinates are read through the joint pointers set above. An
    // angle of 0.5, a translation of 2 and a ratio of 3 give 6.5; if the angle then grows by 0.3,
    // the translation has to drop by 0.1.
    m_constant = coordinate1() + m_ratio * coordinate2();
}

double RbGearJoint::coordinate1() const
{
    return m_revolute1 != nullptr ? m_revolute1->getJointAngle() : m_prismatic1->getJointTranslation();
}

double RbGearJoint::coordinate2() const
{
    return m_revolute2 != nullptr ? m_revolute2->getJointAngle() : m_prismatic2->getJointTranslation();
}

RbVec2 RbGearJoint::getAnchorA() const
{
    return m_bodyA->getWorldPoint(m_localAnchor1);
}

RbVec2 RbGearJoint::getAnchorB() const
{
    return m_bodyB->getWorldPoint(m_localAnchor2);
}

RbVec2 RbGearJoint::getReactionForce(double inv_dt) const
{
    return (inv_dt * m_impulse) * m_J.linearB;
}

// Moves the torque from the body's center to the anchor. For a prismatic second joint the two
// terms cancel while the body keeps the rotation m_J was built with; for a revolute one only the
// angular term remains.
double RbGearJoint::getReactionTorque(double inv_dt) const
{
    const RbVec2 r = m_bodyB->m_xf.R.multiplyV(m_localAnchor2 - m_bodyB->m_sweep.localCenter);
    const RbVec2 P = m_impulse * m_J.linearB;
    return inv_dt * (m_impulse * m_J.angularB - RbMath::crossVV(r, P));
}

// m_J is the derivative of the constant minus the coordinates, hence the minus signs. The same
// signs recur in the position error, so both solvers can use m_J unchanged.
void RbGearJoint::initVelocityConstraints(const RbTimeStep& step)
{
    RbBody* bA = m_bodyA;
    RbBody* bB = m_bodyB;
    // The revolute cases set only the angular entries and rely on the linear ones being zero.
    m_J.setZero();
    double K = 0.0;

    if (m_revolute1 != nullptr) {
        m_J.angularA = -1.0;
        K += bA->m_invI;
    } else {
        // The slide axis is fixed in the ground body, so it is rotated by that body's transform,
        // while the lever arm belongs to the moving body.
        const RbVec2 ug = m_ground1->m_xf.R.multiplyV(m_prismatic1->m_localXAxis1);
        const RbVec2 r = bA->m_xf.R.multiplyV(m_localAnchor1 - bA->m_sweep.localCenter);
        const double crug = RbMath::crossVV(r, ug);
        m_J.linearA = -ug;
        m_J.angularA = -crug;
        K += bA->m_invMass + bA->m_invI * crug * crug;
    }

    if (m_revolute2 != nullptr) {
        m_J.angularB = -m_ratio;
        // The ratio enters squared, once through the impulse and once through the measured speed.
        // Two revolute joints with inverse inertias 1 and 0.5 and a ratio of 2 give K = 1 + 4 *
        // 0.5 = 3.
        K += m_ratio * m_ratio * bB->m_invI;
    } else {
        const RbVec2 ug = m_ground2->m_xf.R.multiplyV(m_prismatic2->m_localXAxis1);
        const RbVec2 r = bB->m_xf.R.multiplyV(m_localAnchor2 - bB->m_sweep.localCenter);
        const double crug = RbMath::crossVV(r, ug);
        m_J.linearB = -m_ratio * ug;
        m_J.angularB = -m_ratio * crug;
        K += m_ratio * m_ratio * (bB->m_invMass + bB->m_invI * crug * crug);
    }

    // Neither side free to move along the constraint (e.g. ratio 0 against a fixed first side): no impulse.
    m_mass = K > 0.0 ? 1.0 / K : 0.0;

    if (step.warmStarting) {
        // Both bodies take a plus sign here, because the opposing directions are already contained
        // in m_J.
        bA->m_linearVelocity += (bA->m_invMass * m_impulse) * m_J.linearA;
        bA->m_angularVelocity += bA->m_invI * m_impulse * m_J.angularA;
        bB->m_linearVelocity += (bB->m_invMass * m_impulse) * m_J.linearB;
        bB->m_angularVelocity += bB->m_invI * m_impulse * m_J.angularB;
    } else {
        m_impulse = 0.0;
    }
}

void RbGearJoint::solveVelocityConstraints(const RbTimeStep&)
{
    RbBody* bA = m_bodyA;
    RbBody* bB = m_bodyB;
    const double Cdot =
        m_J.compute(bA->m_linearVelocity, bA->m_angularVelocity, bB->m_linearVelocity, bB->m_angularVelocity);
    const double impulse = -m_mass * Cdot;
    // The total is kept unclamped, as a gear transmits load in both directions.
    m_impulse += impulse;

    bA->m_linearVelocity += (bA->m_invMass * impulse) * m_J.linearA;
    bA->m_angularVelocity += bA->m_invI * impulse * m_J.angularA;
    bB->m_linearVelocity += (bB->m_invMass * impulse) * m_J.linearB;
    bB->m_angularVelocity += bB->m_invI * impulse * m_J.angularB;
}

bool RbGearJoint::solvePositionConstraints(double)
{
    RbBody* bA = m_bodyA;
    RbBody* bB = m_bodyB;
    const double C = m_constant - (coordinate1() + m_ratio * coordinate2());
    // For two revolute joints with ratio 1 and inverse inertias of 1, the mass is 0.5. Coordinates
    // 0.2 too large give C = -0.2 and an impulse of 0.1, which turns each body back by 0.1 and
    // removes the error.
    const double impulse = -m_mass * C;

    bA->m_sweep.c += (bA->m_invMass * impulse) * m_J.linearA;
    bA->m_sweep.a += bA->m_invI * impulse * m_J.angularA;
    bB->m_sweep.c += (bB->m_invMass * impulse) * m_J.linearB;
    bB->m_sweep.a += bB->m_invI * impulse * m_J.angularB;
    // The coupled joints measure their coordinates from the bodies, so the transforms are brought
    // in line with the moved sweeps before anything reads them again.
    bA->synchronizeTransform();
    bB->synchronizeTransform();
    return true;
}

} // namespace kestrum::physics

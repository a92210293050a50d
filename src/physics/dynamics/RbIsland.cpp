#include "physics/dynamics/RbIsland.h"

#include "physics/common/RbMath.h"
#include "physics/common/RbSettings.h"
#include "physics/contacts/RbContact.h"
#include "physics/contacts/RbContactSolver.h"
#include "physics/dynamics/RbBody.h"
#include "physics/dynamics/RbContactListener.h"
#include "physics/dynamics/RbTimeStep.h"
#include "physics/joints/RbJoint.h"

namespace kestrum::physics {

void RbIsland::initialize(int bodyCapacity, int contactCapacity, int jointCapacity, RbContactListener* listener,
                          RbContactSolver* contactSolver)
{
    m_bodyCapacity = bodyCapacity;
    m_contactCapacity = contactCapacity;
    m_jointCapacity = jointCapacity;
    m_bodyCount = m_contactCount = m_jointCount = 0;
    m_listener = listener;
    m_contactSolver = contactSolver;
    if (m_bodies.size() < static_cast<size_t>(bodyCapacity))
        m_bodies.resize(static_cast<size_t>(bodyCapacity));
    if (m_contacts.size() < static_cast<size_t>(contactCapacity))
        m_contacts.resize(static_cast<size_t>(contactCapacity));
    if (m_joints.size() < static_cast<size_t>(jointCapacity))
        m_joints.resize(static_cast<size_t>(jointCapacity));
}

void RbIsland::integratePositions(const RbTimeStep& step)
{
    const double dt = step.dt;
    for (int i = 0; i < m_bodyCount; ++i) {
        RbBody* b = m_bodies[static_cast<size_t>(i)];
        if (b->m_type == RbBody::rb_staticBody)
            continue;

        RbVec2& v = b->m_linearVelocity;
        const double tx = dt * v.x, ty = dt * v.y;
        if (tx * tx + ty * ty > RbSettings::rb_maxTranslationSquared) {
            v.normalize();
            v.multiply(RbSettings::rb_maxTranslation * step.inv_dt);
        }
        const double rotation = dt * b->m_angularVelocity;
        if (rotation * rotation > RbSettings::rb_maxRotationSquared) {
            b->m_angularVelocity = b->m_angularVelocity < 0.0 ? -RbSettings::rb_maxRotation * step.inv_dt
                                                              : RbSettings::rb_maxRotation * step.inv_dt;
        }

        b->m_sweep.c0 = b->m_sweep.c;
        b->m_sweep.a0 = b->m_sweep.a;
        b->m_sweep.c.x += dt * v.x;
        b->m_sweep.c.y += dt * v.y;
        b->m_sweep.a += dt * b->m_angularVelocity;
        b->synchronizeTransform();
    }
}

void RbIsland::solve(const RbTimeStep& step, const RbVec2& gravity, bool allowSleep)
{
    const double dt = step.dt;
    for (int i = 0; i < m_bodyCount; ++i) {
        RbBody* b = m_bodies[static_cast<size_t>(i)];
        if (b->m_type != RbBody::rb_dynamicBody)
            continue;
        RbVec2& v = b->m_linearVelocity;
        if (b->isIgnoringGravity()) {
            v.x += dt * (b->m_invMass * b->m_force.x);
            v.y += dt * (b->m_invMass * b->m_force.y);
        } else {
            v.x += dt * (gravity.x + b->m_invMass * b->m_force.x);
            v.y += dt * (gravity.y + b->m_invMass * b->m_force.y);
        }
        b->m_angularVelocity += dt * b->m_invI * b->m_torque;
        v.multiply(RbMath::clamp(1.0 - dt * b->m_linearDamping, 0.0, 1.0));
        b->m_angularVelocity *= RbMath::clamp(1.0 - dt * b->m_angularDamping, 0.0, 1.0);
    }

    RbContactSolver& solver = *m_contactSolver;
    RbBody* const* bodies = m_bodies.data();
    solver.initialize(step, m_contacts.data(), m_contactCount);
    // The contact solver works on copies of the velocities; joints work on the bodies, so the
    // copies are written back before and read again after every joint pass.
    solver.loadVelocities(bodies, m_bodyCount);
    solver.initVelocityConstraints(step);
    if (m_jointCount > 0) {
        solver.storeVelocities(bodies, m_bodyCount);
        for (int j = 0; j < m_jointCount; ++j)
            m_joints[static_cast<size_t>(j)]->initVelocityConstraints(step);
    }
    for (int it = 0; it < step.velocityIterations; ++it) {
        if (m_jointCount > 0) {
            for (int j = 0; j < m_jointCount; ++j)
                m_joints[static_cast<size_t>(j)]->solveVelocityConstraints(step);
            solver.loadVelocities(bodies, m_bodyCount);
        }
        solver.solveVelocityConstraints();
        if (m_jointCount > 0)
            solver.storeVelocities(bodies, m_bodyCount);
    }
    solver.storeVelocities(bodies, m_bodyCount);
    for (int j = 0; j < m_jointCount; ++j)
        m_joints[static_cast<size_t>(j)]->finalizeVelocityConstraints();
    solver.finalizeVelocityConstraints();

    integratePositions(step);

    // The solver holds the poses through the iterations; joints see them written back.
    solver.loadPositions();
    for (int it = 0; it < step.positionIterations; ++it) {
        const bool contactsOkay = solver.solvePositionConstraints(RbSettings::rb_contactBaumgarte);
        bool jointsOkay = true;
        if (m_jointCount > 0) {
            solver.storePositions();
            for (int j = 0; j < m_jointCount; ++j) {
                const bool jointOkay =
                    m_joints[static_cast<size_t>(j)]->solvePositionConstraints(RbSettings::rb_contactBaumgarte);
                jointsOkay = jointsOkay && jointOkay;
            }
            solver.loadPositions();
        }
        if (contactsOkay && jointsOkay)
            break;
    }
    solver.storePositions();

    report();

    if (!allowSleep)
        return;
    double minSleepTime = RbMath::MAX_VALUE;
    const double linTolSqr = RbSettings::rb_linearSleepTolerance * RbSettings::rb_linearSleepTolerance;
    const double angTolSqr = RbSettings::rb_angularSleepTolerance * RbSettings::rb_angularSleepTolerance;
    for (int i = 0; i < m_bodyCount; ++i) {
        RbBody* b = m_bodies[static_cast<size_t>(i)];
        if (b->m_type == RbBody::rb_staticBody)
            continue;
        if ((b->m_flags & RbBody::e_allowSleepFlag) == 0 || b->m_angularVelocity * b->m_angularVelocity > angTolSqr ||
            RbMath::dot(b->m_linearVelocity, b->m_linearVelocity) > linTolSqr) {
            b->m_sleepTime = 0.0;
            minSleepTime = 0.0;
        } else {
            b->m_sleepTime += dt;
            minSleepTime = RbMath::min(minSleepTime, b->m_sleepTime);
        }
    }
    if (minSleepTime >= RbSettings::rb_timeToSleep) {
        for (int i = 0; i < m_bodyCount; ++i)
            m_bodies[static_cast<size_t>(i)]->setAwake(false);
    }
}

void RbIsland::solveTOI(const RbTimeStep& step)
{
    RbContactSolver& solver = *m_contactSolver;
    RbBody* const* bodies = m_bodies.data();
    solver.initialize(step, m_contacts.data(), m_contactCount);
    for (int j = 0; j < m_jointCount; ++j)
        m_joints[static_cast<size_t>(j)]->initVelocityConstraints(step);
    solver.loadVelocities(bodies, m_bodyCount);
    for (int it = 0; it < step.velocityIterations; ++it) {
        solver.solveVelocityConstraints();
        if (m_jointCount > 0) {
            solver.storeVelocities(bodies, m_bodyCount);
            for (int j = 0; j < m_jointCount; ++j)
                m_joints[static_cast<size_t>(j)]->solveVelocityConstraints(step);
            solver.loadVelocities(bodies, m_bodyCount);
        }
    }
    solver.storeVelocities(bodies, m_bodyCount);

    integratePositions(step);

    constexpr double k_toiBaumgarte = 0.75;
    // The solver holds the poses through the iterations; joints see them written back.
    solver.loadPositions();
    for (int it = 0; it < step.positionIterations; ++it) {
        const bool contactsOkay = solver.solvePositionConstraints(k_toiBaumgarte);
        bool jointsOkay = true;
        if (m_jointCount > 0) {
            solver.storePositions();
            for (int j = 0; j < m_jointCount; ++j) {
                const bool jointOkay =
                    m_joints[static_cast<size_t>(j)]->solvePositionConstraints(RbSettings::rb_contactBaumgarte);
                jointsOkay = jointsOkay && jointOkay;
            }
            solver.loadPositions();
        }
        if (contactsOkay && jointsOkay)
            break;
    }
    solver.storePositions();

    report();
}

void RbIsland::report()
{
    if (m_listener == nullptr || RbContactListener::isSilent(m_listener))
        return;
    for (int i = 0; i < m_contactCount; ++i) {
        m_contactSolver->getImpulses(i, m_impulse);
        m_listener->postSolve(m_contacts[static_cast<size_t>(i)], &m_impulse);
    }
}

} // namespace kestrum::physics

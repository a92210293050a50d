/*
 * Advances a batch of bodies with their contacts and joints by one step. The arrays hold
 * consecutive parts, separate islands that share the solver passes but finish their position
 * iterations and fall asleep on their own. solve goes from forces to velocities, velocity
 * constraints, movement, position constraints, the report and sleep; solveTOI leaves out forces,
 * parts and sleep. The contact solver works on its own copies while joints work on the bodies, so
 * velocities and poses are stored and loaded around the joint passes.
 */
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
    // The vectors only grow here, so an island that is used again need not allocate for a smaller
    // batch. The counts, not the vector sizes, tell how many entries are in use.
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
        // Caps the distance moved in one step. v refers to the body's own velocity, which keeps
        // its direction and gets the speed that covers just the maximum: with a maximum of 2 and
        // dt 0.5, a speed of 10 would move the body 5, so it is cut to 4.
        if (tx * tx + ty * ty > RbSettings::rb_maxTranslationSquared) {
            v.normalize();
            v.multiply(RbSettings::rb_maxTranslation * step.inv_dt);
        }
        const double rotation = dt * b->m_angularVelocity;
        if (rotation * rotation > RbSettings::rb_maxRotationSquared) {
            b->m_angularVelocity = b->m_angularVelocity < 0.0 ? -RbSettings::rb_maxRotation * step.inv_dt
                                                              : RbSettings::rb_maxRotation * step.inv_dt;
        }

        // The old pose has to be saved before c and a advance; c0 to c and a0 to a then span this
        // step's motion.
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
    closeLastPart();
    // Forces go in first so that the constraints can counter them, and bodies move only with
    // solved velocities. Moving them earlier would press resting bodies into each other before the
    // solver could stop them.
    integrateVelocities(step, gravity);
    numberParts();
    solveVelocities(step);
    integratePositions(step);
    solvePositions(step);
    report();
    if (allowSleep)
        sleepParts(step.dt);
}

void RbIsland::closeLastPart()
{
    // Whatever was added after the last closed part would otherwise belong to none, and
    // numberParts and sleepParts would pass over it.
    if (m_parts.empty() || m_parts.back().bodyEnd != m_bodyCount || m_parts.back().contactEnd != m_contactCount ||
        m_parts.back().jointEnd != m_jointCount)
        endPart();
}

void RbIsland::integrateVelocities(const RbTimeStep& step, const RbVec2& gravity)
{
    const double dt = step.dt;
    for (int i = 0; i < m_bodyCount; ++i) {
        RbBody* b = m_bodies[static_cast<size_t>(i)];
        // Bodies of other types keep their velocity, untouched by forces, gravity and damping;
        // integratePositions still moves those that are not static.
        if (b->m_type != RbBody::rb_dynamicBody)
            continue;
        RbVec2& v = b->m_linearVelocity;
        // Gravity is an acceleration and is added as it is, while forces are scaled by the inverse
        // mass. A body that ignores gravity still answers to forces.
        if (b->isIgnoringGravity()) {
            v.x += dt * (b->m_invMass * b->m_force.x);
            v.y += dt * (b->m_invMass * b->m_force.y);
        } else {
            v.x += dt * (gravity.x + b->m_invMass * b->m_force.x);
            v.y += dt * (gravity.y + b->m_invMass * b->m_force.y);
        }
        b->m_angularVelocity += dt * b->m_invI * b->m_torque;
        // The clamp keeps strong damping from reversing the motion: with dt 0.1 a damping of 2
        // leaves 0.8 of the velocity, while 15 would give -0.5 and stops the body instead.
        v.multiply(RbMath::clamp(1.0 - dt * b->m_linearDamping, 0.0, 1.0));
        b->m_angularVelocity *= RbMath::clamp(1.0 - dt * b->m_angularDamping, 0.0, 1.0);
    }
}

void RbIsland::numberParts()
{
    m_contactParts.resize(static_cast<size_t>(m_contactCount));
    m_jointParts.resize(static_cast<size_t>(m_jointCount));
    // The ends count from the start of the arrays, so c and j run on from part to part. Contact
    // ends of 2 and 5 put contacts 0 and 1 in part 0 and contacts 2 to 4 in part 1.
    for (int p = 0, c = 0, j = 0; p < getPartCount(); ++p) {
        for (; c < m_parts[static_cast<size_t>(p)].contactEnd; ++c)
            m_contactParts[static_cast<size_t>(c)] = p;
        for (; j < m_parts[static_cast<size_t>(p)].jointEnd; ++j)
            m_jointParts[static_cast<size_t>(j)] = p;
    }
}

void RbIsland::solveVelocities(const RbTimeStep& step)
{
    RbContactSolver& solver = *m_contactSolver;
    RbBody* const* bodies = m_bodies.data();
    solver.initialize(step, m_contacts.data(), m_contactCount, m_contactParts.data());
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
        // Joints go first and contacts last, so error left over when the iterations run out falls
        // on the joints rather than on the contacts.
        if (m_jointCount > 0) {
            for (int j = 0; j < m_jointCount; ++j)
                m_joints[static_cast<size_t>(j)]->solveVelocityConstraints(step);
            // Without this the solver would go on from its old copies, and its next store would
            // wipe out what the joints did.
            solver.loadVelocities(bodies, m_bodyCount);
        }
        solver.solveVelocityConstraints();
        if (m_jointCount > 0)
            solver.storeVelocities(bodies, m_bodyCount);
    }
    // In a batch without joints this is the only place where the solved velocities reach the
    // bodies.
    solver.storeVelocities(bodies, m_bodyCount);
    for (int j = 0; j < m_jointCount; ++j)
        m_joints[static_cast<size_t>(j)]->finalizeVelocityConstraints();
    solver.finalizeVelocityConstraints();
}

void RbIsland::solvePositions(const RbTimeStep& step)
{
    // The solver holds the poses through the iterations; joints see them written back. A part
    // whose contacts and joints are all within tolerance after an iteration is done: it takes no
    // further iterations, as if solved alone.
    RbContactSolver& solver = *m_contactSolver;
    const int partCount = getPartCount();
    m_partDone.assign(static_cast<size_t>(partCount), 0);
    m_partSeparations.resize(static_cast<size_t>(partCount));
    int partsLeft = partCount;
    solver.loadPositions();
    for (int it = 0; it < step.positionIterations && partsLeft > 0; ++it) {
        // Each iteration is judged afresh. Zero passes the test below, so a part whose value
        // nothing lowers is done after its first iteration.
        for (int p = 0; p < partCount; ++p)
            m_partSeparations[static_cast<size_t>(p)] = 0.0;
        solver.solvePositionConstraints(RbSettings::rb_contactBaumgarte, m_partDone.data(), m_partSeparations.data());
        if (m_jointCount > 0) {
            solver.storePositions();
            for (int j = 0; j < m_jointCount; ++j) {
                const int p = m_jointParts[static_cast<size_t>(j)];
                if (m_partDone[static_cast<size_t>(p)])
                    continue;
                const bool jointOkay =
                    m_joints[static_cast<size_t>(j)]->solvePositionConstraints(RbSettings::rb_contactBaumgarte);
                // Every joint of a part is called in every iteration of it; one that is not within
                // tolerance keeps the part going.
                if (!jointOkay)
                    m_partSeparations[static_cast<size_t>(p)] = -RbMath::MAX_VALUE;
            }
            solver.loadPositions();
        }
        for (int p = 0; p < partCount; ++p) {
            // Some overlap is tolerated, since demanding none would use up the iterations: with a
            // slop of 0.005 a part is done once its value lies above -0.0075. A part is counted
            // off only once, because finished ones are skipped.
            if (!m_partDone[static_cast<size_t>(p)] &&
                m_partSeparations[static_cast<size_t>(p)] > -1.5 * RbSettings::rb_linearSlop) {
                m_partDone[static_cast<size_t>(p)] = 1;
                --partsLeft;
            }
        }
    }
    // Without joints the corrected poses are written to the bodies only here.
    solver.storePositions();
}

void RbIsland::sleepParts(double dt)
{
    int bodyBegin = 0;
    // A part records only where it ends; its first body is the one after the end of the part
    // before.
    for (const Part& part : m_parts) {
        sleep(bodyBegin, part.bodyEnd, dt);
        bodyBegin = part.bodyEnd;
    }
}

void RbIsland::sleep(int bodyBegin, int bodyEnd, double dt)
{
    // The part sleeps as a whole, so its least rested body decides. With a limit of 0.5, times of
    // 0.6 and 0.9 put it to sleep, while 0.6 and 0.2 do not. Static bodies have no say: a part
    // made only of them keeps the maximum and goes to sleep.
    double minSleepTime = RbMath::MAX_VALUE;
    const double linTolSqr = RbSettings::rb_linearSleepTolerance * RbSettings::rb_linearSleepTolerance;
    const double angTolSqr = RbSettings::rb_angularSleepTolerance * RbSettings::rb_angularSleepTolerance;
    for (int i = bodyBegin; i < bodyEnd; ++i) {
        RbBody* b = m_bodies[static_cast<size_t>(i)];
        if (b->m_type == RbBody::rb_staticBody) {
            // A static body shared with an earlier part that went to sleep: solved alone, this
            // island would have found it woken by its own walk.
            if (!b->isAwake())
                b->setAwake(true);
            continue;
        }
        if ((b->m_flags & RbBody::e_allowSleepFlag) == 0 || b->m_angularVelocity * b->m_angularVelocity > angTolSqr ||
            RbMath::dot(b->m_linearVelocity, b->m_linearVelocity) > linTolSqr) {
            // One body that moves too fast or may not sleep keeps the whole part awake and starts
            // its own count again.
            b->m_sleepTime = 0.0;
            minSleepTime = 0.0;
        } else {
            b->m_sleepTime += dt;
            minSleepTime = RbMath::min(minSleepTime, b->m_sleepTime);
        }
    }
    if (minSleepTime >= RbSettings::rb_timeToSleep) {
        // This includes the static bodies of the range, which is how one shared with a later part
        // can be found asleep above.
        for (int i = bodyBegin; i < bodyEnd; ++i)
            m_bodies[static_cast<size_t>(i)]->setAwake(false);
    }
}

void RbIsland::solveTOI(const RbTimeStep& step)
{
    RbContactSolver& solver = *m_contactSolver;
    RbBody* const* bodies = m_bodies.data();
    solver.initialize(step, m_contacts.data(), m_contactCount);
    // The joints are set up before the velocities are loaded, so whatever they change on the
    // bodies is in the solver's copies.
    for (int j = 0; j < m_jointCount; ++j)
        m_joints[static_cast<size_t>(j)]->initVelocityConstraints(step);
    solver.loadVelocities(bodies, m_bodyCount);
    for (int it = 0; it < step.velocityIterations; ++it) {
        solver.solveVelocityConstraints();
        // Here the contacts go first and the joints last, the reverse of solveVelocities.
        if (m_jointCount > 0) {
            solver.storeVelocities(bodies, m_bodyCount);
            for (int j = 0; j < m_jointCount; ++j)
                m_joints[static_cast<size_t>(j)]->solveVelocityConstraints(step);
            solver.loadVelocities(bodies, m_bodyCount);
        }
    }
    solver.storeVelocities(bodies, m_bodyCount);

    integratePositions(step);

    // Applies to the contacts only; the joints below keep rb_contactBaumgarte.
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
                // The joint is solved before the results are combined. With the call inside the &&
                // expression, the first joint out of tolerance would keep those after it from
                // being solved.
                jointsOkay = jointsOkay && jointOkay;
            }
            solver.loadPositions();
        }
        // There are no parts here, so the iterations end early only when all contacts and joints
        // pass in the same one.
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
    // The index serves both the solver and m_contacts, so the contacts must still be in the order
    // given to initialize. One m_impulse is filled again for each contact, so a listener that
    // needs the values later has to copy them.
    for (int i = 0; i < m_contactCount; ++i) {
        m_contactSolver->getImpulses(i, m_impulse);
        m_listener->postSolve(m_contacts[static_cast<size_t>(i)], &m_impulse);
    }
}

} // namespace kestrum::physics

// One island (bodies joined by touching contacts and joints) and its step, or a batch of several
// islands solved together (each one a part, closed by endPart). The world owns one island and
// refills it; bodies, contacts, joints and the solver are borrowed.
#pragma once

#include <vector>

#include "physics/common/RbVec2.h"
#include "physics/dynamics/RbBody.h"
#include "physics/dynamics/RbContactImpulse.h"

namespace kestrum::physics {

class RbContact;
class RbContactListener;
class RbContactSolver;
class RbJoint;
struct RbContactConstraint;
struct RbTimeStep;

class RbIsland {
public:
    /// Stores the capacities and references and empties the island.
    void initialize(int bodyCapacity, int contactCapacity, int jointCapacity, RbContactListener* listener,
                    RbContactSolver* contactSolver);
    void clear()
    {
        m_bodyCount = 0;
        m_contactCount = 0;
        m_jointCount = 0;
        m_parts.clear();
    }
    /// Closes the island built since the last endPart (or clear) as one part of a batch. Islands
    /// share no moving body, so the parts of a batch are solved together with each body meeting
    /// the same impulses, in the same order, as if its island were solved alone.
    void endPart() { m_parts.push_back({m_bodyCount, m_contactCount, m_jointCount}); }
    /// The parts closed so far.
    [[nodiscard]] int getPartCount() const { return static_cast<int>(m_parts.size()); }
    // Inline: the island walk calls these once per body and contact of every island.
    inline void addBody(RbBody* body);
    void addContact(RbContact* contact) { append(m_contacts, m_contactCount, contact); }
    void addJoint(RbJoint* joint) { append(m_joints, m_jointCount, joint); }

    /// Integrates velocities, solves the constraints, integrates positions, reports and sleeps, for
    /// every part (a batch without parts is one island). Each part stops its position iterations
    /// on its own, reports in its turn and sleeps as a whole.
    void solve(const RbTimeStep& step, const RbVec2& gravity, bool allowSleep);
    /// The continuous pass's sub-step: no gravity, no warm start, no sleep.
    void solveTOI(const RbTimeStep& step);
    /// Hands each contact's impulses, as the contact solver left them, to the listener.
    void report();

    RbContactListener* m_listener = nullptr;
    RbContactSolver* m_contactSolver = nullptr;
    std::vector<RbBody*> m_bodies;
    std::vector<RbContact*> m_contacts;
    std::vector<RbJoint*> m_joints;
    int m_bodyCount = 0;
    int m_jointCount = 0;
    int m_contactCount = 0;
    int m_bodyCapacity = 0;
    int m_contactCapacity = 0;
    int m_jointCapacity = 0;

private:
    // initialize sizes the arrays to the capacities, so the slot is normally there already.
    template <typename T> static void append(std::vector<T*>& v, int& count, T* item)
    {
        if (static_cast<size_t>(count) < v.size())
            v[static_cast<size_t>(count)] = item;
        else
            v.push_back(item);
        ++count;
    }
    // The steps of solve, in their order. An island built since the last endPart becomes the last part.
    void closeLastPart();
    // Gravity (unless the body ignores it), force, torque and damping, for the dynamic bodies.
    void integrateVelocities(const RbTimeStep& step, const RbVec2& gravity);
    // Writes the part of every contact and joint, for the solver and the position iterations.
    void numberParts();
    // The contact solver and the joints, through the velocity iterations, with their warm start.
    void solveVelocities(const RbTimeStep& step);
    // Moves every body that is not static by its velocity, first cut down to the largest
    // translation and rotation of a step (solveTOI's sub-step too).
    void integratePositions(const RbTimeStep& step);
    // The position iterations, each part stopping once its contacts and joints are within tolerance.
    void solvePositions(const RbTimeStep& step);
    // Each part sleeps as a whole or not at all.
    void sleepParts(double dt);
    // The bodies [bodyBegin, bodyEnd) sleep together once every one has been still long enough
    // (a body that may not sleep counts as moving).
    void sleep(int bodyBegin, int bodyEnd, double dt);
    RbContactImpulse m_impulse;
    struct Part {
        int bodyEnd, contactEnd, jointEnd;
    };
    std::vector<Part> m_parts;
    std::vector<int> m_contactParts; // part of each contact
    std::vector<int> m_jointParts;   // part of each joint
    std::vector<unsigned char> m_partDone;
    std::vector<double> m_partSeparations;
};

inline void RbIsland::addBody(RbBody* body)
{
    body->m_islandIndex = m_bodyCount;
    append(m_bodies, m_bodyCount, body);
}

} // namespace kestrum::physics

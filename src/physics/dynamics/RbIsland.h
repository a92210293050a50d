// One island (bodies joined by touching contacts and joints) and its step. The world owns one
// island and refills it for every island; bodies, contacts, joints and the solver are borrowed.
#pragma once

#include <vector>

#include "physics/common/RbVec2.h"
#include "physics/dynamics/RbContactImpulse.h"

namespace kestrum::physics {

class RbBody;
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
    }
    void addBody(RbBody* body);
    void addContact(RbContact* contact);
    void addJoint(RbJoint* joint);

    /// Integrates velocities, solves the constraints, integrates positions, reports and sleeps.
    void solve(const RbTimeStep& step, const RbVec2& gravity, bool allowSleep);
    /// The continuous pass's sub-step: no gravity, no warm start, no sleep.
    void solveTOI(const RbTimeStep& step);
    /// Hands each contact's impulses to the listener.
    void report(const std::vector<RbContactConstraint>& constraints);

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
    void integratePositions(const RbTimeStep& step);
    RbContactImpulse m_impulse;
};

} // namespace kestrum::physics

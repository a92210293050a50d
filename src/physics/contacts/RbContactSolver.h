// Sequential-impulse solver of one island's contacts, with warm starting, a two-point block solver
// and a position pass. Owned by its world and refilled for every island; the constraints it makes
// are its own and reused.
#pragma once

#include <vector>

#include "physics/contacts/RbContactConstraint.h"
#include "physics/dynamics/RbTimeStep.h"

namespace kestrum::physics {

class RbBody;
class RbContact;

class RbContactSolver {
public:
    /// One constraint per contact (contacts must be touching: a contact without points throws
    /// "Assertion Failed").
    void initialize(const RbTimeStep& step, RbContact* const* contacts, int contactCount);
    /// Copies the island's body velocities into the solver (indexed by each body's m_islandIndex);
    /// the velocity operations below work on these copies.
    void loadVelocities(RbBody* const* bodies, int bodyCount);
    /// Writes the solver's velocities back into the bodies.
    void storeVelocities(RbBody* const* bodies, int bodyCount) const;
    /// Applies last step's impulses scaled by dtRatio, or clears them when warm starting is off.
    void initVelocityConstraints(const RbTimeStep& step);
    /// One velocity iteration over every constraint.
    void solveVelocityConstraints();
    /// Stores the accumulated impulses into the manifolds for the next step's warm start.
    void finalizeVelocityConstraints();
    /// One position iteration; true when the worst separation is above -1.5 linear slops.
    bool solvePositionConstraints(double baumgarte);

    RbTimeStep m_step;
    std::vector<RbContactConstraint> m_constraints; ///< the first m_constraintCount are in use
    int m_constraintCount = 0;

private:
    struct Velocity {
        RbVec2 v;
        double w = 0.0;
    };
    std::vector<Velocity> m_velocities;
};

} // namespace kestrum::physics

// Sequential-impulse solver of one island's contacts (or a batch of islands'), with warm starting, a two-point block
// solver and a position pass. Owned by its world and refilled for every island; the constraints it makes are its own
// and reused.
#pragma once

#include <vector>

#include "physics/collision/RbManifold.h"
#include "physics/common/RbMat22.h"
#include "physics/dynamics/RbContactImpulse.h"
#include "physics/dynamics/RbTimeStep.h"

namespace kestrum::physics {

class RbBody;
class RbContact;

class RbContactSolver {
public:
    /// Constraints solved side by side in the velocity and position passes.
    static constexpr int k_lanes = 4;

    /// One constraint per contact (contacts must be touching: a contact without points throws
    /// "Assertion Failed"); contactParts, when given, names the batch part of each contact.
    void initialize(const RbTimeStep& step, RbContact* const* contacts, int contactCount,
                    const int* contactParts = nullptr);
    /// Copies the island's body velocities into the solver (indexed by each body's m_islandIndex);
    /// the velocity operations below work on these copies.
    void loadVelocities(RbBody* const* bodies, int bodyCount);
    /// Writes the solver's velocities back into the bodies. The position pass works on the bodies
    /// given to the last loadVelocities.
    void storeVelocities(RbBody* const* bodies, int bodyCount) const;
    /// Applies last step's impulses scaled by dtRatio, or clears them when warm starting is off.
    void initVelocityConstraints(const RbTimeStep& step);
    /// One velocity iteration over every constraint.
    void solveVelocityConstraints();
    /// Stores the accumulated impulses into the manifolds for the next step's warm start.
    void finalizeVelocityConstraints();
    /// The accumulated impulses of constraint index (the index-th contact given to initialize),
    /// written into the first slots of impulse (for the island's report).
    void getImpulses(int index, RbContactImpulse& impulse) const;
    /// Copies the poses of the bodies given to loadVelocities into the solver, for a run of position
    /// iterations; storePositions writes them back.
    void loadPositions();
    void storePositions();
    /// One position iteration; true when the worst separation is above -1.5 linear slops.
    bool solvePositionConstraints(double baumgarte);
    /// One position iteration over the poses held by loadPositions, for a batch of islands: the
    /// constraints of parts marked done are left out, and each part's worst separation is
    /// lowered into separations[part] (the caller starts them at 0). With done null, every
    /// constraint is solved and the worst separation of all is lowered into separations[0].
    void solvePositionConstraints(double baumgarte, const unsigned char* done, double* separations);

    RbTimeStep m_step;
    int m_constraintCount = 0; ///< constraints in use, one per contact given to initialize

private:
    // Four doubles, 32-byte aligned: the four-lane passes load and store a body's velocity whole.
    struct alignas(32) Velocity {
        RbVec2 v;
        double w = 0.0;
        double unused = 0.0;
    };
    // The velocity iterations' share of a constraint, kept compact: they run many times per step.
    struct VelocityPoint {
        double rnA, rnB, rtA, rtB; // cross(r, normal) and cross(r, tangent) of each body
        double normalImpulse, tangentImpulse;
        double normalMass, tangentMass;
        double velocityBias;
    };
    struct VelocityConstraint {
        int indexA, indexB, pointCount; // first: the pass starts from the bodies' velocities
        double nx, ny, friction;
        double imA, imB, iIA, iIB;
        VelocityPoint points[RbSettings::rb_maxManifoldPoints];
        double k11, k12, k22; // K (symmetric)
        double m11, m12, m22; // its inverse (symmetric too)
    };
    // The island's bodies' poses during the position pass (same indices as the velocities). Twelve
    // doubles, 32-byte aligned: the four-lane passes load a pose as three runs of four.
    struct alignas(32) Position {
        RbVec2 c;       // centre of mass
        double a = 0.0; // angle
        RbMat22 R;      // rotation by a, kept up to date by small turns
        RbVec2 localCenter;
        double linearShare = 0.0;  // invMass * mass: 1 for a body that moves, 0 otherwise
        double angularShare = 0.0; // invI * mass
        double unused = 0.0;
    };
    // The position pass's share of a constraint.
    struct PositionConstraint {
        RbVec2 localPlaneNormal;
        RbVec2 localPoint;
        RbVec2 localPoints[RbSettings::rb_maxManifoldPoints];
        double equalizedMass[RbSettings::rb_maxManifoldPoints];
        double radius;
        int type, pointCount, indexA, indexB;
        int part; // the island of the batch that the contact belongs to
    };
    // Up to four face constraints of one wave, solved side by side (lane l of each field holds the l-th constraint's
    // value): each lane meets the very operations it would meet alone. A group of fewer
    // constraints fills its spare lanes with a copy of lane 0 that works on a spare body slot past the island's bodies
    // and moves nothing. Built from the velocity constraints by the first velocity iteration of an island, their
    // impulses handed back by finalizeVelocityConstraints.
    struct GroupPoint {
        alignas(32) double rnA[k_lanes];
        double rnB[k_lanes], rtA[k_lanes], rtB[k_lanes];
        double normalImpulse[k_lanes], tangentImpulse[k_lanes];
        double normalMass[k_lanes], tangentMass[k_lanes];
        double velocityBias[k_lanes];
    };
    struct ConstraintGroup {
        alignas(32) double nx[k_lanes];
        double ny[k_lanes], friction[k_lanes];
        double imA[k_lanes], imB[k_lanes], iIA[k_lanes], iIB[k_lanes];
        double k11[k_lanes], k12[k_lanes], k22[k_lanes];
        double m11[k_lanes], m12[k_lanes], m22[k_lanes];
        GroupPoint points[RbSettings::rb_maxManifoldPoints];
        Velocity* velA[k_lanes]; // each lane's bodies' velocities (the spare slot for a spare lane)
        Velocity* velB[k_lanes];
        double onePoint[k_lanes]; // all bits set where a two-point group's lane holds a one-point constraint
        int constraint[k_lanes];  // the velocity constraint of each lane, -1 for a spare lane
        int pointCount; // 2 when a lane's constraint has two points (the others' second point is idle), else 1
        bool mixed;     // two-point and one-point constraints side by side
    };
    // The constraints of one wave: groups [previous groupEnd, groupEnd), then the single
    // constraints listed in m_singles [previous singleEnd, singleEnd).
    struct WaveSpan {
        int groupEnd, singleEnd;
    };
    // The position pass's share of a group: every lane's constraint has its points on a face.
    struct PositionGroup {
        alignas(32) double planeNormalX[k_lanes];
        double planeNormalY[k_lanes], planePointX[k_lanes], planePointY[k_lanes];
        double pointX[RbSettings::rb_maxManifoldPoints][k_lanes], pointY[RbSettings::rb_maxManifoldPoints][k_lanes];
        double equalizedMass[RbSettings::rb_maxManifoldPoints][k_lanes];
        double radius[k_lanes];
        double faceB[k_lanes];    // all bits set when the face is body B's
        Position* poseA[k_lanes]; // each lane's bodies' poses (the spare slot for a spare lane)
        Position* poseB[k_lanes];
        int part[k_lanes]; // -1 for a spare lane
    };
    void packGroups();
    // Writes lanes [0, count) of group g from the constraints members[0..count), the first twoPoint of
    // them (when above 0) with two points and the others with one, and the spare lanes from members[0].
    void fillGroup(int g, const int* members, int count, int twoPoint);
    void unpackGroups();
    std::vector<ConstraintGroup> m_groups;
    std::vector<PositionGroup> m_positionGroups; // the same groups, in the same order
    std::vector<int> m_singles;
    std::vector<int> m_waveMembers;         // packGroups' face constraints of one wave, two-point ones first
    std::vector<int> m_waveOnePointMembers; // its one-point face constraints, before they join them
    std::vector<WaveSpan> m_waveSpans;
    std::vector<int> m_groupSlots; // per constraint: k_lanes * group + lane, or -1 when solved alone
    bool m_groupsPacked = false;   // the groups hold the impulses of their constraints
    bool m_scheduled = false;      // groups, singles and wave spans are built for these constraints

    std::vector<Velocity> m_velocities;
    std::vector<VelocityConstraint> m_velocityConstraints;
    std::vector<PositionConstraint> m_positionConstraints;
    std::vector<Position> m_positions;
    std::vector<RbManifold*> m_manifolds; // of each constraint's contact, for the warm start kept
    // Constraints are solved in waves (see assignWave): m_order lists them wave after wave.
    int assignWave(int i, const RbBody* bA, const RbBody* bB, int lastWave);
    void order(int contactCount, int lastWave);
    inline void solvePosition(const PositionConstraint& pc, double baumgarte, double& minSeparation);
    std::vector<int> m_order;       // constraint indices, wave after wave
    std::vector<int> m_waves;       // per constraint: its wave
    std::vector<int> m_bodyWaves;   // per island body: the latest wave that moves it
    std::vector<int> m_bodyIndices; // per contact: its moving bodies' island indices, or -1
    std::vector<int> m_waveStarts;
    RbBody* const* m_bodies = nullptr; // the island's bodies, as given to loadVelocities
    int m_bodyCount = 0;
    bool m_positionsHeld = false;
};

} // namespace kestrum::physics

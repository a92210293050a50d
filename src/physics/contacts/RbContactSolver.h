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
    /// lowered into separations[part] (the caller starts them at 0).
    void solvePositionConstraints(double baumgarte, const unsigned char* done, double* separations);

    RbTimeStep m_step;
    int m_constraintCount = 0; ///< constraints in use, one per contact given to initialize

private:
    struct Velocity {
        RbVec2 v;
        double w = 0.0;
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
    // The island's bodies' poses during the position pass (same indices as the velocities).
    struct Position {
        RbVec2 c;       // centre of mass
        double a = 0.0; // angle
        RbMat22 R;      // rotation by a, kept up to date by small turns
        RbVec2 localCenter;
        double linearShare = 0.0;  // invMass * mass: 1 for a body that moves, 0 otherwise
        double angularShare = 0.0; // invI * mass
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
    // Two two-point constraints of one wave, solved side by side (lane 0 and lane 1 of each
    // field): each lane meets the very operations it would meet alone, two at a time. Built from
    // the velocity constraints by the first velocity iteration of an island, their impulses handed
    // back by finalizeVelocityConstraints.
    struct PairPoint {
        alignas(16) double rnA[2];
        double rnB[2], rtA[2], rtB[2];
        double normalImpulse[2], tangentImpulse[2];
        double normalMass[2], tangentMass[2];
        double velocityBias[2];
    };
    struct ConstraintPair {
        alignas(16) double nx[2];
        double ny[2], friction[2];
        double imA[2], imB[2], iIA[2], iIB[2];
        double k11[2], k12[2], k22[2];
        double m11[2], m12[2], m22[2];
        PairPoint points[RbSettings::rb_maxManifoldPoints];
        int indexA[2], indexB[2];
        int constraint[2]; // the velocity constraint of each lane
    };
    // The constraints of one wave: pairs [previous pairEnd, pairEnd), then the single constraints
    // listed in m_singles [previous singleEnd, singleEnd).
    struct WaveSpan {
        int pairEnd, singleEnd;
    };
    // The position pass's share of a pair: both lanes' constraints have two points on a face.
    struct PositionPair {
        alignas(16) double planeNormalX[2];
        double planeNormalY[2], planePointX[2], planePointY[2];
        double pointX[RbSettings::rb_maxManifoldPoints][2], pointY[RbSettings::rb_maxManifoldPoints][2];
        double equalizedMass[RbSettings::rb_maxManifoldPoints][2];
        double radius[2];
        double faceB[2]; // all bits set when the face is body B's
        int indexA[2], indexB[2], part[2];
    };
    void packPairs();
    void unpackPairs();
    std::vector<ConstraintPair> m_pairs;
    std::vector<PositionPair> m_positionPairs; // the same pairs, in the same order
    std::vector<int> m_singles;
    std::vector<WaveSpan> m_waveSpans;
    std::vector<int> m_pairSlots; // per constraint: 2 * pair + lane, or -1 when solved alone
    bool m_pairsPacked = false;   // the pairs hold the impulses of their constraints
    bool m_scheduled = false;     // pairs, singles and wave spans are built for these constraints
    // One position iteration over the schedule (done: null for a single island, whose worst
    // separation is lowered into separations[0]).
    void solvePositions(double baumgarte, const unsigned char* done, double* separations);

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

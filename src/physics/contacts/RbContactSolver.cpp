#include "physics/contacts/RbContactSolver.h"

#include <cmath>

#include "physics/collision/RbWorldManifold.h"
#include "physics/common/RbMath.h"
#include "physics/contacts/RbContact.h"
#include "physics/contacts/RbPositionSolverManifold.h"
#include "physics/dynamics/RbBody.h"
#include "physics/dynamics/RbFixture.h"
#include "physics/shapes/RbShape.h"

namespace kestrum::physics {

namespace {
// s x r for a scalar s and a vector r.
inline RbVec2 crossSV(double s, const RbVec2& r)
{
    return {-s * r.y, s * r.x};
}
inline double cross(const RbVec2& a, const RbVec2& b)
{
    return a.x * b.y - a.y * b.x;
}

// RbMath::clamp for bounds with low <= high (or a NaN bound), written so that the compiler picks
// max and min instructions instead of branches: the friction bound flips often between
// iterations, and a mispredicted branch costs more than the whole clamp. Same result as
// RbMath::clamp for such bounds, NaN and signed zeros included.
inline double clampOrdered(double a, double low, double high)
{
    const double t = low > a ? low : a;
    return high < t ? high : t;
}

// Turns the rotation R by the small angle turn (a short series, exact to the last bits below
// 1e-3 rad); larger turns rebuild it from the angle a.
inline void turnRotation(RbMat22& R, double turn, double a)
{
    if (turn > -1e-3 && turn < 1e-3) {
        const double t2 = turn * turn;
        const double c = 1.0 - t2 * (0.5 - t2 * (1.0 / 24.0));
        const double s = turn * (1.0 - t2 * ((1.0 / 6.0) - t2 * (1.0 / 120.0)));
        const double c1x = R.col1.x * c - R.col1.y * s, c1y = R.col1.x * s + R.col1.y * c;
        R.col1 = {c1x, c1y};
        R.col2 = {-c1y, c1x};
    } else {
        R.set(a);
    }
}
// The velocities of a constraint's two bodies while the constraint is being solved.
struct Motion {
    double vAx, vAy, wA;
    double vBx, vBy, wB;
};

// The friction impulse at one point of a constraint with tangent (tx, ty): bounded by the
// point's normal impulse as it stands.
template <class Point>
[[gnu::always_inline]] inline void applyFriction(Point& vp, Motion& m, double tx, double ty, double friction,
                                                 double imA, double iIA, double imB, double iIB)
{
    if (vp.normalImpulse == 0.0 && vp.tangentImpulse == 0.0)
        return; // the bound is 0 and nothing is to be taken back: the impulse stays 0
    const double vt = (m.vBx - m.vAx) * tx + (m.vBy - m.vAy) * ty + m.wB * vp.rtB - m.wA * vp.rtA;
    const double maxFriction = friction * vp.normalImpulse;
    const double newImpulse = clampOrdered(vp.tangentImpulse - vp.tangentMass * vt, -maxFriction, maxFriction);
    const double lambda = newImpulse - vp.tangentImpulse;
    const double px = lambda * tx, py = lambda * ty;
    m.vAx -= imA * px;
    m.vAy -= imA * py;
    m.wA -= iIA * lambda * vp.rtA;
    m.vBx += imB * px;
    m.vBy += imB * py;
    m.wB += iIB * lambda * vp.rtB;
    vp.tangentImpulse = newImpulse;
}
} // namespace

void RbContactSolver::initialize(const RbTimeStep& step, RbContact* const* contacts, int contactCount,
                                 const int* contactParts)
{
    m_step.set(step);
    m_constraintCount = contactCount;
    m_positionsHeld = false;
    if (m_velocityConstraints.size() < static_cast<size_t>(contactCount)) {
        m_velocityConstraints.resize(static_cast<size_t>(contactCount));
        m_positionConstraints.resize(static_cast<size_t>(contactCount));
        m_manifolds.resize(static_cast<size_t>(contactCount));
        m_order.resize(static_cast<size_t>(contactCount));
        m_waves.resize(static_cast<size_t>(contactCount));
        m_bodyIndices.resize(2 * static_cast<size_t>(contactCount));
    }
    int lastWave = 0;

    RbWorldManifold worldManifold;
    for (int i = 0; i < contactCount; ++i) {
        // A contact's fixtures, shapes, bodies and manifold lie apart in memory: ask for them two
        // contacts ahead (fixtures and manifold) and one ahead (what the fixtures point to).
        if (i + 2 < contactCount) {
            const RbContact* ahead = contacts[i + 2];
            __builtin_prefetch(ahead->m_fixtureA);
            __builtin_prefetch(ahead->m_fixtureB);
            __builtin_prefetch(ahead->m_manifold);
        }
        if (i + 1 < contactCount) {
            const RbContact* ahead = contacts[i + 1];
            __builtin_prefetch(ahead->m_fixtureA->m_shape.get());
            __builtin_prefetch(ahead->m_fixtureB->m_shape.get());
        }
        RbContact* contact = contacts[i];
        RbFixture* fixtureA = contact->m_fixtureA;
        RbFixture* fixtureB = contact->m_fixtureB;
        const double radiusA = fixtureA->m_shape->m_radius;
        const double radiusB = fixtureB->m_shape->m_radius;
        RbBody* bodyA = fixtureA->m_body;
        RbBody* bodyB = fixtureB->m_body;
        RbManifold* manifold = contact->getManifold();

        const double friction = RbSettings::rbMixFriction(fixtureA->m_friction, fixtureB->m_friction);
        const double restitution = RbSettings::rbMixRestitution(fixtureA->m_restitution, fixtureB->m_restitution);
        const RbVec2 vA = bodyA->m_linearVelocity, vB = bodyB->m_linearVelocity;
        const double wA = bodyA->m_angularVelocity, wB = bodyB->m_angularVelocity;

        RbSettings::rbAssert(manifold->m_pointCount > 0);
        worldManifold.initialize(*manifold, bodyA->m_xf, radiusA, bodyB->m_xf, radiusB);
        const RbVec2 n = worldManifold.m_normal;

        const size_t slot = static_cast<size_t>(i);
        VelocityConstraint& vc = m_velocityConstraints[slot];
        m_manifolds[slot] = manifold;
        lastWave = assignWave(i, bodyA, bodyB, lastWave);
        vc.indexA = bodyA->m_islandIndex;
        vc.indexB = bodyB->m_islandIndex;
        vc.imA = bodyA->m_invMass;
        vc.imB = bodyB->m_invMass;
        vc.iIA = bodyA->m_invI;
        vc.iIB = bodyB->m_invI;
        vc.nx = n.x;
        vc.ny = n.y;
        vc.friction = friction;
        int pointCount = manifold->m_pointCount;

        const double mA = bodyA->m_mass, imA = bodyA->m_invMass, iIA = bodyA->m_invI;
        const double mB = bodyB->m_mass, imB = bodyB->m_invMass, iIB = bodyB->m_invI;
        const RbVec2 t{n.y, -n.x};

        PositionConstraint& pc = m_positionConstraints[slot];
        for (int k = 0; k < pointCount; ++k) {
            const RbManifoldPoint& mp = manifold->m_points[k];
            const RbVec2 rA = worldManifold.m_points[k] - bodyA->m_sweep.c;
            const RbVec2 rB = worldManifold.m_points[k] - bodyB->m_sweep.c;

            VelocityPoint& vp = vc.points[k];
            vp.normalImpulse = mp.m_normalImpulse;
            vp.tangentImpulse = mp.m_tangentImpulse;
            const double rnA = cross(rA, n), rnB = cross(rB, n);
            vp.rnA = rnA;
            vp.rnB = rnB;
            vp.normalMass = 1.0 / (imA + imB + iIA * rnA * rnA + iIB * rnB * rnB);
            pc.equalizedMass[k] = 1.0 / (mA * imA + mB * imB + mA * iIA * rnA * rnA + mB * iIB * rnB * rnB);
            pc.localPoints[k] = mp.m_localPoint;
            const double rtA = cross(rA, t), rtB = cross(rB, t);
            vp.rtA = rtA;
            vp.rtB = rtB;
            vp.tangentMass = 1.0 / (imA + imB + iIA * rtA * rtA + iIB * rtB * rtB);

            vp.velocityBias = 0.0;
            const RbVec2 dv = vB + crossSV(wB, rB) - vA - crossSV(wA, rA);
            const double vRel = RbMath::dot(n, dv);
            if (vRel < -RbSettings::rb_velocityThreshold)
                vp.velocityBias = -restitution * vRel;
        }

        if (pointCount == 2) {
            const double rn1A = vc.points[0].rnA, rn1B = vc.points[0].rnB;
            const double rn2A = vc.points[1].rnA, rn2B = vc.points[1].rnB;
            const double k11 = imA + imB + iIA * rn1A * rn1A + iIB * rn1B * rn1B;
            const double k22 = imA + imB + iIA * rn2A * rn2A + iIB * rn2B * rn2B;
            const double k12 = imA + imB + iIA * rn1A * rn2A + iIB * rn1B * rn2B;
            // Solve both points together only while K is well conditioned.
            if (k11 * k11 < 100.0 * (k11 * k22 - k12 * k12)) {
                vc.k11 = k11;
                vc.k12 = k12;
                vc.k22 = k22;
                // The inverse of K as RbMat22::getInverse finds it (K is symmetric, and so is its inverse).
                double det = k11 * k22 - k12 * k12;
                if (det != 0.0)
                    det = 1.0 / det;
                vc.m11 = det * k22;
                vc.m12 = -det * k12;
                vc.m22 = det * k11;
            } else {
                pointCount = 1;
            }
        }
        vc.pointCount = pointCount;

        pc.localPlaneNormal = manifold->m_localPlaneNormal;
        pc.localPoint = manifold->m_localPoint;
        pc.radius = radiusA + radiusB;
        pc.type = manifold->m_type;
        pc.pointCount = pointCount;
        pc.indexA = vc.indexA;
        pc.indexB = vc.indexB;
        pc.part = contactParts != nullptr ? contactParts[i] : 0;
    }
    order(contactCount, lastWave);
}

// A constraint's wave is one more than the latest wave of a moving body it touches (bodies that
// cannot move keep their velocity and pose through every pass, and so tie nothing). Two
// constraints of one wave share no moving body, and each body meets its constraints in the
// contacts' order: solving wave after wave gives every body the very same sequence of impulses,
// and so the same numbers, while the constraints within a wave need not wait for each other.
int RbContactSolver::assignWave(int i, const RbBody* bA, const RbBody* bB, int lastWave)
{
    const int iA = bA->m_invMass != 0.0 || bA->m_invI != 0.0 ? bA->m_islandIndex : -1;
    const int iB = bB->m_invMass != 0.0 || bB->m_invI != 0.0 ? bB->m_islandIndex : -1;
    const int top = iA > iB ? iA : iB;
    if (top >= 0 && m_bodyWaves.size() <= static_cast<size_t>(top))
        m_bodyWaves.resize(static_cast<size_t>(top) + 1, 0);
    const int wA = iA >= 0 ? m_bodyWaves[static_cast<size_t>(iA)] : 0;
    const int wB = iB >= 0 ? m_bodyWaves[static_cast<size_t>(iB)] : 0;
    const int wave = (wA > wB ? wA : wB) + 1;
    if (iA >= 0)
        m_bodyWaves[static_cast<size_t>(iA)] = wave;
    if (iB >= 0)
        m_bodyWaves[static_cast<size_t>(iB)] = wave;
    m_waves[static_cast<size_t>(i)] = wave;
    m_bodyIndices[2 * static_cast<size_t>(i)] = iA;
    m_bodyIndices[2 * static_cast<size_t>(i) + 1] = iB;
    return wave > lastWave ? wave : lastWave;
}

void RbContactSolver::order(int contactCount, int lastWave)
{
    // Counting sort by wave, keeping the contacts' order within a wave; the bodies' marks are
    // cleared for the next island.
    m_waveStarts.assign(static_cast<size_t>(lastWave) + 2, 0);
    for (int i = 0; i < contactCount; ++i)
        ++m_waveStarts[static_cast<size_t>(m_waves[static_cast<size_t>(i)])];
    int start = 0;
    for (int& w : m_waveStarts) {
        const int n = w;
        w = start;
        start += n;
    }
    for (int i = 0; i < contactCount; ++i) {
        m_order[static_cast<size_t>(m_waveStarts[static_cast<size_t>(m_waves[static_cast<size_t>(i)])]++)] = i;
        for (int k = 0; k < 2; ++k) {
            const int b = m_bodyIndices[2 * static_cast<size_t>(i) + static_cast<size_t>(k)];
            if (b >= 0)
                m_bodyWaves[static_cast<size_t>(b)] = 0;
        }
    }
}

void RbContactSolver::loadVelocities(RbBody* const* bodies, int bodyCount)
{
    m_bodies = bodies;
    m_bodyCount = bodyCount;
    if (m_velocities.size() < static_cast<size_t>(bodyCount))
        m_velocities.resize(static_cast<size_t>(bodyCount));
    for (int i = 0; i < bodyCount; ++i) {
        m_velocities[static_cast<size_t>(i)].v = bodies[i]->m_linearVelocity;
        m_velocities[static_cast<size_t>(i)].w = bodies[i]->m_angularVelocity;
    }
}

void RbContactSolver::storeVelocities(RbBody* const* bodies, int bodyCount) const
{
    for (int i = 0; i < bodyCount; ++i) {
        bodies[i]->m_linearVelocity = m_velocities[static_cast<size_t>(i)].v;
        bodies[i]->m_angularVelocity = m_velocities[static_cast<size_t>(i)].w;
    }
}

void RbContactSolver::initVelocityConstraints(const RbTimeStep& step)
{
    for (int i = 0; i < m_constraintCount; ++i) {
        VelocityConstraint& c = m_velocityConstraints[static_cast<size_t>(i)];
        if (!step.warmStarting) {
            for (int j = 0; j < c.pointCount; ++j) {
                c.points[j].normalImpulse = 0.0;
                c.points[j].tangentImpulse = 0.0;
            }
            continue;
        }
        Velocity& velA = m_velocities[static_cast<size_t>(c.indexA)];
        Velocity& velB = m_velocities[static_cast<size_t>(c.indexB)];
        const double nx = c.nx, ny = c.ny;
        for (int j = 0; j < c.pointCount; ++j) {
            VelocityPoint& vp = c.points[j];
            vp.normalImpulse *= step.dtRatio;
            vp.tangentImpulse *= step.dtRatio;
            const double pn = vp.normalImpulse, pt = vp.tangentImpulse;
            // P = pn * n + pt * t with t = (ny, -nx); cross(r, P) = pn * rn + pt * rt.
            const double px = pn * nx + pt * ny, py = pn * ny - pt * nx;
            velA.v.x -= c.imA * px;
            velA.v.y -= c.imA * py;
            velA.w -= c.iIA * (pn * vp.rnA + pt * vp.rtA);
            velB.v.x += c.imB * px;
            velB.v.y += c.imB * py;
            velB.w += c.iIB * (pn * vp.rnB + pt * vp.rtB);
        }
    }
}

void RbContactSolver::solveVelocityConstraints()
{
    // The relative velocity at a point along a unit direction d is (vB - vA).d + wB * cross(rB, d)
    // - wA * cross(rA, d); the cross products are fixed for the step and kept in the points. The
    // two-point case, nearly every contact of polygons at rest, is written out point by point.
    Velocity* const velocities = m_velocities.data();
    VelocityConstraint* const constraints = m_velocityConstraints.data();
    const int* const order = m_order.data();
    const int count = m_constraintCount;
    for (int i = 0; i < count; ++i) {
        VelocityConstraint& c = constraints[order[i]];
        Velocity& velA = velocities[c.indexA];
        Velocity& velB = velocities[c.indexB];
        Motion m{velA.v.x, velA.v.y, velA.w, velB.v.x, velB.v.y, velB.w};
        double& vAx = m.vAx;
        double& vAy = m.vAy;
        double& wA = m.wA;
        double& vBx = m.vBx;
        double& vBy = m.vBy;
        double& wB = m.wB;
        const double imA = c.imA, iIA = c.iIA;
        const double imB = c.imB, iIB = c.iIB;
        const double nx = c.nx, ny = c.ny;
        const double tx = ny, ty = -nx;
        const double friction = c.friction;

        if (c.pointCount == 2) {
            VelocityPoint& cp1 = c.points[0];
            VelocityPoint& cp2 = c.points[1];
            // Friction first, bounded by this iteration's starting normal impulse.
            applyFriction(cp1, m, tx, ty, friction, imA, iIA, imB, iIB);
            applyFriction(cp2, m, tx, ty, friction, imA, iIA, imB, iIB);

            // Both points at once: find x >= 0 with the relative normal velocities meeting their
            // biases, trying the four cases of the complementarity problem in turn.
            const double a1 = cp1.normalImpulse, a2 = cp2.normalImpulse;
            const double dvn = (vBx - vAx) * nx + (vBy - vAy) * ny;
            const double vn1 = dvn + wB * cp1.rnB - wA * cp1.rnA;
            const double vn2 = dvn + wB * cp2.rnB - wA * cp2.rnA;
            const double b1 = vn1 - cp1.velocityBias - (c.k11 * a1 + c.k12 * a2);
            const double b2 = vn2 - cp2.velocityBias - (c.k12 * a1 + c.k22 * a2);

            double x1 = -(c.m11 * b1 + c.m12 * b2);
            double x2 = -(c.m12 * b1 + c.m22 * b2);
            bool accepted = true;
            if (!(x1 >= 0.0 && x2 >= 0.0)) {
                x1 = -cp1.normalMass * b1;
                x2 = 0.0;
                if (!(x1 >= 0.0 && c.k12 * x1 + b2 >= 0.0)) {
                    x1 = 0.0;
                    x2 = -cp2.normalMass * b2;
                    if (!(x2 >= 0.0 && c.k12 * x2 + b1 >= 0.0)) {
                        x1 = 0.0;
                        x2 = 0.0;
                        accepted = b1 >= 0.0 && b2 >= 0.0;
                    }
                }
            }
            if (accepted) {
                const double d1 = x1 - a1, d2 = x2 - a2;
                const double d = d1 + d2;
                vAx -= imA * d * nx;
                vAy -= imA * d * ny;
                wA -= iIA * (d1 * cp1.rnA + d2 * cp2.rnA);
                vBx += imB * d * nx;
                vBy += imB * d * ny;
                wB += iIB * (d1 * cp1.rnB + d2 * cp2.rnB);
                cp1.normalImpulse = x1;
                cp2.normalImpulse = x2;
            }
        } else {
            VelocityPoint& vp = c.points[0];
            applyFriction(vp, m, tx, ty, friction, imA, iIA, imB, iIB);
            const double vn = (vBx - vAx) * nx + (vBy - vAy) * ny + wB * vp.rnB - wA * vp.rnA;
            double newImpulse = vp.normalImpulse - vp.normalMass * (vn - vp.velocityBias);
            if (!(newImpulse > 0.0))
                newImpulse = 0.0;
            const double lambda = newImpulse - vp.normalImpulse;
            const double px = lambda * nx, py = lambda * ny;
            vAx -= imA * px;
            vAy -= imA * py;
            wA -= iIA * lambda * vp.rnA;
            vBx += imB * px;
            vBy += imB * py;
            wB += iIB * lambda * vp.rnB;
            vp.normalImpulse = newImpulse;
        }

        velA.v.x = vAx;
        velA.v.y = vAy;
        velA.w = wA;
        velB.v.x = vBx;
        velB.v.y = vBy;
        velB.w = wB;
    }
}

void RbContactSolver::getImpulses(int index, RbContactImpulse& impulse) const
{
    const VelocityConstraint& vc = m_velocityConstraints[static_cast<size_t>(index)];
    for (int j = 0; j < vc.pointCount; ++j) {
        impulse.normalImpulses[j] = vc.points[j].normalImpulse;
        impulse.tangentImpulses[j] = vc.points[j].tangentImpulse;
    }
}

void RbContactSolver::finalizeVelocityConstraints()
{
    for (int i = 0; i < m_constraintCount; ++i) {
        const VelocityConstraint& vc = m_velocityConstraints[static_cast<size_t>(i)];
        RbManifold* m = m_manifolds[static_cast<size_t>(i)];
        for (int j = 0; j < vc.pointCount; ++j) {
            m->m_points[j].m_normalImpulse = vc.points[j].normalImpulse;
            m->m_points[j].m_tangentImpulse = vc.points[j].tangentImpulse;
        }
    }
}

void RbContactSolver::loadPositions()
{
    if (m_positions.size() < static_cast<size_t>(m_bodyCount))
        m_positions.resize(static_cast<size_t>(m_bodyCount));
    for (int i = 0; i < m_bodyCount; ++i) {
        const RbBody* b = m_bodies[i];
        Position& p = m_positions[static_cast<size_t>(i)];
        p.c = b->m_sweep.c;
        p.a = b->m_sweep.a;
        p.R = b->m_xf.R;
        p.localCenter = b->m_sweep.localCenter;
        p.linearShare = b->m_invMass * b->m_mass;
        p.angularShare = b->m_invI * b->m_mass;
    }

    m_positionsHeld = true;
}

void RbContactSolver::storePositions()
{
    for (int i = 0; i < m_bodyCount; ++i) {
        RbBody* b = m_bodies[i];
        const Position& p = m_positions[static_cast<size_t>(i)];
        if (p.linearShare == 0.0 && p.angularShare == 0.0)
            continue; // static and kinematic bodies are never moved here
        b->m_sweep.c = p.c;
        b->m_sweep.a = p.a;
        b->m_xf.R = p.R;
        b->m_xf.position = p.c - p.R.multiplyV(p.localCenter);
    }
    m_positionsHeld = false;
}

// One constraint of the position pass on the held poses; lowers minSeparation to its points' worst.
inline void RbContactSolver::solvePosition(const PositionConstraint& pc, double baumgarte, double& minSeparation)
{
    RbVec2 points[RbSettings::rb_maxManifoldPoints];
    double separations[RbSettings::rb_maxManifoldPoints];
    Position& pA = m_positions[static_cast<size_t>(pc.indexA)];
    Position& pB = m_positions[static_cast<size_t>(pc.indexB)];
    RbSettings::rbAssert(pc.pointCount > 0);
    const RbTransform xfA(pA.c - pA.R.multiplyV(pA.localCenter), pA.R);
    const RbTransform xfB(pB.c - pB.R.multiplyV(pB.localCenter), pB.R);

    // The world normal, points and separations as RbPositionSolverManifold finds them.
    RbVec2 n;
    switch (pc.type) {
    case RbManifold::e_circles: {
        const RbVec2 wA = xfA.multiply(pc.localPoint);
        const RbVec2 wB = xfB.multiply(pc.localPoints[0]);
        const RbVec2 d = wB - wA;
        const double d2 = RbMath::dot(d, d);
        n = d2 > 0.0 ? (1.0 / std::sqrt(d2)) * d : RbVec2{1.0, 0.0};
        points[0] = 0.5 * (wA + wB);
        separations[0] = RbMath::dot(d, n) - pc.radius;
        break;
    }
    case RbManifold::e_faceA: {
        n = xfA.R.multiplyV(pc.localPlaneNormal);
        const RbVec2 planePoint = xfA.multiply(pc.localPoint);
        for (int j = 0; j < pc.pointCount; ++j) {
            points[j] = xfB.multiply(pc.localPoints[j]);
            separations[j] = RbMath::dot(points[j] - planePoint, n) - pc.radius;
        }
        break;
    }
    case RbManifold::e_faceB: {
        n = xfB.R.multiplyV(pc.localPlaneNormal);
        const RbVec2 planePoint = xfB.multiply(pc.localPoint);
        for (int j = 0; j < pc.pointCount; ++j) {
            points[j] = xfA.multiply(pc.localPoints[j]);
            separations[j] = RbMath::dot(points[j] - planePoint, n) - pc.radius;
        }
        n = -n;
        break;
    }
    default:
        return;
    }

    const double angleA = pA.a, angleB = pB.a;
    for (int j = 0; j < pc.pointCount; ++j) {
        const double separation = separations[j];
        minSeparation = RbMath::min(minSeparation, separation);
        const double C = clampOrdered(baumgarte * (separation + RbSettings::rb_linearSlop),
                                      -RbSettings::rb_maxLinearCorrection, 0.0);
        const double impulse = -pc.equalizedMass[j] * C;
        if (impulse == 0.0)
            continue;
        const RbVec2 rA = points[j] - pA.c;
        const RbVec2 rB = points[j] - pB.c;
        const RbVec2 P = impulse * n;
        pA.c -= pA.linearShare * P;
        pA.a -= pA.angularShare * cross(rA, P);
        pB.c += pB.linearShare * P;
        pB.a += pB.angularShare * cross(rB, P);
    }
    // The points of one constraint use the centres, so the rotations follow once per constraint.
    if (pA.a != angleA)
        turnRotation(pA.R, pA.a - angleA, pA.a);
    if (pB.a != angleB)
        turnRotation(pB.R, pB.a - angleB, pB.a);
}

bool RbContactSolver::solvePositionConstraints(double baumgarte)
{
    // The pass works on copies of the island's poses. The island holds them across its position
    // iterations; called on its own, the pass reads and writes them back itself.
    const bool held = m_positionsHeld;
    if (!held)
        loadPositions();
    double minSeparation = 0.0;
    for (int i = 0; i < m_constraintCount; ++i)
        solvePosition(m_positionConstraints[static_cast<size_t>(m_order[static_cast<size_t>(i)])], baumgarte,
                      minSeparation);
    if (!held)
        storePositions();
    return minSeparation > -1.5 * RbSettings::rb_linearSlop;
}

void RbContactSolver::solvePositionConstraints(double baumgarte, const unsigned char* done, double* separations)
{
    for (int i = 0; i < m_constraintCount; ++i) {
        const PositionConstraint& pc = m_positionConstraints[static_cast<size_t>(m_order[static_cast<size_t>(i)])];
        if (done[pc.part] == 0)
            solvePosition(pc, baumgarte, separations[pc.part]);
    }
}

} // namespace kestrum::physics

#include "physics/contacts/RbContactSolver.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
// One velocity iteration's work on one constraint.
template <class Constraint, class Velocity>
[[gnu::always_inline]] inline void solveSingle(Constraint& c, Velocity* velocities)
{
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
        auto& cp1 = c.points[0];
        auto& cp2 = c.points[1];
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
        auto& vp = c.points[0];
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

#if defined(__SSE2__)
constexpr bool k_pairs = true;

// Two lanes of doubles; the arithmetic operators of both compilers' vector types work lane by lane
// with the rounding of the scalar operations they stand for.
using Lanes = __m128d;

inline Lanes load(const double* p)
{
    return _mm_load_pd(p);
}
// mask ? a : b, lane by lane (mask lanes are all ones or all zeros).
inline Lanes choose(Lanes mask, Lanes a, Lanes b)
{
    return _mm_or_pd(_mm_and_pd(mask, a), _mm_andnot_pd(mask, b));
}
// Writes one lane (0 or 1) of v to p.
[[gnu::always_inline]] inline void storeLane(double* p, Lanes v, int lane)
{
    if (lane == 0)
        _mm_store_sd(p, v);
    else
        _mm_storeh_pd(p, v);
}
inline Lanes negate(Lanes a)
{
    return _mm_xor_pd(a, _mm_set1_pd(-0.0));
}
// The lane-by-lane clampOrdered: max and min with the operands in the order that keeps its
// result for NaNs and signed zeros.
inline Lanes clampOrderedLanes(Lanes a, Lanes low, Lanes high)
{
    return _mm_min_pd(high, _mm_max_pd(low, a));
}

// The two constraints' bodies' velocities, lane 0 from the first constraint's bodies.
struct MotionLanes {
    Lanes vAx, vAy, wA;
    Lanes vBx, vBy, wB;
};

// applyFriction on both lanes; a lane with neither normal nor tangent impulse keeps its velocities
// and its impulse.
template <class Pair, class Point>
[[gnu::always_inline]] inline void applyFrictionLanes(const Pair& c, Point& p, MotionLanes& m, Lanes tx, Lanes ty)
{
    const Lanes zero = _mm_setzero_pd();
    const Lanes normalImpulse = load(p.normalImpulse), tangentImpulse = load(p.tangentImpulse);
    const Lanes idle = _mm_and_pd(_mm_cmpeq_pd(normalImpulse, zero), _mm_cmpeq_pd(tangentImpulse, zero));
    if (_mm_movemask_pd(idle) == 3)
        return;
    const Lanes rtA = load(p.rtA), rtB = load(p.rtB);
    const Lanes vt = (m.vBx - m.vAx) * tx + (m.vBy - m.vAy) * ty + m.wB * rtB - m.wA * rtA;
    const Lanes maxFriction = load(c.friction) * normalImpulse;
    const Lanes newImpulse =
        clampOrderedLanes(tangentImpulse - load(p.tangentMass) * vt, negate(maxFriction), maxFriction);
    const Lanes lambda = newImpulse - tangentImpulse;
    const Lanes px = lambda * tx, py = lambda * ty;
    const Lanes imA = load(c.imA), imB = load(c.imB);
    m.vAx = choose(idle, m.vAx, m.vAx - imA * px);
    m.vAy = choose(idle, m.vAy, m.vAy - imA * py);
    m.wA = choose(idle, m.wA, m.wA - load(c.iIA) * lambda * rtA);
    m.vBx = choose(idle, m.vBx, m.vBx + imB * px);
    m.vBy = choose(idle, m.vBy, m.vBy + imB * py);
    m.wB = choose(idle, m.wB, m.wB + load(c.iIB) * lambda * rtB);
    _mm_store_pd(p.tangentImpulse, choose(idle, tangentImpulse, newImpulse));
}

// One velocity iteration's work on a pair of two-point constraints: solveSingle's two-point case
// on each lane, its choice among the four cases made by masks.
template <class Pair, class Velocity> [[gnu::always_inline]] inline void solvePair(Pair& c, Velocity* velocities)
{
    Velocity& velA0 = velocities[c.indexA[0]];
    Velocity& velA1 = velocities[c.indexA[1]];
    Velocity& velB0 = velocities[c.indexB[0]];
    Velocity& velB1 = velocities[c.indexB[1]];
    MotionLanes m{_mm_set_pd(velA1.v.x, velA0.v.x), _mm_set_pd(velA1.v.y, velA0.v.y), _mm_set_pd(velA1.w, velA0.w),
                  _mm_set_pd(velB1.v.x, velB0.v.x), _mm_set_pd(velB1.v.y, velB0.v.y), _mm_set_pd(velB1.w, velB0.w)};
    const Lanes nx = load(c.nx), ny = load(c.ny);
    const Lanes tx = ny, ty = negate(nx);
    auto& cp1 = c.points[0];
    auto& cp2 = c.points[1];
    applyFrictionLanes(c, cp1, m, tx, ty);
    applyFrictionLanes(c, cp2, m, tx, ty);

    const Lanes zero = _mm_setzero_pd();
    const Lanes k11 = load(c.k11), k12 = load(c.k12), k22 = load(c.k22);
    const Lanes rnA1 = load(cp1.rnA), rnB1 = load(cp1.rnB), rnA2 = load(cp2.rnA), rnB2 = load(cp2.rnB);
    const Lanes a1 = load(cp1.normalImpulse), a2 = load(cp2.normalImpulse);
    const Lanes dvn = (m.vBx - m.vAx) * nx + (m.vBy - m.vAy) * ny;
    const Lanes vn1 = dvn + m.wB * rnB1 - m.wA * rnA1;
    const Lanes vn2 = dvn + m.wB * rnB2 - m.wA * rnA2;
    const Lanes b1 = vn1 - load(cp1.velocityBias) - (k11 * a1 + k12 * a2);
    const Lanes b2 = vn2 - load(cp2.velocityBias) - (k12 * a1 + k22 * a2);

    // The four cases, each with its test; the first that holds is taken, and when none holds the
    // lane keeps its impulses and velocities.
    const Lanes x1 = negate(load(c.m11) * b1 + load(c.m12) * b2);
    const Lanes x2 = negate(load(c.m12) * b1 + load(c.m22) * b2);
    const Lanes both = _mm_and_pd(_mm_cmpge_pd(x1, zero), _mm_cmpge_pd(x2, zero));
    const Lanes y1 = negate(load(cp1.normalMass)) * b1;
    const Lanes first = _mm_and_pd(_mm_cmpge_pd(y1, zero), _mm_cmpge_pd(k12 * y1 + b2, zero));
    const Lanes z2 = negate(load(cp2.normalMass)) * b2;
    const Lanes second = _mm_and_pd(_mm_cmpge_pd(z2, zero), _mm_cmpge_pd(k12 * z2 + b1, zero));
    const Lanes neither = _mm_and_pd(_mm_cmpge_pd(b1, zero), _mm_cmpge_pd(b2, zero));
    const Lanes accepted = _mm_or_pd(_mm_or_pd(both, first), _mm_or_pd(second, neither));
    const Lanes n1 = choose(both, x1, choose(first, y1, zero));
    const Lanes n2 = choose(both, x2, choose(first, zero, choose(second, z2, zero)));

    const Lanes d1 = n1 - a1, d2 = n2 - a2;
    const Lanes d = d1 + d2;
    const Lanes imA = load(c.imA), imB = load(c.imB);
    m.vAx = choose(accepted, m.vAx - imA * d * nx, m.vAx);
    m.vAy = choose(accepted, m.vAy - imA * d * ny, m.vAy);
    m.wA = choose(accepted, m.wA - load(c.iIA) * (d1 * rnA1 + d2 * rnA2), m.wA);
    m.vBx = choose(accepted, m.vBx + imB * d * nx, m.vBx);
    m.vBy = choose(accepted, m.vBy + imB * d * ny, m.vBy);
    m.wB = choose(accepted, m.wB + load(c.iIB) * (d1 * rnB1 + d2 * rnB2), m.wB);
    _mm_store_pd(cp1.normalImpulse, choose(accepted, n1, a1));
    _mm_store_pd(cp2.normalImpulse, choose(accepted, n2, a2));

    // Lane 0 first: a body that cannot move may be in both lanes, and keeps its velocity either way.
    auto store = [&m](Velocity& a, Velocity& b, int lane) {
        storeLane(&a.v.x, m.vAx, lane);
        storeLane(&a.v.y, m.vAy, lane);
        storeLane(&a.w, m.wA, lane);
        storeLane(&b.v.x, m.vBx, lane);
        storeLane(&b.v.y, m.vBy, lane);
        storeLane(&b.w, m.wB, lane);
    };
    store(velA0, velB0, 0);
    store(velA1, velB1, 1);
}
#else
constexpr bool k_pairs = false;
#endif

#if defined(__SSE2__)
// Lane by lane: x of R * v and y of R * v, for rotations with columns (c1x, c1y) and (c2x, c2y).
struct RotationLanes {
    Lanes c1x, c1y, c2x, c2y;
};

// One position iteration's work on a pair of two-point face constraints: the single constraint's
// operations lane by lane, the reference face chosen per lane by mask. The points' separations
// are written into separations[point] for the caller's minimum, lane by lane.
template <class Pair, class Position>
[[gnu::always_inline]] inline void solvePositionPair(const Pair& pc, Position* positions, double baumgarte,
                                                     Lanes separations[2])
{
    Position& pA0 = positions[pc.indexA[0]];
    Position& pA1 = positions[pc.indexA[1]];
    Position& pB0 = positions[pc.indexB[0]];
    Position& pB1 = positions[pc.indexB[1]];
    Lanes cAx = _mm_set_pd(pA1.c.x, pA0.c.x), cAy = _mm_set_pd(pA1.c.y, pA0.c.y), aA = _mm_set_pd(pA1.a, pA0.a);
    Lanes cBx = _mm_set_pd(pB1.c.x, pB0.c.x), cBy = _mm_set_pd(pB1.c.y, pB0.c.y), aB = _mm_set_pd(pB1.a, pB0.a);
    RotationLanes RA{_mm_set_pd(pA1.R.col1.x, pA0.R.col1.x), _mm_set_pd(pA1.R.col1.y, pA0.R.col1.y),
                     _mm_set_pd(pA1.R.col2.x, pA0.R.col2.x), _mm_set_pd(pA1.R.col2.y, pA0.R.col2.y)};
    RotationLanes RB{_mm_set_pd(pB1.R.col1.x, pB0.R.col1.x), _mm_set_pd(pB1.R.col1.y, pB0.R.col1.y),
                     _mm_set_pd(pB1.R.col2.x, pB0.R.col2.x), _mm_set_pd(pB1.R.col2.y, pB0.R.col2.y)};
    const Lanes lcAx = _mm_set_pd(pA1.localCenter.x, pA0.localCenter.x);
    const Lanes lcAy = _mm_set_pd(pA1.localCenter.y, pA0.localCenter.y);
    const Lanes lcBx = _mm_set_pd(pB1.localCenter.x, pB0.localCenter.x);
    const Lanes lcBy = _mm_set_pd(pB1.localCenter.y, pB0.localCenter.y);
    const Lanes linA = _mm_set_pd(pA1.linearShare, pA0.linearShare);
    const Lanes angA = _mm_set_pd(pA1.angularShare, pA0.angularShare);
    const Lanes linB = _mm_set_pd(pB1.linearShare, pB0.linearShare);
    const Lanes angB = _mm_set_pd(pB1.angularShare, pB0.angularShare);

    // The transforms: position = c - R * localCenter.
    const Lanes xAx = cAx - (RA.c1x * lcAx + RA.c2x * lcAy), xAy = cAy - (RA.c1y * lcAx + RA.c2y * lcAy);
    const Lanes xBx = cBx - (RB.c1x * lcBx + RB.c2x * lcBy), xBy = cBy - (RB.c1y * lcBx + RB.c2y * lcBy);
    // The face's body (reference) and the other one (incident), per lane.
    const Lanes faceB = load(pc.faceB);
    const RotationLanes Rr{choose(faceB, RB.c1x, RA.c1x), choose(faceB, RB.c1y, RA.c1y), choose(faceB, RB.c2x, RA.c2x),
                           choose(faceB, RB.c2y, RA.c2y)};
    const RotationLanes Ri{choose(faceB, RA.c1x, RB.c1x), choose(faceB, RA.c1y, RB.c1y), choose(faceB, RA.c2x, RB.c2x),
                           choose(faceB, RA.c2y, RB.c2y)};
    const Lanes xrx = choose(faceB, xBx, xAx), xry = choose(faceB, xBy, xAy);
    const Lanes xix = choose(faceB, xAx, xBx), xiy = choose(faceB, xAy, xBy);

    const Lanes lnx = load(pc.planeNormalX), lny = load(pc.planeNormalY);
    Lanes nx = Rr.c1x * lnx + Rr.c2x * lny, ny = Rr.c1y * lnx + Rr.c2y * lny;
    const Lanes lpx = load(pc.planePointX), lpy = load(pc.planePointY);
    const Lanes ppx = Rr.c1x * lpx + Rr.c2x * lpy + xrx, ppy = Rr.c1y * lpx + Rr.c2y * lpy + xry;
    const Lanes radius = load(pc.radius);
    Lanes px[2], py[2], sep[2];
    for (int j = 0; j < 2; ++j) {
        const Lanes qx = load(pc.pointX[j]), qy = load(pc.pointY[j]);
        px[j] = Ri.c1x * qx + Ri.c2x * qy + xix;
        py[j] = Ri.c1y * qx + Ri.c2y * qy + xiy;
        sep[j] = (px[j] - ppx) * nx + (py[j] - ppy) * ny - radius;
    }
    nx = choose(faceB, negate(nx), nx);
    ny = choose(faceB, negate(ny), ny);

    const Lanes angleA = aA, angleB = aB;
    const Lanes slop = _mm_set1_pd(RbSettings::rb_linearSlop);
    const Lanes lowest = _mm_set1_pd(-RbSettings::rb_maxLinearCorrection);
    const Lanes zero = _mm_setzero_pd();
    const Lanes b = _mm_set1_pd(baumgarte);
    for (int j = 0; j < 2; ++j) {
        separations[j] = sep[j];
        const Lanes C = clampOrderedLanes(b * (sep[j] + slop), lowest, zero);
        const Lanes impulse = negate(load(pc.equalizedMass[j])) * C;
        const Lanes idle = _mm_cmpeq_pd(impulse, zero);
        const Lanes rAx = px[j] - cAx, rAy = py[j] - cAy;
        const Lanes rBx = px[j] - cBx, rBy = py[j] - cBy;
        const Lanes Px = impulse * nx, Py = impulse * ny;
        cAx = choose(idle, cAx, cAx - linA * Px);
        cAy = choose(idle, cAy, cAy - linA * Py);
        aA = choose(idle, aA, aA - angA * (rAx * Py - rAy * Px));
        cBx = choose(idle, cBx, cBx + linB * Px);
        cBy = choose(idle, cBy, cBy + linB * Py);
        aB = choose(idle, aB, aB + angB * (rBx * Py - rBy * Px));
    }

    // turnRotation lane by lane: the short series where the turn is small; a lane that turned
    // further is rebuilt from its angle below.
    const Lanes small = _mm_set1_pd(1e-3), negSmall = _mm_set1_pd(-1e-3);
    const Lanes one = _mm_set1_pd(1.0), half = _mm_set1_pd(0.5);
    const Lanes c24 = _mm_set1_pd(1.0 / 24.0), c6 = _mm_set1_pd(1.0 / 6.0), c120 = _mm_set1_pd(1.0 / 120.0);
    auto turn = [&](RotationLanes& R, Lanes a, Lanes a0) {
        const Lanes changed = _mm_cmpneq_pd(a, a0);
        const Lanes t = a - a0;
        const Lanes near = _mm_and_pd(_mm_cmpgt_pd(t, negSmall), _mm_cmplt_pd(t, small));
        const Lanes t2 = t * t;
        const Lanes c = one - t2 * (half - t2 * c24);
        const Lanes s = t * (one - t2 * (c6 - t2 * c120));
        const Lanes c1x = R.c1x * c - R.c1y * s, c1y = R.c1x * s + R.c1y * c;
        const Lanes series = _mm_and_pd(changed, near);
        R.c1x = choose(series, c1x, R.c1x);
        R.c1y = choose(series, c1y, R.c1y);
        R.c2x = choose(series, negate(c1y), R.c2x);
        R.c2y = choose(series, c1x, R.c2y);
        return _mm_movemask_pd(_mm_andnot_pd(near, changed));
    };
    const int rebuildA = turn(RA, aA, angleA);
    const int rebuildB = turn(RB, aB, angleB);

    // Lane 0 first: a body that cannot move may be in both lanes, and keeps its pose either way.
    auto store = [](Position& p, int lane, Lanes cx, Lanes cy, Lanes a, const RotationLanes& R, int rebuild) {
        storeLane(&p.c.x, cx, lane);
        storeLane(&p.c.y, cy, lane);
        storeLane(&p.a, a, lane);
        storeLane(&p.R.col1.x, R.c1x, lane);
        storeLane(&p.R.col1.y, R.c1y, lane);
        storeLane(&p.R.col2.x, R.c2x, lane);
        storeLane(&p.R.col2.y, R.c2y, lane);
        if (rebuild & (1 << lane))
            p.R.set(p.a);
    };
    store(pA0, 0, cAx, cAy, aA, RA, rebuildA);
    store(pB0, 0, cBx, cBy, aB, RB, rebuildB);
    store(pA1, 1, cAx, cAy, aA, RA, rebuildA);
    store(pB1, 1, cBx, cBy, aB, RB, rebuildB);
}
#endif
} // namespace

void RbContactSolver::initialize(const RbTimeStep& step, RbContact* const* contacts, int contactCount,
                                 const int* contactParts)
{
    m_step.set(step);
    m_constraintCount = contactCount;
    m_positionsHeld = false;
    m_pairsPacked = false;
    m_scheduled = false;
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
    unpackPairs();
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

void RbContactSolver::packPairs()
{
    // Within a wave, the two-point constraints are paired in their order; an odd one out and the
    // one-point constraints are solved alone. Any order within a wave gives the same numbers.
    const int count = m_constraintCount;
    // The pair records are kept from island to island (every field of a pair in use is written
    // here), so that none is cleared before it is filled.
    if (m_pairs.size() < static_cast<size_t>(count / 2)) {
        m_pairs.resize(static_cast<size_t>(count / 2));
        m_positionPairs.resize(static_cast<size_t>(count / 2));
    }
    int pairCount = 0;
    m_singles.clear();
    m_waveSpans.clear();
    m_pairSlots.assign(static_cast<size_t>(count), -1);
    const int* const order = m_order.data();
    int pending = -1; // a two-point constraint of the current wave still without a partner
    for (int i = 0; i < count;) {
        const int wave = m_waves[static_cast<size_t>(order[i])];
        for (; i < count && m_waves[static_cast<size_t>(order[i])] == wave; ++i) {
            const int k = order[i];
            const int type = m_positionConstraints[static_cast<size_t>(k)].type;
            if (!k_pairs || m_velocityConstraints[static_cast<size_t>(k)].pointCount != 2 ||
                (type != RbManifold::e_faceA && type != RbManifold::e_faceB)) {
                m_singles.push_back(k);
            } else if (pending < 0) {
                pending = k;
            } else {
                m_pairSlots[static_cast<size_t>(pending)] = 2 * pairCount;
                m_pairSlots[static_cast<size_t>(k)] = 2 * pairCount + 1;
                ConstraintPair& pair = m_pairs[static_cast<size_t>(pairCount)];
                PositionPair& positionPair = m_positionPairs[static_cast<size_t>(pairCount)];
                ++pairCount;
                const int lanes[2] = {pending, k};
                for (int lane = 0; lane < 2; ++lane) {
                    const PositionConstraint& pc = m_positionConstraints[static_cast<size_t>(lanes[lane])];
                    positionPair.planeNormalX[lane] = pc.localPlaneNormal.x;
                    positionPair.planeNormalY[lane] = pc.localPlaneNormal.y;
                    positionPair.planePointX[lane] = pc.localPoint.x;
                    positionPair.planePointY[lane] = pc.localPoint.y;
                    for (int j = 0; j < 2; ++j) {
                        positionPair.pointX[j][lane] = pc.localPoints[j].x;
                        positionPair.pointY[j][lane] = pc.localPoints[j].y;
                        positionPair.equalizedMass[j][lane] = pc.equalizedMass[j];
                    }
                    positionPair.radius[lane] = pc.radius;
                    const std::uint64_t faceB = pc.type == RbManifold::e_faceB ? ~std::uint64_t{0} : 0;
                    std::memcpy(&positionPair.faceB[lane], &faceB, sizeof faceB);
                    positionPair.indexA[lane] = pc.indexA;
                    positionPair.indexB[lane] = pc.indexB;
                    positionPair.part[lane] = pc.part;

                    const VelocityConstraint& vc = m_velocityConstraints[static_cast<size_t>(lanes[lane])];
                    pair.constraint[lane] = lanes[lane];
                    pair.indexA[lane] = vc.indexA;
                    pair.indexB[lane] = vc.indexB;
                    pair.nx[lane] = vc.nx;
                    pair.ny[lane] = vc.ny;
                    pair.friction[lane] = vc.friction;
                    pair.imA[lane] = vc.imA;
                    pair.imB[lane] = vc.imB;
                    pair.iIA[lane] = vc.iIA;
                    pair.iIB[lane] = vc.iIB;
                    pair.k11[lane] = vc.k11;
                    pair.k12[lane] = vc.k12;
                    pair.k22[lane] = vc.k22;
                    pair.m11[lane] = vc.m11;
                    pair.m12[lane] = vc.m12;
                    pair.m22[lane] = vc.m22;
                    for (int j = 0; j < 2; ++j) {
                        const VelocityPoint& vp = vc.points[j];
                        PairPoint& pp = pair.points[j];
                        pp.rnA[lane] = vp.rnA;
                        pp.rnB[lane] = vp.rnB;
                        pp.rtA[lane] = vp.rtA;
                        pp.rtB[lane] = vp.rtB;
                        pp.normalImpulse[lane] = vp.normalImpulse;
                        pp.tangentImpulse[lane] = vp.tangentImpulse;
                        pp.normalMass[lane] = vp.normalMass;
                        pp.tangentMass[lane] = vp.tangentMass;
                        pp.velocityBias[lane] = vp.velocityBias;
                    }
                }
                pending = -1;
            }
        }
        if (pending >= 0) {
            m_singles.push_back(pending);
            pending = -1;
        }
        m_waveSpans.push_back({pairCount, static_cast<int>(m_singles.size())});
    }
    m_pairsPacked = true;
    m_scheduled = true;
}

void RbContactSolver::unpackPairs()
{
    if (!m_pairsPacked)
        return;
    const int pairCount = m_waveSpans.empty() ? 0 : m_waveSpans.back().pairEnd;
    for (int p = 0; p < pairCount; ++p) {
        const ConstraintPair& pair = m_pairs[static_cast<size_t>(p)];
        for (int lane = 0; lane < 2; ++lane) {
            VelocityConstraint& vc = m_velocityConstraints[static_cast<size_t>(pair.constraint[lane])];
            for (int j = 0; j < 2; ++j) {
                vc.points[j].normalImpulse = pair.points[j].normalImpulse[lane];
                vc.points[j].tangentImpulse = pair.points[j].tangentImpulse[lane];
            }
        }
    }
    m_pairsPacked = false;
}

void RbContactSolver::solveVelocityConstraints()
{
    // The relative velocity at a point along a unit direction d is (vB - vA).d + wB * cross(rB, d)
    // - wA * cross(rA, d); the cross products are fixed for the step and kept in the points. The
    // two-point case, nearly every contact of polygons at rest, is written out point by point.
    if (!m_pairsPacked)
        packPairs();
    Velocity* const velocities = m_velocities.data();
    VelocityConstraint* const constraints = m_velocityConstraints.data();
    const int* const singles = m_singles.data();
    [[maybe_unused]] ConstraintPair* const pairs = m_pairs.data();
    int p = 0, s = 0;
    for (const WaveSpan& span : m_waveSpans) {
#if defined(__SSE2__)
        for (; p < span.pairEnd; ++p)
            solvePair(pairs[p], velocities);
#endif
        for (; s < span.singleEnd; ++s)
            solveSingle(constraints[singles[s]], velocities);
    }
}

void RbContactSolver::getImpulses(int index, RbContactImpulse& impulse) const
{
    const VelocityConstraint& vc = m_velocityConstraints[static_cast<size_t>(index)];
    const int slot = m_pairsPacked ? m_pairSlots[static_cast<size_t>(index)] : -1;
    for (int j = 0; j < vc.pointCount; ++j) {
        if (slot >= 0) {
            const PairPoint& pp = m_pairs[static_cast<size_t>(slot / 2)].points[j];
            impulse.normalImpulses[j] = pp.normalImpulse[slot % 2];
            impulse.tangentImpulses[j] = pp.tangentImpulse[slot % 2];
        } else {
            impulse.normalImpulses[j] = vc.points[j].normalImpulse;
            impulse.tangentImpulses[j] = vc.points[j].tangentImpulse;
        }
    }
}

void RbContactSolver::finalizeVelocityConstraints()
{
    unpackPairs();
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
    solvePositions(baumgarte, nullptr, &minSeparation);
    if (!held)
        storePositions();
    return minSeparation > -1.5 * RbSettings::rb_linearSlop;
}

void RbContactSolver::solvePositionConstraints(double baumgarte, const unsigned char* done, double* separations)
{
    solvePositions(baumgarte, done, separations);
}

void RbContactSolver::solvePositions(double baumgarte, const unsigned char* done, double* separations)
{
    // Wave after wave as the velocity pass, pairs first: a pair whose parts are both still
    // iterating is solved side by side, otherwise its constraints alone.
    if (!m_scheduled)
        packPairs();
    const PositionConstraint* const constraints = m_positionConstraints.data();
    const int* const singles = m_singles.data();
    [[maybe_unused]] Position* const positions = m_positions.data();
    [[maybe_unused]] const PositionPair* const pairs = m_positionPairs.data();
    auto solveAlone = [&](int k) {
        const PositionConstraint& pc = constraints[k];
        if (done == nullptr)
            solvePosition(pc, baumgarte, separations[0]);
        else if (done[pc.part] == 0)
            solvePosition(pc, baumgarte, separations[pc.part]);
    };
    int p = 0, s = 0;
    for (const WaveSpan& span : m_waveSpans) {
#if defined(__SSE2__)
        for (; p < span.pairEnd; ++p) {
            const PositionPair& pair = pairs[p];
            const int part0 = done != nullptr ? pair.part[0] : 0;
            const int part1 = done != nullptr ? pair.part[1] : 0;
            if (done != nullptr && (done[part0] != 0 || done[part1] != 0)) {
                solveAlone(m_pairs[static_cast<size_t>(p)].constraint[0]);
                solveAlone(m_pairs[static_cast<size_t>(p)].constraint[1]);
                continue;
            }
            Lanes laneSeparations[2];
            solvePositionPair(pair, positions, baumgarte, laneSeparations);
            // Each lane's points lower its part's worst separation in their order, lane 0 first.
            double s0[2], s1[2];
            _mm_storeu_pd(s0, laneSeparations[0]);
            _mm_storeu_pd(s1, laneSeparations[1]);
            separations[part0] = RbMath::min(RbMath::min(separations[part0], s0[0]), s1[0]);
            separations[part1] = RbMath::min(RbMath::min(separations[part1], s0[1]), s1[1]);
        }
#endif
        for (; s < span.singleEnd; ++s)
            solveAlone(singles[s]);
    }
}

} // namespace kestrum::physics

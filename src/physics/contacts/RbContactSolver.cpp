#include "physics/contacts/RbContactSolver.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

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
// One velocity iteration's work on one constraint. The relative velocity at a point along a unit
// direction d is (vB - vA).d + wB * cross(rB, d) - wA * cross(rA, d); the cross products are fixed
// for the step and kept in the points. The two-point case, nearly every contact of polygons at
// rest, is written out point by point.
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

// Lanes of doubles in the compilers' generic vector type: their arithmetic and comparisons work lane
// by lane with the rounding of the scalar operations they stand for, and nothing is fused (the wide
// build below enables no fused multiply-add). A group of constraints is solved in one pass of four
// lanes where the processor has AVX2, and otherwise in two passes of two lanes (SSE2 registers).
typedef double Lanes4 __attribute__((vector_size(4 * sizeof(double))));
typedef double Lanes2 __attribute__((vector_size(2 * sizeof(double))));
template <class Lanes> using MaskOf = decltype(Lanes{} < Lanes{}); // lanes of all ones (true) or all zeros
template <class Lanes> constexpr int k_width = sizeof(Lanes) / sizeof(double);
constexpr int k_lanes = RbContactSolver::k_lanes;
static_assert(k_lanes == k_width<Lanes4>);

// std::bit_cast is an ordinary function: an unoptimised build calls it out of line, compiled
// without AVX, and the four-lane vectors of the AVX2 passes would reach it in the wrong registers.
// The builtin is always expanded in place.
template <class To, class From> [[gnu::always_inline]] inline To bitCast(const From& from)
{
    return __builtin_bit_cast(To, from);
}

template <class Lanes> [[gnu::always_inline]] inline Lanes load(const double* p)
{
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <class Lanes> [[gnu::always_inline]] inline void store(double* p, Lanes v)
{
    std::memcpy(p, &v, sizeof v);
}
// mask ? a : b, lane by lane.
template <class Lanes, class Mask = MaskOf<Lanes>>
[[gnu::always_inline]] inline Lanes choose(Mask mask, Lanes a, Lanes b)
{
#if defined(__SSE2__)
    // Written with the SSE2 operations for two lanes: left to itself, the compiler moves the
    // lanes through general registers for the integer operations.
    if constexpr (k_width<Lanes> == 2) {
        const __m128d m = bitCast<__m128d>(mask);
        return bitCast<Lanes>(_mm_or_pd(_mm_and_pd(m, bitCast<__m128d>(a)), _mm_andnot_pd(m, bitCast<__m128d>(b))));
    }
#endif
    // The vector conditional: one blend where the target has it (AVX), instead of three logical operations.
    return mask ? a : b;
}
template <class Mask> [[gnu::always_inline]] inline bool allOf(Mask mask)
{
#if defined(__SSE2__)
    if constexpr (sizeof(Mask) == sizeof(__m128d))
        return _mm_movemask_pd(bitCast<__m128d>(mask)) == 3;
    // Four lanes: the two halves joined, then the same test.
    if constexpr (sizeof(Mask) == 2 * sizeof(__m128d))
        return allOf(__builtin_shufflevector(mask, mask, 0, 1) & __builtin_shufflevector(mask, mask, 2, 3));
#endif
    auto all = mask[0];
    for (int l = 1; l < static_cast<int>(sizeof(Mask) / sizeof(all)); ++l)
        all &= mask[l];
    return all != 0;
}
// clampOrdered lane by lane, NaNs and signed zeros included.
template <class Lanes> [[gnu::always_inline]] inline Lanes clampOrderedLanes(Lanes a, Lanes low, Lanes high)
{
    const Lanes t = choose(low > a, low, a);
    return choose(high < t, high, t);
}
template <class Lanes> [[gnu::always_inline]] inline Lanes splat(double x)
{
    return Lanes{} + x;
}

// Lane l of the result: field(*items[l]).
template <class Lanes, class T, class Field> [[gnu::always_inline]] inline Lanes gather(T* const* items, Field field)
{
    if constexpr (k_width<Lanes> == 4)
        return Lanes{field(*items[0]), field(*items[1]), field(*items[2]), field(*items[3])};
    else
        return Lanes{field(*items[0]), field(*items[1])};
}

// A 4x4 block of doubles transposed: lane l of out[f] is lane f of in[l].
[[gnu::always_inline]] inline void transpose4(Lanes4 r0, Lanes4 r1, Lanes4 r2, Lanes4 r3, Lanes4 out[4])
{
    const Lanes4 t0 = __builtin_shufflevector(r0, r1, 0, 4, 2, 6), t1 = __builtin_shufflevector(r0, r1, 1, 5, 3, 7);
    const Lanes4 t2 = __builtin_shufflevector(r2, r3, 0, 4, 2, 6), t3 = __builtin_shufflevector(r2, r3, 1, 5, 3, 7);
    out[0] = __builtin_shufflevector(t0, t2, 0, 1, 4, 5);
    out[1] = __builtin_shufflevector(t1, t3, 0, 1, 4, 5);
    out[2] = __builtin_shufflevector(t0, t2, 2, 3, 6, 7);
    out[3] = __builtin_shufflevector(t1, t3, 2, 3, 6, 7);
}
// Four runs of four doubles at rows[0..3] turned into four lanes: lane l of out[f] is rows[l][f].
[[gnu::always_inline]] inline void transposeRows(const double* const rows[4], Lanes4 out[4])
{
    transpose4(load<Lanes4>(rows[0]), load<Lanes4>(rows[1]), load<Lanes4>(rows[2]), load<Lanes4>(rows[3]), out);
}
// The way back: row l of the result is lane l of f0..f3.
[[gnu::always_inline]] inline void rowsOf(Lanes4 f0, Lanes4 f1, Lanes4 f2, Lanes4 f3, Lanes4 rows[4])
{
    transpose4(f0, f1, f2, f3, rows);
}

// The constraints' bodies' velocities, lane l from the bodies of lane l's constraint.
template <class Lanes> struct MotionLanes {
    Lanes vAx, vAy, wA;
    Lanes vBx, vBy, wB;
};

// The bodies' velocities into lanes: lane l from the bodies of lane l's constraint.
template <class Lanes, class Velocity>
[[gnu::always_inline]] inline MotionLanes<Lanes> loadMotion(Velocity* const* velA, Velocity* const* velB)
{
    if constexpr (k_width<Lanes> == 4) {
        static_assert(sizeof(Velocity) == 4 * sizeof(double));
        // A velocity is four doubles (v.x v.y w unused): each body's is one row of a 4x4 transpose.
        const auto lanesOf = [](Velocity* const* vel, Lanes4 fields[4]) {
            const double* rows[4];
            for (int l = 0; l < 4; ++l)
                rows[l] = &vel[l]->v.x;
            transposeRows(rows, fields);
        };
        Lanes4 a[4], b[4];
        lanesOf(velA, a);
        lanesOf(velB, b);
        return {a[0], a[1], a[2], b[0], b[1], b[2]};
    } else {
        return {gather<Lanes>(velA, [](const Velocity& v) { return v.v.x; }),
                gather<Lanes>(velA, [](const Velocity& v) { return v.v.y; }),
                gather<Lanes>(velA, [](const Velocity& v) { return v.w; }),
                gather<Lanes>(velB, [](const Velocity& v) { return v.v.x; }),
                gather<Lanes>(velB, [](const Velocity& v) { return v.v.y; }),
                gather<Lanes>(velB, [](const Velocity& v) { return v.w; })};
    }
}

// The lanes' velocities back into their bodies. Lane by lane, lane 0 first: a body that cannot
// move may be in several lanes, and keeps its velocity either way.
template <class Lanes, class Velocity>
[[gnu::always_inline]] inline void storeMotion(const MotionLanes<Lanes>& m, Velocity* const* velA,
                                               Velocity* const* velB)
{
    constexpr int width = k_width<Lanes>;
    if constexpr (width == 4) {
        const Lanes4 zero{};
        Lanes4 rowsA[4], rowsB[4];
        rowsOf(m.vAx, m.vAy, m.wA, zero, rowsA);
        rowsOf(m.vBx, m.vBy, m.wB, zero, rowsB);
        for (int l = 0; l < 4; ++l) {
            store(&velA[l]->v.x, rowsA[l]);
            store(&velB[l]->v.x, rowsB[l]);
        }
    } else {
        for (int l = 0; l < width; ++l) {
            velA[l]->v.x = m.vAx[l];
            velA[l]->v.y = m.vAy[l];
            velA[l]->w = m.wA[l];
            velB[l]->v.x = m.vBx[l];
            velB[l]->v.y = m.vBy[l];
            velB[l]->w = m.wB[l];
        }
    }
}

// applyFriction on every lane; a lane with neither normal nor tangent impulse keeps its velocities
// and its impulse.
template <class Lanes, class Group, class Point>
[[gnu::always_inline]] inline void applyFrictionLanes(const Group& c, Point& p, int from, MotionLanes<Lanes>& m,
                                                      Lanes tx, Lanes ty)
{
    using Mask = MaskOf<Lanes>;
    const Lanes zero{};
    const Lanes normalImpulse = load<Lanes>(p.normalImpulse + from),
                tangentImpulse = load<Lanes>(p.tangentImpulse + from);
    const Mask idle = (normalImpulse == zero) & (tangentImpulse == zero);
    if (allOf(idle))
        return;
    const Lanes rtA = load<Lanes>(p.rtA + from), rtB = load<Lanes>(p.rtB + from);
    const Lanes vt = (m.vBx - m.vAx) * tx + (m.vBy - m.vAy) * ty + m.wB * rtB - m.wA * rtA;
    const Lanes maxFriction = load<Lanes>(c.friction + from) * normalImpulse;
    const Lanes newImpulse =
        clampOrderedLanes(tangentImpulse - load<Lanes>(p.tangentMass + from) * vt, -maxFriction, maxFriction);
    const Lanes lambda = newImpulse - tangentImpulse;
    const Lanes px = lambda * tx, py = lambda * ty;
    const Lanes imA = load<Lanes>(c.imA + from), imB = load<Lanes>(c.imB + from);
    m.vAx = choose(idle, m.vAx, m.vAx - imA * px);
    m.vAy = choose(idle, m.vAy, m.vAy - imA * py);
    m.wA = choose(idle, m.wA, m.wA - load<Lanes>(c.iIA + from) * lambda * rtA);
    m.vBx = choose(idle, m.vBx, m.vBx + imB * px);
    m.vBy = choose(idle, m.vBy, m.vBy + imB * py);
    m.wB = choose(idle, m.wB, m.wB + load<Lanes>(c.iIB + from) * lambda * rtB);
    store(p.tangentImpulse + from, choose(idle, tangentImpulse, newImpulse));
}

// One velocity iteration's work on lanes [from, from + width) of a group of two-point constraints
// (Points 2), of one-point constraints (Points 1), or of both (Points 0: the lanes set in the group's
// onePoint mask hold one-point constraints, whose second point is idle). Each lane meets the
// operations of solveSingle's case for its constraint: the two-point choice among the four cases is
// made by masks, and a mixed group works out both cases and keeps each lane's own.
template <class Lanes, int Points, class Group> [[gnu::always_inline]] inline void solveGroup(Group& c, int from)
{
    using Mask = MaskOf<Lanes>;
    auto* const* velA = c.velA + from;
    auto* const* velB = c.velB + from;
    MotionLanes<Lanes> m = loadMotion<Lanes>(velA, velB);
    const Lanes nx = load<Lanes>(c.nx + from), ny = load<Lanes>(c.ny + from);
    const Lanes tx = ny, ty = -nx;
    auto& cp1 = c.points[0];
    auto& cp2 = c.points[1];
    const Lanes zero{};
    applyFrictionLanes(c, cp1, from, m, tx, ty);
    // solveSingle's one-point case on each lane: the new normal impulse and velocities.
    const auto onePointCase = [&](MotionLanes<Lanes>& out, Lanes& newImpulse) {
        const Lanes rnA = load<Lanes>(cp1.rnA + from), rnB = load<Lanes>(cp1.rnB + from);
        const Lanes normalImpulse = load<Lanes>(cp1.normalImpulse + from);
        const Lanes vn = (m.vBx - m.vAx) * nx + (m.vBy - m.vAy) * ny + m.wB * rnB - m.wA * rnA;
        newImpulse = normalImpulse - load<Lanes>(cp1.normalMass + from) * (vn - load<Lanes>(cp1.velocityBias + from));
        newImpulse = choose(newImpulse > zero, newImpulse, zero);
        const Lanes lambda = newImpulse - normalImpulse;
        const Lanes px = lambda * nx, py = lambda * ny;
        const Lanes imA = load<Lanes>(c.imA + from), imB = load<Lanes>(c.imB + from);
        out.vAx = m.vAx - imA * px;
        out.vAy = m.vAy - imA * py;
        out.wA = m.wA - load<Lanes>(c.iIA + from) * lambda * rnA;
        out.vBx = m.vBx + imB * px;
        out.vBy = m.vBy + imB * py;
        out.wB = m.wB + load<Lanes>(c.iIB + from) * lambda * rnB;
    };
    if constexpr (Points == 1) {
        MotionLanes<Lanes> one;
        Lanes newImpulse;
        onePointCase(one, newImpulse);
        store(cp1.normalImpulse + from, newImpulse);
        storeMotion<Lanes>(one, velA, velB);
        return;
    }
    applyFrictionLanes(c, cp2, from, m, tx, ty);

    const Lanes k11 = load<Lanes>(c.k11 + from), k12 = load<Lanes>(c.k12 + from), k22 = load<Lanes>(c.k22 + from);
    const Lanes rnA1 = load<Lanes>(cp1.rnA + from), rnB1 = load<Lanes>(cp1.rnB + from),
                rnA2 = load<Lanes>(cp2.rnA + from), rnB2 = load<Lanes>(cp2.rnB + from);
    const Lanes a1 = load<Lanes>(cp1.normalImpulse + from), a2 = load<Lanes>(cp2.normalImpulse + from);
    const Lanes dvn = (m.vBx - m.vAx) * nx + (m.vBy - m.vAy) * ny;
    const Lanes vn1 = dvn + m.wB * rnB1 - m.wA * rnA1;
    const Lanes vn2 = dvn + m.wB * rnB2 - m.wA * rnA2;
    const Lanes b1 = vn1 - load<Lanes>(cp1.velocityBias + from) - (k11 * a1 + k12 * a2);
    const Lanes b2 = vn2 - load<Lanes>(cp2.velocityBias + from) - (k12 * a1 + k22 * a2);

    // The four cases, each with its test; the first that holds is taken, and when none holds the
    // lane keeps its impulses and velocities.
    const Lanes x1 = -(load<Lanes>(c.m11 + from) * b1 + load<Lanes>(c.m12 + from) * b2);
    const Lanes x2 = -(load<Lanes>(c.m12 + from) * b1 + load<Lanes>(c.m22 + from) * b2);
    const Mask both = (x1 >= zero) & (x2 >= zero);
    const Lanes y1 = -load<Lanes>(cp1.normalMass + from) * b1;
    const Mask first = (y1 >= zero) & (k12 * y1 + b2 >= zero);
    const Lanes z2 = -load<Lanes>(cp2.normalMass + from) * b2;
    const Mask second = (z2 >= zero) & (k12 * z2 + b1 >= zero);
    const Mask neither = (b1 >= zero) & (b2 >= zero);
    const Mask accepted = both | first | second | neither;
    const Lanes n1 = choose(both, x1, choose(first, y1, zero));
    const Lanes n2 = choose(both, x2, choose(first, zero, choose(second, z2, zero)));

    const Lanes d1 = n1 - a1, d2 = n2 - a2;
    const Lanes d = d1 + d2;
    const Lanes imA = load<Lanes>(c.imA + from), imB = load<Lanes>(c.imB + from);
    MotionLanes<Lanes> two;
    two.vAx = choose(accepted, m.vAx - imA * d * nx, m.vAx);
    two.vAy = choose(accepted, m.vAy - imA * d * ny, m.vAy);
    two.wA = choose(accepted, m.wA - load<Lanes>(c.iIA + from) * (d1 * rnA1 + d2 * rnA2), m.wA);
    two.vBx = choose(accepted, m.vBx + imB * d * nx, m.vBx);
    two.vBy = choose(accepted, m.vBy + imB * d * ny, m.vBy);
    two.wB = choose(accepted, m.wB + load<Lanes>(c.iIB + from) * (d1 * rnB1 + d2 * rnB2), m.wB);
    Lanes impulse1 = choose(accepted, n1, a1), impulse2 = choose(accepted, n2, a2);
    if constexpr (Points == 0) {
        const Mask one = bitCast<Mask>(load<Lanes>(c.onePoint + from));
        MotionLanes<Lanes> single;
        Lanes newImpulse;
        onePointCase(single, newImpulse);
        two.vAx = choose(one, single.vAx, two.vAx);
        two.vAy = choose(one, single.vAy, two.vAy);
        two.wA = choose(one, single.wA, two.wA);
        two.vBx = choose(one, single.vBx, two.vBx);
        two.vBy = choose(one, single.vBy, two.vBy);
        two.wB = choose(one, single.wB, two.wB);
        impulse1 = choose(one, newImpulse, impulse1);
        impulse2 = choose(one, a2, impulse2);
    }
    store(cp1.normalImpulse + from, impulse1);
    store(cp2.normalImpulse + from, impulse2);
    storeMotion<Lanes>(two, velA, velB);
}

// Rotations lane by lane, by their columns (c1x, c1y) and (c2x, c2y).
template <class Lanes> struct RotationLanes {
    Lanes c1x, c1y, c2x, c2y;
};

// turnRotation lane by lane: the short series where the lane turned a little; the lanes that
// turned further are set in the mask returned, to be rebuilt from their angles.
template <class Lanes, class Mask = MaskOf<Lanes>>
[[gnu::always_inline]] inline Mask turnLanes(RotationLanes<Lanes>& R, Lanes a, Lanes a0)
{
    const Mask changed = a != a0;
    const Lanes t = a - a0;
    const Mask near = (t > splat<Lanes>(-1e-3)) & (t < splat<Lanes>(1e-3));
    const Lanes t2 = t * t;
    const Lanes one = splat<Lanes>(1.0);
    const Lanes c = one - t2 * (splat<Lanes>(0.5) - t2 * splat<Lanes>(1.0 / 24.0));
    const Lanes s = t * (one - t2 * (splat<Lanes>(1.0 / 6.0) - t2 * splat<Lanes>(1.0 / 120.0)));
    const Lanes c1x = R.c1x * c - R.c1y * s, c1y = R.c1x * s + R.c1y * c;
    const Mask series = changed & near;
    R.c1x = choose(series, c1x, R.c1x);
    R.c1y = choose(series, c1y, R.c1y);
    R.c2x = choose(series, -c1y, R.c2x);
    R.c2y = choose(series, c1x, R.c2y);
    return changed & ~near;
}

// One position iteration's work on lanes [from, from + width) of a group of face constraints with
// Points points (in a two-point group, a one-point constraint's second point is a copy of its first
// that moves nothing): the single constraint's operations lane by lane, the reference face chosen
// per lane by mask. The points' separations are written into separations[point] for the caller's
// minimum, lane by lane.
template <class Lanes, int Points, class Group>
[[gnu::always_inline]] inline void solvePositionGroup(const Group& pc, int from, double baumgarte, Lanes separations[2])
{
    using Mask = MaskOf<Lanes>;
    using Position = std::remove_pointer_t<std::remove_reference_t<decltype(pc.poseA[0])>>;
    constexpr int width = k_width<Lanes>;
    Position* const* pA = pc.poseA + from;
    Position* const* pB = pc.poseB + from;
    // A pose is twelve doubles: c.x c.y a R.col1.x | R.col1.y R.col2.x R.col2.y localCenter.x |
    // localCenter.y linearShare angularShare unused, loaded four lanes at a time where there are four.
    Lanes poseA[12], poseB[12];
    if constexpr (width == 4) {
        static_assert(sizeof(Position) == 12 * sizeof(double));
        for (int run = 0; run < 3; ++run) {
            const double* rows[4];
            for (int l = 0; l < 4; ++l)
                rows[l] = reinterpret_cast<const double*>(pA[l]) + 4 * run;
            transposeRows(rows, poseA + 4 * run);
            for (int l = 0; l < 4; ++l)
                rows[l] = reinterpret_cast<const double*>(pB[l]) + 4 * run;
            transposeRows(rows, poseB + 4 * run);
        }
    } else {
        const auto gatherPose = [](const auto& p, Lanes* pose) {
            pose[0] = gather<Lanes>(p, [](const Position& q) { return q.c.x; });
            pose[1] = gather<Lanes>(p, [](const Position& q) { return q.c.y; });
            pose[2] = gather<Lanes>(p, [](const Position& q) { return q.a; });
            pose[3] = gather<Lanes>(p, [](const Position& q) { return q.R.col1.x; });
            pose[4] = gather<Lanes>(p, [](const Position& q) { return q.R.col1.y; });
            pose[5] = gather<Lanes>(p, [](const Position& q) { return q.R.col2.x; });
            pose[6] = gather<Lanes>(p, [](const Position& q) { return q.R.col2.y; });
            pose[7] = gather<Lanes>(p, [](const Position& q) { return q.localCenter.x; });
            pose[8] = gather<Lanes>(p, [](const Position& q) { return q.localCenter.y; });
            pose[9] = gather<Lanes>(p, [](const Position& q) { return q.linearShare; });
            pose[10] = gather<Lanes>(p, [](const Position& q) { return q.angularShare; });
        };
        gatherPose(pA, poseA);
        gatherPose(pB, poseB);
    }
    Lanes cAx = poseA[0], cAy = poseA[1], aA = poseA[2];
    Lanes cBx = poseB[0], cBy = poseB[1], aB = poseB[2];
    RotationLanes<Lanes> RA{poseA[3], poseA[4], poseA[5], poseA[6]};
    RotationLanes<Lanes> RB{poseB[3], poseB[4], poseB[5], poseB[6]};
    const Lanes lcAx = poseA[7], lcAy = poseA[8], lcBx = poseB[7], lcBy = poseB[8];
    const Lanes linA = poseA[9], angA = poseA[10], linB = poseB[9], angB = poseB[10];

    // The transforms: position = c - R * localCenter.
    const Lanes xAx = cAx - (RA.c1x * lcAx + RA.c2x * lcAy), xAy = cAy - (RA.c1y * lcAx + RA.c2y * lcAy);
    const Lanes xBx = cBx - (RB.c1x * lcBx + RB.c2x * lcBy), xBy = cBy - (RB.c1y * lcBx + RB.c2y * lcBy);
    // The face's body (reference) and the other one (incident), per lane.
    const Mask faceB = bitCast<Mask>(load<Lanes>(pc.faceB + from));
    const RotationLanes<Lanes> Rr{choose(faceB, RB.c1x, RA.c1x), choose(faceB, RB.c1y, RA.c1y),
                                  choose(faceB, RB.c2x, RA.c2x), choose(faceB, RB.c2y, RA.c2y)};
    const RotationLanes<Lanes> Ri{choose(faceB, RA.c1x, RB.c1x), choose(faceB, RA.c1y, RB.c1y),
                                  choose(faceB, RA.c2x, RB.c2x), choose(faceB, RA.c2y, RB.c2y)};
    const Lanes xrx = choose(faceB, xBx, xAx), xry = choose(faceB, xBy, xAy);
    const Lanes xix = choose(faceB, xAx, xBx), xiy = choose(faceB, xAy, xBy);

    const Lanes lnx = load<Lanes>(pc.planeNormalX + from), lny = load<Lanes>(pc.planeNormalY + from);
    Lanes nx = Rr.c1x * lnx + Rr.c2x * lny, ny = Rr.c1y * lnx + Rr.c2y * lny;
    const Lanes lpx = load<Lanes>(pc.planePointX + from), lpy = load<Lanes>(pc.planePointY + from);
    const Lanes ppx = Rr.c1x * lpx + Rr.c2x * lpy + xrx, ppy = Rr.c1y * lpx + Rr.c2y * lpy + xry;
    const Lanes radius = load<Lanes>(pc.radius + from);
    Lanes px[2], py[2], sep[2];
    for (int j = 0; j < Points; ++j) {
        const Lanes qx = load<Lanes>(pc.pointX[j] + from), qy = load<Lanes>(pc.pointY[j] + from);
        px[j] = Ri.c1x * qx + Ri.c2x * qy + xix;
        py[j] = Ri.c1y * qx + Ri.c2y * qy + xiy;
        sep[j] = (px[j] - ppx) * nx + (py[j] - ppy) * ny - radius;
    }
    nx = choose(faceB, -nx, nx);
    ny = choose(faceB, -ny, ny);

    const Lanes angleA = aA, angleB = aB;
    const Lanes slop = splat<Lanes>(RbSettings::rb_linearSlop);
    const Lanes lowest = splat<Lanes>(-RbSettings::rb_maxLinearCorrection);
    const Lanes zero{};
    const Lanes b = splat<Lanes>(baumgarte);
    for (int j = 0; j < Points; ++j) {
        separations[j] = sep[j];
        const Lanes C = clampOrderedLanes(b * (sep[j] + slop), lowest, zero);
        const Lanes impulse = -load<Lanes>(pc.equalizedMass[j] + from) * C;
        const Mask idle = impulse == zero;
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
    const Mask rebuildA = turnLanes(RA, aA, angleA);
    const Mask rebuildB = turnLanes(RB, aB, angleB);

    // Lane by lane, lane 0 first: a body that cannot move may be in several lanes, and keeps its
    // pose either way.
    if constexpr (width == 4) {
        // The first two runs of each pose, localCenter.x written back as it was.
        Lanes4 firstA[4], secondA[4], firstB[4], secondB[4];
        rowsOf(cAx, cAy, aA, RA.c1x, firstA);
        rowsOf(RA.c1y, RA.c2x, RA.c2y, lcAx, secondA);
        rowsOf(cBx, cBy, aB, RB.c1x, firstB);
        rowsOf(RB.c1y, RB.c2x, RB.c2y, lcBx, secondB);
        for (int l = 0; l < 4; ++l) {
            double* a = reinterpret_cast<double*>(pA[l]);
            store(a, firstA[l]);
            store(a + 4, secondA[l]);
            if (rebuildA[l] != 0)
                pA[l]->R.set(pA[l]->a);
            double* b = reinterpret_cast<double*>(pB[l]);
            store(b, firstB[l]);
            store(b + 4, secondB[l]);
            if (rebuildB[l] != 0)
                pB[l]->R.set(pB[l]->a);
        }
        return;
    }
    for (int l = 0; l < width; ++l) {
        Position& a = *pA[l];
        a.c = {cAx[l], cAy[l]};
        a.a = aA[l];
        a.R.col1 = {RA.c1x[l], RA.c1y[l]};
        a.R.col2 = {RA.c2x[l], RA.c2y[l]};
        if (rebuildA[l] != 0)
            a.R.set(a.a);
        Position& p = *pB[l];
        p.c = {cBx[l], cBy[l]};
        p.a = aB[l];
        p.R.col1 = {RB.c1x[l], RB.c1y[l]};
        p.R.col2 = {RB.c2x[l], RB.c2y[l]};
        if (rebuildB[l] != 0)
            p.R.set(p.a);
    }
}

// One velocity iteration over the schedule, wave after wave: the groups Lanes lanes at a time (a
// part of a group with only spare lanes is skipped), then the single constraints.
template <class Lanes, class Span, class Group, class Constraint, class Velocity>
[[gnu::always_inline]] inline void solveVelocityWaves(const std::vector<Span>& spans, Group* groups,
                                                      Constraint* constraints, const int* singles, Velocity* velocities)
{
    int g = 0, s = 0;
    for (const Span& span : spans) {
        for (; g < span.groupEnd; ++g)
            for (int from = 0; from < k_lanes; from += k_width<Lanes>)
                if (groups[g].constraint[from] >= 0) {
                    if (groups[g].mixed)
                        solveGroup<Lanes, 0>(groups[g], from);
                    else if (groups[g].pointCount == 2)
                        solveGroup<Lanes, 2>(groups[g], from);
                    else
                        solveGroup<Lanes, 1>(groups[g], from);
                }
        for (; s < span.singleEnd; ++s)
            solveSingle(constraints[singles[s]], velocities);
    }
}

// One position iteration over the schedule, as the velocity pass; solveAlone(k) solves constraint
// k alone (when its part is still iterating). A group whose parts are all still iterating is
// solved side by side, otherwise its constraints alone; separations as for solvePositionConstraints.
template <class Lanes, class Span, class Group, class Constraints, class Alone>
[[gnu::always_inline]] inline void solvePositionWaves(const std::vector<Span>& spans, const Group* groups,
                                                      const Constraints* constraintGroups, const int* singles,
                                                      double baumgarte, const unsigned char* done, double* separations,
                                                      const Alone& solveAlone)
{
    int g = 0, s = 0;
    for (const Span& span : spans) {
        for (; g < span.groupEnd; ++g) {
            const Group& group = groups[g];
            bool alone = false;
            for (int lane = 0; lane < k_lanes && done != nullptr; ++lane)
                alone = alone || (group.part[lane] >= 0 && done[group.part[lane]] != 0);
            if (alone) {
                for (const int k : constraintGroups[g].constraint)
                    if (k >= 0)
                        solveAlone(k);
                continue;
            }
            for (int from = 0; from < k_lanes; from += k_width<Lanes>) {
                if (group.part[from] < 0)
                    continue;
                Lanes laneSeparations[2];
                const bool two = constraintGroups[g].pointCount == 2;
                if (two)
                    solvePositionGroup<Lanes, 2>(group, from, baumgarte, laneSeparations);
                else
                    solvePositionGroup<Lanes, 1>(group, from, baumgarte, laneSeparations);
                // Each lane's points lower its part's worst separation in their order, lane 0 first.
                for (int l = 0; l < k_width<Lanes>; ++l) {
                    if (group.part[from + l] < 0)
                        continue;
                    double& worst = separations[done != nullptr ? group.part[from + l] : 0];
                    worst = RbMath::min(worst, laneSeparations[0][l]);
                    if (two)
                        worst = RbMath::min(worst, laneSeparations[1][l]);
                }
            }
        }
        for (; s < span.singleEnd; ++s)
            solveAlone(singles[s]);
    }
}

#if defined(__x86_64__) || defined(__i386__)
// The passes with the four lanes in one AVX2 register, for processors that have it.
bool wideLanes()
{
    static const bool wide = __builtin_cpu_supports("avx2");
    return wide;
}
template <class... Args> [[gnu::target("avx2")]] void solveVelocityWavesWide(Args&&... args)
{
    solveVelocityWaves<Lanes4>(args...);
}
template <class... Args> [[gnu::target("avx2")]] void solvePositionWavesWide(Args&&... args)
{
    solvePositionWaves<Lanes4>(args...);
}
#else
bool wideLanes()
{
    return false;
}
template <class... Args> void solveVelocityWavesWide(Args&&... args)
{
    solveVelocityWaves<Lanes4>(args...);
}
template <class... Args> void solvePositionWavesWide(Args&&... args)
{
    solvePositionWaves<Lanes4>(args...);
}
#endif
// A constraint's normal (from A to B) and world points, both points at once in two lanes (a one-point
// manifold's first point in both): each lane meets the operations the point would meet alone.
struct WorldPoints {
    RbVec2 normal;
    Lanes2 x, y;
};
// The normal and points RbWorldManifold finds for the manifold; worldManifold is its scratch for
// the manifolds not of a face.
[[gnu::always_inline]] inline WorldPoints worldPointsOf(const RbManifold& manifold, const RbTransform& xfA,
                                                        double radiusA, const RbTransform& xfB, double radiusB,
                                                        RbWorldManifold& worldManifold)
{
    const int second = manifold.m_pointCount > 1 ? 1 : 0;
    if (manifold.m_type != RbManifold::e_faceA && manifold.m_type != RbManifold::e_faceB) {
        worldManifold.initialize(manifold, xfA, radiusA, xfB, radiusB);
        return {worldManifold.m_normal, Lanes2{worldManifold.m_points[0].x, worldManifold.m_points[second].x},
                Lanes2{worldManifold.m_points[0].y, worldManifold.m_points[second].y}};
    }
    // A face manifold's points are the other body's, moved halfway between their own skin and the face's.
    const RbManifoldPoint& mp0 = manifold.m_points[0];
    const RbManifoldPoint& mp1 = manifold.m_points[second];
    const bool onB = manifold.m_type == RbManifold::e_faceB;
    const RbTransform& xfFace = onB ? xfB : xfA;
    const RbTransform& xfOther = onB ? xfA : xfB;
    const double radiusFace = onB ? radiusB : radiusA, radiusOther = onB ? radiusA : radiusB;
    const RbVec2 normal = RbMath::mulMV(xfFace.R, manifold.m_localPlaneNormal);
    const RbVec2 planePoint = RbMath::mulX(xfFace, manifold.m_localPoint);
    const Lanes2 px{mp0.m_localPoint.x, mp1.m_localPoint.x}, py{mp0.m_localPoint.y, mp1.m_localPoint.y};
    const RbMat22& R = xfOther.R;
    const Lanes2 clipX = R.col1.x * px + R.col2.x * py + xfOther.position.x;
    const Lanes2 clipY = R.col1.y * px + R.col2.y * py + xfOther.position.y;
    const Lanes2 along = (clipX - planePoint.x) * normal.x + (clipY - planePoint.y) * normal.y;
    const Lanes2 shift = (radiusFace - along - radiusOther) / 2.0;
    return {onB ? -normal : normal, clipX + normal.x * shift, clipY + normal.y * shift};
}

// Readies a two-point constraint's points to be solved together, with K and its inverse, while K is
// well conditioned; false when it is not (the constraint then keeps its first point only).
template <class Constraint>
[[gnu::always_inline]] inline bool setUpBlock(Constraint& vc, double imA, double imB, double iIA, double iIB)
{
    const double rn1A = vc.points[0].rnA, rn1B = vc.points[0].rnB;
    const double rn2A = vc.points[1].rnA, rn2B = vc.points[1].rnB;
    const double k11 = imA + imB + iIA * rn1A * rn1A + iIB * rn1B * rn1B;
    const double k22 = imA + imB + iIA * rn2A * rn2A + iIB * rn2B * rn2B;
    const double k12 = imA + imB + iIA * rn1A * rn2A + iIB * rn1B * rn2B;
    if (!(k11 * k11 < 100.0 * (k11 * k22 - k12 * k12)))
        return false;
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
    return true;
}
} // namespace

// A constraint's wave is one more than the latest wave of a moving body it touches (bodies that
// cannot move keep their velocity and pose through every pass, and so tie nothing). Two
// constraints of one wave share no moving body, and each body meets its constraints in the
// contacts' order: solving wave after wave gives every body the very same sequence of impulses,
// and so the same numbers, while the constraints within a wave need not wait for each other.
inline int RbContactSolver::assignWave(int i, const RbBody* bA, const RbBody* bB, int lastWave)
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

// Built for AVX2 as well as for the baseline, as the polygon collision routines (same numbers).
#if defined(__x86_64__) && defined(__linux__) && !defined(__clang__)
[[gnu::target_clones("avx2", "default")]]
#endif
void RbContactSolver::initialize(const RbTimeStep& step, RbContact* const* contacts, int contactCount,
                                 const int* contactParts)
{
    m_step.set(step);
    m_constraintCount = contactCount;
    m_positionsHeld = false;
    m_groupsPacked = false;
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
        // A contact's fixtures, shapes, bodies and manifold lie apart in memory: they are asked for
        // in stages, each reading only what the one before brought in (the contact's pointers eight
        // contacts ahead, fixtures and manifold four ahead, what the fixtures point to two ahead).
        if (i + 8 < contactCount)
            __builtin_prefetch(&contacts[i + 8]->m_fixtureA);
        if (i + 4 < contactCount) {
            const RbContact* ahead = contacts[i + 4];
            __builtin_prefetch(ahead->m_fixtureA);
            __builtin_prefetch(ahead->m_fixtureB);
            __builtin_prefetch(ahead->m_manifold);
            __builtin_prefetch(reinterpret_cast<const char*>(ahead->m_manifold) + 64);
        }
        if (i + 2 < contactCount) {
            const RbContact* ahead = contacts[i + 2];
            __builtin_prefetch(ahead->m_fixtureA->m_shape.get());
            __builtin_prefetch(ahead->m_fixtureB->m_shape.get());
            __builtin_prefetch(&ahead->m_fixtureA->m_body->m_xf);
            __builtin_prefetch(&ahead->m_fixtureB->m_body->m_xf);
            __builtin_prefetch(&ahead->m_fixtureA->m_body->m_invMass);
            __builtin_prefetch(&ahead->m_fixtureB->m_body->m_invMass);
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
        int pointCount = manifold->m_pointCount;
        const WorldPoints world = worldPointsOf(*manifold, bodyA->m_xf, radiusA, bodyB->m_xf, radiusB, worldManifold);
        const RbVec2 n = world.normal;
        const Lanes2 worldX = world.x, worldY = world.y;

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

        const double mA = bodyA->m_mass, imA = bodyA->m_invMass, iIA = bodyA->m_invI;
        const double mB = bodyB->m_mass, imB = bodyB->m_invMass, iIB = bodyB->m_invI;
        const RbVec2 t{n.y, -n.x};

        // rA and rB from the centres; cross(r, n), cross(r, t), the masses and the relative
        // normal velocity of vB + cross(wB, rB) - vA - cross(wA, rA).
        const RbVec2 cA = bodyA->m_sweep.c, cB = bodyB->m_sweep.c;
        const Lanes2 rAx = worldX - cA.x, rAy = worldY - cA.y;
        const Lanes2 rBx = worldX - cB.x, rBy = worldY - cB.y;
        const Lanes2 rnA = rAx * n.y - rAy * n.x, rnB = rBx * n.y - rBy * n.x;
        const Lanes2 normalMass = 1.0 / (imA + imB + iIA * rnA * rnA + iIB * rnB * rnB);
        const Lanes2 equalizedMass = 1.0 / (mA * imA + mB * imB + mA * iIA * rnA * rnA + mB * iIB * rnB * rnB);
        const Lanes2 rtA = rAx * t.y - rAy * t.x, rtB = rBx * t.y - rBy * t.x;
        const Lanes2 tangentMass = 1.0 / (imA + imB + iIA * rtA * rtA + iIB * rtB * rtB);
        const Lanes2 dvx = vB.x + -wB * rBy - vA.x - -wA * rAy;
        const Lanes2 dvy = vB.y + wB * rBx - vA.y - wA * rAx;
        const Lanes2 vRel = n.x * dvx + n.y * dvy;
        const Lanes2 bias = vRel < -RbSettings::rb_velocityThreshold ? -restitution * vRel : Lanes2{};

        PositionConstraint& pc = m_positionConstraints[slot];
        for (int k = 0; k < pointCount; ++k) {
            const RbManifoldPoint& mp = manifold->m_points[k];
            VelocityPoint& vp = vc.points[k];
            vp.normalImpulse = mp.m_normalImpulse;
            vp.tangentImpulse = mp.m_tangentImpulse;
            vp.rnA = rnA[k];
            vp.rnB = rnB[k];
            vp.normalMass = normalMass[k];
            pc.equalizedMass[k] = equalizedMass[k];
            pc.localPoints[k] = mp.m_localPoint;
            vp.rtA = rtA[k];
            vp.rtB = rtB[k];
            vp.tangentMass = tangentMass[k];
            vp.velocityBias = bias[k];
        }

        if (pointCount == 2 && !setUpBlock(vc, imA, imB, iIA, iIB))
            pointCount = 1;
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
    // One slot more for the spare lanes of the constraint groups.
    if (m_velocities.size() < static_cast<size_t>(bodyCount) + 1)
        m_velocities.resize(static_cast<size_t>(bodyCount) + 1);
    for (int i = 0; i < bodyCount; ++i) {
        m_velocities[static_cast<size_t>(i)].v = bodies[i]->m_linearVelocity;
        m_velocities[static_cast<size_t>(i)].w = bodies[i]->m_angularVelocity;
    }
    m_velocities[static_cast<size_t>(bodyCount)] = Velocity{};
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
    unpackGroups();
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

void RbContactSolver::packGroups()
{
    // Within a wave, the face constraints are grouped four to a group, the two-point ones first and
    // then the one-point ones, so that at most one group of a wave mixes the two; the last two or
    // three make a group of their own, and a last one is solved alone with the other constraints
    // (circles'). Any order within a wave gives the same numbers.
    const int count = m_constraintCount;
    // The group records are kept from island to island (every field of a group in use is written
    // here), so that none is cleared before it is filled. Each group holds two constraints at least.
    if (m_groups.size() < static_cast<size_t>(count / 2)) {
        m_groups.resize(static_cast<size_t>(count / 2));
        m_positionGroups.resize(static_cast<size_t>(count / 2));
    }
    // The groups point into the velocities (sized by loadVelocities) and the poses: these are sized
    // here, so that loadPositions finds them large enough and moves nothing.
    RbSettings::rbAssert(m_velocities.size() > static_cast<size_t>(m_bodyCount));
    if (m_positions.size() < static_cast<size_t>(m_bodyCount) + 1)
        m_positions.resize(static_cast<size_t>(m_bodyCount) + 1);
    int groupCount = 0;
    m_singles.clear();
    m_waveSpans.clear();
    m_groupSlots.assign(static_cast<size_t>(count), -1);
    const int* const order = m_order.data();
    for (int i = 0; i < count;) {
        const int wave = m_waves[static_cast<size_t>(order[i])];
        m_waveMembers.clear();
        m_waveOnePointMembers.clear();
        for (; i < count && m_waves[static_cast<size_t>(order[i])] == wave; ++i) {
            const int k = order[i];
            const int type = m_positionConstraints[static_cast<size_t>(k)].type;
            const int points = m_velocityConstraints[static_cast<size_t>(k)].pointCount;
            if (type != RbManifold::e_faceA && type != RbManifold::e_faceB)
                m_singles.push_back(k);
            else
                (points == 2 ? m_waveMembers : m_waveOnePointMembers).push_back(k);
        }
        const int twoPoint = static_cast<int>(m_waveMembers.size());
        m_waveMembers.insert(m_waveMembers.end(), m_waveOnePointMembers.begin(), m_waveOnePointMembers.end());
        const int members = static_cast<int>(m_waveMembers.size());
        int next = 0;
        for (; members - next >= 2; ++groupCount) {
            const int lanes = members - next < k_lanes ? members - next : k_lanes;
            fillGroup(groupCount, m_waveMembers.data() + next, lanes, twoPoint - next);
            next += lanes;
        }
        if (next < members)
            m_singles.push_back(m_waveMembers[static_cast<size_t>(next)]);
        m_waveSpans.push_back({groupCount, static_cast<int>(m_singles.size())});
    }
    m_groupsPacked = true;
    m_scheduled = true;
}

// Built for AVX2 as well, where the runs move in one register each.
#if defined(__x86_64__) && defined(__linux__) && !defined(__clang__)
[[gnu::target_clones("avx2", "default")]]
#endif
void RbContactSolver::fillGroup(int g, const int* members, int count, int twoPoint)
{
    ConstraintGroup& group = m_groups[static_cast<size_t>(g)];
    PositionGroup& positionGroup = m_positionGroups[static_cast<size_t>(g)];
    const int points = twoPoint > 0 ? 2 : 1;
    group.pointCount = points;
    group.mixed = twoPoint > 0 && twoPoint < count;
    const int spare = m_bodyCount; // the slot past the island's bodies
    using Mask = MaskOf<Lanes4>;
    const VelocityConstraint* vcs[k_lanes];
    const PositionConstraint* pcs[k_lanes];
    Mask used{}, block{};
    for (int lane = 0; lane < k_lanes; ++lane) {
        const bool isUsed = lane < count;
        const int k = members[isUsed ? lane : 0];
        if (isUsed)
            m_groupSlots[static_cast<size_t>(k)] = k_lanes * g + lane;
        const PositionConstraint& pc = m_positionConstraints[static_cast<size_t>(k)];
        const VelocityConstraint& vc = m_velocityConstraints[static_cast<size_t>(k)];
        vcs[lane] = &vc;
        pcs[lane] = &pc;
        used[lane] = isUsed ? -1 : 0;
        // A one-point constraint in a two-point group: its second point is idle (no impulse, no
        // mass), and in the position pass a copy of its first point that moves nothing.
        block[lane] = vc.pointCount == 2 ? -1 : 0;
        const std::uint64_t onePoint = points == 2 && vc.pointCount == 1 ? ~std::uint64_t{0} : 0;
        std::memcpy(&group.onePoint[lane], &onePoint, sizeof onePoint);
        const std::uint64_t faceB = pc.type == RbManifold::e_faceB ? ~std::uint64_t{0} : 0;
        std::memcpy(&positionGroup.faceB[lane], &faceB, sizeof faceB);
        positionGroup.poseA[lane] = &m_positions[static_cast<size_t>(isUsed ? pc.indexA : spare)];
        positionGroup.poseB[lane] = &m_positions[static_cast<size_t>(isUsed ? pc.indexB : spare)];
        positionGroup.part[lane] = isUsed ? pc.part : -1;
        group.constraint[lane] = isUsed ? k : -1;
        group.velA[lane] = &m_velocities[static_cast<size_t>(isUsed ? vc.indexA : spare)];
        group.velB[lane] = &m_velocities[static_cast<size_t>(isUsed ? vc.indexB : spare)];
    }

    // The fields, runs of doubles within each constraint, are moved four at a time: lane l of
    // fields[f] is field f of the run in lane l's constraint. A spare lane copies lane 0's
    // constraint, moving nothing (no mass); an idle second point has no impulse and no mass.
    const Lanes4 zero{};
    Lanes4 fields[4];
    // The four doubles from the `at`th on of each lane's constraint, counted from its `first`, transposed into fields.
    const auto runs = [&](const auto* const* items, const auto& first, int at) {
        const double* rows[k_lanes];
        for (int l = 0; l < k_lanes; ++l)
            rows[l] = first(*items[l]) + at;
        transposeRows(rows, fields);
    };
    const auto velocityFirst = [](const VelocityConstraint& c) { return &c.nx; };
    const auto positionFirst = [](const PositionConstraint& c) { return &c.localPlaneNormal.x; };
    const auto velocityRun = [&](int at) { runs(vcs, velocityFirst, at); };
    const auto positionRun = [&](int at) { runs(pcs, positionFirst, at); };
    // The doubles of a velocity constraint from nx on: nx ny friction imA imB iIA iIB, each point's
    // rnA rnB rtA rtB normalImpulse tangentImpulse normalMass tangentMass velocityBias, then K and
    // its inverse.
    static_assert(offsetof(VelocityConstraint, points) - offsetof(VelocityConstraint, nx) == 7 * sizeof(double));
    static_assert(sizeof(VelocityPoint) == 9 * sizeof(double));
    static_assert(offsetof(VelocityConstraint, k11) - offsetof(VelocityConstraint, nx) == 25 * sizeof(double));
    static_assert(offsetof(VelocityConstraint, m22) - offsetof(VelocityConstraint, nx) == 30 * sizeof(double));
    GroupPoint& p0 = group.points[0];
    GroupPoint& p1 = group.points[1];
    velocityRun(0);
    store(group.nx, fields[0]);
    store(group.ny, fields[1]);
    store(group.friction, fields[2]);
    store(group.imA, choose(used, fields[3], zero));
    velocityRun(4);
    store(group.imB, choose(used, fields[0], zero));
    store(group.iIA, choose(used, fields[1], zero));
    store(group.iIB, choose(used, fields[2], zero));
    store(p0.rnA, fields[3]);
    velocityRun(8);
    store(p0.rnB, fields[0]);
    store(p0.rtA, fields[1]);
    store(p0.rtB, fields[2]);
    store(p0.normalImpulse, fields[3]);
    velocityRun(12);
    store(p0.tangentImpulse, fields[0]);
    store(p0.normalMass, fields[1]);
    store(p0.tangentMass, fields[2]);
    store(p0.velocityBias, fields[3]);
    if (points == 2) {
        velocityRun(16);
        store(p1.rnA, choose(block, fields[0], zero));
        store(p1.rnB, choose(block, fields[1], zero));
        store(p1.rtA, choose(block, fields[2], zero));
        store(p1.rtB, choose(block, fields[3], zero));
        velocityRun(20);
        store(p1.normalImpulse, choose(block, fields[0], zero));
        store(p1.tangentImpulse, choose(block, fields[1], zero));
        store(p1.normalMass, choose(block, fields[2], zero));
        store(p1.tangentMass, choose(block, fields[3], zero));
        velocityRun(24);
        store(p1.velocityBias, choose(block, fields[0], zero));
        store(group.k11, choose(block, fields[1], zero));
        store(group.k12, choose(block, fields[2], zero));
        store(group.k22, choose(block, fields[3], zero));
        velocityRun(27); // k22 again, then the inverse
        store(group.m11, choose(block, fields[1], zero));
        store(group.m12, choose(block, fields[2], zero));
        store(group.m22, choose(block, fields[3], zero));
    }

    // The doubles of a position constraint: the plane's normal and point, the points, their
    // masses and the radius (the fourth of that run is the type's bits, not read).
    static_assert(offsetof(PositionConstraint, localPoints) - offsetof(PositionConstraint, localPlaneNormal) ==
                  4 * sizeof(double));
    static_assert(offsetof(PositionConstraint, equalizedMass) - offsetof(PositionConstraint, localPlaneNormal) ==
                  8 * sizeof(double));
    static_assert(offsetof(PositionConstraint, radius) - offsetof(PositionConstraint, localPlaneNormal) ==
                  10 * sizeof(double));
    static_assert(offsetof(PositionConstraint, type) - offsetof(PositionConstraint, localPlaneNormal) ==
                  11 * sizeof(double));
    positionRun(0);
    store(positionGroup.planeNormalX, fields[0]);
    store(positionGroup.planeNormalY, fields[1]);
    store(positionGroup.planePointX, fields[2]);
    store(positionGroup.planePointY, fields[3]);
    positionRun(4);
    store(positionGroup.pointX[0], fields[0]);
    store(positionGroup.pointY[0], fields[1]);
    if (points == 2) {
        store(positionGroup.pointX[1], choose(block, fields[2], fields[0]));
        store(positionGroup.pointY[1], choose(block, fields[3], fields[1]));
    }
    positionRun(8);
    store(positionGroup.equalizedMass[0], fields[0]);
    if (points == 2)
        store(positionGroup.equalizedMass[1], choose(block, fields[1], zero));
    store(positionGroup.radius, fields[2]);
}

void RbContactSolver::unpackGroups()
{
    if (!m_groupsPacked)
        return;
    const int groupCount = m_waveSpans.empty() ? 0 : m_waveSpans.back().groupEnd;
    for (int g = 0; g < groupCount; ++g) {
        const ConstraintGroup& group = m_groups[static_cast<size_t>(g)];
        for (int lane = 0; lane < k_lanes; ++lane) {
            if (group.constraint[lane] < 0)
                continue;
            VelocityConstraint& vc = m_velocityConstraints[static_cast<size_t>(group.constraint[lane])];
            for (int j = 0; j < vc.pointCount; ++j) {
                vc.points[j].normalImpulse = group.points[j].normalImpulse[lane];
                vc.points[j].tangentImpulse = group.points[j].tangentImpulse[lane];
            }
        }
    }
    m_groupsPacked = false;
}

void RbContactSolver::solveVelocityConstraints()
{
    if (!m_groupsPacked)
        packGroups();
    if (wideLanes())
        solveVelocityWavesWide(m_waveSpans, m_groups.data(), m_velocityConstraints.data(), m_singles.data(),
                               m_velocities.data());
    else
        solveVelocityWaves<Lanes2>(m_waveSpans, m_groups.data(), m_velocityConstraints.data(), m_singles.data(),
                                   m_velocities.data());
}

void RbContactSolver::getImpulses(int index, RbContactImpulse& impulse) const
{
    const VelocityConstraint& vc = m_velocityConstraints[static_cast<size_t>(index)];
    const int slot = m_groupsPacked ? m_groupSlots[static_cast<size_t>(index)] : -1;
    for (int j = 0; j < vc.pointCount; ++j) {
        if (slot >= 0) {
            const GroupPoint& gp = m_groups[static_cast<size_t>(slot / k_lanes)].points[j];
            impulse.normalImpulses[j] = gp.normalImpulse[slot % k_lanes];
            impulse.tangentImpulses[j] = gp.tangentImpulse[slot % k_lanes];
        } else {
            impulse.normalImpulses[j] = vc.points[j].normalImpulse;
            impulse.tangentImpulses[j] = vc.points[j].tangentImpulse;
        }
    }
}

void RbContactSolver::finalizeVelocityConstraints()
{
    unpackGroups();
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
    // One slot more for the spare lanes of the constraint groups: a pose that does not move.
    if (m_positions.size() < static_cast<size_t>(m_bodyCount) + 1)
        m_positions.resize(static_cast<size_t>(m_bodyCount) + 1);
    m_positions[static_cast<size_t>(m_bodyCount)] = Position{};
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
    solvePositionConstraints(baumgarte, nullptr, &minSeparation);
    if (!held)
        storePositions();
    return minSeparation > -1.5 * RbSettings::rb_linearSlop;
}

void RbContactSolver::solvePositionConstraints(double baumgarte, const unsigned char* done, double* separations)
{
    // Wave after wave as the velocity pass.
    if (!m_scheduled)
        packGroups();
    const PositionConstraint* const constraints = m_positionConstraints.data();
    auto solveAlone = [&](int k) {
        const PositionConstraint& pc = constraints[k];
        if (done == nullptr)
            solvePosition(pc, baumgarte, separations[0]);
        else if (done[pc.part] == 0)
            solvePosition(pc, baumgarte, separations[pc.part]);
    };
    if (wideLanes())
        solvePositionWavesWide(m_waveSpans, m_positionGroups.data(), m_groups.data(), m_singles.data(), baumgarte, done,
                               separations, solveAlone);
    else
        solvePositionWaves<Lanes2>(m_waveSpans, m_positionGroups.data(), m_groups.data(), m_singles.data(), baumgarte,
                                   done, separations, solveAlone);
}

} // namespace kestrum::physics

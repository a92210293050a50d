// Static math over numbers, vectors, matrices and transforms. Plain functions return values the
// caller owns; the ...Pooled variants return a temporary from the RbVec2 ring (valid for 500
// further pool requests or until the next world step).
#pragma once

#include <cmath>
#include <cstdint>

#include "physics/common/RbTransform.h"

namespace kestrum::physics {

class RbMath {
public:
    /// The smallest normal positive double, the physics' tiny positive threshold.
    static constexpr double MIN_VALUE = 2.2250738585072014e-308;
    /// The largest finite double.
    static constexpr double MAX_VALUE = 1.7976931348623157e308;
    static constexpr RbVec2 rbVec2_zero{0.0, 0.0};
    static constexpr RbMat22 rbMat22_identity{RbVec2{1.0, 0.0}, RbVec2{0.0, 1.0}};
    static constexpr RbTransform rbTransform_identity{RbVec2{0.0, 0.0}, rbMat22_identity};

    /// False for NaN and the infinities.
    static bool isValid(double x) { return std::isfinite(x); }
    static double dot(const RbVec2& a, const RbVec2& b) { return a.x * b.x + a.y * b.y; }
    static double crossVV(const RbVec2& a, const RbVec2& b) { return a.x * b.y - a.y * b.x; }
    /// a x s = (s*a.y, -s*a.x).
    static RbVec2 crossVF(const RbVec2& a, double s) { return {s * a.y, -s * a.x}; }
    static RbVec2& crossVFPooled(const RbVec2& a, double s) { return pooled(crossVF(a, s)); }
    /// s x a = (-s*a.y, s*a.x).
    static RbVec2 crossFV(double s, const RbVec2& a) { return {-s * a.y, s * a.x}; }
    static RbVec2& crossFVPooled(double s, const RbVec2& a) { return pooled(crossFV(s, a)); }
    /// A * v.
    static RbVec2 mulMV(const RbMat22& A, const RbVec2& v)
    {
        return {A.col1.x * v.x + A.col2.x * v.y, A.col1.y * v.x + A.col2.y * v.y};
    }
    static RbVec2& mulMVPooled(const RbMat22& A, const RbVec2& v) { return pooled(mulMV(A, v)); }
    /// transpose(A) * v.
    static RbVec2 mulTMV(const RbMat22& A, const RbVec2& v)
    {
        return {v.x * A.col1.x + v.y * A.col1.y, v.x * A.col2.x + v.y * A.col2.y};
    }
    static RbVec2& mulTMVPooled(const RbMat22& A, const RbVec2& v) { return pooled(mulTMV(A, v)); }
    /// T.position + T.R * v (local to world).
    static RbVec2 mulX(const RbTransform& T, const RbVec2& v)
    {
        return {T.R.col1.x * v.x + T.R.col2.x * v.y + T.position.x, T.R.col1.y * v.x + T.R.col2.y * v.y + T.position.y};
    }
    static RbVec2& mulXPooled(const RbTransform& T, const RbVec2& v) { return pooled(mulX(T, v)); }
    /// transpose(T.R) * (v - T.position) (world to local).
    static RbVec2 mulXT(const RbTransform& T, const RbVec2& v)
    {
        const double dx = v.x - T.position.x, dy = v.y - T.position.y;
        return {dx * T.R.col1.x + dy * T.R.col1.y, dx * T.R.col2.x + dy * T.R.col2.y};
    }
    static RbVec2& mulXTPooled(const RbTransform& T, const RbVec2& v) { return pooled(mulXT(T, v)); }
    static RbVec2 addVV(const RbVec2& a, const RbVec2& b) { return {a.x + b.x, a.y + b.y}; }
    static RbVec2 subtractVV(const RbVec2& a, const RbVec2& b) { return {a.x - b.x, a.y - b.y}; }
    static RbVec2& subtractVVPooled(const RbVec2& a, const RbVec2& b) { return pooled(subtractVV(a, b)); }
    static double distance(const RbVec2& a, const RbVec2& b) { return std::sqrt(distanceSquared(a, b)); }
    static double distanceSquared(const RbVec2& a, const RbVec2& b)
    {
        const double dx = a.x - b.x, dy = a.y - b.y;
        return dx * dx + dy * dy;
    }
    static RbVec2 mulFV(double s, const RbVec2& a) { return {s * a.x, s * a.y}; }
    static RbMat22 addMM(const RbMat22& A, const RbMat22& B) { return {addVV(A.col1, B.col1), addVV(A.col2, B.col2)}; }
    /// A * B.
    static RbMat22 mulMM(const RbMat22& A, const RbMat22& B) { return {mulMV(A, B.col1), mulMV(A, B.col2)}; }
    /// transpose(A) * B.
    static RbMat22 mulTMM(const RbMat22& A, const RbMat22& B)
    {
        return {RbVec2{dot(A.col1, B.col1), dot(A.col2, B.col1)}, RbVec2{dot(A.col1, B.col2), dot(A.col2, B.col2)}};
    }
    /// a when a > 0, else -a (so abs(-0.0) is +0.0 and NaN stays NaN).
    static double abs(double a) { return a > 0.0 ? a : -a; }
    static RbVec2 absV(const RbVec2& a) { return {abs(a.x), abs(a.y)}; }
    static RbMat22 absM(const RbMat22& A) { return {absV(A.col1), absV(A.col2)}; }
    static double min(double a, double b) { return a < b ? a : b; }
    static RbVec2 minV(const RbVec2& a, const RbVec2& b) { return {min(a.x, b.x), min(a.y, b.y)}; }
    static double max(double a, double b) { return a > b ? a : b; }
    static RbVec2 maxV(const RbVec2& a, const RbVec2& b) { return {max(a.x, b.x), max(a.y, b.y)}; }
    /// low when a < low, else high when a > high, else a (the lower bound is tested first).
    static double clamp(double a, double low, double high) { return a < low ? low : (a > high ? high : a); }
    static RbVec2 clampV(const RbVec2& a, const RbVec2& low, const RbVec2& high) { return maxV(low, minV(a, high)); }
    /// A uniform random number in [-1, 1).
    static double random();
    /// A uniform random number in [lo, hi).
    static double randomRange(double lo, double hi);
    /// The smallest power of two strictly greater than x, for 0 <= x < 2^30 (wraps beyond).
    static int32_t nextPowerOfTwo(int32_t x);
    static bool isPowerOfTwo(int32_t x) { return x > 0 && (x & (x - 1)) == 0; }

private:
    // The value is computed before the ring hands out an entry, so a pooled argument is never
    // overwritten by its own result's slot before it is read.
    static RbVec2& pooled(const RbVec2& value)
    {
        RbVec2& v = RbVec2::getFromPool();
        v = value;
        return v;
    }
};

} // namespace kestrum::physics

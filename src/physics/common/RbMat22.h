// 2x2 matrix stored by columns (col1 = first column): a plain value. A rotation by t has
// col1 = (cos t, sin t) and col2 = (-sin t, cos t).
#pragma once

#include <cmath>

#include "physics/common/RbVec2.h"

namespace kestrum::physics {

struct RbMat22 {
    RbVec2 col1{1.0, 0.0};
    RbVec2 col2{0.0, 1.0};

    constexpr RbMat22() = default;
    constexpr RbMat22(const RbVec2& c1, const RbVec2& c2) : col1(c1), col2(c2) {}

    /// The rotation by angle (radians).
    void set(double angle)
    {
        const double c = std::cos(angle), s = std::sin(angle);
        col1.x = c;
        col2.x = -s;
        col1.y = s;
        col2.y = c;
    }
    /// Copies the two column values.
    void setVV(const RbVec2& c1, const RbVec2& c2)
    {
        col1 = c1;
        col2 = c2;
    }
    [[nodiscard]] RbMat22 copy() const { return *this; }
    void setM(const RbMat22& m) { *this = m; }
    void addM(const RbMat22& m)
    {
        col1 += m.col1;
        col2 += m.col2;
    }
    /// This matrix times v.
    [[nodiscard]] RbVec2 multiplyV(const RbVec2& v) const
    {
        return {col1.x * v.x + col2.x * v.y, col1.y * v.x + col2.y * v.y};
    }
    void setIdentity()
    {
        col1 = {1.0, 0.0};
        col2 = {0.0, 1.0};
    }
    void setZero()
    {
        col1 = {};
        col2 = {};
    }
    /// The rotation by angle, built as col1 = (cos, sin), col2 = perpendicular of col1.
    void setAngle(double angle)
    {
        col1.x = std::cos(angle);
        col1.y = std::sin(angle);
        col2.x = -col1.y;
        col2.y = col1.x;
    }
    /// The rotation angle, atan2(col1.y, col1.x).
    [[nodiscard]] double getAngle() const { return std::atan2(col1.y, col1.x); }
    /// Writes the inverse into out (which may be this matrix) and returns out; singular gives zeros.
    RbMat22& getInverse(RbMat22& out) const
    {
        const double a = col1.x, b = col2.x, c = col1.y, d = col2.y;
        double det = a * d - b * c;
        if (det != 0.0)
            det = 1.0 / det;
        out.col1.x = det * d;
        out.col2.x = -det * b;
        out.col1.y = -det * c;
        out.col2.y = det * a;
        return out;
    }
    /// Solves this * out = (bX, bY) into out and returns it; singular gives zeros.
    RbVec2& solve(RbVec2& out, double bX, double bY) const
    {
        const double a11 = col1.x, a12 = col2.x, a21 = col1.y, a22 = col2.y;
        double det = a11 * a22 - a12 * a21;
        if (det != 0.0)
            det = 1.0 / det;
        out.x = det * (a22 * bX - a12 * bY);
        out.y = det * (a11 * bY - a21 * bX);
        return out;
    }
    /// Replaces each entry by its absolute value.
    void abs()
    {
        col1.abs();
        col2.abs();
    }
    /// A new rotation matrix.
    static RbMat22 fromAngle(double angle)
    {
        RbMat22 m;
        m.set(angle);
        return m;
    }
    /// A new matrix with copies of the two columns.
    static constexpr RbMat22 fromVV(const RbVec2& c1, const RbVec2& c2) { return {c1, c2}; }

    constexpr bool operator==(const RbMat22& b) const = default;
};

inline void RbVec2::mulM(const RbMat22& A)
{
    const double ox = x;
    x = A.col1.x * ox + A.col2.x * y;
    y = A.col1.y * ox + A.col2.y * y;
}

inline void RbVec2::mulTM(const RbMat22& A)
{
    const double ox = x;
    x = ox * A.col1.x + y * A.col1.y;
    y = ox * A.col2.x + y * A.col2.y;
}

} // namespace kestrum::physics

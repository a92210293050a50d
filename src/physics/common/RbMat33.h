// 3x3 matrix stored by columns, used by the joints' solvers: a plain value (zero when made).
#pragma once

#include "physics/common/RbMat22.h"
#include "physics/common/RbVec2.h"
#include "physics/common/RbVec3.h"

namespace kestrum::physics {

struct RbMat33 {
    RbVec3 col1;
    RbVec3 col2;
    RbVec3 col3;

    constexpr RbMat33() = default;
    constexpr RbMat33(const RbVec3& c1, const RbVec3& c2, const RbVec3& c3) : col1(c1), col2(c2), col3(c3) {}

    void setVVV(const RbVec3& c1, const RbVec3& c2, const RbVec3& c3)
    {
        col1 = c1;
        col2 = c2;
        col3 = c3;
    }
    [[nodiscard]] RbMat33 copy() const { return *this; }
    void setM(const RbMat33& m) { *this = m; }
    void addM(const RbMat33& m)
    {
        col1.add(m.col1);
        col2.add(m.col2);
        col3.add(m.col3);
    }
    void setIdentity()
    {
        col1 = {1.0, 0.0, 0.0};
        col2 = {0.0, 1.0, 0.0};
        col3 = {0.0, 0.0, 1.0};
    }
    void setZero()
    {
        col1.setZero();
        col2.setZero();
        col3.setZero();
    }
    /// Solves the upper-left 2x2 block into out and returns it; singular gives zeros.
    RbVec2& solve22(RbVec2& out, double bX, double bY) const
    {
        return RbMat22({col1.x, col1.y}, {col2.x, col2.y}).solve(out, bX, bY);
    }
    /// Solves the 3x3 system by Cramer's rule into out and returns it; singular gives zeros.
    RbVec3& solve33(RbVec3& out, double bX, double bY, double bZ) const
    {
        const double a11 = col1.x, a21 = col1.y, a31 = col1.z;
        const double a12 = col2.x, a22 = col2.y, a32 = col2.z;
        const double a13 = col3.x, a23 = col3.y, a33 = col3.z;
        double det = a11 * (a22 * a33 - a32 * a23) + a21 * (a32 * a13 - a12 * a33) + a31 * (a12 * a23 - a22 * a13);
        if (det != 0.0)
            det = 1.0 / det;
        out.x = det * (bX * (a22 * a33 - a32 * a23) + bY * (a32 * a13 - a12 * a33) + bZ * (a12 * a23 - a22 * a13));
        out.y = det * (a11 * (bY * a33 - bZ * a23) + a21 * (bZ * a13 - bX * a33) + a31 * (bX * a23 - bY * a13));
        out.z = det * (a11 * (a22 * bZ - a32 * bY) + a21 * (a32 * bX - a12 * bZ) + a31 * (a12 * bY - a22 * bX));
        return out;
    }
};

} // namespace kestrum::physics

// Rigid transform (position + rotation matrix): a plain value. A local point p maps to
// position + R * p.
#pragma once

#include "physics/common/RbMat22.h"

namespace kestrum::physics {

struct RbTransform {
    RbVec2 position;
    RbMat22 R;

    constexpr RbTransform() = default;
    /// Copies pos and r.
    constexpr RbTransform(const RbVec2& pos, const RbMat22& r) : position(pos), R(r) {}

    /// Copies pos and r into this transform.
    void initialize(const RbVec2& pos, const RbMat22& r)
    {
        position = pos;
        R = r;
    }
    void setIdentity()
    {
        position.setZero();
        R.setIdentity();
    }
    /// Copies the transform x.
    void set(const RbTransform& x) { *this = x; }
    /// The rotation angle in radians.
    [[nodiscard]] double getAngle() const { return R.getAngle(); }
    /// position + R * v, as a new value.
    [[nodiscard]] RbVec2 multiply(const RbVec2& v) const
    {
        return {R.col1.x * v.x + R.col2.x * v.y + position.x, R.col1.y * v.x + R.col2.y * v.y + position.y};
    }
};

} // namespace kestrum::physics

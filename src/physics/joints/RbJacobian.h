// One constraint row over two bodies (linear and angular parts for each): a plain value.
#pragma once

#include "physics/common/RbVec2.h"

namespace kestrum::physics {

struct RbJacobian {
    RbVec2 linearA;
    double angularA = 0.0;
    RbVec2 linearB;
    double angularB = 0.0;

    void setZero()
    {
        linearA.setZero();
        linearB.setZero();
        angularA = angularB = 0.0;
    }
    /// Copies the four parts.
    void set(const RbVec2& x1, double a1, const RbVec2& x2, double a2)
    {
        linearA.setV(x1);
        linearB.setV(x2);
        angularA = a1;
        angularB = a2;
    }
    /// The row applied to the two bodies' velocities (x1, a1) and (x2, a2).
    [[nodiscard]] double compute(const RbVec2& x1, double a1, const RbVec2& x2, double a2) const
    {
        return (linearA.x * x1.x + linearA.y * x1.y) + angularA * a1 + (linearB.x * x2.x + linearB.y * x2.y) +
               angularB * a2;
    }
};

} // namespace kestrum::physics

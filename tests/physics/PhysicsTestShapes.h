// Builders the physics tests share: a box by its corners, a transform at a point and angle, and a check of a
// vector against its expected components.
// Header-only; no state.
#pragma once

#include "physics/collision/RbAABB.h"
#include "physics/common/RbMat22.h"
#include "physics/common/RbTransform.h"
#include "physics/common/RbVec2.h"

#include <gtest/gtest.h>

namespace physics_test {

/// The box from (lx, ly) to (ux, uy).
inline kestrum::physics::RbAABB box(double lx, double ly, double ux, double uy)
{
    return {kestrum::physics::RbVec2{lx, ly}, kestrum::physics::RbVec2{ux, uy}};
}

/// The transform placing a shape at (x, y) turned by `angle` radians.
inline kestrum::physics::RbTransform at(double x, double y, double angle = 0.0)
{
    return {kestrum::physics::RbVec2{x, y}, kestrum::physics::RbMat22::fromAngle(angle)};
}

/// Expects `v` to be (x, y) within `tol`.
inline void expectNear(const kestrum::physics::RbVec2& v, double x, double y, double tol = 1e-12)
{
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
}

} // namespace physics_test

// Bodies for the physics tests' small worlds. Header only, so the tests that link the physics library alone
// can use it; the body belongs to the world it is made in.
#pragma once

#include "physics/dynamics/RbBody.h"
#include "physics/dynamics/RbBodyDef.h"
#include "physics/dynamics/RbWorld.h"

namespace kestrum::physics::test {

/// A new body of `type` (static, kinematic or dynamic) in `world` at `position`, turned by `angle`, without
/// fixtures.
inline RbBody* makeBody(RbWorld& world, int type, RbVec2 position, double angle = 0.0)
{
    RbBodyDef def;
    def.type = type;
    def.position = position;
    def.angle = angle;
    return world.createBody(def);
}

} // namespace kestrum::physics::test

// A pair of groups that collide. A plain value kept by the game model.
#pragma once

#include <cstdint>

namespace kestrum {

struct CollisionGroupDef {
    int32_t group1 = 0;
    int32_t group2 = 0;
};

} // namespace kestrum

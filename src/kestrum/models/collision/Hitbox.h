// A box mask of simple collision: width x height pixels at an offset from its actor. A plain value.
#pragma once

#include <cstdint>

namespace kestrum {

struct Hitbox {
    int32_t width = 1;
    int32_t height = 1;
    int32_t x = 0;
    int32_t y = 0;
    bool solid = true;
    int32_t groupID = 0;
};

} // namespace kestrum

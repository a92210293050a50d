// The four corner points of one autotile piece. A plain value.
#pragma once

#include "platform/display/Point.h"

namespace kestrum {

struct Corners {
    display::Point topLeft, topRight, bottomLeft, bottomRight;
};

} // namespace kestrum

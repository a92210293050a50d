// Oriented bounding box filled by RbPolygonShape::computeOBB. A plain value.
#pragma once

#include "physics/common/RbMat22.h"

namespace kestrum::physics {

struct RbOBB {
    RbMat22 R;      ///< col1 is the box's x axis, col2 its y axis
    RbVec2 center;  ///< centre of the box
    RbVec2 extents; ///< half-widths along the two axes
};

} // namespace kestrum::physics

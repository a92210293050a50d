// A point (world) with its identifier while an incident edge is clipped. A plain value.
#pragma once

#include "physics/collision/RbContactID.h"
#include "physics/common/RbVec2.h"

namespace kestrum::physics {

struct ClipVertex {
    RbVec2 v;
    RbContactID id;

    /// Copies other's point and its id's key and features.
    void set(const ClipVertex& other)
    {
        v = other.v;
        id.set(other.id);
    }
};

} // namespace kestrum::physics

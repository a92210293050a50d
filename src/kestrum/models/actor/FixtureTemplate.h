// A fixture definition together with the shape it points at, so the definition can be kept and copied.
// A plain value; the shape is shared by every copy.
#pragma once

#include "physics/dynamics/RbFixtureDef.h"
#include "physics/shapes/RbShape.h"

#include <memory>

namespace kestrum {

struct FixtureTemplate {
    /// The definition; its `shape` points at `shape`.
    physics::RbFixtureDef def;
    std::shared_ptr<const physics::RbShape> shape;
};

} // namespace kestrum

// The plain record a fixture is made from. The shape is only borrowed: the fixture copies it.
#pragma once

#include "physics/dynamics/RbFilterData.h"

namespace kestrum::physics {

class RbShape;

struct RbFixtureDef {
    const RbShape* shape = nullptr; ///< the shape to copy into the fixture (required)
    void* userData = nullptr;       ///< the owner (the engine's actor)
    double friction = 0.2;
    double restitution = 0.0;
    double density = 0.0; ///< mass per unit area
    bool isSensor = false;
    RbFilterData filter;
    int groupID = 3; ///< collision group; -1000 means the body's group
};

} // namespace kestrum::physics

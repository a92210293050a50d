// Plain record describing one contact point. Shapes are non-owning.
#pragma once

#include "physics/collision/RbContactID.h"
#include "physics/common/RbVec2.h"

namespace kestrum::physics {

class RbShape;

struct RbContactPoint {
    const RbShape* shape1 = nullptr;
    const RbShape* shape2 = nullptr;
    RbVec2 position;
    RbVec2 velocity;
    RbVec2 normal;
    double separation = 0.0;
    double friction = 0.0;
    double restitution = 0.0;
    RbContactID id;
};

} // namespace kestrum::physics

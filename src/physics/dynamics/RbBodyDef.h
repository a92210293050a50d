// The plain record a body is made from; the body copies what it needs and keeps nothing of it.
#pragma once

#include "physics/common/RbVec2.h"

namespace kestrum::physics {

struct RbBodyDef {
    int type = 0;                 ///< RbBody::rb_staticBody, rb_kinematicBody or rb_dynamicBody
    RbVec2 position;              ///< initial position of the body origin, physics units
    double angle = 0.0;           ///< initial angle, radians
    RbVec2 linearVelocity;        ///< physics units per second
    double angularVelocity = 0.0; ///< radians per second
    double linearDamping = 0.0;
    double angularDamping = 0.0;
    bool allowSleep = true;
    bool awake = true;
    bool fixedRotation = false;
    bool bullet = false;
    bool active = true;
    void* userData = nullptr; ///< the owner (the engine's actor); never dereferenced by the physics
    double inertiaScale = 1.0;
    int groupID = 3; ///< collision group of the body
    bool ignoreGravity = false;
    // An actor type's material; read by the engine when it builds fixtures and mass, not by the body.
    double friction = 0.0; ///< 1.79769313486231e308 or more: the type has no material of its own
    double bounciness = 0.0;
    double mass = 0.0;
    double aMass = 0.0;
};

} // namespace kestrum::physics

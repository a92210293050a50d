// The common part of a joint definition: a plain record; the joint copies what it needs.
#pragma once

namespace kestrum::physics {

class RbBody;

struct RbJointDef {
    virtual ~RbJointDef() = default;
    int type = 0; ///< RbJoint::e_unknownJoint ... e_frictionJoint
    void* userData = nullptr;
    RbBody* bodyA = nullptr;
    RbBody* bodyB = nullptr;
    bool collideConnected = false; ///< whether the two joined bodies may collide
};

} // namespace kestrum::physics

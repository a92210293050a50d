// The common part of a joint definition: a plain record; the joint copies what it needs, so a
// definition may be reused or dropped once the joint exists.
#pragma once

namespace kestrum::physics {

class RbBody;

struct RbJointDef {
    /// The anchor name "center" of the scene data's joints.
    static constexpr const char* CENTER = "center";

    RbJointDef() = default;
    virtual ~RbJointDef() = default;

    int type = 0; ///< RbJoint::e_unknownJoint ... e_frictionJoint; each definition kind sets its own
    void* userData = nullptr;
    RbBody* bodyA = nullptr;
    RbBody* bodyB = nullptr;
    bool collideConnected = false; ///< whether the two joined bodies may collide
    int ID = 0;                    ///< the joint's identifier within its scene (scene loader)
    int actor1 = 0;                ///< scene actor whose body becomes bodyA
    int actor2 = 0;                ///< scene actor whose body becomes bodyB
};

} // namespace kestrum::physics

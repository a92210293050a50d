// The template actors are created from: group, sprite, behaviours, body definition and flags
// (com.kestrum.models.actor.ActorType). Lifetime: owned by Data's resource cache; refers to its sprite by ID.
#pragma once

#include "kestrum/models/Resource.h"
#include "physics/dynamics/RbBodyDef.h"
#include "platform/runtime/Dynamic.h"

namespace kestrum {

class ActorType : public Resource {
public:
    ActorType(int32_t ID, int32_t atlasID, std::string name, int32_t groupID, int32_t spriteID,
              rt::MapPtr behaviorValues, const physics::RbBodyDef& bodyDef, int32_t physicsMode, bool autoScale,
              bool pausable, bool ignoreGravity);

    /// The type's name.
    std::string toString() const override { return name; }
    /// Loads (unloads) the graphics of its sprite, reading the sprite when it was never read.
    void loadGraphics() override;
    void unloadGraphics() override;

    int32_t groupID;
    int32_t spriteID;
    rt::MapPtr behaviorValues; ///< Behaviour ID (decimal text) to an owned BehaviorInstance.
    physics::RbBodyDef bodyDef;
    int32_t physicsMode; ///< PhysicsMode: 0 normal, 1 simple, 2 minimal.
    bool autoScale;
    bool pausable;
    bool ignoreGravity;
};

} // namespace kestrum

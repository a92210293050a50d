#include "kestrum/models/actor/ActorType.h"

#include "kestrum/models/Data.h"

namespace kestrum {

ActorType::ActorType(int32_t ID, int32_t atlasID, std::string name, int32_t groupID, int32_t spriteID,
                     rt::MapPtr behaviorValues, const physics::RbBodyDef& bodyDef, int32_t physicsMode, bool autoScale,
                     bool pausable, bool ignoreGravity)
    : Resource(ID, std::move(name), atlasID), groupID(groupID), spriteID(spriteID),
      behaviorValues(std::move(behaviorValues)), bodyDef(bodyDef), physicsMode(physicsMode), autoScale(autoScale),
      pausable(pausable), ignoreGravity(ignoreGravity)
{
}

void ActorType::loadGraphics()
{
    if (ResourcePtr sprite = Data::get().resources.get(spriteID)) {
        sprite->loadGraphics();
    }
}

void ActorType::unloadGraphics()
{
    if (ResourcePtr sprite = Data::get().resources.get(spriteID)) {
        sprite->unloadGraphics();
    }
}

} // namespace kestrum

#include "kestrum/models/actor/ActorType.h"

#include "kestrum/models/Data.h"
#include "kestrum/models/actor/Sprite.h"

namespace kestrum {

ActorType::ActorType(int32_t ID, int32_t atlasID, std::string name, int32_t groupID, int32_t spriteID,
                     rt::MapPtr behaviorValues, const physics::RbBodyDef& bodyDef, int32_t physicsMode, bool autoScale,
                     bool pausable, bool ignoreGravity)
    : Resource(ID, std::move(name), atlasID), groupID(groupID), spriteID(spriteID),
      behaviorValues(std::move(behaviorValues)), bodyDef(bodyDef), physicsMode(physicsMode), autoScale(autoScale),
      pausable(pausable), ignoreGravity(ignoreGravity)
{
}

namespace {

// The type's sprite; a damaged sprite ID naming another kind of resource gives none (forwarding to an actor
// type, even this one, could call back here for ever).
std::shared_ptr<Sprite> spriteNamedBy(const ActorType& type)
{
    return std::dynamic_pointer_cast<Sprite>(Data::get().resourceFor(type.spriteID, [&type] {
        return "actor type " + std::to_string(type.ID) + " \"" + type.name + "\", as its sprite";
    }));
}

} // namespace

void ActorType::loadGraphics()
{
    if (auto sprite = spriteNamedBy(*this)) {
        sprite->loadGraphics();
    }
}

void ActorType::unloadGraphics()
{
    if (auto sprite = spriteNamedBy(*this)) {
        sprite->unloadGraphics();
    }
}

} // namespace kestrum

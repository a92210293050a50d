#include "kestrum/models/scene/ActorInstance.h"

#include "kestrum/models/Data.h"
#include "kestrum/models/actor/ActorType.h"
#include "platform/runtime/TextError.h"

namespace kestrum {

ActorInstance::ActorInstance(int32_t elementID, int32_t x, int32_t y, double scaleX, double scaleY, int32_t layerID,
                             int32_t angle, int32_t groupID, int32_t actorID, rt::MapPtr behaviorValues,
                             bool isCustomized)
    : elementID(elementID), x(x), y(y), scaleX(scaleX), scaleY(scaleY), layerID(layerID), angle(angle),
      groupID(groupID), actorID(actorID), isCustomized(isCustomized), behaviorValues(std::move(behaviorValues))
{
    ResourcePtr resource = Data::get().resourceFor(
        actorID, [elementID] { return "actor instance " + std::to_string(elementID) + ", as its actor type"; });
    actorType = std::dynamic_pointer_cast<ActorType>(resource);
    if (resource && !actorType) {
        throw rt::TextError("Invalid cast: resource " + std::to_string(actorID) + " is not an actor type");
    }
}

} // namespace kestrum

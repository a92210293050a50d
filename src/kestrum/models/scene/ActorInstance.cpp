/*
 * Fills in one placed actor from its arguments and resolves its actor ID to a shared actor type
 * through Data.
 */
#include "kestrum/models/scene/ActorInstance.h"

#include "kestrum/models/Data.h"
#include "kestrum/models/actor/ActorType.h"

namespace kestrum {

ActorInstance::ActorInstance(int32_t elementID, int32_t x, int32_t y, double scaleX, double scaleY, int32_t layerID,
                             int32_t angle, int32_t groupID, int32_t actorID, rt::MapPtr behaviorValues,
                             bool isCustomized)
    : elementID(elementID), x(x), y(y), scaleX(scaleX), scaleY(scaleY), layerID(layerID), angle(angle),
      groupID(groupID), actorID(actorID), isCustomized(isCustomized), behaviorValues(std::move(behaviorValues))
{
    // Passed as a callable, so the text is put together only if it is called for.
    const Data::Asker asker = [elementID] {
        return "actor instance " + std::to_string(elementID) + ", as its actor type";
    };
    ResourcePtr resource = Data::get().resourceFor(actorID, asker);
    actorType = std::dynamic_pointer_cast<ActorType>(resource);
    // The cast gives null for a missing resource too; testing `resource` as well singles out the
    // wrong kind.
    if (resource && !actorType) {
        Data::notOfKind(actorID, "an actor type", asker);
    }
}

} // namespace kestrum

// One actor placed in a scene (or requested at run time): where, how scaled and turned, on which layer, of
// which actor type, with which behaviour values. Lifetime: owned by the scene's actor map until the scene is
// left; the actor type belongs to Data's cache.
#pragma once

#include "platform/runtime/Dynamic.h"

#include <cstdint>
#include <memory>

namespace kestrum {

class ActorType;

class ActorInstance : public rt::Object {
public:
    ActorInstance() = default;
    /// Stores every argument and looks the actor type up; throws a TextError when `actorID` names a
    /// resource that is no actor type (none found leaves `actorType` null).
    ActorInstance(int32_t elementID, int32_t x, int32_t y, double scaleX, double scaleY, int32_t layerID, int32_t angle,
                  int32_t groupID, int32_t actorID, rt::MapPtr behaviorValues, bool isCustomized);

    std::string toString() const override { return "ActorInstance"; }

    int32_t elementID = 0;
    int32_t x = 0, y = 0; ///< Scene pixels.
    double scaleX = 1, scaleY = 1;
    int32_t layerID = 0;
    int32_t angle = 0; ///< Degrees.
    int32_t groupID = 0;
    int32_t actorID = 0;
    bool isCustomized = false;
    rt::MapPtr behaviorValues; ///< Behaviour ID (decimal) to BehaviorInstance; null when not customised.
    std::shared_ptr<ActorType> actorType;
};

using ActorInstancePtr = std::shared_ptr<ActorInstance>;

} // namespace kestrum

// An actor requested for the next scene, kept until that scene has loaded.
// Lifetime: owned by the engine's queue; the actor type belongs to Data's cache.
#pragma once

#include "platform/runtime/Object.h"

#include <cstdint>
#include <memory>

namespace kestrum {

class ActorType;

class DeferredActor : public rt::Object {
public:
    DeferredActor() = default;
    DeferredActor(std::shared_ptr<ActorType> type, double x, double y, int32_t layer)
        : type(std::move(type)), x(x), y(y), layer(layer)
    {
    }

    std::string toString() const override { return "DeferredActor"; }

    std::shared_ptr<ActorType> type;
    double x = 0, y = 0;
    int32_t layer = 0; ///< The layer's ID.
};

} // namespace kestrum

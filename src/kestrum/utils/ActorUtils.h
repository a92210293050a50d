// The game's ways of creating actors: the engine's creation and reuse with a placement mode per axis (the
// coordinate names the actor's centre or a point of the screen) and one value handed to the new actor as its
// actor value "~" before its behaviours start. Lifetime: statics only.
#pragma once

#include "platform/runtime/Dynamic.h"

#include <cstdint>

namespace kestrum {

class Actor;
class ActorType;

class ActorUtils : public rt::Object {
public:
    /// Placement modes of one axis; any other value places the actor's corner at the coordinate.
    static constexpr int32_t CENTER = 1;
    static constexpr int32_t SCREEN = 2;

    /// A new actor of `type` (null, traced, for a null type) placed by the two modes, `value` stored as "~".
    static Actor* createActorOfType(ActorType* type, int32_t xMode, double x, int32_t yMode, double y,
                                    const rt::Dynamic& value, int32_t layerID);
    /// A recycled actor of `type` revived and placed the same way, or a new one when none is recycled.
    static Actor* getRecycledActorOfTypeOnLayer(ActorType* type, int32_t xMode, double x, int32_t yMode, double y,
                                                const rt::Dynamic& value, int32_t layerID);

private:
    static void place(Actor& actor, int32_t xMode, double x, int32_t yMode, double y);
};

} // namespace kestrum

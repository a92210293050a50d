// The one angle (degrees) that an actor's angle tweens drive (com.kestrum.models.actor.AngleHolder).
// Lifetime: a member of its actor; the tween kit holds it by handle.
#pragma once

#include "platform/runtime/Object.h"

namespace kestrum {

class AngleHolder : public rt::Object {
public:
    double angle = 0;
};

} // namespace kestrum

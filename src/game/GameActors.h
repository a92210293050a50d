// Small helpers the game's behaviours share for the actors and numbers they handle: an actor held by handle is
// used only while it is in play, types are compared by resource ID, and numbers from game attributes, actor values
// and arithmetic become integers without undefined conversions.
// Header-only; no state.
#pragma once

#include "kestrum/engine/Engine.h"
#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/actor/ActorType.h"
#include "kestrum/models/scene/layers/RegularLayer.h"
#include "kestrum/utils/IntConversion.h"
#include "platform/runtime/Dynamic.h"

#include <cmath>
#include <string>

namespace scripts {

/// The actor while it is in play (neither dead, dying nor recycled); null otherwise. A recycled actor may come
/// back as another one, so nothing the game keeps about an actor applies to it once it left play.
inline kestrum::Actor* liveActor(const kestrum::rt::Ref<kestrum::Actor>& ref)
{
    kestrum::Actor* actor = ref.get();
    return actor && actor->isAlive() ? actor : nullptr;
}

/// The same check for an actor met within a step.
inline kestrum::Actor* liveActor(kestrum::Actor* actor)
{
    return actor && actor->isAlive() ? actor : nullptr;
}

/// How far a swaying decoration's speed timer moves in a step of `actor`: faster actors sway faster, less than in
/// proportion to their speed.
inline double speedTimerStep(kestrum::Actor& actor)
{
    return std::pow(std::hypot(actor.getXVelocity(), actor.getYVelocity()), 0.8) / 80;
}

/// True when the actor is of the actor type with resource ID `typeID`.
inline bool isOfType(const kestrum::Actor* actor, int typeID)
{
    return actor && actor->getType() && actor->getType()->ID == typeID;
}

/// The ID of the running scene's layer of that name (the top layer for an unknown name, as the engine answers);
/// -1, no layer, without a scene.
inline int layerID(const std::string& name)
{
    kestrum::RegularLayer* layer = kestrum::Engine::engine ? kestrum::Engine::engine->getLayerByName(name) : nullptr;
    return layer ? layer->ID : -1;
}

/// floor(x) as a 32-bit integer, saturating, NaN giving 0.
inline int32_t floorToInt(double x)
{
    return kestrum::truncateToInt32(std::floor(x));
}

/// A value read as a number the way a coin's worth is: a number as it is, a flag as 1 or 0, a text parsed as a
/// number, anything else through its text, nothing as 0. What is no finite number counts as 0, so a malformed
/// value can never make the money NaN or infinite (and be saved so).
inline double worthOf(const kestrum::rt::Dynamic& value)
{
    double n = 0;
    if (value.isNumber() || value.isBool()) {
        n = value.toFloat();
    } else if (!value.isNull()) {
        n = kestrum::rt::Dynamic::parseFloat(value.toString());
    }
    return std::isfinite(n) ? n : 0;
}

} // namespace scripts

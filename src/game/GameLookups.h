// Lookups the game's behaviours share: resources by identifier, layers by name, actors in play, and the actor value
// and attribute reads that must never see a value of the wrong kind.
// Header-only; no state.
#pragma once

#include "kestrum/behavior/Script.h"
#include "kestrum/engine/Engine.h"
#include "kestrum/models/Data.h"
#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/actor/ActorType.h"
#include "kestrum/models/scene/layers/RegularLayer.h"
#include "kestrum/utils/ActorUtils.h"
#include "kestrum/utils/Utils.h"
#include "platform/runtime/Dynamic.h"

#include <string>
#include <vector>

namespace scripts {

/// The resource of that identifier as T, or null.
template <class T> T* resourceOf(int id)
{
    return dynamic_cast<T*>(kestrum::Data::get().resources.get(id).get());
}

/// The actor type of that identifier, or null.
inline kestrum::ActorType* actorTypeOf(int id)
{
    return resourceOf<kestrum::ActorType>(id);
}

/// The running scene's layer of that name, or null.
inline kestrum::Layer* layerNamed(const char* name)
{
    return kestrum::Script::engine ? dynamic_cast<kestrum::Layer*>(kestrum::Script::engine->getLayerByName(name))
                                   : nullptr;
}

/// True when the item is among the game attribute "equippedItems" (read anew at every call: the shop may change
/// it between two of them).
inline bool isEquipped(const char* item)
{
    const kestrum::rt::Dynamic items = kestrum::Script::getGameAttribute("equippedItems");
    return items.isList() && kestrum::Utils::contains(items.asList(), kestrum::rt::Dynamic(item));
}

/// The ID of the running scene's layer of that name (the engine answers its top layer for an unknown name); -1
/// without a scene.
inline int layerIdOf(const std::string& name)
{
    kestrum::RegularLayer* layer = kestrum::Engine::engine ? kestrum::Engine::engine->getLayerByName(name) : nullptr;
    return layer ? layer->ID : -1;
}

/// An actor of type `typeID` at (x, y), placed by its corner, on the layer of that name, reusing a recycled one,
/// with `value` as its actor value "~"; null without an engine or such a type.
inline kestrum::Actor* createOnLayer(int typeID, double x, double y, const std::string& layer,
                                     const kestrum::rt::Dynamic& value)
{
    kestrum::ActorType* type = actorTypeOf(typeID);
    if (!type || !kestrum::Engine::engine) {
        return nullptr;
    }
    return kestrum::ActorUtils::getRecycledActorOfTypeOnLayer(type, 0, x, 0, y, value, layerIdOf(layer));
}

/// The live actors (neither dead, dying nor recycled) of type `typeID`, copied so that the caller may create or
/// recycle actors while it walks them.
inline std::vector<kestrum::Actor*> liveActorsOf(int typeID)
{
    std::vector<kestrum::Actor*> out;
    kestrum::ActorType* type = actorTypeOf(typeID);
    if (!type || !kestrum::Engine::engine) {
        return out;
    }
    for (kestrum::Actor* actor : kestrum::Engine::engine->getActorsOfType(type)) {
        if (actor && actor->isAlive()) {
            out.push_back(actor);
        }
    }
    return out;
}

/// True only for the flag true.
inline bool isTrue(const kestrum::rt::Dynamic& value)
{
    return value.isBool() && value.toBool();
}

/// A value read as text the way the game names animations and labels: nothing gives "null".
inline std::string textOf(const kestrum::rt::Dynamic& value)
{
    return value.isNull() ? std::string("null") : value.toString();
}

/// Plays sound `soundID` once on that channel, or on the first free one when `channel` is -1.
inline void playSoundOf(int soundID, int channel = -1)
{
    kestrum::Sound* sound = kestrum::Script::getSound(soundID);
    if (channel < 0) {
        kestrum::Script::playSound(sound);
    } else {
        kestrum::Script::playSoundOnChannel(sound, channel);
    }
}

} // namespace scripts

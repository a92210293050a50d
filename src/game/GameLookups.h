// Lookups the game's behaviours share: resources by identifier, layers by name, actors in play, and the actor value
// and attribute reads that must never see a value of the wrong kind.
// Header-only; no state.
#pragma once

#include "kestrum/engine/Engine.h"
#include "kestrum/models/Data.h"
#include "kestrum/models/Sound.h"
#include "kestrum/models/SoundChannel.h"
#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/actor/ActorType.h"
#include "kestrum/models/scene/layers/RegularLayer.h"
#include "kestrum/utils/ActorUtils.h"
#include "platform/runtime/Dynamic.h"
#include "platform/runtime/Trace.h"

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

/// The engine's sound channel of that number, or null.
inline kestrum::SoundChannel* channelOf(int channel)
{
    kestrum::Engine* engine = kestrum::Engine::engine;
    if (!engine || channel < 0 || static_cast<size_t>(channel) >= engine->channels.size()) {
        return nullptr;
    }
    return engine->channels[static_cast<size_t>(channel)].get();
}

/// Plays sound `soundID` once on that channel, or on the first free one when `channel` is -1 (traced when none is
/// free); nothing for a sound the game data does not have.
inline void playSoundOf(int soundID, int channel = -1)
{
    kestrum::Sound* sound = resourceOf<kestrum::Sound>(soundID);
    kestrum::Engine* engine = kestrum::Engine::engine;
    if (!sound || !engine) {
        return;
    }
    if (channel < 0) {
        for (const auto& c : engine->channels) {
            if (c && !c->currentSound) {
                (void)c->playSound(sound);
                return;
            }
        }
        kestrum::rt::trace("No channels available to play sound");
        return;
    }
    if (kestrum::SoundChannel* c = channelOf(channel)) {
        (void)c->playSound(sound);
    }
}

/// The master volume (0 to 1), applied to every channel at once.
inline void setMasterVolume(double volume)
{
    kestrum::SoundChannel::masterVolume = volume;
    if (kestrum::Engine* engine = kestrum::Engine::engine) {
        for (const auto& c : engine->channels) {
            if (c) {
                c->setVolume(c->volume);
            }
        }
    }
}

} // namespace scripts

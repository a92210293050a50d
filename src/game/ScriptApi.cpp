/*
 * Passes a script's requests on to the running engine, the loaded game data or a save slot. The
 * state lives elsewhere: in Script::engine, in the engine's static sizes and in
 * Script::lastCreatedActor, which creation writes and a later call reads. Calls that need the
 * engine test for it first and fall back to null, an empty list or no effect. Saving copies the
 * engine's attributes into a slot, and loading sends each field back through setGameAttribute.
 */
#include "game/ScriptApi.h"

#include "kestrum/behavior/Script.h"
#include "kestrum/engine/Engine.h"
#include "kestrum/graphics/G.h"
#include "kestrum/input/Input.h"
#include "kestrum/models/Config.h"
#include "kestrum/models/Data.h"
#include "kestrum/models/Sound.h"
#include "kestrum/models/SoundChannel.h"
#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/actor/ActorType.h"
#include "kestrum/models/scene/Layer.h"
#include "kestrum/utils/Utils.h"
#include "platform/app/Assets.h"
#include "platform/display/Matrix.h"
#include "platform/runtime/Random.h"
#include "platform/store/SharedObject.h"
#include "platform/tween/Tweens.h"

#include <algorithm>
#include <cmath>

namespace scripts {

using kestrum::Actor;
using kestrum::BitmapWrapper;
using kestrum::Engine;
using kestrum::Script;
using kestrum::rt::Dynamic;

namespace {

template <class T> T* resource(int id)
{
    // Null is answered early only when both the data and the engine are missing; either one is
    // enough to go on to the lookup.
    if (!kestrum::Data::exists() && !Script::engine) {
        return nullptr;
    }
    // The cast checks the real type, so an ID that belongs to a resource of another class gives
    // null too.
    return dynamic_cast<T*>(kestrum::Data::get().resources.get(id).get());
}

} // namespace

Dynamic ScriptApi::getGameAttribute(const std::string& name)
{
    return Script::engine ? Script::engine->getGameAttribute(name) : Dynamic();
}

void ScriptApi::setGameAttribute(const std::string& name, const Dynamic& value)
{
    if (Script::engine) {
        Script::engine->setGameAttribute(Dynamic(name), value);
    }
}

void ScriptApi::saveGame(const std::string& slot, const SaveCallback& onComplete)
{
    kestrum::store::SharedObject& store = kestrum::store::SharedObject::getLocal(slot);
    // Without an engine nothing is copied, yet the slot is still flushed and the callback handed
    // on.
    if (Script::engine && Script::engine->gameAttributes) {
        for (const auto& [key, value] : *Script::engine->gameAttributes) {
            kestrum::Utils::saveToSharedObject(store, key, value);
        }
    }
    kestrum::Utils::flushSharedObject(store, onComplete);
}

void ScriptApi::loadGame(const std::string& slot, const SaveCallback& onComplete)
{
    kestrum::store::SharedObject& store = kestrum::store::SharedObject::getLocal(slot);
    // The names are copied first so that no iterator into the store's map is held while values are
    // loaded and attributes set.
    std::vector<std::string> names;
    for (const auto& entry : *store.data().asMap()) {
        names.push_back(entry.first);
    }
    // Attributes for which the slot has no field keep their present value.
    for (const std::string& name : names) {
        setGameAttribute(name, kestrum::Utils::loadFromSharedObject(store, name));
    }
    if (onComplete) {
        onComplete(true);
    }
}

kestrum::ActorType* ScriptApi::getActorType(int id)
{
    return resource<kestrum::ActorType>(id);
}

const std::vector<Actor*>& ScriptApi::getActorsOfType(kestrum::ActorType* type)
{
    // Static, because the caller receives a reference that must outlive this call.
    static const std::vector<Actor*> none;
    return Script::engine ? Script::engine->getActorsOfType(type) : none;
}

Actor* ScriptApi::createRecycledActorOnLayer(kestrum::ActorType* type, double x, double y, kestrum::RegularLayer* layer)
{
    // Leaving here keeps the previous last created actor, whereas a creation that returns null
    // below clears it.
    if (!Script::engine || !type || !layer) {
        return nullptr;
    }
    Actor* made = Script::engine->getRecycledActorOfTypeOnLayer(type, x, y, layer->ID);
    Script::lastCreatedActor = made ? made->handle() : kestrum::rt::ObjectHandle();
    return made;
}

void ScriptApi::recycleActor(Actor* actor)
{
    if (Script::engine) {
        Script::engine->recycleActor(actor);
    }
}

Actor* ScriptApi::getLastCreatedActor()
{
    return Script::lastCreatedActor.as<Actor>();
}

int ScriptApi::getStepSize()
{
    return Engine::STEP_SIZE;
}

int ScriptApi::getSceneWidth()
{
    return Engine::sceneWidth;
}

int ScriptApi::getSceneHeight()
{
    return Engine::sceneHeight;
}

int ScriptApi::getScreenWidth()
{
    return Engine::screenWidth;
}

int ScriptApi::getScreenHeight()
{
    return Engine::screenHeight;
}

void ScriptApi::startShakingScreen(double intensity, double duration)
{
    if (Script::engine) {
        Script::engine->shakeScreen(intensity, duration);
    }
}

void ScriptApi::setDrawingLayer(kestrum::RegularLayer* layer)
{
    auto* interactive = dynamic_cast<kestrum::Layer*>(layer);
    if (Script::engine && Script::engine->g && interactive && interactive->overlay) {
        // The target is a borrowed pointer into the overlay; a layer without an overlay leaves the
        // earlier target in place.
        Script::engine->g->graphics = &interactive->overlay->graphics();
    }
}

} // namespace scripts

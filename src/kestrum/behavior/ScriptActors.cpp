// The script interface's actors, groups, regions and terrain: thin calls on the engine and the game data, plus
// the bookkeeping of the last created actor and region and the continuous-collision rule of the pass-through
// operations.
#include "kestrum/behavior/Script.h"

#include "kestrum/engine/Engine.h"
#include "kestrum/models/Data.h"
#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/actor/ActorType.h"
#include "kestrum/models/actor/Group.h"
#include "kestrum/models/actor/Region.h"
#include "kestrum/models/scene/Layer.h"
#include "physics/dynamics/RbBody.h"
#include "physics/dynamics/RbWorld.h"
#include "platform/runtime/ClassRegistry.h"

namespace kestrum {

namespace {

// Calls that need the engine test it first and, without one, return null, false or an empty list,
// or do nothing. Objects made in the current scene pass through remember or rememberRegion on
// their way out, which store a handle that getLastCreatedActor and getLastCreatedRegion turn back
// into a pointer. Lookups of actor types go to the game data instead and need no engine.
// registerActorStatics publishes the same static methods for calls by name, with vectors turned
// into dynamic lists by listOf.
Actor* remember(Actor* actor)
{
    // A null actor stores an empty handle instead of leaving the old one, so after a failed
    // creation getLastCreatedActor does not hand out the actor of an earlier call.
    Script::lastCreatedActor = actor ? actor->handle() : rt::ObjectHandle();
    return actor;
}

// Counterpart of remember for regions: a null result replaces the stored handle too.
Region* rememberRegion(Region* region)
{
    Script::lastCreatedRegion = region ? region->handle() : rt::ObjectHandle();
    return region;
}

// The resource with that ID when the game data has one, without the trace a lookup of a missing ID leaves.
ResourcePtr quietResource(int ID)
{
    Data& data = Data::get();
    // An ID known to either table is enough to go on to get; only when both lack it is the lookup
    // skipped. count is used because it adds no entry for a missing key.
    if (!data.resources.exists(ID) && data.resourceLookup.count(ID) == 0) {
        return nullptr;
    }
    return data.resources.get(ID);
}

// The same test by name, on the two tables keyed by name. getActorTypeByName relies on it to
// answer null quietly.
ResourcePtr quietResourceNamed(const std::string& name)
{
    Data& data = Data::get();
    if (!data.resourceMap.exists(name) && data.resourceNameLookup.count(name) == 0) {
        return nullptr;
    }
    return data.resourceMap.get(name);
}

} // namespace

// --- Groups ------------------------------------------------------------------------------------------------------

Group* Script::getGroupByName(const std::string& name)
{
    return engine ? engine->getGroupByName(name) : nullptr;
}

Group* Script::getActorGroup(int ID)
{
    return engine ? engine->getGroup(ID, nullptr) : nullptr;
}

// --- Regions -----------------------------------------------------------------------------------------------------

Region* Script::getLastCreatedRegion()
{
    return lastCreatedRegion.as<Region>();
}

// Builds a new vector on each call, so adding or removing regions does not disturb a loop over the
// result. The pointers in it do not own the regions.
std::vector<Region*> Script::getAllRegions()
{
    std::vector<Region*> all;
    if (engine) {
        for (const auto& [id, region] : engine->getRegions()) {
            if (region) {
                all.push_back(region);
            }
        }
    }
    return all;
}

Region* Script::getRegion(int ID)
{
    return engine ? engine->getRegion(ID) : nullptr;
}

void Script::removeRegion(int ID)
{
    if (engine) {
        engine->removeRegion(ID);
    }
}

Region* Script::createBoxRegion(double x, double y, double width, double height)
{
    return rememberRegion(engine ? engine->createBoxRegion(x, y, width, height) : nullptr);
}

Region* Script::createCircularRegion(double x, double y, double radius)
{
    return rememberRegion(engine ? engine->createCircularRegion(x, y, radius) : nullptr);
}

bool Script::isInRegion(Actor* actor, Region* region)
{
    return engine && engine->isInRegion(actor, region);
}

// The region's container is keyed by actor ID, so each ID is resolved through the engine again. A
// null region gives an empty list.
std::vector<Actor*> Script::getActorsInRegion(Region* region)
{
    std::vector<Actor*> inside;
    if (!engine || !region) {
        return inside;
    }
    for (const auto& [id, unused] : region->getContainedActors()) {
        // An actor that left play since the region last looked has no entry to give.
        if (Actor* actor = engine->getActor(id)) {
            inside.push_back(actor);
        }
    }
    return inside;
}

// --- Actors ------------------------------------------------------------------------------------------------------

Actor* Script::getLastCreatedActor()
{
    return lastCreatedActor.as<Actor>();
}

Actor* Script::createActor(ActorType* type, double x, double y, int layerID)
{
    return remember(engine ? engine->createActorOfType(type, x, y, layerID) : nullptr);
}

// The last argument is a position in the layer order, not a layer ID as in createActor. It is
// translated first: if the layer at position 0 has ID 7, the engine is given 7. With no layer at
// that position it is given -1.
Actor* Script::createRecycledActor(ActorType* type, double x, double y, int layerPosition)
{
    if (!engine) {
        // Goes through remember even though there is nothing to return, so that the last created
        // actor is cleared as it is after any other failed creation.
        return remember(nullptr);
    }
    RegularLayer* layer = engine->getLayerByOrder(layerPosition);
    return remember(engine->getRecycledActorOfTypeOnLayer(type, x, y, layer ? layer->ID : -1));
}

// A null layer means the engine's top layer; if that is null as well, the ID passed on is -1.
Actor* Script::createRecycledActorOnLayer(ActorType* type, double x, double y, RegularLayer* layer)
{
    if (!engine) {
        return remember(nullptr);
    }
    if (!layer) {
        layer = engine->topLayer;
    }
    return remember(engine->getRecycledActorOfTypeOnLayer(type, x, y, layer ? layer->ID : -1));
}

void Script::recycleActor(Actor* actor)
{
    if (engine) {
        engine->recycleActor(actor);
    }
}

// No actor comes back from this call, so the last created actor stays what it was.
void Script::createActorInNextScene(ActorType* type, double x, double y, int layerID)
{
    if (engine) {
        engine->createActorInNextScene(type, x, y, layerID);
    }
}

// The cast gives null both for an unknown name and for a resource that is not an actor type. The
// returned pointer does not keep the type alive.
ActorType* Script::getActorTypeByName(const std::string& name)
{
    return dynamic_cast<ActorType*>(quietResourceNamed(name).get());
}

ActorType* Script::getActorType(int ID)
{
    return dynamic_cast<ActorType*>(quietResource(ID).get());
}

std::vector<ActorType*> Script::getAllActorTypes()
{
    std::vector<ActorType*> types;
    for (const std::shared_ptr<ActorType>& type : Data::get().getAllActorTypes()) {
        if (type) {
            types.push_back(type.get());
        }
    }
    return types;
}

// For a given type this is a reference to the engine's own list, not a copy. A caller that creates
// or recycles actors while looping over it should loop over a copy, since a change to the vector
// can invalidate its iterators.
const std::vector<Actor*>& Script::getActorsOfType(ActorType* type)
{
    // Static, because a reference to a local vector would dangle once the method returns.
    static const std::vector<Actor*> none;
    if (!engine) {
        return none;
    }
    if (type) {
        // The list is made now if the type has none yet, so that a caller holding it sees actors made later.
        return engine->actorsOfType[type->ID];
    }
    return engine->getActorsOfType(type);
}

Actor* Script::getActor(int ID)
{
    return engine ? engine->getActor(ID) : nullptr;
}

// --- Terrain -----------------------------------------------------------------------------------------------------

void Script::makeActorNotPassThroughTerrain(Actor* actor)
{
    if (!Engine::NO_PHYSICS) {
        // This switch is static, not per actor, and goes on before the actor is examined, so even
        // a null actor turns it on. makeActorPassThroughTerrain turns it off again.
        physics::RbWorld::m_continuousPhysics = true;
        if (actor && actor->physicsMode == 0 && actor->body) {
            actor->body->setBullet(true);
        }
    } else if (actor && actor->physicsMode == 1) {
        actor->continuousCollision = true;
    }
}

void Script::makeActorPassThroughTerrain(Actor* actor)
{
    // Without physics there is no shared switch to maintain: the actor's own flag is all that
    // changes, and only in physicsMode 1.
    if (Engine::NO_PHYSICS) {
        if (actor && actor->physicsMode == 1) {
            actor->continuousCollision = false;
        }
        return;
    }
    if (!actor || actor->physicsMode != 0) {
        return;
    }
    // The actor's own bullet flag must be cleared before the scan below, or the scan would find
    // this actor and keep the shared switch on.
    if (actor->body) {
        actor->body->setBullet(false);
    }
    // The shared switch may go off only when no body still needs it. With actors A and B both
    // bullets, releasing A finds B and leaves it on; releasing B then finds none and turns it off.
    // Without an engine nothing is scanned and it goes off.
    bool bulletLeft = false;
    if (engine) {
        engine->allActors.forEach([&bulletLeft](Actor* other) {
            if (other->body && other->body->isBullet()) {
                bulletLeft = true;
            }
        });
    }
    if (!bulletLeft) {
        physics::RbWorld::m_continuousPhysics = false;
    }
}

// --- By name -----------------------------------------------------------------------------------------------------

namespace {

// Copies the pointers into a new dynamic list. The objects themselves are shared, and T must
// derive from rt::Object for the cast to compile.
template <class T> rt::Dynamic listOf(const std::vector<T*>& items)
{
    rt::DynamicList list;
    list.reserve(items.size());
    for (T* item : items) {
        list.push_back(rt::Dynamic(static_cast<rt::Object*>(item)));
    }
    return rt::Dynamic::list(std::move(list));
}

} // namespace

// Methods that return vectors are wrapped in lambdas that call listOf; the others are registered
// directly. In the wrappers that read an argument, an empty argument list counts as a null region
// or type.
void Script::registerActorStatics()
{
    using rt::Args;
    using rt::Dynamic;
    rt::ClassBuilder<Script> b("com.kestrum.behavior.Script");
    b.staticMethod("getGroupByName", &Script::getGroupByName)
        .staticMethod("getLastCreatedRegion", &Script::getLastCreatedRegion)
        .staticMethod("getAllRegions", [](Args) { return listOf(getAllRegions()); })
        .staticMethod("getRegion", &Script::getRegion)
        .staticMethod("removeRegion", &Script::removeRegion)
        .staticMethod("createBoxRegion", &Script::createBoxRegion)
        .staticMethod("createCircularRegion", &Script::createCircularRegion)
        .staticMethod("isInRegion", &Script::isInRegion)
        .staticMethod("getActorsInRegion",
                      [](Args a) { return listOf(getActorsInRegion(a.empty() ? nullptr : a[0].as<Region>())); })
        .staticMethod("getLastCreatedActor", &Script::getLastCreatedActor)
        .staticMethod("createActor", &Script::createActor)
        .staticMethod("createRecycledActor", &Script::createRecycledActor)
        .staticMethod("createRecycledActorOnLayer", &Script::createRecycledActorOnLayer)
        .staticMethod("recycleActor", &Script::recycleActor)
        .staticMethod("createActorInNextScene", &Script::createActorInNextScene)
        .staticMethod("getActorTypeByName", &Script::getActorTypeByName)
        .staticMethod("getActorType", &Script::getActorType)
        .staticMethod("getAllActorTypes", [](Args) { return listOf(getAllActorTypes()); })
        // By name the list is a snapshot: a dynamic list cannot follow the engine's own.
        .staticMethod("getActorsOfType",
                      [](Args a) { return listOf(getActorsOfType(a.empty() ? nullptr : a[0].as<ActorType>())); })
        .staticMethod("getActor", &Script::getActor)
        .staticMethod("getActorGroup", &Script::getActorGroup)
        .staticMethod("makeActorNotPassThroughTerrain", &Script::makeActorNotPassThroughTerrain)
        .staticMethod("makeActorPassThroughTerrain", &Script::makeActorPassThroughTerrain);
}

} // namespace kestrum

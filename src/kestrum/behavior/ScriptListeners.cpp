// The listener registrations of Script: each files a function in a list of the engine, an actor or a region
// (found or created by key), and on an actor's behaviour records the pair with that actor, so that the actor's
// death or recycling takes the function out again wherever it was filed.
#include "kestrum/behavior/ActorScript.h"
#include "kestrum/behavior/Behavior.h"
#include "kestrum/engine/Engine.h"
#include "kestrum/event/EventMaster.h"
#include "kestrum/event/NativeListener.h"
#include "kestrum/models/Sound.h"
#include "kestrum/models/actor/Actor.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/Trace.h"

namespace kestrum {

namespace {

// An engine list that a clean-up dropped is made again before anything is filed in it.
ListenerList& ensure(ListenerList& list)
{
    // The slot itself is filled, so the fresh list belongs to whoever owns the slot and later
    // registrations find the same one.
    if (!list) {
        list = newListenerList();
    }
    return list;
}

// Finds or creates the list under a key in one step. The result refers to the map's own slot, so a
// function filed through it is stored in the map and not in a temporary.
template <class Map, class Key> ListenerList& listIn(Map& map, const Key& key)
{
    // Indexing creates the entry for a new key, and ensure() then covers both that new empty slot
    // and an older one whose list was dropped.
    return ensure(map[key]);
}

} // namespace

// The common last step of the registrations here that keep a bare function. Duplicates are not
// looked for: registering the same function twice files it twice and records it twice.
void Script::file(const rt::ListPtr& list, const rt::Dynamic& func)
{
    // Callers that did not check their list end here without a trace, and nothing is recorded with
    // the actor either, so no record can point to an entry that was never filed.
    if (!list) {
        return;
    }
    list->push_back(func);
    // A script without an actor of its own leaves no record, so its entry stays until something
    // else clears the list. The record always goes to the script's own actor, even when the list
    // belongs to another one.
    if (Actor* own = ownActor()) {
        own->registerListener(list, func);
    }
}

// Reports a registration whose target is missing. The caller passes its own method name and the
// kind of target, so "actor" gives a text ending in "to null actor.".
void Script::traceNullTarget(const char* operation, const char* what) const
{
    // A script may not be attached to a behaviour yet, in which case the message carries an empty
    // class name rather than failing.
    Behavior* behavior = wrapper.get();
    std::string className = behavior ? behavior->classname : std::string();
    rt::traceAt("Error in " + className + ": Cannot add listener function to null " + what + ".",
                {"Script.cpp", 0, std::string("com.kestrum.behavior.Script.") + operation});
}

// --- Lists of an actor ---------------------------------------------------------------------------------------

void Script::addWhenCreatedListener(Actor* actor, const rt::Dynamic& func)
{
    // An actor whose list is gone is reported just like a missing actor. The null test on the
    // actor must stay first, because the second test reads through it.
    if (!actor || !actor->whenCreatedListeners) {
        traceNullTarget("addWhenCreatedListener", "actor");
        return;
    }
    file(actor->whenCreatedListeners, func);
}

void Script::addWhenUpdatedListener(Actor* actor, const rt::Dynamic& func)
{
    // Null from an actor's behaviour means its own actor, from a scene behaviour the engine.
    const bool actorScript = dynamic_cast<ActorScript*>(this) != nullptr;
    // If ownActor() gives null as well, actor stays null and the function goes to the engine's
    // list below.
    if (!actor && actorScript) {
        actor = ownActor();
    }
    if (actor) {
        // An actor's missing list is not made anew here and not traced: file() just returns. Only
        // the engine's list goes through ensure().
        file(actor->whenUpdatedListeners, func);
    } else if (engine) {
        file(ensure(engine->whenUpdatedListeners), func);
    }
}

// Picks its target by the same rule as addWhenUpdatedListener, so the two should be changed
// together.
void Script::addWhenDrawingListener(Actor* actor, const rt::Dynamic& func)
{
    const bool actorScript = dynamic_cast<ActorScript*>(this) != nullptr;
    if (!actor && actorScript) {
        actor = ownActor();
    }
    if (actor) {
        file(actor->whenDrawingListeners, func);
    } else if (engine) {
        file(ensure(engine->whenDrawingListeners), func);
    }
}

void Script::addWhenKilledListener(Actor* actor, const rt::Dynamic& func)
{
    if (!actor || !actor->whenKilledListeners) {
        traceNullTarget("addWhenKilledListener", "actor");
        return;
    }
    // The watched actor holds the function while the script's own actor holds the record, so the
    // listener goes away with the script's actor even if the watched one lives on.
    file(actor->whenKilledListeners, func);
}

void Script::addMouseOverActorListener(Actor* actor, const rt::Dynamic& func)
{
    if (!actor || !actor->mouseOverListeners) {
        traceNullTarget("addMouseOverActorListener", "actor");
        return;
    }
    file(actor->mouseOverListeners, func);
}

void Script::addActorPositionListener(Actor* actor, const rt::Dynamic& func)
{
    if (!actor || !actor->positionListeners) {
        traceNullTarget("addActorPositionListener", "actor");
        return;
    }
    file(actor->positionListeners, func);
    // The count is raised on the actor that holds the list. The early return above keeps both in
    // step: where nothing is filed, nothing is counted.
    ++actor->positionListenerCount;
}

void Script::addCollisionListener(Actor* actor, const rt::Dynamic& func)
{
    if (!actor || !actor->collisionListeners) {
        traceNullTarget("addCollisionListener", "actor");
        return;
    }
    file(actor->collisionListeners, func);
    // Counted on the watched actor here, whereas addSceneCollisionListener counts on the script's
    // own actor.
    ++actor->collisionListenerCount;
}

// --- Lists of a region ---------------------------------------------------------------------------------------

namespace {

// A region's list read by name: regions are actors of their own kind, and anything else has no such list.
rt::ListPtr regionList(rt::Object* region, const char* field)
{
    // The null test has to come before the read, which dereferences the region.
    if (!region) {
        return nullptr;
    }
    rt::Dynamic list = rt::ClassRegistry::instance().readMember(*region, field);
    // A member that is not a list becomes null, so callers have one test for both a missing region
    // and a missing list.
    return list.isList() ? list.asList() : nullptr;
}

} // namespace

void Script::addActorEntersRegionListener(rt::Object* region, const rt::Dynamic& func)
{
    rt::ListPtr list = regionList(region, "whenActorEntersListeners");
    // Traced as a null region in either case, also when the object exists but has no such list.
    if (!list) {
        traceNullTarget("addActorEntersRegionListener", "region");
        return;
    }
    file(list, func);
}

void Script::addActorExitsRegionListener(rt::Object* region, const rt::Dynamic& func)
{
    rt::ListPtr list = regionList(region, "whenActorExitsListeners");
    if (!list) {
        traceNullTarget("addActorExitsRegionListener", "region");
        return;
    }
    file(list, func);
}

// --- Keyed lists of the engine -------------------------------------------------------------------------------

void Script::addActorTypeGroupPositionListener(const rt::Dynamic& key, const rt::Dynamic& func)
{
    if (engine) {
        // The key is reduced to an int, so keys that convert to the same number share one list.
        // Without an engine the call does nothing and leaves no trace.
        file(listIn(engine->typeGroupPositionListeners, key.toInt()), func);
    }
}

void Script::addSceneCollisionListener(const rt::Dynamic& key1, const rt::Dynamic& key2, const rt::Dynamic& func)
{
    if (!engine) {
        return;
    }
    const int first = key1.toInt();
    const int second = key2.toInt();
    // An entry for the second key is made too, though nothing is filed under it here.
    auto& byFirst = engine->collisionListeners[first];
    // byFirst is held across this insertion, so the map type must keep references to its entries
    // valid while it grows.
    engine->collisionListeners[second];
    // With keys 3 and 5 the function is filed under [3][5] only; [5] now exists but has gained no
    // entry for 3. The order of the two keys therefore matters to whoever reads the map.
    ListenerList& list = listIn(byFirst, second);
    // A scene behaviour has no actor to count on, so its listener is filed without raising a
    // counter.
    if (Actor* own = ownActor()) {
        ++own->collisionListenerCount;
    }
    file(list, func);
}

void Script::addWhenTypeGroupCreatedListener(rt::Object* typeOrGroup, const rt::Dynamic& func)
{
    if (engine) {
        // The list is keyed by the object's address, so two equal types or groups that are
        // different objects have separate lists. A null pointer is not refused; it is simply
        // another key.
        file(listIn(engine->whenTypeGroupCreatedListeners, static_cast<const rt::Object*>(typeOrGroup)), func);
    }
}

void Script::addWhenTypeGroupKilledListener(rt::Object* typeOrGroup, const rt::Dynamic& func)
{
    if (engine) {
        file(listIn(engine->whenTypeGroupDiesListeners, static_cast<const rt::Object*>(typeOrGroup)), func);
    }
}

void Script::addKeyStateListener(const std::string& control, const rt::Dynamic& func)
{
    if (!engine) {
        return;
    }
    // find() yields a pointer to the stored list, or null for a control that has none yet. The
    // entry must exist before the last line dereferences a second find().
    if (!engine->whenKeyPressedListeners.find(control)) {
        engine->whenKeyPressedListeners.set(control, newListenerList());
    }
    // Raised on every registration and not lowered here.
    engine->hasKeyPressedListeners = true;
    // An entry can exist and still hold a dropped list, which is why ensure() is needed even after
    // the check above.
    file(ensure(*engine->whenKeyPressedListeners.find(control)), func);
}

void Script::addSoundListener(const rt::Dynamic& soundOrChannel, const rt::Dynamic& func)
{
    if (!engine) {
        return;
    }
    // The argument's type chooses the map: a Sound is keyed by its address, and anything else is
    // read as a channel number.
    if (auto* sound = soundOrChannel.as<Sound>()) {
        file(listIn(engine->soundListeners, static_cast<const Sound*>(sound)), func);
    } else {
        file(listIn(engine->channelListeners, soundOrChannel.toInt()), func);
    }
}

// --- Plain lists of the engine -------------------------------------------------------------------------------

namespace {

// Takes a pointer to a member so that one helper serves all the plain lists. It returns the
// address of the engine's own slot, already filled, or null when there is no engine.
ListenerList* engineList(ListenerList Engine::*field)
{
    return Script::engine ? &ensure(Script::engine->*field) : nullptr;
}

} // namespace

void Script::addAnyKeyPressedListener(const rt::Dynamic& func)
{
    // Null means only that no engine exists. The registration is then dropped silently, unlike
    // those on actors and regions, which trace. The methods below follow the same pattern.
    if (ListenerList* list = engineList(&Engine::whenAnyKeyPressedListeners)) {
        file(*list, func);
    }
}

void Script::addAnyKeyReleasedListener(const rt::Dynamic& func)
{
    if (ListenerList* list = engineList(&Engine::whenAnyKeyReleasedListeners)) {
        file(*list, func);
    }
}

void Script::addAnyGamepadPressedListener(const rt::Dynamic& func)
{
    if (ListenerList* list = engineList(&Engine::whenAnyGamepadPressedListeners)) {
        file(*list, func);
    }
}

void Script::addAnyGamepadReleasedListener(const rt::Dynamic& func)
{
    if (ListenerList* list = engineList(&Engine::whenAnyGamepadReleasedListeners)) {
        file(*list, func);
    }
}

void Script::addMousePressedListener(const rt::Dynamic& func)
{
    if (ListenerList* list = engineList(&Engine::whenMousePressedListeners)) {
        file(*list, func);
    }
}

void Script::addMouseReleasedListener(const rt::Dynamic& func)
{
    if (ListenerList* list = engineList(&Engine::whenMouseReleasedListeners)) {
        file(*list, func);
    }
}

void Script::addMouseMovedListener(const rt::Dynamic& func)
{
    if (ListenerList* list = engineList(&Engine::whenMouseMovedListeners)) {
        file(*list, func);
    }
}

void Script::addMouseDraggedListener(const rt::Dynamic& func)
{
    if (ListenerList* list = engineList(&Engine::whenMouseDraggedListeners)) {
        file(*list, func);
    }
}

void Script::addSwipeListener(const rt::Dynamic& func)
{
    if (ListenerList* list = engineList(&Engine::whenSwipedListeners)) {
        file(*list, func);
    }
}

void Script::addPauseListener(const rt::Dynamic& func)
{
    if (ListenerList* list = engineList(&Engine::whenPausedListeners)) {
        file(*list, func);
    }
}

void Script::addFocusChangeListener(const rt::Dynamic& func)
{
    if (ListenerList* list = engineList(&Engine::whenFocusChangedListeners)) {
        file(*list, func);
    }
}

void Script::addFullscreenListener(const rt::Dynamic& func)
{
    if (ListenerList* list = engineList(&Engine::fullscreenListeners)) {
        file(*list, func);
    }
}

void Script::addScreenSizeListener(const rt::Dynamic& func)
{
    if (ListenerList* list = engineList(&Engine::screenSizeListeners)) {
        file(*list, func);
    }
}

void Script::addGameScaleListener(const rt::Dynamic& func)
{
    if (ListenerList* list = engineList(&Engine::gameScaleListeners)) {
        file(*list, func);
    }
}

// --- Registrations without effect here ----------------------------------------------------------------------

// Multi-touch: the function is neither stored nor recorded.
void Script::addMultiTouchStartListener(const rt::Dynamic&) {}
void Script::addMultiTouchMoveListener(const rt::Dynamic&) {}
void Script::addMultiTouchEndListener(const rt::Dynamic&) {}

namespace {

// Platform events: nothing posts them on this platform, so these records stay dormant; they are not recorded
// with an actor and end with the scene's list.
void addNativeListener(int kind, int type, const rt::Dynamic& func)
{
    // This is a free function, so it reaches the engine through the static pointer and has no
    // script whose actor could take a record.
    Engine* game = Script::engine;
    if (!game) {
        return;
    }
    // The list is made on first use, so a game without such listeners never gets one from here.
    if (!game->nativeListeners) {
        game->nativeListeners = std::make_shared<rt::DynamicList>();
    }
    // The list shares ownership of the record. It stores kind, type and function together instead
    // of the bare function, which is why file() is not used.
    game->nativeListeners->push_back(rt::Dynamic::owned(std::make_shared<NativeListener>(kind, type, func)));
}

} // namespace

void Script::addGameCenterListener(int type, const rt::Dynamic& func)
{
    // The method fixes the kind, while the type within that kind is passed on as the caller gave
    // it, without a check.
    addNativeListener(EventMaster::TYPE_GAMECENTER, type, func);
}

void Script::addMobileAdListener(int type, const rt::Dynamic& func)
{
    addNativeListener(EventMaster::TYPE_ADS, type, func);
}

void Script::addMobileKeyboardListener(int type, const rt::Dynamic& func)
{
    addNativeListener(EventMaster::TYPE_KEYBOARD, type, func);
}

} // namespace kestrum

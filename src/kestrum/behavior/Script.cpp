/*
 * Keeps the process-wide script state and runs the code that behaviours register. A function
 * wrapped by listener() finds its script again at call time, checks that the behaviour is enabled
 * and opens a ScriptScope, so code called from it can ask running() whose script is at work;
 * schedule() uses this to label new tasks. Property listeners take another path: propertyChanged()
 * calls them straight from the lists that addPropertyChangeListener() fills. Scene operations pass
 * through the static engine pointer and turn into neutral answers or no-ops while it is null.
 */
#include "kestrum/behavior/Script.h"

#include "kestrum/behavior/Behavior.h"
#include "kestrum/behavior/BehaviorManager.h"
#include "kestrum/engine/Engine.h"
#include "kestrum/models/GameModel.h"
#include "kestrum/models/actor/Actor.h"
#include "physics/dynamics/RbBody.h"
#include "physics/dynamics/RbFixture.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/TextError.h"
#include "platform/runtime/Trace.h"

#include <algorithm>
#include <cmath>

namespace kestrum {

// --- Statics -------------------------------------------------------------------------------------------------

Engine* Script::engine = nullptr;
rt::ObjectHandle Script::lastCreatedActor;
rt::ObjectHandle Script::lastCreatedJoint;
rt::ObjectHandle Script::lastCreatedRegion;
rt::ObjectHandle Script::lastCreatedTerrainRegion;
// The engine's step stores the pointer positions; the script interface names the same values.
double& Script::mpx = Engine::mousePressX;
// These are references, not copies: assigning through them writes the Engine variables themselves,
// which is how resetStatics clears the engine's stored positions too.
double& Script::mpy = Engine::mousePressY;
double& Script::mrx = Engine::mouseReleaseX;
double& Script::mry = Engine::mouseReleaseY;
bool Script::imageApiAutoscale = true;
physics::RbVec2 Script::dummyVec;
display::Rectangle Script::dummyRect(0, 0, 1, 1);
display::Point Script::dummyPoint;

namespace {
// A handle rather than a raw pointer, so running() can give null for a script that no longer
// exists. Within this file only ScriptScope changes it, and resetStatics leaves it alone.
rt::ObjectHandle runningScript;
} // namespace

// The outer script is saved in the initializer, before the body overwrites it. A null script is
// allowed and hides the outer one, so running() gives null inside such a scope.
ScriptScope::ScriptScope(Script* script) : previous_(runningScript)
{
    runningScript = script ? script->handle() : rt::ObjectHandle();
}

// Runs on exceptions as well, so a throwing handler cannot leave its script marked as running.
// Scopes must end in reverse order of their start, which local variables guarantee.
ScriptScope::~ScriptScope()
{
    runningScript = previous_;
}

Script* Script::running()
{
    return runningScript.as<Script>();
}

void Script::resetStatics()
{
    engine = nullptr;
    lastCreatedActor = {};
    lastCreatedJoint = {};
    lastCreatedRegion = {};
    lastCreatedTerrainRegion = {};
    mpx = mpy = mrx = mry = 0;
    imageApiAutoscale = true;
    // The scratch objects stay as they are.
}

// The type tests decide the result, not the value: true gives false, 2.5 gives 0 and "abc" gives
// the empty text. Lists, objects, functions and null itself fall through to null.
rt::Dynamic Script::getDefaultValue(const rt::Dynamic& value)
{
    if (value.isBool()) {
        return rt::Dynamic(false);
    }
    if (value.isNumber()) {
        return rt::Dynamic(0);
    }
    if (value.isString()) {
        return rt::Dynamic(std::string());
    }
    return {};
}

// --- Instances -----------------------------------------------------------------------------------------------

Script::Script()
    : propertyChangeListeners(std::make_shared<rt::DynamicStringMap>()),
      equalityPairs(std::make_shared<rt::DynamicList>()), nameMap(std::make_shared<rt::DynamicStringMap>())
{
}

Script::~Script() = default;

void Script::forwardMessage(const std::string&) {}

void Script::init() {}

// The behaviour is switched off by name through the scene's manager, so a script without a
// wrapper, or a call without an engine, changes nothing.
void Script::disableThisBehavior()
{
    Behavior* behavior = wrapper.get();
    if (engine && engine->behaviors && behavior) {
        engine->behaviors->disableBehavior(behavior->name);
    }
}

std::string Script::behaviorName() const
{
    Behavior* behavior = wrapper.get();
    return behavior ? behavior->name : std::string();
}

// An entry that is not text counts as no mapping, so the caller gets its own name back and can
// pass declared and internal names alike.
std::string Script::toInternalName(const std::string& name) const
{
    if (nameMap) {
        if (const rt::Dynamic* mapped = nameMap->find(name); mapped && mapped->isString()) {
            return mapped->asString();
        }
    }
    return name;
}

namespace {

rt::ListPtr listUnder(const rt::MapPtr& map, const std::string& key)
{
    const rt::Dynamic* found = map ? map->find(key) : nullptr;
    return found && found->isList() ? found->asList() : nullptr;
}

// The map must not be null, since a missing list is stored into it; callers create the map first.
// A value under the key that is not a list is replaced. The returned pointer shares the stored
// list, so appending to it changes what the map holds.
rt::ListPtr listOrNew(const rt::MapPtr& map, const std::string& key)
{
    rt::ListPtr list = listUnder(map, key);
    if (!list) {
        list = std::make_shared<rt::DynamicList>();
        map->set(key, rt::Dynamic(list));
    }
    return list;
}

bool contains(const rt::DynamicList& list, const rt::Dynamic& f)
{
    return std::find(list.begin(), list.end(), f) != list.end();
}

} // namespace

void Script::addPropertyChangeListener(const std::string& field, const rt::Dynamic& secondField,
                                       const rt::Dynamic& listener)
{
    if (!propertyChangeListeners) {
        propertyChangeListeners = std::make_shared<rt::DynamicStringMap>();
    }
    const bool twoFields = !secondField.isNull();
    const std::string second = twoFields ? secondField.toString() : std::string();
    rt::ListPtr first = listOrNew(propertyChangeListeners, field);
    rt::ListPtr other = twoFields ? listOrNew(propertyChangeListeners, second) : nullptr;
    first->push_back(listener);
    if (other) {
        other->push_back(listener);
        if (!equalityPairs) {
            equalityPairs = std::make_shared<rt::DynamicList>();
        }
        // The entry shares both lists instead of copying them, so propertyChanged can recognise
        // the current list by pointer and erase the listener from the other one.
        equalityPairs->push_back(rt::Dynamic::list({listener, rt::Dynamic(first), rt::Dynamic(other)}));
    }
    if (Actor* own = ownActor()) {
        own->registerListener(first, listener);
        if (other) {
            own->registerListener(other, listener);
        }
    }
    // Set last and not cleared again in this file; until then propertyChanged returns before any
    // lookup, which keeps attribute changes cheap for scripts without listeners.
    checkProperties = true;
}

void Script::propertyChanged(const std::string& field, const rt::Dynamic& value)
{
    if (!checkProperties) {
        return;
    }
    rt::ListPtr list = listUnder(propertyChangeListeners, field);
    if (!list) {
        return;
    }
    // The list itself is handed over so that a listener can take itself out of it. Holding the
    // pointer here also keeps the list alive if clearListeners swaps the map during a call.
    std::vector<rt::Dynamic> args{value, rt::Dynamic(list)};
    for (size_t i = 0; i < list->size(); ++i) {
        // A copy, because the listener may erase its own slot while it runs and f is still needed
        // afterwards to search the lists.
        rt::Dynamic f = (*list)[i];
        try {
            f(args);
            if (contains(*list, f)) {
                continue;
            }
            // It removed itself: the next one moved into this slot.
            --i;
            if (!equalityPairs) {
                continue;
            }
            for (auto it = equalityPairs->begin(); it != equalityPairs->end(); ++it) {
                const rt::ListPtr& entry = it->isList() ? it->asList() : nullptr;
                if (!entry || entry->empty() || (*entry)[0] != f) {
                    continue;
                }
                // Element 0 is the listener, so the watched lists start at 1. The list being
                // walked is skipped, as the listener has already left it.
                for (size_t k = 1; k < entry->size(); ++k) {
                    const rt::Dynamic& watched = (*entry)[k];
                    if (watched.isList() && watched.asList() != list) {
                        rt::DynamicList& otherList = *watched.asList();
                        if (auto at = std::find(otherList.begin(), otherList.end(), f); at != otherList.end()) {
                            otherList.erase(at);
                        }
                    }
                }
                // Erasing invalidates the iterator, so the search has to stop here.
                equalityPairs->erase(it);
                break;
            }
        } catch (const rt::TextError& e) {
            rt::trace("Error in property listener for behavior: " + behaviorName() + "\n" + e.text());
        }
    }
}

// Installs a new map instead of emptying the old lists, so a propertyChanged loop already under
// way finishes on its own list.
void Script::clearListeners()
{
    propertyChangeListeners = std::make_shared<rt::DynamicStringMap>();
}

// With physics on, only the fixture decides and the collision record is ignored; actor serves just
// as the fallback for a null shape. Without physics the fixture is ignored and the record is read.
Group* Script::internalGetGroup(Actor* actor, physics::RbFixture* shape, rt::Object* collision)
{
    if (!engine) {
        return nullptr;
    }
    if (!Engine::NO_PHYSICS) {
        if (!shape) {
            rt::trace("internalGetGroup - Warning - null shape passed in");
            return actor ? actor->getGroup() : nullptr;
        }
        int id = shape->groupID;
        if (id == GameModel::INHERIT_ID) {
            if (physics::RbBody* body = shape->getBody()) {
                // A body's user data is the object that owns it, stored as an rt::Object: an actor, or another kind.
                auto* owner = dynamic_cast<Actor*>(static_cast<rt::Object*>(body->getUserData()));
                // The fixture defers to its actor, so the actor's own groupID is looked up. A body
                // owned by another kind of object has no group to inherit and gives null.
                return owner ? engine->getGroup(rt::ClassRegistry::instance().readMember(*owner, "groupID").toInt())
                             : nullptr;
            }
            rt::trace("internalGetGroup - Warning - shape inherits groupID from actor but is not attached to a body");
        }
        return engine->getGroup(id);
    }
    if (!collision) {
        return nullptr;
    }
    const rt::ClassRegistry& registry = rt::ClassRegistry::instance();
    // If the actor is not the record's actorA, it is taken to be the second party and groupB is
    // used, without a check against the other side.
    const bool first = registry.readMember(*collision, "actorA").asObject() == actor;
    return engine->getGroup(registry.readMember(*collision, first ? "groupA" : "groupB").toInt());
}

rt::Dynamic Script::listener(std::function<rt::Dynamic(rt::Args)> body, bool always)
{
    // Captured weakly because the function may end up in this script's own listener lists, where a
    // shared pointer would form a cycle and keep the script alive for good. Before a shared_ptr
    // owns the script, as in a constructor, this is empty and the handle below takes over.
    std::weak_ptr<Script> shared = weak_from_this();
    rt::ObjectHandle self = handle();
    auto call = [shared, self, body = std::move(body), always](rt::Args args) -> rt::Dynamic {
        // Kept alive for the call when shared; a script made on its own is only checked for being there.
        std::shared_ptr<Script> keep = shared.lock();
        Script* script = keep ? keep.get() : self.as<Script>();
        if (!script) {
            return {};
        }
        Behavior* behavior = script->wrapper.get();
        // Tested at each call, so disabling the behaviour silences listeners registered earlier. A
        // script without a behaviour counts as enabled.
        if (!always && behavior && !behavior->enabled) {
            return {};
        }
        // Declared after keep, so it is destroyed first and the outer script is restored before
        // the shared hold on this one is released.
        ScriptScope scope(script);
        try {
            return body(args);
        } catch (const rt::TextError& e) {
            rt::trace("Error in listener for behavior: " + script->behaviorName() + "\n" + e.text());
            return {};
        }
    };
    return rt::Dynamic(rt::Function::make(std::move(call)));
}

// --- Scene behaviours ----------------------------------------------------------------------------------------

namespace {

BehaviorManager* sceneManager()
{
    return Script::engine ? Script::engine->behaviors.get() : nullptr;
}

} // namespace

bool Script::sceneHasBehavior(const std::string& behaviorName)
{
    BehaviorManager* manager = sceneManager();
    return manager && manager->hasBehavior(behaviorName);
}

void Script::enableBehaviorForScene(const std::string& behaviorName)
{
    if (BehaviorManager* manager = sceneManager()) {
        manager->enableBehavior(behaviorName);
    }
}

void Script::disableBehaviorForScene(const std::string& behaviorName)
{
    if (BehaviorManager* manager = sceneManager()) {
        manager->disableBehavior(behaviorName);
    }
}

bool Script::isBehaviorEnabledForScene(const std::string& behaviorName)
{
    BehaviorManager* manager = sceneManager();
    return manager && manager->isBehaviorEnabled(behaviorName);
}

rt::Dynamic Script::getValueForScene(const std::string& behaviorName, const std::string& attributeName)
{
    return engine ? engine->getValue(behaviorName, attributeName) : rt::Dynamic();
}

void Script::setValueForScene(const std::string& behaviorName, const std::string& attributeName,
                              const rt::Dynamic& value)
{
    if (engine) {
        engine->setValue(behaviorName, attributeName, value);
    }
}

rt::Dynamic Script::shoutToScene(const std::string& message, const rt::Dynamic& args)
{
    return engine ? engine->shout(message, args) : rt::Dynamic();
}

rt::Dynamic Script::sayToScene(const std::string& behaviorName, const std::string& message, const rt::Dynamic& args)
{
    return engine ? engine->say(behaviorName, message, args) : rt::Dynamic();
}

// --- Timed tasks ---------------------------------------------------------------------------------------------

namespace {

int32_t wholeMilliseconds(double ms)
{
    // NaN must go first, because clamp would let it through and converting it to an integer is
    // undefined. For the rest, 16.9 gives 16, -0.5 gives 0 and 1e12 is held at 2147483647.
    if (std::isnan(ms)) {
        return 0;
    }
    return static_cast<int32_t>(std::clamp(std::trunc(ms), -2147483648.0, 2147483647.0));
}

// The task takes the name of the script running now, since that scope will have ended by the time
// it fires. Outside a scope the name is left as constructed. Without an engine the task is still
// returned but is not queued.
TimedTaskPtr schedule(double delay, TimedTask::Work work, bool repeats, Actor* actor)
{
    auto task = std::make_shared<TimedTask>(std::move(work), wholeMilliseconds(delay), repeats, actor);
    if (Script* script = Script::running()) {
        task->behaviorName = script->behaviorName();
    }
    if (Script::engine) {
        Script::engine->addTask(task);
    }
    return task;
}

} // namespace

TimedTaskPtr Script::runLater(double delay, TimedTask::Work toExecute, Actor* actor)
{
    return schedule(delay, std::move(toExecute), false, actor);
}

TimedTaskPtr Script::runPeriodically(double interval, TimedTask::Work toExecute, Actor* actor)
{
    return schedule(interval, std::move(toExecute), true, actor);
}

TimedTask::Work Script::taskWork(const rt::Dynamic& function)
{
    if (!function.isFunction()) {
        // Fails when the task fires, as calling a null function does.
        return {};
    }
    // The function value is captured by copy, so it outlives the caller's reference. It receives
    // the task itself through its base pointer, and its result is dropped.
    return [function](TimedTask& task) {
        std::vector<rt::Dynamic> args{rt::Dynamic(static_cast<rt::Object*>(&task))};
        function(args);
    };
}

} // namespace kestrum

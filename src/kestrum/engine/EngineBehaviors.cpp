// The engine's behaviour side: building an owner's behaviours from its instance records, and the messages and
// attribute access addressed to the running scene's behaviours.
#include "kestrum/engine/Engine.h"

#include "kestrum/behavior/Attribute.h"
#include "kestrum/behavior/Behavior.h"
#include "kestrum/behavior/BehaviorInstance.h"
#include "kestrum/behavior/BehaviorManager.h"
#include "kestrum/models/Data.h"
#include "platform/runtime/Trace.h"

namespace kestrum {

namespace {

// Copies the definition's ID, names, type and hidden flag into a new Attribute around `value`. The
// returned Dynamic is built from a shared pointer, while `parent` is passed on as a plain pointer.
rt::Dynamic ownedAttribute(const Attribute& definition, rt::Dynamic value, rt::Object* parent)
{
    return rt::Dynamic::owned(std::make_shared<Attribute>(definition.ID, definition.fieldName, definition.fullName,
                                                          std::move(value), definition.type, parent,
                                                          definition.hidden));
}

// Anything other than a list, such as a single bare value, becomes a null pointer: it is dropped,
// not wrapped into a one-element list.
rt::ListPtr argumentList(const rt::Dynamic& args)
{
    return args.isList() ? args.asList() : nullptr;
}

} // namespace

// Adds one Behavior to `manager` for each enabled instance whose ID is known, in the map's
// iteration order. With a null map it returns before the `initialize` check, so the scripts are
// not started from here even if that flag is true.
void Engine::initBehaviors(BehaviorManager& manager, const rt::MapPtr& behaviorValues, rt::Object* parent, Engine* game,
                           bool initialize)
{
    if (!behaviorValues) {
        return;
    }
    // A snapshot of the instances: building a behaviour must not depend on the map staying as it is.
    std::vector<rt::Dynamic> instances;
    for (const auto& [key, entry] : *behaviorValues) {
        instances.push_back(entry);
    }
    for (const rt::Dynamic& entry : instances) {
        auto* instance = entry.as<BehaviorInstance>();
        if (!instance || !instance->enabled) {
            continue;
        }
        BehaviorPtr definition = Data::get().behaviors.get(instance->behaviorID);
        // An unknown ID costs only this one behaviour: it is traced and the remaining instances
        // are still built.
        if (!definition) {
            rt::trace("Non-Existent Behavior ID (Init): " + std::to_string(instance->behaviorID));
            continue;
        }
        // Attributes are made anew per owner, never shared with the definition. Each knows its owner, which
        // an "actor" attribute holding "thisactor" stands for.
        auto attributes = std::make_shared<rt::DynamicStringMap>();
        const rt::MapPtr& declared = definition->attributes;
        // An event's declared lists and maps start out empty, so they exist even if the instance
        // gives no value for them. Attributes of other types get no entry here. For example, with
        // a declared "list" `a` and a "number" `b`, and instance values holding only `b` = 3, this
        // pass sets `a` to an empty list and the next one adds `b` = 3.
        if (definition->isEvent && declared) {
            for (const auto& [key, value] : *declared) {
                const auto* attribute = value.as<Attribute>();
                if (attribute && attribute->type == "list") {
                    attributes->set(key, ownedAttribute(*attribute, rt::Dynamic::list(), parent));
                } else if (attribute && attribute->type == "map") {
                    attributes->set(key, ownedAttribute(*attribute, rt::Dynamic::map(), parent));
                }
            }
        }
        // Runs second so that the instance's values replace the empty defaults under the same key.
        // A value whose key the definition does not declare is skipped, since its type and names
        // come from there.
        if (instance->values && declared) {
            for (const auto& [key, value] : *instance->values) {
                const rt::Dynamic* found = declared->find(key);
                const auto* attribute = found ? found->as<Attribute>() : nullptr;
                if (attribute) {
                    attributes->set(key, ownedAttribute(*attribute, value, parent));
                }
            }
        }
        manager.add(std::make_shared<Behavior>(parent, game, definition->ID, definition->name, definition->classname,
                                               true, false, std::move(attributes), definition->type,
                                               definition->isEvent));
    }
    // Scripts start only once every behaviour is in the manager, so none starts while the set is
    // half built. With `initialize` false, starting them is left to the caller.
    if (initialize) {
        manager.initScripts();
    }
}

rt::Dynamic Engine::say(const std::string& behaviorName, const std::string& message, const rt::Dynamic& args)
{
    // The local shared pointer keeps the manager alive until the call returns, even if a script
    // called by it makes the engine drop or replace `behaviors`.
    std::shared_ptr<BehaviorManager> manager = behaviors;
    return manager ? manager->call2(behaviorName, message, argumentList(args)) : rt::Dynamic();
}

rt::Dynamic Engine::shout(const std::string& message, const rt::Dynamic& args)
{
    std::shared_ptr<BehaviorManager> manager = behaviors;
    return manager ? manager->call(message, argumentList(args)) : rt::Dynamic();
}

rt::Dynamic Engine::getValue(const std::string& behaviorName, const std::string& attributeName)
{
    std::shared_ptr<BehaviorManager> manager = behaviors;
    if (!manager) {
        rt::trace("Warning: Behavior does not exist - " + behaviorName);
        return {};
    }
    return manager->getAttribute(behaviorName, attributeName);
}

void Engine::setValue(const std::string& behaviorName, const std::string& attributeName, const rt::Dynamic& value)
{
    std::shared_ptr<BehaviorManager> manager = behaviors;
    if (!manager) {
        rt::trace("Warning: Behavior does not exist - " + behaviorName);
        return;
    }
    manager->setAttribute(behaviorName, attributeName, value);
}

// An absent table and an unknown name both give an empty Dynamic, so the caller cannot tell them
// apart.
rt::Dynamic Engine::getGameAttribute(const std::string& name) const
{
    if (!gameAttributes) {
        return {};
    }
    const rt::Dynamic* value = gameAttributes->find(name);
    return value ? *value : rt::Dynamic();
}

void Engine::setGameAttribute(const rt::Dynamic& name, const rt::Dynamic& value)
{
    // The table is made on the first write; until then reads find it null and return empty.
    if (!gameAttributes) {
        gameAttributes = std::make_shared<rt::DynamicStringMap>();
    }
    // A name that is not a string is stored under its text form, which is the key
    // `getGameAttribute` must be given to find it.
    gameAttributes->set(name.isString() ? name.asString() : name.toString(), value);
}

} // namespace kestrum

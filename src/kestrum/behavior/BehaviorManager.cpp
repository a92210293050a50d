#include "kestrum/behavior/BehaviorManager.h"

#include "kestrum/behavior/Script.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/ScopedFlag.h"
#include "platform/runtime/TextError.h"
#include "platform/runtime/Trace.h"

namespace kestrum {

BehaviorManager::BehaviorManager()
    : behaviors(std::make_shared<BehaviorList>()), cache(std::make_shared<rt::OrderedMap<BehaviorPtr>>())
{
}

BehaviorManager::~BehaviorManager() = default;

void BehaviorManager::add(const BehaviorPtr& behavior)
{
    if (!behavior || !cache || !behaviors) {
        return;
    }
    cache->set(behavior->name, behavior);
    behaviors->push_back(behavior);
}

Behavior* BehaviorManager::find(const std::string& name) const
{
    if (!cache) {
        return nullptr;
    }
    const BehaviorPtr* found = cache->find(name);
    return found ? found->get() : nullptr;
}

rt::Dynamic BehaviorManager::dispatch(Behavior& behavior, const std::string& message, const rt::ListPtr& args,
                                      bool& handled)
{
    handled = false;
    // Held for the call: a handler may give its behaviour a new script or tear the owner down.
    std::shared_ptr<Script> script = behavior.script;
    ScriptScope scope(script.get());
    try {
        rt::Dynamic handler = rt::ClassRegistry::instance().readMember(*script, message);
        if (handler.isNull()) {
            script->forwardMessage(message);
            return {};
        }
        // A copy: the handler may change the list it was given.
        std::vector<rt::Dynamic> values = args ? *args : std::vector<rt::Dynamic>{};
        rt::Dynamic result = handler(values);
        handled = true;
        return result;
    } catch (const rt::TextError& e) {
        rt::trace("Error in " + message + " for behavior: " + behavior.name + "\n" + e.text());
        handled = false;
        script->forwardMessage(message);
        return {};
    }
}

rt::Dynamic BehaviorManager::call(const std::string& message, const rt::ListPtr& args)
{
    if (!cache || !behaviors) {
        return {};
    }
    // The list as it is now, and its length read once: behaviours added by a handler wait for the next message,
    // and a handler that destroys this manager does not pull the list away under the loop.
    std::shared_ptr<BehaviorList> list = behaviors;
    const size_t count = list->size();
    rt::Dynamic result;
    for (size_t i = 0; i < count && i < list->size(); ++i) {
        BehaviorPtr behavior = (*list)[i];
        if (!behavior || !behavior->enabled || !behavior->script) {
            continue;
        }
        bool handled = false;
        rt::Dynamic value = dispatch(*behavior, message, args, handled);
        if (handled) {
            result = value;
        }
    }
    return result;
}

rt::Dynamic BehaviorManager::call2(const std::string& behaviorName, const std::string& message, const rt::ListPtr& args)
{
    if (!cache) {
        return {};
    }
    const BehaviorPtr* found = cache->find(behaviorName);
    if (!found) {
        return {};
    }
    BehaviorPtr behavior = *found;
    if (!behavior->enabled || !behavior->script) {
        return {};
    }
    bool handled = false;
    rt::Dynamic value = dispatch(*behavior, message, args, handled);
    return handled ? value : rt::Dynamic();
}

void BehaviorManager::destroy()
{
    behaviors = nullptr;
    cache = nullptr;
}

void BehaviorManager::disableBehavior(const std::string& name)
{
    if (Behavior* behavior = find(name)) {
        behavior->enabled = false;
    }
}

void runScriptInit(Behavior& behavior, bool separately)
{
    std::shared_ptr<Script> script = behavior.script;
    // An init that enables its own behaviour, directly or through another behaviour, would otherwise start
    // itself again until the stack runs out.
    if (!script || script->initRunning) {
        return;
    }
    ScriptScope scope(script.get());
    const rt::ScopedFlag running(script->initRunning);
    try {
        script->init();
        script->scriptInit = true;
    } catch (const rt::TextError& e) {
        if (separately) {
            rt::trace("Error in when created for behavior: " + behavior.name);
            rt::trace(e.text());
        } else {
            rt::trace("Error in when created for behavior: " + behavior.name + "\n" + e.text());
        }
    }
}

void BehaviorManager::enableBehavior(const std::string& name)
{
    if (!cache) {
        return;
    }
    const BehaviorPtr* found = cache->find(name);
    if (!found) {
        return;
    }
    BehaviorPtr behavior = *found;
    if (behavior->script && !behavior->script->scriptInit) {
        runScriptInit(*behavior, true);
    }
    behavior->enabled = true;
}

rt::Dynamic BehaviorManager::getAttribute(const std::string& behaviorName, const std::string& attributeName)
{
    Behavior* behavior = find(behaviorName);
    if (!behavior || !behavior->script) {
        rt::trace("Warning: Behavior does not exist - " + behaviorName);
        return {};
    }
    std::shared_ptr<Script> script = behavior->script;
    return rt::ClassRegistry::instance().readMember(*script, script->toInternalName(attributeName));
}

bool BehaviorManager::hasBehavior(const std::string& name) const
{
    return find(name) != nullptr;
}

void BehaviorManager::initScripts()
{
    if (!behaviors) {
        return;
    }
    // By index over the list as it is: an init may add behaviours (they start with this call too) or destroy
    // the manager.
    std::shared_ptr<BehaviorList> list = behaviors;
    for (size_t i = 0; i < list->size(); ++i) {
        BehaviorPtr behavior = (*list)[i];
        if (behavior) {
            behavior->initScript(!behavior->enabled);
        }
    }
}

bool BehaviorManager::isBehaviorEnabled(const std::string& name) const
{
    Behavior* behavior = find(name);
    return behavior && behavior->enabled;
}

void BehaviorManager::setAttribute(const std::string& behaviorName, const std::string& attributeName,
                                   const rt::Dynamic& value)
{
    Behavior* behavior = find(behaviorName);
    if (!behavior || !behavior->script) {
        rt::trace("Warning: Behavior does not exist - " + behaviorName);
        return;
    }
    std::shared_ptr<Script> script = behavior->script;
    rt::ClassRegistry::instance().setField(*script, attributeName, value);
    script->propertyChanged(attributeName, value);
}

} // namespace kestrum

// The actor's behaviours: its BehaviorManager built at construction (not started), started by initScripts, and
// the operations that forward to it. Every forwarding operation answers false or null, or does nothing, while the
// actor has no manager (the empty actor of reflective creation, or one already destroyed).
#include "kestrum/models/actor/Actor.h"

#include "kestrum/behavior/Behavior.h"
#include "kestrum/behavior/BehaviorManager.h"
#include "kestrum/behavior/Script.h"
#include "kestrum/engine/Engine.h"
#include "kestrum/models/actor/PhysicsMode.h"
#include "platform/tween/Tweens.h"

namespace kestrum {

namespace {

rt::ListPtr argumentList(const rt::Dynamic& args)
{
    return args.isList() ? args.asList() : nullptr;
}

} // namespace

void Actor::initBehaviors(const rt::MapPtr& values)
{
    behaviors = std::make_shared<BehaviorManager>();
    Engine::initBehaviors(*behaviors, values, this, engine, false);
}

void Actor::pauseBehaviors(bool pause)
{
    std::shared_ptr<BehaviorManager> manager = behaviors;
    if (!manager || !manager->behaviors) {
        return;
    }
    tween::Tweens& tweens = tween::Tweens::shared();
    for (const BehaviorPtr& behavior : *manager->behaviors) {
        if (behavior && behavior->script) {
            if (pause) {
                tweens.pause(*behavior->script);
            } else {
                tweens.resume(*behavior->script);
            }
        }
    }
}

void Actor::destroyBehaviors()
{
    if (behaviors) {
        behaviors->destroy();
    }
}

void Actor::initScripts()
{
    if (physicsMode == PhysicsMode::MINIMAL_PHYSICS) {
        handlesCollisions = false;
        return;
    }
    handlesCollisions = true;
    // Held for the start: a behaviour's init may end this actor's scene objects.
    if (std::shared_ptr<BehaviorManager> manager = behaviors) {
        manager->initScripts();
    }
    if (ActorListenerList list = whenCreatedListeners) {
        Engine::invokeListeners(list);
    }
}

void Actor::addBehavior(const rt::Dynamic& behavior)
{
    auto* added = behavior.as<Behavior>();
    if (behaviors && added) {
        // Shared with whoever made it; a behaviour that nothing shares cannot be kept.
        if (BehaviorPtr shared = added->weak_from_this().lock()) {
            behaviors->add(shared);
        }
    }
}

bool Actor::hasBehavior(const std::string& name)
{
    return behaviors && behaviors->hasBehavior(name);
}

bool Actor::isBehaviorEnabled(const std::string& name)
{
    return behaviors && behaviors->isBehaviorEnabled(name);
}

void Actor::enableBehavior(const std::string& name)
{
    if (std::shared_ptr<BehaviorManager> manager = behaviors) {
        manager->enableBehavior(name);
    }
}

void Actor::disableBehavior(const std::string& name)
{
    if (behaviors) {
        behaviors->disableBehavior(name);
    }
}

void Actor::enableAllBehaviors()
{
    if (!behaviors || !behaviors->behaviors) {
        return;
    }
    for (const BehaviorPtr& behavior : *behaviors->behaviors) {
        if (behavior) {
            behavior->enabled = true;
        }
    }
}

rt::Dynamic Actor::getValue(const std::string& behaviorName, const std::string& attributeName)
{
    std::shared_ptr<BehaviorManager> manager = behaviors;
    return manager ? manager->getAttribute(behaviorName, attributeName) : rt::Dynamic();
}

void Actor::setValue(const std::string& behaviorName, const std::string& attributeName, const rt::Dynamic& value)
{
    if (std::shared_ptr<BehaviorManager> manager = behaviors) {
        manager->setAttribute(behaviorName, attributeName, value);
    }
}

rt::Dynamic Actor::shout(const std::string& message, const rt::Dynamic& args)
{
    std::shared_ptr<BehaviorManager> manager = behaviors;
    return manager ? manager->call(message, argumentList(args)) : rt::Dynamic();
}

rt::Dynamic Actor::say(const std::string& behaviorName, const std::string& message, const rt::Dynamic& args)
{
    std::shared_ptr<BehaviorManager> manager = behaviors;
    return manager ? manager->call2(behaviorName, message, argumentList(args)) : rt::Dynamic();
}

} // namespace kestrum

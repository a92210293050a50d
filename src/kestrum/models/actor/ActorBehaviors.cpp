// The behaviour system fills this file in: actors' behaviour managers, their start and the messages to them.
// Until then actors have no behaviours: starting one only calls its when-created listeners, queries answer false
// or null and messages go nowhere.
#include "kestrum/models/actor/Actor.h"

#include "kestrum/engine/Engine.h"
#include "kestrum/models/actor/PhysicsMode.h"

namespace kestrum {

void Actor::initBehaviors(const rt::MapPtr&) {}

void Actor::pauseBehaviors(bool) {}

void Actor::destroyBehaviors()
{
    behaviors.reset();
}

void Actor::initScripts()
{
    if (physicsMode == PhysicsMode::MINIMAL_PHYSICS) {
        handlesCollisions = false;
        return;
    }
    handlesCollisions = true;
    if (whenCreatedListeners) {
        ActorListenerList list = whenCreatedListeners;
        Engine::invokeListeners(list);
    }
}

void Actor::addBehavior(const rt::Dynamic&) {}

bool Actor::hasBehavior(const std::string&)
{
    return false;
}

bool Actor::isBehaviorEnabled(const std::string&)
{
    return false;
}

void Actor::enableBehavior(const std::string&) {}

void Actor::disableBehavior(const std::string&) {}

void Actor::enableAllBehaviors() {}

rt::Dynamic Actor::getValue(const std::string&, const std::string&)
{
    return {};
}

void Actor::setValue(const std::string&, const std::string&, const rt::Dynamic&) {}

rt::Dynamic Actor::shout(const std::string&, const rt::Dynamic&)
{
    return {};
}

rt::Dynamic Actor::say(const std::string&, const std::string&, const rt::Dynamic&)
{
    return {};
}

} // namespace kestrum

/*
 * Forwards a script's requests to the actor it belongs to. Each call resolves the handle afresh
 * and tests it: without an actor, getValue and shout return a null value, while setValue and
 * disableThisBehavior do nothing.
 */
#include "kestrum/behavior/ActorScript.h"

#include "kestrum/behavior/Behavior.h"
#include "kestrum/models/actor/Actor.h"

namespace kestrum {

ActorScript::ActorScript(Actor* actor) : actor(actor) {}

Actor* ActorScript::ownActor() const
{
    return actor.get();
}

void ActorScript::disableThisBehavior()
{
    // Both handles must resolve: the actor does the disabling, and the behaviour supplies the name
    // it is asked to disable.
    Actor* owner = actor.get();
    Behavior* behavior = wrapper.get();
    if (owner && behavior) {
        owner->disableBehavior(behavior->name);
    }
}

rt::Dynamic ActorScript::getValue(const std::string& behaviorName, const std::string& attributeName)
{
    Actor* owner = actor.get();
    return owner ? owner->getValue(behaviorName, attributeName) : rt::Dynamic();
}

void ActorScript::setValue(const std::string& behaviorName, const std::string& attributeName, const rt::Dynamic& value)
{
    if (Actor* owner = actor.get()) {
        owner->setValue(behaviorName, attributeName, value);
    }
}

rt::Dynamic ActorScript::shout(const std::string& message, const rt::Dynamic& args)
{
    Actor* owner = actor.get();
    return owner ? owner->shout(message, args) : rt::Dynamic();
}

} // namespace kestrum

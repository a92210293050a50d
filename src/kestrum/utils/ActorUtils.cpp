/*
 * Creates or revives an actor, then finishes its set-up in a fixed order: store the value, place
 * it, start its scripts, tell the created listeners. Both entry points keep that order, so scripts
 * and listeners find the actor already at its final position with its value readable. Reuse falls
 * back to creation when it gets no actor.
 */
#include "kestrum/utils/ActorUtils.h"

#include "kestrum/engine/Engine.h"
#include "kestrum/models/actor/Actor.h"
#include "platform/runtime/Trace.h"

namespace kestrum {

void ActorUtils::place(Actor& actor, int32_t xMode, double x, int32_t yMode, double y)
{
    // Each axis is handled alone; a mode matching neither constant keeps the coordinate already
    // passed to the engine.
    if (xMode == CENTER) {
        actor.setXCenter(x);
    } else if (xMode == SCREEN) {
        actor.setScreenX(x);
    }
    if (yMode == CENTER) {
        actor.setYCenter(y);
    } else if (yMode == SCREEN) {
        actor.setScreenY(y);
    }
}

Actor* ActorUtils::createActorOfType(ActorType* type, int32_t xMode, double x, int32_t yMode, double y,
                                     const rt::Dynamic& value, int32_t layerID)
{
    Engine* engine = Engine::engine;
    if (!type || !engine) {
        rt::trace("Tried to create actor with null or invalid type.");
        return nullptr;
    }
    Actor* actor = engine->createActorFromType(type, x, y, layerID);
    actor->setActorValue("~", value);
    place(*actor, xMode, x, yMode, y);
    actor->initScripts();
    engine->invokeCreatedListeners(actor);
    return actor;
}

Actor* ActorUtils::getRecycledActorOfTypeOnLayer(ActorType* type, int32_t xMode, double x, int32_t yMode, double y,
                                                 const rt::Dynamic& value, int32_t layerID)
{
    Engine* engine = Engine::engine;
    Actor* actor = engine && type ? engine->takeRecycledActor(type, x, y, layerID) : nullptr;
    if (!actor) {
        // A null type or missing engine also ends up here, where it is traced and gives null.
        return createActorOfType(type, xMode, x, yMode, y, value, layerID);
    }
    actor->setActorValue("~", value);
    place(*actor, xMode, x, yMode, y);
    actor->initScripts();
    engine->invokeCreatedListeners(actor);
    return actor;
}

} // namespace kestrum

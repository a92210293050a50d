/*
 * Sets up actors once, at their creation: marking them with actor values, parking, hiding or
 * moving them, or choosing their animation. The ground pieces also react later to an equipment
 * event, which reads the worn items from the save. Each method does nothing when its actor is
 * gone.
 */
#include "game/CreationSheets.h"

#include "game/GameLookups.h"
#include "game/GameSave.h"
#include "platform/tween/Easing.h"

namespace scripts {

using kestrum::rt::Dynamic;

void ActorEvents_2::init()
{
    if (kestrum::Actor* a = actor.get()) {
        a->setActorValue("freeze", Dynamic(true));
        a->setActorValue("gravity", Dynamic(true));
    }
}

ActorEvents_0::ActorEvents_0(int, kestrum::Actor* actor, kestrum::Engine*) : ActorEvents_2(0, actor, nullptr)
{
    // Maps each attribute name to its field, "x" to "_x".
    for (const char* name : {"x", "y", "dx", "dy", "mousePrevX", "mousePrevY"}) {
        nameMap->set(name, Dynamic(std::string("_") + name));
    }
}

template <int N> void GroundPieceEvents<N>::init()
{
    if (kestrum::Actor* a = actor.get()) {
        a->setX(-64);
        a->setY(-64);
    }
}

template <int N> void GroundPieceEvents<N>::_customEvent_updateEquip()
{
    kestrum::Actor* a = actor.get();
    if (!a) {
        return;
    }
    bool snow = false;
    const Dynamic worn = GameSave::get("equippedItems");
    if (worn.isList()) {
        for (const Dynamic& item : *worn.asList()) {
            // One match is enough; entries that are not strings are skipped, and a missing list
            // leaves "grass".
            snow = snow || (item.isString() && item.asString() == "christmas cap");
        }
    }
    a->setAnimation(snow ? "snow" : "grass");
}

// The template's bodies are visible only here, so each type number in use needs its own
// instantiation.
template class GroundPieceEvents<24>;
template class GroundPieceEvents<82>;

void ActorEvents_30::init()
{
    if (kestrum::Actor* a = actor.get()) {
        a->setAnimation(textOf(a->getActorValue("~")));
        a->moveBy(0, -80, 1.0, kestrum::tween::Expo::easeOut);
    }
}

void ActorEvents_70::init()
{
    if (kestrum::Actor* a = actor.get()) {
        a->setAnimation(textOf(a->getActorValue("~")));
    }
}

void ActorEvents_32::init()
{
    if (kestrum::Actor* a = actor.get()) {
        a->disableActorDrawing();
    }
}

} // namespace scripts

// An actor's listener bookkeeping, its death and the release of what it holds.
#include "kestrum/models/actor/Actor.h"

#include "kestrum/engine/Engine.h"
#include "kestrum/graphics/BitmapAnimation.h"
#include "kestrum/models/actor/ActorType.h"
#include "kestrum/models/actor/PhysicsMode.h"
#include "kestrum/utils/Utils.h"

#include <algorithm>

namespace kestrum {

// Remembers which listeners an actor has put on which event lists, takes them off again when it
// dies, and lets go of what the actor holds when it is destroyed. allListenerReferences holds the
// lists, and allListeners holds the listeners for each under that list's position, so the two must
// keep the same numbering. registerListener only records the pair; it does not add the listener to
// the event list itself. die reports the death before it withdraws the listeners, while destroy
// releases the body, animations and lists and does nothing on a second call.
void Actor::registerListener(const ActorListenerList& list, const rt::Dynamic& listener)
{
    if (!list) {
        return;
    }
    auto it = std::find(allListenerReferences.begin(), allListenerReferences.end(), list);
    int32_t index;
    if (it == allListenerReferences.end()) {
        allListenerReferences.push_back(list);
        index = static_cast<int32_t>(allListenerReferences.size()) - 1;
        // Replaces any entry still under this index: removeAllListeners empties only the
        // references, so numbering restarts at 0 while old entries remain in the map.
        allListeners[index] = newListenerList();
    } else {
        index = static_cast<int32_t>(it - allListenerReferences.begin());
    }
    ActorListenerList& recorded = allListeners[index];
    if (!recorded) {
        recorded = newListenerList();
    }
    recorded->push_back(listener);
}

void Actor::removeAllListeners()
{
    for (size_t i = 0; i < allListenerReferences.size(); ++i) {
        const ActorListenerList& list = allListenerReferences[i];
        auto recorded = allListeners.find(static_cast<int32_t>(i));
        if (!list || recorded == allListeners.end() || !recorded->second) {
            continue;
        }
        for (const rt::Dynamic& listener : *recorded->second) {
            // Every occurrence goes, scanning from the end so the indices ahead stay valid.
            for (size_t j = list->size(); j-- > 0;) {
                if ((*list)[j] == listener) {
                    list->erase(list->begin() + static_cast<std::ptrdiff_t>(j));
                }
            }
        }
    }
    allListenerReferences.clear();
}

void Actor::resetListeners()
{
    allListeners.clear();
    allListenerReferences.clear();
    for (ActorListenerList* list : {&whenUpdatedListeners, &whenDrawingListeners, &whenKilledListeners,
                                    &mouseOverListeners, &positionListeners, &collisionListeners}) {
        // Emptied in place rather than replaced, so another holder of the same list sees it empty
        // too.
        if (*list) {
            (*list)->clear();
        }
    }
    collisionListenerCount = 0;
    positionListenerCount = 0;
}

void Actor::die()
{
    // An actor dies once, and only while in play: a killed listener that kills its actor again, or two actors
    // whose killed listeners kill each other, would report the death again and again without end.
    if (!isAlive() || destroyed) {
        return;
    }
    dying = true;
    if (engine) {
        engine->reportDeath(this);
    } else {
        ActorListenerList own = whenKilledListeners;
        Engine::invokeListeners(own);
    }
    // Comes after the report, so listeners this actor registered are still on their lists while
    // its death is announced.
    removeAllListeners();
}

void Actor::destroy()
{
    if (destroyed) {
        return;
    }
    // Set before anything is released, so a destroy call made during the teardown returns at the
    // guard above.
    destroyed = true;
    for (const auto& [animName, animation] : animationMap) {
        if (animation) {
            animation->setVisible(false);
        }
    }
    attachedImages.clear();
    label = nullptr;
    Utils::removeAllChildren(*this);
    // Must run before body is set to null, since destroyBody returns at once without one and would
    // leave the body in the world.
    if (physicsMode == PhysicsMode::NORMAL_PHYSICS && body) {
        destroyBody();
    }
    body = nullptr;
    cancelTweens();
    if (lastCollided.get() == this) {
        lastCollided = {};
    }
    lastCollided = {};
    shapeMap.clear();
    originMap.clear();
    defaultAnim.reset();
    animationMap.clear();
    heldAnimations_.clear();
    currAnimation = nullptr;
    sprite = nullptr;
    contacts.clear();
    regionContacts.clear();
    registry = nullptr;
    collisions.clear();
    retireSimpleCollisions();
    whenCreatedListeners = whenUpdatedListeners = whenDrawingListeners = whenKilledListeners = nullptr;
    mouseOverListeners = positionListeners = collisionListeners = nullptr;
    allListeners.clear();
    allListenerReferences.clear();
    contactCount = collisionsCount = positionListenerCount = collisionListenerCount = 0;
    HITBOX = _mask = colMask = nullptr;
    collidedList.clear();
    if (bodyDef) {
        bodyDef->userData = nullptr;
        bodyDef.reset();
    }
    destroyBehaviors();
}

} // namespace kestrum

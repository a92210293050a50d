// The engine's dispatch of collision records to the scene collision listeners of actor types and groups.
#include "kestrum/engine/Engine.h"
#include "kestrum/models/GameModel.h"
#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/collision/Collision.h"
#include "physics/dynamics/RbBody.h"
#include "physics/dynamics/RbFixture.h"

namespace kestrum {

namespace {

/// The group a side of a record collides as: its fixture's group (-1000 standing for the group of the actor
/// that owns the fixture's body), or the actor's group when the side has no fixture.
int32_t sideGroup(const physics::RbFixture* shape, const Actor* actor)
{
    if (!shape) {
        return actor ? actor->groupID : 0;
    }
    if (shape->groupID != GameModel::INHERIT_ID) {
        return shape->groupID;
    }
    const physics::RbBody* body = shape->getBody();
    // User data are runtime objects: the engine stores its actors as such.
    const auto* owner =
        body ? dynamic_cast<const Actor*>(static_cast<const rt::Object*>(body->getUserData())) : nullptr;
    return owner ? owner->groupID : GameModel::INHERIT_ID;
}

} // namespace

void Engine::beginCollisionStep()
{
    if (collisionPairs) {
        collisionPairs->clear();
    }
    // The mirrored records handed out in the last step go back to the pool, unless a listener kept one.
    for (CollisionPtr& mirror : dispatchedMirrors_) {
        if (mirror.use_count() == 1) {
            Collision::recycle(mirror);
        }
    }
    dispatchedMirrors_.clear();
}

void Engine::initCollisionPairs()
{
    collisionPairs = std::make_unique<std::unordered_set<CollisionPair, CollisionPairHash>>(32);
    dispatchedMirrors_.clear();
}

void Engine::cleanupCollisions()
{
    collisionPairs.reset();
    dispatchedMirrors_.clear();
}

bool Engine::dispatchCollision(int32_t key1, int32_t key2, const CollisionPtr& record)
{
    auto outer = collisionListeners.find(key1);
    if (outer == collisionListeners.end()) {
        return false;
    }
    auto inner = outer->second.find(key2);
    if (inner == outer->second.end()) {
        return false;
    }
    // Held for the walk: listeners may register or remove collision listeners while they are called.
    ListenerList list = inner->second;
    invokeListeners2(list, rt::Dynamic::owned(record));
    if (list && list->empty()) {
        if (auto again = collisionListeners.find(key1); again != collisionListeners.end()) {
            if (auto entry = again->second.find(key2); entry != again->second.end() && entry->second == list) {
                again->second.erase(entry);
            }
        }
    }
    return true;
}

CollisionPtr Engine::mirrorOf(const CollisionPtr& record)
{
    CollisionPtr mirror = Collision::get();
    // The record keeps the link to its own mirror (the other actor's record); the copy only points back.
    std::weak_ptr<Collision> own = record->linkedCollision;
    record->switchData(mirror);
    record->linkedCollision = own;
    dispatchedMirrors_.push_back(mirror);
    return mirror;
}

bool Engine::hasListeners(int32_t key1, int32_t key2) const
{
    auto outer = collisionListeners.find(key1);
    return outer != collisionListeners.end() && outer->second.count(key2) > 0;
}

void Engine::handleCollision(Actor* a, const CollisionPtr& record)
{
    if (!a || !record || !record->otherActor) {
        return;
    }
    Actor* other = record->otherActor.get();
    const int32_t type1 = a->typeID;
    const int32_t type2 = other->typeID;
    int32_t group1, group2;
    if (NO_PHYSICS) {
        group1 = record->thisActor ? record->thisActor->groupID : a->groupID;
        group2 = other->groupID;
    } else {
        group1 = sideGroup(record->thisShape, record->thisActor ? record->thisActor.get() : a);
        group2 = sideGroup(record->otherShape, other);
    }
    const int32_t gkey1 = group1 + Actor::GROUP_OFFSET;
    const int32_t gkey2 = group2 + Actor::GROUP_OFFSET;

    // One dispatch per pair of actors and step, whichever of the two reports it first. Keyed by the actors
    // themselves: regions and terrain regions number themselves apart from actors, so their IDs may repeat.
    const CollisionPair pair = a < other ? CollisionPair{a, other} : CollisionPair{other, a};
    if (collisionPairs && collisionPairs->count(pair)) {
        return;
    }
    // A listener that takes either actor out of play sends the record back to the pool, blank (and ready to be
    // handed out again as a copy): the stages after it have nothing left to report.
    auto stage = [&](int32_t key1, int32_t key2, bool mirrored) {
        if (record->otherActor) {
            dispatchCollision(key1, key2, mirrored ? mirrorOf(record) : record);
        }
    };
    if (type1 > -1 || type2 > -1) {
        if (!record->otherCollidedWithTerrain) {
            stage(type1, type2, false);
        }
        if (type1 != type2 && hasListeners(type2, type1)) {
            stage(type2, type1, true);
        }
    }
    if (gkey1 > 0 && gkey2 > 0) {
        stage(gkey1, gkey2, false);
        if (gkey1 != gkey2 && hasListeners(gkey2, gkey1)) {
            stage(gkey2, gkey1, true);
        }
    }
    if (collisionPairs) {
        collisionPairs->insert(pair);
    }
}

} // namespace kestrum

// Actors in normal physics: the contacts the engine's contact listener files with them, and the collision
// records they make of those contacts once per step for their collision listeners and the engine's dispatch.
#include "kestrum/models/actor/Actor.h"

#include "kestrum/engine/Engine.h"
#include "kestrum/models/GameModel.h"
#include "kestrum/models/collision/Collision.h"
#include "kestrum/physics/EngineContactListener.h"
#include "physics/collision/RbWorldManifold.h"
#include "physics/contacts/RbContact.h"
#include "physics/dynamics/RbBody.h"
#include "physics/dynamics/RbFixture.h"

#include <array>

namespace kestrum {

void Actor::addContact(physics::RbContact* contact)
{
    if (destroyed || !contact) {
        return; // the tables are gone with the actor
    }
    if (contacts.emplace(contact->key, contact).second) {
        ++contactCount;
    }
}

void Actor::removeContact(physics::RbContact* contact)
{
    if (destroyed || !contact) {
        return;
    }
    if (collisions.erase(contact->key) > 0) {
        --collisionsCount;
    }
    if (contacts.erase(contact->key) > 0) {
        --contactCount;
    }
}

void Actor::addRegionContact(physics::RbContact* contact)
{
    if (!destroyed && contact) {
        regionContacts[contact->key] = contact;
    }
}

void Actor::removeRegionContact(physics::RbContact* contact)
{
    if (!destroyed && contact) {
        regionContacts.erase(contact->key);
    }
}

namespace {

/// What kind of thing `other` is for `self`'s record: an actor, terrain, a tile (group 1), a sensor fixture.
struct Kinds {
    bool actor, terrain, tile;
};

Kinds kindsOf(const Actor& other)
{
    return {other.groupID != GameModel::TERRAIN_ID && other.groupID != GameModel::REGION_ID && !other.isTerrainRegion,
            other.isTerrainRegion, other.groupID == GameModel::TERRAIN_ID};
}

/// The sides of `self` touched through a contact whose normal n points from fixture A's body to fixture B's.
void markSides(const physics::RbBody* self, const physics::RbBody* bodyA, const physics::RbBody* bodyB,
               const physics::RbVec2& n, bool& fromTop, bool& fromLeft, bool& fromBottom, bool& fromRight)
{
    if (bodyA == self) {
        fromBottom = fromBottom || n.y > 0;
        fromTop = fromTop || n.y < 0;
        fromLeft = fromLeft || n.x < 0;
        fromRight = fromRight || n.x > 0;
    } else if (bodyB == self) {
        fromBottom = fromBottom || n.y < 0;
        fromTop = fromTop || n.y > 0;
        fromLeft = fromLeft || n.x > 0;
        fromRight = fromRight || n.x < 0;
    }
}

/// The contact's points in world coordinates; only the manifold's own points, however many it holds.
int worldPoints(physics::RbContact& contact, physics::RbWorldManifold& wm)
{
    wm.reset();
    contact.getWorldManifold(wm);
    const int count = contact.getManifold() ? contact.getManifold()->m_pointCount : 0;
    return std::clamp(count, 0, static_cast<int>(std::size(wm.m_points)));
}

} // namespace

void Actor::handleCollisions()
{
    if (!Actor::manifold) {
        Actor::manifold = std::make_unique<physics::RbWorldManifold>();
    }
    physics::RbWorldManifold& wm = *Actor::manifold;
    if (contactCount > 0) {
        // No game code runs in this walk, so the table stays as it is.
        for (const auto& [key, contact] : contacts) {
            if (!contact) {
                continue;
            }
            if (auto known = collisions.find(key); known != collisions.end()) {
                // A contact seen before: its sides stay as they began, its points are renewed.
                Collision& d = *known->second;
                d.points = std::make_shared<CollisionPointList>();
                const int count = worldPoints(*contact, wm);
                for (int i = 0; i < count; ++i) {
                    d.points->emplace_back(wm.m_points[i].x, wm.m_points[i].y, wm.m_normal.x, wm.m_normal.y);
                }
                continue;
            }
            physics::RbFixture* fixtureA = contact->getFixtureA();
            physics::RbFixture* fixtureB = contact->getFixtureB();
            Actor* a1 = EngineContactListener::actorOf(fixtureA);
            Actor* a2 = EngineContactListener::actorOf(fixtureB);
            const bool selfIsA = a1 == this;
            Actor* other = selfIsA ? a2 : a1;
            physics::RbFixture* thisFixture = selfIsA ? fixtureA : fixtureB;
            physics::RbFixture* otherFixture = selfIsA ? fixtureB : fixtureA;

            auto d = std::make_shared<Collision>();
            d->otherActor = other;
            d->otherShape = otherFixture;
            d->thisActor = this;
            d->thisShape = thisFixture;
            d->actorA = a1;
            d->actorB = a2;
            collisions[key] = d;
            ++collisionsCount;

            const physics::RbBody* bodyA = fixtureA->getBody();
            const physics::RbBody* bodyB = fixtureB->getBody();
            const physics::RbBody* otherBody = other ? other->body : nullptr;
            const int count = worldPoints(*contact, wm);
            const physics::RbVec2 n = wm.m_normal;
            if (!thisFixture->isSensor()) {
                for (int i = 0; i < count; ++i) {
                    d->points->emplace_back(wm.m_points[i].x, wm.m_points[i].y, n.x, n.y);
                    markSides(body, bodyA, bodyB, n, d->thisFromTop, d->thisFromLeft, d->thisFromBottom,
                              d->thisFromRight);
                    markSides(otherBody, bodyA, bodyB, n, d->otherFromTop, d->otherFromLeft, d->otherFromBottom,
                              d->otherFromRight);
                }
            }
            // What was hit does not depend on the points: a sensor pair has none and still says what met.
            if (other) {
                const Kinds theirs = kindsOf(*other);
                d->thisCollidedWithActor = theirs.actor;
                d->thisCollidedWithTerrain = theirs.terrain;
                d->thisCollidedWithTile = theirs.tile;
            }
            const Kinds mine = kindsOf(*this);
            d->otherCollidedWithActor = mine.actor;
            d->otherCollidedWithTerrain = mine.terrain;
            d->otherCollidedWithTile = mine.tile;
            d->thisCollidedWithSensor = otherFixture->isSensor();
            d->otherCollidedWithSensor = thisFixture->isSensor();
        }
    }
    if (collisionsCount > 0) {
        // Listeners may end contacts, kill or recycle actors and make new ones: walk a copy, skip the records
        // that went meanwhile, and keep each record alive while it is handed out.
        std::vector<std::pair<int32_t, CollisionPtr>> records(collisions.begin(), collisions.end());
        const rt::ObjectHandle self = handle();
        for (const auto& [key, c] : records) {
            if (!self || destroyed) {
                return;
            }
            auto still = collisions.find(key);
            if (still == collisions.end() || still->second != c) {
                continue;
            }
            if (c->thisActor && c->otherActor && c->thisActor->handlesCollisions && c->otherActor->handlesCollisions) {
                lastCollided = c->otherActor->handle();
                Engine::invokeListeners2(collisionListeners, rt::Dynamic::owned(c));
                if (!self || destroyed) {
                    return;
                }
                // A listener may have ended the contact (a new shape, a killed actor): its fixtures are gone.
                still = collisions.find(key);
                if (still == collisions.end() || still->second != c) {
                    continue;
                }
                if (Engine* e = engine ? engine : Engine::engine) {
                    e->handleCollision(this, c);
                }
            }
        }
    }
}

} // namespace kestrum

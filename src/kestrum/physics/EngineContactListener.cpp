#include "kestrum/physics/EngineContactListener.h"

#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/actor/Region.h"
#include "kestrum/models/collision/Collision.h"
#include "physics/contacts/RbContact.h"
#include "physics/dynamics/RbBody.h"
#include "physics/dynamics/RbFixture.h"

namespace kestrum {

uint32_t EngineContactListener::KEY_LOCK = 0;

EngineContactListener& EngineContactListener::shared()
{
    static EngineContactListener listener;
    return listener;
}

int32_t EngineContactListener::nextKey()
{
    // Unsigned arithmetic wraps without overflow; the key is the same 32 bits read as signed.
    const auto key = static_cast<int32_t>(KEY_LOCK);
    ++KEY_LOCK;
    return key;
}

Actor* EngineContactListener::actorOf(const physics::RbFixture* fixture)
{
    return fixture ? dynamic_cast<Actor*>(static_cast<rt::Object*>(fixture->getUserData())) : nullptr;
}

Actor* EngineContactListener::actorOf(const physics::RbBody* body)
{
    return body ? dynamic_cast<Actor*>(static_cast<rt::Object*>(body->getUserData())) : nullptr;
}

namespace {

// Kinds are told by the flags regions and terrain regions set on themselves, which still hold while an actor is
// being taken apart (when its body may end its contacts); a region's own operations are only called on a live
// region.
bool isRegion(const Actor* actor)
{
    return actor && actor->isRegion;
}

/// An actor that can be a member of a region: a plain actor, neither a region nor terrain.
bool canJoinRegion(const Actor* actor)
{
    return actor && !actor->isRegion && !actor->isTerrainRegion;
}

void joinRegion(Actor* regionActor, Actor* member, physics::RbContact* contact)
{
    if (auto* region = dynamic_cast<Region*>(regionActor)) {
        region->addActor(member);
    }
    member->addRegionContact(contact);
}

void leaveRegion(Actor* regionActor, Actor* member, physics::RbContact* contact)
{
    member->removeRegionContact(contact);
    // The region keeps an actor that still touches another of its pieces, unless the actor is recycled.
    if (auto* region = dynamic_cast<Region*>(regionActor)) {
        region->removeActor(member);
    }
}

} // namespace

void EngineContactListener::beginContact(physics::RbContact* contact)
{
    contact->key = nextKey();
    Actor* a = actorOf(contact->getFixtureA());
    Actor* b = actorOf(contact->getFixtureB());
    if (isRegion(a) && canJoinRegion(b)) {
        joinRegion(a, b, contact);
        return;
    }
    if (isRegion(b) && canJoinRegion(a)) {
        joinRegion(b, a, contact);
        return;
    }
    // No region, two regions, or a region and terrain: the contact is filed with both.
    if (a) {
        a->addContact(contact);
    }
    if (b) {
        b->addContact(contact);
    }
}

void EngineContactListener::endContact(physics::RbContact* contact)
{
    Actor* a = actorOf(contact->getFixtureA());
    Actor* b = actorOf(contact->getFixtureB());
    // The same test as at the beginning, so a contact is undone the way it was filed: a region and terrain
    // were filed as a plain contact, not as a membership.
    if (isRegion(a) && canJoinRegion(b)) {
        leaveRegion(a, b, contact);
        return;
    }
    if (isRegion(b) && canJoinRegion(a)) {
        leaveRegion(b, a, contact);
        return;
    }
    if (a) {
        a->removeContact(contact);
    }
    if (b) {
        b->removeContact(contact);
    }
}

void EngineContactListener::preSolve(physics::RbContact* contact, const physics::RbManifold* oldManifold)
{
    Collision::preSolve(contact, oldManifold);
}

void EngineContactListener::releaseBody(physics::RbBody* body)
{
    if (Actor* actor = actorOf(body); actor && actor->body == body) {
        actor->body = nullptr;
        actor->contacts.clear();
        actor->regionContacts.clear();
        actor->collisions.clear();
        actor->contactCount = 0;
        actor->collisionsCount = 0;
    }
    body->setUserData(nullptr);
    for (physics::RbFixture* f = body->getFixtureList(); f != nullptr; f = f->getNext()) {
        f->SetUserData(nullptr);
    }
}

} // namespace kestrum

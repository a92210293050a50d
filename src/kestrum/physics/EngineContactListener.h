// The engine's contact listener: keys touching contacts and files them with the two actors (or makes the one
// actor a member of the region it touches), undoes that when they stop touching, and applies the game's
// collision responses before each solve. No game code runs here: actors turn the filed contacts into
// collision records in their own update, and regions call their listeners in theirs.
// Lifetime: one process-wide instance (`shared`), borrowed by every scene world. Bodies and fixtures hold their
// actor as user data; an actor clears it (or destroys its body) before it goes, so the listener never meets a
// freed actor.
#pragma once

#include "physics/dynamics/RbContactListener.h"

#include <cstdint>

namespace kestrum {

class Actor;

namespace physics {
class RbBody;
class RbContact;
class RbFixture;
} // namespace physics

class EngineContactListener : public physics::RbContactListener {
public:
    /// Gives the contact the next key and files it (see the class comment).
    void beginContact(physics::RbContact* contact) override;
    /// Removes the contact from the actors' tables, or the actor from the region.
    void endContact(physics::RbContact* contact) override;
    /// Disables the contact for this step when the two bodies' groups have the response "sensor".
    void preSolve(physics::RbContact* contact, const physics::RbManifold* oldManifold) override;

    /// The one listener every scene world uses.
    static EngineContactListener& shared();

    /// The next key a beginning contact receives. Counted without sign, so after 2^32 contacts it wraps
    /// round to 0 instead of overflowing; it is never reset while the program runs.
    static uint32_t KEY_LOCK;
    /// The key for the next contact (KEY_LOCK, then advanced).
    static int32_t nextKey();

    /// The actor a fixture or body belongs to (its user data), or null.
    static Actor* actorOf(const physics::RbFixture* fixture);
    static Actor* actorOf(const physics::RbBody* body);

    /// Takes the body from its actor (the actor's body, contacts and records are dropped) and clears the actor
    /// from the body and its fixtures, so that whatever happens to the body later never reaches the actor.
    static void releaseBody(physics::RbBody* body);
};

} // namespace kestrum

// A collision between two actors as the collision listeners see it, the pool its records come from, and the
// game-wide table of collision responses between groups (com.kestrum.models.actor.Collision).
// Lifetime: records are shared (CollisionPtr); the pool holds spare ones until `resetStatics`. A record and
// its mirror share one point list; the fixtures it names are borrowed for the step, and the actors and masks
// are held by handle, so that a record kept past the step reads null for those that are gone.
#pragma once

#include "kestrum/models/collision/CollisionPoint.h"
#include "platform/display/Rectangle.h"
#include "platform/runtime/Dynamic.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kestrum {

namespace physics {
class RbContact;
class RbFixture;
struct RbManifold;
} // namespace physics

class Actor;
class Mask;
class Collision;

using CollisionPtr = std::shared_ptr<Collision>;
using CollisionPointList = std::vector<CollisionPoint>;

class Collision : public rt::Object, public std::enable_shared_from_this<Collision> {
public:
    /// A cleared record with its own empty point list.
    Collision();

    std::string toString() const override { return "Collision"; }

    /// Empties the point list (in place, so a mirror sharing it sees it empty too) and then gives this record
    /// a list of its own; every flag false, every reference null, `bounds` zero. `groupA`, `groupB` stay.
    void clear();
    /// Fills `target` with this collision seen from the other actor and links the two records; the actors
    /// and masks of the underlying test, the groups and the point list are shared as they are. Null gives
    /// null and changes nothing. Returns `target`.
    const CollisionPtr& switchData(const CollisionPtr& target);
    /// The mirror record held by the other actor, or null when there is none (any more).
    CollisionPtr linked() const { return linkedCollision.lock(); }

    /// A spare record from the pool (the last one recycled), or a new one when the pool is empty.
    static CollisionPtr get();
    /// Clears `c` and puts it back into the pool.
    static void recycle(const CollisionPtr& c);
    /// Drops the pool and the response table (the full game reload).
    static void resetStatics();
    /// Records `response` for contacts between the groups of `a` and `b`, both ways. Each side is an actor
    /// type (its group), a group (its ID), or anything else (group -1).
    static void addResponse(const rt::Dynamic& a, const rt::Dynamic& b, const std::string& response);
    /// The same with group IDs.
    static void addResponse(int32_t groupA, int32_t groupB, const std::string& response);
    /// The response recorded for a pair of groups, or null when there is none.
    static const std::string* responseFor(int32_t groupA, int32_t groupB);
    /// Called before a contact is solved: a "sensor" response between the groups of the two bodies disables
    /// the contact for this step. The manifold is not used.
    static void preSolve(physics::RbContact* contact, const physics::RbManifold* manifold);

    // Sides and kinds, seen from this actor and then from the other one.
    bool thisFromTop = false;
    bool thisFromLeft = false;
    bool thisFromBottom = false;
    bool thisFromRight = false;
    bool thisCollidedWithActor = false;
    bool thisCollidedWithTile = false;
    bool thisCollidedWithSensor = false;
    bool thisCollidedWithTerrain = false;
    bool otherFromTop = false;
    bool otherFromLeft = false;
    bool otherFromBottom = false;
    bool otherFromRight = false;
    bool otherCollidedWithActor = false;
    bool otherCollidedWithTile = false;
    bool otherCollidedWithSensor = false;
    bool otherCollidedWithTerrain = false;

    /// Contact points with their normals; shared with the mirror record after `switchData`.
    std::shared_ptr<CollisionPointList> points;
    rt::Ref<Actor> thisActor;                 ///< The actor whose listeners receive the record.
    rt::Ref<Actor> otherActor;                ///< The actor it collided with.
    physics::RbFixture* thisShape = nullptr;  ///< Body contacts: this actor's fixture.
    physics::RbFixture* otherShape = nullptr; ///< Body contacts: the other actor's fixture.
    rt::Ref<Actor> actorA;                    ///< The first actor of the contact or test (never swapped).
    rt::Ref<Actor> actorB;                    ///< The second one.
    rt::Ref<Mask> maskA;                      ///< Simple collision: the tester's mask.
    rt::Ref<Mask> maskB;                      ///< Simple collision: the mask that was hit.
    int32_t groupA = 0;                       ///< Simple collision: the group of the tester's mask that hit.
    int32_t groupB = 0;                       ///< Simple collision: the group the test recorded for the other.
    display::Rectangle bounds;                ///< Simple collision: the bounds of what was hit.
    bool useBounds = false;                   ///< `bounds` holds a hit's bounds.
    bool remove = false;                      ///< Retired by the actor's bookkeeping; no longer dispatched.
    bool solidCollision = false;              ///< Blocks movement rather than a sensor touch.
    std::weak_ptr<Collision> linkedCollision; ///< The mirror record held by the other actor.

    /// The spare records (unbounded; `get` takes from the end).
    static std::vector<CollisionPtr> recycledCollisions;
    /// Group to group to response text, filled symmetrically by `addResponse`.
    static std::map<int32_t, std::map<int32_t, std::string>> collisionResponses;
};

} // namespace kestrum

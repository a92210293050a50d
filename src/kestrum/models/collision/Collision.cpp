/*
 * Manages the records that describe a collision between two actors, and the table of responses
 * between groups. A record comes from get, is filled in, may be mirrored for the other actor by
 * switchData, and goes back through recycle, which empties it for the next user. The response
 * table is separate: addResponse fills it, and preSolve consults it for each contact it is given
 * to decide whether the bodies should pass through each other. The pool and the table are static,
 * so they outlast single records until resetStatics drops both.
 */
#include "kestrum/models/collision/Collision.h"

#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/actor/ActorType.h"
#include "kestrum/models/actor/Group.h"
#include "kestrum/models/collision/Mask.h"
#include "physics/contacts/RbContact.h"
#include "physics/dynamics/RbBody.h"
#include "physics/dynamics/RbFixture.h"
#include "platform/runtime/ClassRegistry.h"

namespace kestrum {

std::vector<CollisionPtr> Collision::recycledCollisions;
std::map<int32_t, std::map<int32_t, std::string>> Collision::collisionResponses;

// The point list must exist before clear runs, because clear reads through it at once.
Collision::Collision() : points(std::make_shared<CollisionPointList>())
{
    clear();
}

void Collision::clear()
{
    // Emptied in place first, so a mirror that shares the list sees it empty too; then this record takes a
    // list of its own, so that reusing it later cannot write points into a mirror a listener still holds.
    while (!points->empty()) {
        points->pop_back();
    }
    if (points.use_count() > 1) {
        points = std::make_shared<CollisionPointList>();
    }
    thisFromTop = thisFromLeft = thisFromBottom = thisFromRight = false;
    thisCollidedWithActor = thisCollidedWithTile = thisCollidedWithSensor = thisCollidedWithTerrain = false;
    otherFromTop = otherFromLeft = otherFromBottom = otherFromRight = false;
    otherCollidedWithActor = otherCollidedWithTile = otherCollidedWithSensor = otherCollidedWithTerrain = false;
    useBounds = remove = solidCollision = false;
    thisActor = otherActor = nullptr;
    thisShape = otherShape = nullptr;
    actorA = actorB = nullptr;
    maskA = maskB = nullptr;
    linkedCollision.reset();
    bounds.setEmpty();
}

// Writes the same collision into `target` as the other actor sees it: each "this" field receives
// the "other" one and the reverse. The A and B fields are copied unswapped, since they name fixed
// sides and not a point of view.
const CollisionPtr& Collision::switchData(const CollisionPtr& target)
{
    if (!target) {
        return target;
    }
    Collision& t = *target;
    t.thisActor = otherActor;
    t.thisShape = otherShape;
    t.thisFromTop = otherFromTop;
    t.thisFromLeft = otherFromLeft;
    t.thisFromBottom = otherFromBottom;
    t.thisFromRight = otherFromRight;
    t.thisCollidedWithActor = otherCollidedWithActor;
    t.thisCollidedWithTile = otherCollidedWithTile;
    t.thisCollidedWithSensor = otherCollidedWithSensor;
    t.thisCollidedWithTerrain = otherCollidedWithTerrain;
    t.otherActor = thisActor;
    t.otherShape = thisShape;
    t.otherFromTop = thisFromTop;
    t.otherFromLeft = thisFromLeft;
    t.otherFromBottom = thisFromBottom;
    t.otherFromRight = thisFromRight;
    t.otherCollidedWithActor = thisCollidedWithActor;
    t.otherCollidedWithTile = thisCollidedWithTile;
    t.otherCollidedWithSensor = thisCollidedWithSensor;
    t.otherCollidedWithTerrain = thisCollidedWithTerrain;
    t.actorA = actorA;
    t.actorB = actorB;
    // The list is shared, not copied, so a point added through either record shows in both until
    // one of them is cleared.
    t.points = points;
    t.useBounds = useBounds;
    t.maskA = maskA;
    t.maskB = maskB;
    t.solidCollision = solidCollision;
    t.groupA = groupA;
    t.groupB = groupB;
    // The links are weak so that the two records do not keep each other alive. This record must
    // itself be held by a shared pointer, as those from get are, or the link is empty.
    t.linkedCollision = weak_from_this();
    linkedCollision = target;
    return target;
}

CollisionPtr Collision::get()
{
    if (recycledCollisions.empty()) {
        return std::make_shared<Collision>();
    }
    // No clearing is needed here because recycle emptied the record before storing it.
    CollisionPtr c = std::move(recycledCollisions.back());
    recycledCollisions.pop_back();
    return c;
}

void Collision::recycle(const CollisionPtr& c)
{
    if (!c) {
        return;
    }
    // A record may be recycled only once for each get: duplicates are not checked, and a record
    // stored twice would be handed to two users.
    c->clear();
    recycledCollisions.push_back(c);
}

void Collision::resetStatics()
{
    recycledCollisions = {};
    collisionResponses = {};
}

namespace {

/// The group a response names: an actor type's group, a group's ID, or -1 for anything else.
int32_t responseGroup(const rt::Dynamic& side)
{
    if (auto* type = side.as<ActorType>()) {
        // Read by name, like any other field a behaviour may have changed.
        const rt::Dynamic value = rt::ClassRegistry::instance().getField(*type, "groupID");
        // A field that holds neither a number nor a bool gives group 0, not the -1 of an
        // unrecognised side.
        return value.isNumber() || value.isBool() ? value.toInt() : 0;
    }
    if (auto* group = side.as<Group>()) {
        return group->ID;
    }
    return -1;
}

} // namespace

void Collision::addResponse(const rt::Dynamic& a, const rt::Dynamic& b, const std::string& response)
{
    addResponse(responseGroup(a), responseGroup(b), response);
}

void Collision::addResponse(int32_t groupA, int32_t groupB, const std::string& response)
{
    // The response is stored in both directions, so a lookup works in either order: groups 3 and 5
    // fill [3][5] and [5][3]. A later call for the same pair overwrites both. Holding two row
    // references is fine because inserting into a std::map leaves references valid.
    auto& rowA = collisionResponses[groupA];
    auto& rowB = collisionResponses[groupB];
    rowA[groupB] = response;
    rowB[groupA] = response;
}

const std::string* Collision::responseFor(int32_t groupA, int32_t groupB)
{
    // Uses find and not the index operator, so asking about an unknown pair adds no empty row. The
    // pointer returned leads into the table and must not be kept past resetStatics.
    auto row = collisionResponses.find(groupA);
    if (row == collisionResponses.end()) {
        return nullptr;
    }
    auto entry = row->second.find(groupB);
    return entry == row->second.end() ? nullptr : &entry->second;
}

void Collision::preSolve(physics::RbContact* contact, const physics::RbManifold* /*manifold*/)
{
    if (!contact || !contact->getFixtureA() || !contact->getFixtureB()) {
        return;
    }
    physics::RbBody* bodyA = contact->getFixtureA()->getBody();
    physics::RbBody* bodyB = contact->getFixtureB()->getBody();
    if (!bodyA || !bodyB) {
        return;
    }
    const std::string* response = responseFor(bodyA->groupID, bodyB->groupID);
    // Only "sensor" has an effect here; with another response, or none, the contact is left as it
    // was.
    if (response && *response == "sensor") {
        contact->setEnabled(false);
    }
}

} // namespace kestrum

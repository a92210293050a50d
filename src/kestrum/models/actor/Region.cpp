/*
 * Keeps track of the actors inside an area and tells listeners when they come and go. addActor and
 * removeActor change the membership at once but only queue the news; innerUpdate later empties
 * both queues through dispatch, entries before exits. Without the rigid-body world no contact
 * reports a departure, so findLeavers tests the hitboxes first and fills the exit queue itself.
 * actorLeavesPlay skips the queues, because its actor may not exist by the next step.
 * containedActors and members_ share their keys and have to be changed together.
 */
#include "kestrum/models/actor/Region.h"
#include "kestrum/models/actor/RegionBody.h"

#include "kestrum/engine/Engine.h"
#include "kestrum/input/Input.h"
#include "kestrum/models/GameModel.h"
#include "kestrum/models/collision/Mask.h"
#include "physics/collision/RbAABB.h"
#include "physics/common/RbTransform.h"
#include "physics/contacts/RbContact.h"
#include "physics/dynamics/RbBody.h"
#include "physics/dynamics/RbFixture.h"
#include "physics/dynamics/RbFixtureDef.h"
#include "physics/shapes/RbCircleShape.h"
#include "physics/shapes/RbPolygonShape.h"
#include "platform/runtime/TextError.h"

#include <algorithm>
#include <cmath>

namespace kestrum {

namespace {

ActorArgs regionArgs(Engine* engine, double x, double y, const ShapeList& shapes,
                     const std::optional<display::Rectangle>& simpleBounds)
{
    ActorArgs args;
    args.engine = engine;
    args.ID = Region::UNSET_ID;
    args.groupID = GameModel::REGION_ID;
    args.x = x;
    args.y = y;
    args.layerID = -1;
    if (Engine::NO_PHYSICS) {
        args.width = simpleBounds ? simpleBounds->width : 0;
        args.height = simpleBounds ? simpleBounds->height : 0;
    } else {
        // With the world this size is only a placeholder: the constructor replaces it once it has
        // measured a polygon or circle shape.
        args.width = 1;
        args.height = 1;
        if (!shapes.empty() && shapes.front()) {
            args.shape = shapes.front();
        }
    }
    args.autoScale = Engine::NO_PHYSICS;
    return args;
}

} // namespace

Region::Region() = default;

Region::Region(Engine* engine, double x, double y, const ShapeList& shapes,
               const std::optional<display::Rectangle>& bounds)
    : Actor(Kind::Region, regionArgs(engine, x, y, shapes, bounds))
{
    alwaysSimulate = true;
    isRegion = true;
    isTerrainRegion = false;
    solid = false;
    setName("Region");
    simpleBounds = bounds.value_or(display::Rectangle());
    // The first piece alone decides whether the region counts as a polygon or a circle. With no
    // pieces `copy` stays null, and with the world the region's size then stays 0.
    copy = shapes.empty() ? nullptr : shapes.front();
    whenActorEntersListeners = std::make_shared<rt::DynamicList>();
    whenActorExitsListeners = std::make_shared<rt::DynamicList>();

    if (!Engine::NO_PHYSICS) {
        if (body) {
            body->setSleepingAllowed(true);
            body->setAwake(false);
            body->setIgnoreGravity(true);
        }
        if (copy && copy->getType() == physics::RbShape::e_polygonShape) {
            isCircle = false;
            // One sensor fixture per piece: the fixture the actor made from the first piece is replaced, so
            // that no piece reports its contacts twice.
            physics::RbFixtureDef material;
            material.isSensor = true;
            material.friction = 1;
            material.density = 0.1;
            material.restitution = 0;
            material.groupID = GameModel::INHERIT_ID;
            const physics::RbAABB box = fixturePerPiece(shapes, material);
            // The box returned for the pieces is in physics units. Adding 0.5 before the floor
            // rounds the converted size to the nearest whole pixel, so 31.6 becomes 32 and 31.4
            // becomes 31.
            regionWidth = originalWidth = cacheWidth =
                std::floor(Engine::toPixelUnits(box.upperBound.x - box.lowerBound.x) + 0.5);
            regionHeight = originalHeight = cacheHeight =
                std::floor(Engine::toPixelUnits(box.upperBound.y - box.lowerBound.y) + 0.5);
        } else if (copy && copy->getType() == physics::RbShape::e_circleShape) {
            // A circle keeps the fixture the actor made from it, so only its size is taken here:
            // the diameter in pixels, not rounded as a polygon's size is.
            isCircle = true;
            regionWidth = originalWidth = cacheWidth = Engine::toPixelUnits(copy->m_radius * 2);
            regionHeight = originalHeight = cacheHeight = Engine::toPixelUnits(copy->m_radius * 2);
        }
    } else {
        // The absolute value lets a rectangle with negative extents give a usable size: a width of
        // -64 counts as 64, and the x offset below then becomes -32.
        regionWidth = originalWidth = cacheWidth = std::floor(std::abs(simpleBounds.width) + 0.5);
        regionHeight = originalHeight = cacheHeight = std::floor(std::abs(simpleBounds.height) + 0.5);
        currOffset.x = -cacheWidth / 2;
        currOffset.y = -cacheHeight / 2;
        resetReal(x, y);
    }
}

Region::~Region() = default;

bool Region::waitsToLeave(const Actor* actor) const
{
    return std::any_of(justRemoved.begin(), justRemoved.end(),
                       [actor](const rt::ObjectHandle& h) { return h.get() == actor; });
}

void Region::addActor(Actor* actor)
{
    // An actor of several contacts can arrive here once for each of them; the membership test lets
    // only the first one queue an entry. Identifier -1 is refused because all actors without a
    // number would share that one key.
    if (!actor || actor->ID == -1 || containedActors.count(actor->ID)) {
        return;
    }
    containedActors[actor->ID] = actor->ID;
    members_[actor->ID] = actor->handle();
    auto waiting = std::find_if(justRemoved.begin(), justRemoved.end(),
                                [actor](const rt::ObjectHandle& h) { return h.get() == actor; });
    if (waiting != justRemoved.end()) {
        // Left and came back before the listeners ran: neither is reported.
        justRemoved.erase(waiting);
    } else {
        justAdded.push_back(actor->handle());
    }
}

// Looks for this region among the fixtures of the actor's region contacts. The region may be on
// either side of a contact, so both fixtures are tested, and the comparison is made on rt::Object
// pointers because that is the type setRegionSize stores as user data.
bool Region::stillTouches(const Actor& actor) const
{
    for (const auto& [key, contact] : actor.regionContacts) {
        if (!contact) {
            continue;
        }
        for (physics::RbFixture* fixture : {contact->getFixtureA(), contact->getFixtureB()}) {
            if (fixture && static_cast<rt::Object*>(fixture->getUserData()) == static_cast<const rt::Object*>(this)) {
                return true;
            }
        }
    }
    return false;
}

void Region::removeActor(Actor* actor)
{
    if (!actor || actor->ID == -1 || waitsToLeave(actor) || !containedActors.count(actor->ID)) {
        return;
    }
    // A region of several pieces: leaving one piece for another is no exit.
    if (body && !actor->recycled && stillTouches(*actor)) {
        return;
    }
    containedActors.erase(actor->ID);
    members_.erase(actor->ID);
    // An entry still waiting in justAdded is left there on purpose: an actor that enters and
    // leaves within one step is reported as both, in that order.
    justRemoved.push_back(actor->handle());
}

void Region::actorLeavesPlay(Actor* actor)
{
    if (!actor || !containedActors.count(actor->ID)) {
        return;
    }
    // Membership ends before any listener runs, so containsActor already answers false inside both
    // callbacks.
    containedActors.erase(actor->ID);
    members_.erase(actor->ID);
    // An entry not reported yet is reported first, as for an actor that enters and leaves within one step.
    auto pending = std::find_if(justAdded.begin(), justAdded.end(),
                                [actor](const rt::ObjectHandle& h) { return h.get() == actor; });
    if (pending != justAdded.end()) {
        justAdded.erase(pending);
        // A local queue of one actor is used so that the other actors waiting in justAdded and
        // justRemoved keep their turn in innerUpdate.
        std::vector<rt::ObjectHandle> entering{actor->handle()};
        dispatch(entering, whenActorEntersListeners);
    }
    std::vector<rt::ObjectHandle> leaving{actor->handle()};
    dispatch(leaving, whenActorExitsListeners);
}

bool Region::containsActor(const Actor* actor) const
{
    return actor && containedActors.count(actor->ID) > 0;
}

void Region::setLocation(double x, double y)
{
    // With a body the setters take the centre, so half the size is added: a region 64 wide placed
    // at x 100 is given 132.
    if (body) {
        setX(x + regionWidth / 2);
        setY(y + regionHeight / 2);
        return;
    }
    // Without the world the region's offset already puts its corner at the position the setters are given.
    setX(x);
    setY(y);
}

void Region::follow(Actor* actor)
{
    if (!actor) {
        return;
    }
    setX(actor->realX + actor->cacheWidth / 2);
    setY(actor->realY + actor->cacheHeight / 2);
}

bool Region::isMouseOver()
{
    // The camera offset and the mouse are both in scaled pixels, so their sum is divided by the
    // scale: camera 100 and mouse 60 at scale 2 give 80. The right and bottom edges are outside,
    // so of two regions side by side only one contains a point on their common border.
    const double mx = (Engine::cameraX + Input::mouseX) / Engine::SCALE;
    const double my = (Engine::cameraY + Input::mouseY) / Engine::SCALE;
    const double left = getX();
    const double top = getY();
    return mx >= left && my >= top && mx < left + regionWidth && my < top + regionHeight;
}

void Region::setRegionSize(double width, double height)
{
    // The old size has to be read before the reshaping overwrites it, since the move at the end
    // depends on the difference.
    const double oldWidth = regionWidth;
    const double oldHeight = regionHeight;
    const double w = Engine::toPhysicalUnits(width);
    const double h = Engine::toPhysicalUnits(height);
    if (body && body->getFixtureList()) {
        physics::RbFixtureDef sensor;
        sensor.isSensor = true;
        sensor.userData = static_cast<rt::Object*>(this);
        sensor.groupID = GameModel::INHERIT_ID;
        reshapeRegionBody(*body, isCircle, w, h, sensor);
        regionWidth = cacheWidth = Engine::toPixelUnits(w);
        regionHeight = cacheHeight = Engine::toPixelUnits(h);
    }
    // Half of the growth is added to the position read after the resize: going from 40 to 60 wide
    // adds 10. Without a body both differences are 0.
    setLocation(getX() + (regionWidth - oldWidth) / 2, getY() + (regionHeight - oldHeight) / 2);
}

void Region::findLeavers()
{
    if (!HITBOX || !engine) {
        return;
    }
    // The identifiers are copied first because the loop below erases from containedActors, which
    // would invalidate an iterator standing on the erased entry.
    std::vector<int32_t> ids;
    ids.reserve(containedActors.size());
    for (const auto& [id, same] : containedActors) {
        ids.push_back(id);
    }
    for (int32_t id : ids) {
        Actor* actor = engine->getActor(id);
        if (actor && !actor->dying && !actor->dead && actor->HITBOX && HITBOX->collide(*actor->HITBOX)) {
            continue;
        }
        // An actor that left play (killed, recycled, removed) has left the region too.
        rt::ObjectHandle member = members_.count(id) ? members_[id] : rt::ObjectHandle();
        // The engine may no longer find an actor that was removed, so the stored handle serves as
        // a second way to reach it for its exit.
        Actor* leaver = actor ? actor : member.as<Actor>();
        if (leaver && waitsToLeave(leaver)) {
            continue;
        }
        // The entry goes even when the actor itself is gone, so a stale identifier cannot stay in
        // the region; in that case there is nobody to report.
        containedActors.erase(id);
        members_.erase(id);
        if (leaver) {
            justRemoved.push_back(leaver->handle());
        }
    }
}

void Region::dispatch(std::vector<rt::ObjectHandle>& queue, const ActorListenerList& listeners)
{
    // Held for the walk: a listener may replace the region's list or end the region.
    const ActorListenerList held = listeners;
    while (!queue.empty()) {
        // A listener that ended the region leaves it nothing more to report.
        if (destroyed) {
            queue.clear();
            return;
        }
        // The handle is taken out before the listeners are called, so a listener that changes the
        // queue cannot disturb the entry in hand, and anything it adds is handled by this same
        // loop. Entries are used up even when there is no listener list.
        rt::ObjectHandle next = queue.back();
        queue.pop_back();
        // An actor freed since it was queued has no one to report.
        if (auto* actor = next.as<Actor>(); actor && held) {
            Engine::invokeListeners2(held, rt::Dynamic(static_cast<rt::Object*>(actor)));
        }
    }
}

void Region::innerUpdate(double /*elapsed*/, bool /*hudCheck*/)
{
    clearCollisionInfoList();
    if (Engine::NO_PHYSICS) {
        // Leavers have to be found before the queues are emptied, or their exits would be reported
        // a step late.
        findLeavers();
    }
    dispatch(justAdded, whenActorEntersListeners);
    dispatch(justRemoved, whenActorExitsListeners);
    if (mouseOverListeners && !mouseOverListeners->empty()) {
        updateMouseState();
    }
}

} // namespace kestrum

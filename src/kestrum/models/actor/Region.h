// An invisible actor that marks an area of the scene and keeps the actors inside it (com.kestrum.models.Region).
// With the rigid-body world it is a sleeping sensor body whose contacts report entering and leaving; without it,
// a hitbox that actors' mask tests enter and that finds by itself who has left. Enter and exit listeners run in
// the region's own step, never inside a move or the physics step.
// Lifetime: owned by the engine (its region table) until removed or the scene ends; holds the actors inside
// only by identifier and handle.
#pragma once

#include "kestrum/models/actor/Actor.h"
#include "platform/display/Rectangle.h"

#include <map>
#include <optional>

namespace kestrum {

using ShapeList = std::vector<std::shared_ptr<physics::RbShape>>;

class Region : public Actor {
public:
    /// The identifier of a region the engine has not numbered yet.
    static constexpr int32_t UNSET_ID = -1;

    /// The empty region of reflective creation: every reference null, every number 0, every flag false.
    Region();
    /// A region at (x, y): with the world, a sensor body of `shapes` (physics units, relative to (x, y));
    /// without it, a box of `simpleBounds`' size in pixels.
    Region(Engine* engine, double x, double y, const ShapeList& shapes,
           const std::optional<display::Rectangle>& simpleBounds = std::nullopt);
    ~Region() override;

    /// Notes that `actor` entered (once; actors not yet numbered are never tracked).
    void addActor(Actor* actor);
    /// Notes that `actor` left. With the world, an actor that still touches another piece of the region (a
    /// region contact of the actor that joins it to this region) stays inside, unless it is recycled.
    void removeActor(Actor* actor);
    /// `actor` leaves play for good (the engine removes it): it leaves the region and the exit listeners run
    /// at once, while the actor still exists.
    void actorLeavesPlay(Actor* actor);
    /// Whether `actor` is inside.
    bool containsActor(const Actor* actor) const;
    /// The identifiers of the actors inside, each mapped to itself.
    const std::map<int32_t, int32_t>& getContainedActors() const { return containedActors; }

    double getWidth() override { return regionWidth; }
    double getHeight() override { return regionHeight; }
    /// Places the region's top-left corner at (x, y).
    void setLocation(double x, double y) override;
    /// Centres the region on `actor`'s box (nothing for null).
    void follow(Actor* actor) override;
    /// The mouse (in game pixels) over the region's box, closed on the left and top.
    bool isMouseOver() override;
    /// Resizes the region (pixels); without the world the size does not change and the location is applied
    /// again.
    void setRegionSize(double width, double height);
    void setRegionDiameter(double diameter) { setRegionSize(diameter, diameter); }
    void resetSize() { setRegionSize(originalWidth, originalHeight); }

    /// The step: the last step's records dropped, leavers found (without the world), then the enter, exit and
    /// mouse-over listeners.
    void innerUpdate(double elapsed, bool hudCheck) override;

    std::string toString() const override { return Actor::toString(); }

    bool isCircle = false;
    std::map<int32_t, int32_t> containedActors;
    std::shared_ptr<physics::RbShape> copy;
    display::Rectangle simpleBounds;
    double regionWidth = 0;
    double regionHeight = 0;
    double originalWidth = 0;
    double originalHeight = 0;
    ActorListenerList whenActorEntersListeners;
    ActorListenerList whenActorExitsListeners;
    std::vector<rt::ObjectHandle> justAdded;
    std::vector<rt::ObjectHandle> justRemoved;

private:
    bool waitsToLeave(const Actor* actor) const;
    /// With the world: whether the actor still has a region contact with a fixture of this region.
    bool stillTouches(const Actor& actor) const;
    /// Finds, without the world, the actors that left or are no longer in play.
    void findLeavers();
    /// Calls `listeners` with each actor of `queue`, the most recent first, until the queue is empty.
    void dispatch(std::vector<rt::ObjectHandle>& queue, const ActorListenerList& listeners);

    /// The actors inside by identifier, for the exit of one that is no longer in play.
    std::map<int32_t, rt::ObjectHandle> members_;
};

} // namespace kestrum

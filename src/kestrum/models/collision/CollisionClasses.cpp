/*
 * Makes the collision model reachable by name: each builder chain ties a name to a C++ type and
 * lists how to construct it and reach its members. A call arrives as a list of untyped arguments;
 * a lambda unpacks them by position, calls the typed method and wraps the result in an
 * rt::Dynamic, left empty when there is nothing to return. Results made with Dynamic::owned share
 * ownership of their object, while those made from a plain pointer do not keep it alive. The maps
 * and lists built here are fresh copies, so changing one leaves the C++ object as it was.
 */
#include "kestrum/models/collision/CollisionClasses.h"

#include "kestrum/behavior/ByNameArgs.h"
#include "kestrum/engine/Engine.h"
#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/actor/Region.h"
#include "kestrum/models/actor/Terrain.h"
#include "kestrum/models/collision/Collision.h"
#include "kestrum/models/collision/CollisionInfo.h"
#include "kestrum/models/collision/Grid.h"
#include "kestrum/models/collision/Hitbox.h"
#include "kestrum/models/collision/Masklist.h"
#include "kestrum/models/collision/Pixelmask.h"
#include "platform/display/BitmapData.h"
#include "platform/runtime/ClassRegistry.h"

namespace kestrum {

namespace {

// Registers the masks from the base down: Mask, then Hitbox, then the three classes that extend
// Hitbox. Those three list just what they add and get the rest through extends, so a new mask
// class belongs below the one it extends. CollisionInfo stands apart, with no base named.
void registerMasks()
{
    // Members without arguments, such as update, are bound directly. Those with arguments need a
    // lambda, because the registry hands over an untyped list and the typed methods expect
    // references, pointers or numbers.
    rt::ClassBuilder<Mask>("com.kestrum.models.collision.Mask")
        .defaultFactory()
        .field("parent", &Mask::parent)
        .field("groupID", &Mask::groupID)
        .field("lastCheckedMask", &Mask::lastCheckedMask)
        .field("lastColID", &Mask::lastColID)
        .field("solid", &Mask::solid)
        .property("_class", [](Mask& m) { return std::string(m.className()); })
        .method("collide",
                [](Mask& m, rt::Args a) {
                    // The pointer is null when the argument holds no mask, and the && then answers
                    // false before the null is dereferenced. The other collide methods of this
                    // chain and collideHitbox do the same, so an unusable argument reads as no
                    // collision rather than as an error.
                    Mask* other = byname::arg(a, 0).as<Mask>();
                    return rt::Dynamic(other && m.collide(*other));
                })
        .method("collideMask",
                [](Mask& m, rt::Args a) {
                    Mask* other = byname::arg(a, 0).as<Mask>();
                    return rt::Dynamic(other && m.collideMask(*other));
                })
        .method("collideMasklist",
                [](Mask& m, rt::Args a) {
                    Mask* other = byname::arg(a, 0).as<Mask>();
                    return rt::Dynamic(other && m.collideMasklist(*other));
                })
        .method("assignTo",
                [](Mask& m, rt::Args a) {
                    // Unlike in the collision tests, the pointer is not checked here: when the
                    // argument holds no actor, assignTo itself receives the null.
                    m.assignTo(byname::arg(a, 0).as<Actor>());
                    return rt::Dynamic();
                })
        .method("update", &Mask::update);
    // The names with an underscore reach the stored members, while width, height, x and y go
    // through the getters, so the two spellings need not agree. The result of clone is wrapped as
    // owned, since nothing else holds the new copy.
    rt::ClassBuilder<Hitbox>("com.kestrum.models.collision.Hitbox")
        .extends<Mask>()
        .factory([](rt::Args a) {
            // Without arguments the constructor receives 1, 1, 0, 0, true, 0. The flag is tested
            // for null before toBool, because a missing flag has to mean true; a caller who wants
            // false must pass it.
            return std::make_unique<Hitbox>(
                byname::integer(a, 0, 1), byname::integer(a, 1, 1), byname::integer(a, 2, 0), byname::integer(a, 3, 0),
                byname::arg(a, 4).isNull() ? true : byname::arg(a, 4).toBool(), byname::integer(a, 5, 0));
        })
        .field("_width", &Hitbox::_width)
        .field("_height", &Hitbox::_height)
        .field("_x", &Hitbox::_x)
        .field("_y", &Hitbox::_y)
        .property("width", &Hitbox::get_width)
        .property("height", &Hitbox::get_height)
        .property("x", &Hitbox::get_x)
        .property("y", &Hitbox::get_y)
        .method("collideHitbox",
                [](Hitbox& h, rt::Args a) {
                    Hitbox* other = byname::arg(a, 0).as<Hitbox>();
                    return rt::Dynamic(other && h.collideHitbox(*other));
                })
        .method("clone", [](Hitbox& h, rt::Args) { return rt::Dynamic::owned(h.clone()); });
    rt::ClassBuilder<Grid>("com.kestrum.models.collision.Grid")
        .extends<Hitbox>()
        .factory([](rt::Args a) {
            // The fallback sizes of 0 are refused by the Grid constructor with a TextError, as are
            // negative ones, so a caller has to give the first four arguments. Tile counts are
            // rounded down: 320 by 240 with tiles of 32 by 32 gives 10 columns and 7 rows, and the
            // last 16 pixels of the height belong to no cell.
            return std::make_unique<Grid>(byname::integer(a, 0, 0), byname::integer(a, 1, 0), byname::integer(a, 2, 0),
                                          byname::integer(a, 3, 0), byname::integer(a, 4, 0), byname::integer(a, 5, 0));
        })
        .field("usePositions", &Grid::usePositions)
        .field("columns", &Grid::columns)
        .field("rows", &Grid::rows)
        .property("tileWidth", &Grid::get_tileWidth)
        .property("tileHeight", &Grid::get_tileHeight)
        .method("setTile",
                [](Grid& g, rt::Args a) {
                    // Two arguments are enough, as a null third one means solid. With usePositions
                    // on, the coordinates are pixels: on tiles 32 wide, 70 becomes floor(70 / 32)
                    // = column 2. A cell outside the grid is ignored without an error.
                    g.setTile(byname::integer(a, 0, 0), byname::integer(a, 1, 0),
                              byname::arg(a, 2).isNull() ? true : byname::arg(a, 2).toBool());
                    return rt::Dynamic();
                })
        .method("clearTile",
                [](Grid& g, rt::Args a) {
                    g.clearTile(byname::integer(a, 0, 0), byname::integer(a, 1, 0));
                    return rt::Dynamic();
                })
        .method("getTile",
                [](Grid& g, rt::Args a) {
                    // A position outside the grid gives false, the same answer as an empty cell;
                    // checkTile tells the two apart.
                    return rt::Dynamic(g.getTile(byname::integer(a, 0, 0), byname::integer(a, 1, 0)));
                })
        .method("checkTile",
                [](Grid& g, rt::Args a) {
                    // Answers whether the position lies in the grid, not whether its cell is
                    // solid. With usePositions off and 10 columns by 7 rows, (9, 6) gives true and
                    // (10, 6) gives false.
                    return rt::Dynamic(g.checkTile(byname::integer(a, 0, 0), byname::integer(a, 1, 0)));
                })
        .method("setRect",
                [](Grid& g, rt::Args a) {
                    // A missing width or height counts as 1, which is one cell while usePositions
                    // is off. With it on, both are pixels and are cut to whole tiles: on 32-pixel
                    // tiles a width of 70 covers 2 columns and a width of 31 covers none. Parts of
                    // the rectangle beyond the grid are skipped.
                    g.setRect(byname::integer(a, 0, 0), byname::integer(a, 1, 0), byname::integer(a, 2, 1),
                              byname::integer(a, 3, 1), byname::arg(a, 4).isNull() ? true : byname::arg(a, 4).toBool());
                    return rt::Dynamic();
                })
        .method("clearRect", [](Grid& g, rt::Args a) {
            g.clearRect(byname::integer(a, 0, 0), byname::integer(a, 1, 0), byname::integer(a, 2, 1),
                        byname::integer(a, 3, 1));
            return rt::Dynamic();
        });
    rt::ClassBuilder<Pixelmask>("com.kestrum.models.collision.Pixelmask")
        .extends<Hitbox>()
        // A mask without its image is refused by the constructor.
        .factory([](rt::Args a) {
            // The image is taken out of the argument as a shared pointer, so the constructor
            // receives shared ownership and does not depend on the value that carried it.
            return std::make_unique<Pixelmask>(rt::fromDynamic<std::shared_ptr<display::BitmapData>>(byname::arg(a, 0)),
                                               byname::integer(a, 1), byname::integer(a, 2));
        })
        .field("threshold", &Pixelmask::threshold);
    rt::ClassBuilder<Masklist>("com.kestrum.models.collision.Masklist")
        .extends<Hitbox>()
        .factory([](rt::Args a) {
            // The list starts with no masks: argument 0 is not read, and the actor in argument 1
            // is what reaches the constructor.
            std::vector<MaskPtr> masks;
            return std::make_unique<Masklist>(std::move(masks), byname::arg(a, 1).as<Actor>());
        })
        .property("count", &Masklist::get_count)
        .method("getMask",
                [](Masklist& l, rt::Args a) {
                    // The cast to the common base wraps the mask as a plain object reference, so
                    // the returned value does not own it. A call without an index asks for mask 0.
                    return rt::Dynamic(static_cast<rt::Object*>(l.getMask(byname::integer(a, 0, 0))));
                })
        .method("removeAt",
                [](Masklist& l, rt::Args a) {
                    l.removeAt(byname::integer(a, 0, 0));
                    return rt::Dynamic();
                })
        .method("removeAll", &Masklist::removeAll);
    // Only the fields are registered. The pool functions and reset are not, so a record made by
    // name is a new one and does not come from the spare records.
    rt::ClassBuilder<CollisionInfo>("com.kestrum.models.collision.CollisionInfo")
        .defaultFactory()
        .field("max", &CollisionInfo::max)
        .field("min", &CollisionInfo::min)
        .field("maskA", &CollisionInfo::maskA)
        .field("maskB", &CollisionInfo::maskB)
        .field("solidCollision", &CollisionInfo::solidCollision);
}

// Both names here use the actor package, although the types sit with the collision code. Lookups
// go by this text, so moving or renaming the C++ types must leave the strings alone.
void registerRecords()
{
    rt::ClassBuilder<CollisionPoint>("com.kestrum.models.actor.CollisionPoint")
        .factory([](rt::Args a) {
            return std::make_unique<CollisionPoint>(byname::arg(a, 0).toFloat(), byname::arg(a, 1).toFloat(),
                                                    byname::arg(a, 2).toFloat(), byname::arg(a, 3).toFloat());
        })
        .field("x", &CollisionPoint::x)
        .field("y", &CollisionPoint::y)
        .field("normalX", &CollisionPoint::normalX)
        .field("normalY", &CollisionPoint::normalY);
    // The two fixtures and the bounds rectangle have no entry, since neither kind is a value of
    // the runtime. A script can tell from useBounds that a hit recorded its bounds, but cannot
    // read them here.
    rt::ClassBuilder<Collision>("com.kestrum.models.actor.Collision")
        .defaultFactory()
        .field("thisFromTop", &Collision::thisFromTop)
        .field("thisFromLeft", &Collision::thisFromLeft)
        .field("thisFromBottom", &Collision::thisFromBottom)
        .field("thisFromRight", &Collision::thisFromRight)
        .field("thisCollidedWithActor", &Collision::thisCollidedWithActor)
        .field("thisCollidedWithTile", &Collision::thisCollidedWithTile)
        .field("thisCollidedWithSensor", &Collision::thisCollidedWithSensor)
        .field("thisCollidedWithTerrain", &Collision::thisCollidedWithTerrain)
        .field("otherFromTop", &Collision::otherFromTop)
        .field("otherFromLeft", &Collision::otherFromLeft)
        .field("otherFromBottom", &Collision::otherFromBottom)
        .field("otherFromRight", &Collision::otherFromRight)
        .field("otherCollidedWithActor", &Collision::otherCollidedWithActor)
        .field("otherCollidedWithTile", &Collision::otherCollidedWithTile)
        .field("otherCollidedWithSensor", &Collision::otherCollidedWithSensor)
        .field("otherCollidedWithTerrain", &Collision::otherCollidedWithTerrain)
        .property("points",
                  [](Collision& c) {
                      // The point list may be shared with the mirror record, so handing it out
                      // directly would let a change show up in both. Each read copies every point
                      // into a new list instead; writing to a copy changes neither record. The
                      // list pointer must not be null, while an empty list simply gives an empty
                      // result.
                      auto list = std::make_shared<rt::DynamicList>();
                      for (const CollisionPoint& p : *c.points) {
                          list->push_back(rt::Dynamic::owned(std::make_shared<CollisionPoint>(p)));
                      }
                      return list;
                  })
        .field("thisActor", &Collision::thisActor)
        .field("otherActor", &Collision::otherActor)
        .field("actorA", &Collision::actorA)
        .field("actorB", &Collision::actorB)
        .field("maskA", &Collision::maskA)
        .field("maskB", &Collision::maskB)
        .field("groupA", &Collision::groupA)
        .field("groupB", &Collision::groupB)
        .field("useBounds", &Collision::useBounds)
        .field("remove", &Collision::remove)
        .field("solidCollision", &Collision::solidCollision)
        .property("linkedCollision", [](Collision& c) {
            // The link is weak because two records owning each other would never be freed. Locking
            // it gives null once the mirror is gone; otherwise the returned value shares ownership
            // and keeps the mirror alive while the script holds it.
            CollisionPtr linked = c.linked();
            return linked ? rt::Dynamic::owned(linked) : rt::Dynamic();
        });
}

/// A method of a region or terrain that takes an actor and gives nothing.
template <class T> std::function<rt::Dynamic(T&, rt::Args)> withActor(void (T::*fn)(Actor*))
{
    // Captures the member pointer by value, so the returned function stays valid after this call
    // ends. The actor is passed on unchecked: a null reaches the region or terrain method itself.
    return [fn](T& self, rt::Args a) {
        (self.*fn)(byname::arg(a, 0).as<Actor>());
        return rt::Dynamic();
    };
}

/// A map from Int to Int as a string-keyed map value (the runtime's maps are keyed by text).
rt::MapPtr idMap(const std::map<int32_t, int32_t>& ids)
{
    // Builds a new map on each call, for both the containedActors property and getContainedActors.
    // An entry 7 to 7 becomes the text key "7" with the integer 7, so a script has to look up by
    // text. Editing the result does not move an actor in or out of the region.
    auto map = std::make_shared<rt::DynamicStringMap>();
    for (const auto& [id, same] : ids) {
        map->set(std::to_string(id), rt::Dynamic(same));
    }
    return map;
}

} // namespace

void registerCollisionClasses()
{
    registerMasks();
    registerRecords();
}

namespace {

// Wraps an engine object without owning it, so a script that keeps the value does not prolong the
// object's life. Null is passed on and reads as null.
rt::Dynamic ref(rt::Object* object)
{
    return rt::Dynamic(object);
}

/// A table by ID as a string-keyed map of (weak) references.
template <class T> rt::MapPtr refMap(const std::map<int32_t, T*>& table)
{
    // Copies the table as it stands at the call: region 3 appears under the key "3", and regions
    // created later are missing until the next call. Removing a key here does not remove the
    // region from the engine.
    auto map = std::make_shared<rt::DynamicStringMap>();
    for (const auto& [id, entry] : table) {
        map->set(std::to_string(id), ref(entry));
    }
    return map;
}

/// The engine's region, terrain and collision operations, reachable by name.
void registerEngineRegionMethods()
{
    // Names no base and no factory, just methods, each of which runs on the engine instance it is
    // called on.
    rt::ClassBuilder<Engine>("com.kestrum.Engine")
        .method("createBoxRegion",
                [](Engine& e, rt::Args a) {
                    return ref(e.createBoxRegion(byname::arg(a, 0).toFloat(), byname::arg(a, 1).toFloat(),
                                                 byname::arg(a, 2).toFloat(), byname::arg(a, 3).toFloat()));
                })
        .method("createCircularRegion",
                [](Engine& e, rt::Args a) {
                    return ref(e.createCircularRegion(byname::arg(a, 0).toFloat(), byname::arg(a, 1).toFloat(),
                                                      byname::arg(a, 2).toFloat()));
                })
        .method("removeRegion",
                [](Engine& e, rt::Args a) {
                    e.removeRegion(byname::arg(a, 0).toInt());
                    return rt::Dynamic();
                })
        .method("getRegion", [](Engine& e, rt::Args a) { return ref(e.getRegion(byname::arg(a, 0).toInt())); })
        .method("getRegions", [](Engine& e, rt::Args) { return rt::Dynamic(refMap(e.getRegions())); })
        .method("isInRegion",
                [](Engine& e, rt::Args a) {
                    // The actor comes first and the region second. Both pointers go to the engine
                    // unchecked, so either may be null there.
                    return rt::Dynamic(e.isInRegion(byname::arg(a, 0).as<Actor>(), byname::arg(a, 1).as<Region>()));
                })
        .method("nextRegionID", [](Engine& e, rt::Args) { return rt::Dynamic(e.nextRegionID()); })
        .method("createBoxTerrainRegion",
                [](Engine& e, rt::Args a) {
                    // The fifth argument is optional and becomes 1 when left out; the four numbers
                    // before it have no such fallback.
                    return ref(e.createBoxTerrainRegion(byname::arg(a, 0).toFloat(), byname::arg(a, 1).toFloat(),
                                                        byname::arg(a, 2).toFloat(), byname::arg(a, 3).toFloat(),
                                                        byname::integer(a, 4, 1)));
                })
        .method("createCircularTerrainRegion",
                [](Engine& e, rt::Args a) {
                    // A circle takes three numbers where the box takes four, so the optional
                    // integer moves up to argument 3.
                    return ref(e.createCircularTerrainRegion(byname::arg(a, 0).toFloat(), byname::arg(a, 1).toFloat(),
                                                             byname::arg(a, 2).toFloat(), byname::integer(a, 3, 1)));
                })
        .method("removeTerrainRegion",
                [](Engine& e, rt::Args a) {
                    e.removeTerrainRegion(byname::arg(a, 0).toInt());
                    return rt::Dynamic();
                })
        .method("getTerrainRegion",
                [](Engine& e, rt::Args a) { return ref(e.getTerrainRegion(byname::arg(a, 0).toInt())); })
        .method("getTerrainRegions", [](Engine& e, rt::Args) { return rt::Dynamic(refMap(e.getTerrainRegions())); })
        .method("nextTerrainRegionID", [](Engine& e, rt::Args) { return rt::Dynamic(e.nextTerrainRegionID()); })
        .method("getPhysicalWidth", [](Engine& e, rt::Args) { return rt::Dynamic(e.getPhysicalWidth()); })
        .method("getPhysicalHeight", [](Engine& e, rt::Args) { return rt::Dynamic(e.getPhysicalHeight()); })
        .method("handleCollision", [](Engine& e, rt::Args a) {
            // Only a shared record can be handed on (listeners may keep it).
            auto* record = byname::arg(a, 1).as<Collision>();
            // Uses weak_from_this because shared_from_this would throw for a record that no shared
            // pointer owns. Such a record, like a null or an argument of another type, is dropped
            // without a call, and the caller gets the same empty result either way.
            if (CollisionPtr shared = record ? record->weak_from_this().lock() : nullptr) {
                e.handleCollision(byname::arg(a, 0).as<Actor>(), shared);
            }
            return rt::Dynamic();
        });
}

} // namespace

namespace {

// Actors held by handle, as a list; one that is gone reads as null.
rt::Dynamic handles(const std::vector<rt::ObjectHandle>& actors)
{
    // A handle whose actor is gone still adds an entry, so the list keeps the length and order of
    // the source and a script must expect nulls in it.
    rt::DynamicList out;
    for (const rt::ObjectHandle& actor : actors) {
        out.emplace_back(actor.get());
    }
    return rt::Dynamic::list(std::move(out));
}

} // namespace

// Also registers the engine operations that create, find and remove regions and terrain, so that a
// script gets the two classes together with the means to obtain them.
void registerRegionClasses()
{
    registerEngineRegionMethods();
    rt::ClassBuilder<Region>("com.kestrum.models.Region")
        .extends<Actor>()
        .factory([](rt::Args a) -> std::unique_ptr<Region> {
            // The form is chosen by the argument count alone: a single argument already selects
            // the constructor with engine and position.
            if (a.empty()) {
                return std::make_unique<Region>();
            }
            // Physics shapes and rectangles are no values of the runtime: a region made by name has neither.
            return std::make_unique<Region>(byname::arg(a, 0).as<Engine>(), byname::arg(a, 1).toFloat(),
                                            byname::arg(a, 2).toFloat(), ShapeList{}, display::Rectangle());
        })
        .field("isCircle", &Region::isCircle)
        .property("containedActors", [](Region& r) { return idMap(r.containedActors); })
        .field("regionWidth", &Region::regionWidth)
        .field("regionHeight", &Region::regionHeight)
        .field("originalWidth", &Region::originalWidth)
        .field("originalHeight", &Region::originalHeight)
        .field("whenActorEntersListeners", &Region::whenActorEntersListeners)
        .field("whenActorExitsListeners", &Region::whenActorExitsListeners)
        // The actors that came and went since the last update, gathered by the region itself.
        .property("justAdded", [](Region& r) { return handles(r.justAdded); })
        .property("justRemoved", [](Region& r) { return handles(r.justRemoved); })
        .method("containsActor",
                [](Region& r, rt::Args a) { return rt::Dynamic(r.containsActor(byname::arg(a, 0).as<Actor>())); })
        .method("getContainedActors", [](Region& r, rt::Args) { return rt::Dynamic(idMap(r.containedActors)); })
        .method("addActor", withActor(&Region::addActor))
        .method("removeActor", withActor(&Region::removeActor))
        .method("follow", withActor<Region>(&Region::follow))
        .method("resetSize", &Region::resetSize)
        .method("setRegionDiameter",
                [](Region& r, rt::Args a) {
                    r.setRegionDiameter(byname::arg(a, 0).toFloat());
                    return rt::Dynamic();
                })
        .method("setRegionSize",
                [](Region& r, rt::Args a) {
                    r.setRegionSize(byname::arg(a, 0).toFloat(), byname::arg(a, 1).toFloat());
                    return rt::Dynamic();
                })
        .method("setLocation",
                [](Region& r, rt::Args a) {
                    r.setLocation(byname::arg(a, 0).toFloat(), byname::arg(a, 1).toFloat());
                    return rt::Dynamic();
                })
        .method("getWidth", [](Region& r, rt::Args) { return rt::Dynamic(r.getWidth()); })
        .method("getHeight", [](Region& r, rt::Args) { return rt::Dynamic(r.getHeight()); })
        .method("isMouseOver", [](Region& r, rt::Args) { return rt::Dynamic(r.isMouseOver()); })
        .method("innerUpdate", [](Region& r, rt::Args a) {
            // Neither argument has a fallback here: a missing flag is read by toBool, unlike the
            // optional flags of the masks, which turn null into true.
            r.innerUpdate(byname::arg(a, 0).toFloat(), byname::arg(a, 1).toBool());
            return rt::Dynamic();
        });
    // Construction by name takes no position or size; a script sets these afterwards with
    // setLocation and with setRegionSize or setRegionDiameter.
    rt::ClassBuilder<Terrain>("com.kestrum.models.Terrain")
        .extends<Actor>()
        .defaultFactory()
        .field("isCircle", &Terrain::isCircle)
        .field("fillColor", &Terrain::fillColor)
        .field("originalWidth", &Terrain::originalWidth)
        .field("originalHeight", &Terrain::originalHeight)
        .field("regionWidth", &Terrain::regionWidth)
        .field("regionHeight", &Terrain::regionHeight)
        .method("follow", withActor<Terrain>(&Terrain::follow))
        .method("getFillColor", [](Terrain& t, rt::Args) { return rt::Dynamic(t.getFillColor()); })
        .method("getWidth", [](Terrain& t, rt::Args) { return rt::Dynamic(t.getWidth()); })
        .method("getHeight", [](Terrain& t, rt::Args) { return rt::Dynamic(t.getHeight()); })
        .method("setLocation",
                [](Terrain& t, rt::Args a) {
                    t.setLocation(byname::arg(a, 0).toFloat(), byname::arg(a, 1).toFloat());
                    return rt::Dynamic();
                })
        .method("setRegionSize",
                [](Terrain& t, rt::Args a) {
                    // Width comes first, then height, both converted to floating point; a round
                    // terrain can be sized with one number through setRegionDiameter.
                    t.setRegionSize(byname::arg(a, 0).toFloat(), byname::arg(a, 1).toFloat());
                    return rt::Dynamic();
                })
        .method("setRegionDiameter",
                [](Terrain& t, rt::Args a) {
                    t.setRegionDiameter(byname::arg(a, 0).toFloat());
                    return rt::Dynamic();
                })
        .method("resetSize", &Terrain::resetSize);
}

} // namespace kestrum

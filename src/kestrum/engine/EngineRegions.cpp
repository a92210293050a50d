// The engine's regions and terrain regions: making them, numbering them, their tables, their step and their
// share of scene loading.
#include "kestrum/engine/Engine.h"
#include "kestrum/models/GameModel.h"
#include "kestrum/models/actor/Group.h"
#include "kestrum/models/actor/Region.h"
#include "kestrum/models/actor/Terrain.h"
#include "kestrum/models/scene/RegionDef.h"
#include "kestrum/models/scene/Scene.h"
#include "kestrum/models/scene/TerrainDef.h"
#include "physics/shapes/RbCircleShape.h"
#include "physics/shapes/RbPolygonShape.h"
#include "platform/runtime/Trace.h"

namespace kestrum {

namespace {

// Gives one more than the highest ID among the non-null entries, so an empty table yields 0 and
// IDs 0 and 4 yield 5. Gaps are not refilled, but the number of a removed highest entry comes up
// again.
template <class Table> int32_t nextIDOf(const Table& table)
{
    int32_t highest = -1;
    for (const auto& [id, entry] : table) {
        if (entry) {
            highest = std::max(highest, entry->ID);
        }
    }
    return highest + 1;
}

std::shared_ptr<physics::RbShape> boxShape(double w, double h)
{
    auto box = std::make_shared<physics::RbPolygonShape>();
    // Sizes come in as pixels and go out as half extents in physics units: at a scale of 10, a box
    // 64 wide is passed on as 3.2.
    box->setAsBox(w / Engine::physicsScale / 2, h / Engine::physicsScale / 2);
    return box;
}

} // namespace

// --- Regions -------------------------------------------------------------------------------------------------

Region* Engine::createBoxRegion(double x, double y, double w, double h)
{
    if (NO_PHYSICS) {
        // Without physics the region has no shape, only a pixel rectangle, and x and y stay the
        // corner instead of being moved to the centre as createRegion does.
        return addRegion(display::makeOwned<Region>(this, x, y, ShapeList{}, display::Rectangle(0, 0, w, h)));
    }
    return createRegion(x, y, boxShape(w, h), true);
}

Region* Engine::createCircularRegion(double x, double y, double r)
{
    if (NO_PHYSICS) {
        // The circle is reduced to its bounding square here: a radius of 20 gives a 40 by 40
        // rectangle.
        return addRegion(display::makeOwned<Region>(this, x, y, ShapeList{}, display::Rectangle(0, 0, 2 * r, 2 * r)));
    }
    return createRegion(x, y, std::make_shared<physics::RbCircleShape>(r / physicsScale), true);
}

// The shape must already be in physics units, while x and y are pixels. With offset set, a region
// 64 wide created at x = 100 ends up at x = 132; without it, the point is used as given.
Region* Engine::createRegion(double x, double y, std::shared_ptr<physics::RbShape> shape, bool offset)
{
    auto region = display::makeOwned<Region>(this, x, y, ShapeList{std::move(shape)});
    if (offset) {
        // The point given is the top-left corner; a region's position is its centre.
        region->setXY(region->regionWidth * 0.5 + x, region->regionHeight * 0.5 + y);
    }
    return addRegion(std::move(region));
}

// Takes ownership and hands it on to adoptActor; the table and the returned pointer only refer to
// the region. A null argument gives null back.
Region* Engine::addRegion(display::Owned<Region> owned)
{
    if (!owned) {
        return nullptr;
    }
    // Read before the move into adoptActor, because the rest of the method still needs the region.
    Region* region = owned.get();
    if (region->ID == Region::UNSET_ID) {
        region->ID = nextRegionID();
    }
    if (Region* previous = getRegion(region->ID); previous && previous != region) {
        // A region given the ID of another one takes its place in the table; the other one is ended.
        removeRegion(previous->ID);
    }
    regions[region->ID] = region;
    adoptActor(std::move(owned));
    if (NO_PHYSICS) {
        if (Group* group = getGroup(GameModel::REGION_ID)) {
            group->addChild(region);
        }
    }
    return region;
}

// An unknown ID is ignored. The table entry goes before destroy() runs, so a lookup made during it
// no longer finds the region.
void Engine::removeRegion(int32_t id)
{
    Region* region = getRegion(id);
    if (!region) {
        return;
    }
    regions.erase(id);
    region->destroy();
    if (NO_PHYSICS) {
        if (Group* group = getGroup(GameModel::REGION_ID)) {
            group->removeChild(region);
        }
    }
    // Comes last: the pointer is still used above, and the object lives on in removedActors_ after
    // this call.
    retireActor(region);
}

Region* Engine::getRegion(int32_t id) const
{
    auto it = regions.find(id);
    return it == regions.end() ? nullptr : it->second;
}

bool Engine::isInRegion(Actor* actor, Region* region)
{
    // Comparing pointers, not just IDs, rejects a region whose place in the table was taken by
    // another with the same ID.
    if (region && getRegion(region->ID) == region) {
        return region->containsActor(actor);
    }
    rt::trace("Region does not exist.");
    return false;
}

int32_t Engine::nextRegionID() const
{
    return nextIDOf(regions);
}

void Engine::updateRegions(double elapsed)
{
    // Listeners may add or remove regions: each region of the step is looked up again before its update.
    std::vector<int32_t> ids;
    ids.reserve(regions.size());
    for (const auto& [id, region] : regions) {
        ids.push_back(id);
    }
    for (int32_t id : ids) {
        // An ID removed earlier in the step gives null and is skipped. A region added meanwhile
        // waits for the next step, unless it took over an ID already in the list.
        if (Region* region = getRegion(id)) {
            region->innerUpdate(elapsed, true);
        }
    }
}

// Tells the regions holding this actor that it leaves play. The IDs are gathered first, so a
// change to the table during actorLeavesPlay cannot break the iteration. Regions themselves are
// ignored.
void Engine::regionsForget(Actor* actor)
{
    if (!actor || actor->isRegion) {
        return;
    }
    std::vector<int32_t> ids;
    for (const auto& [id, region] : regions) {
        if (region->containsActor(actor)) {
            ids.push_back(id);
        }
    }
    for (int32_t id : ids) {
        if (Region* region = getRegion(id)) {
            region->actorLeavesPlay(actor);
        }
    }
}

// Relies on resetActorTables having run, as loadScene arranges, because without physics addRegion
// looks up the group made there.
void Engine::loadRegions()
{
    regions.clear();
    if (!scene || !scene->regions) {
        return;
    }
    for (const auto& [key, def] : *scene->regions) {
        if (!def) {
            continue;
        }
        auto region = display::makeOwned<Region>(this, def->x, def->y, def->shapes, def->simpleBounds);
        region->setName(def->name);
        if (!NO_PHYSICS) {
            region->setXY(def->x + region->regionWidth * 0.5, def->y + region->regionHeight * 0.5);
        }
        // Set before addRegion, which numbers only regions still at UNSET_ID. If two records share
        // an ID, the later one replaces the earlier.
        region->ID = def->ID;
        addRegion(std::move(region));
    }
}

// Drops only the pointers; the objects belong to the actor side, and cleanup() calls cleanupActors
// straight after this.
void Engine::cleanupRegions()
{
    regions.clear();
    terrainRegions.clear();
}

// Parks the actor instead of deleting it, so a region removed by a listener during its own update
// is still there when that call returns.
void Engine::retireActor(Actor* actor)
{
    if (display::Owned<Actor> owned = takeActor(actor)) {
        removedActors_.push_back(std::move(owned));
    }
}

// --- Terrain regions -------------------------------------------------------------------------------------------

Terrain* Engine::createTerrainRegion(double x, double y, std::shared_ptr<physics::RbShape> shape, bool offset,
                                     int32_t groupID)
{
    auto terrain = display::makeOwned<Terrain>(this, x, y, ShapeList{std::move(shape)}, groupID);
    if (offset) {
        terrain->setXY(terrain->regionWidth * 0.5 + x, terrain->regionHeight * 0.5 + y);
    }
    return addTerrainRegion(std::move(terrain));
}

Terrain* Engine::createBoxTerrainRegion(double x, double y, double w, double h, int32_t groupID)
{
    return createTerrainRegion(x, y, boxShape(w, h), true, groupID);
}

Terrain* Engine::createCircularTerrainRegion(double x, double y, double r, int32_t groupID)
{
    return createTerrainRegion(x, y, std::make_shared<physics::RbCircleShape>(r / physicsScale), true, groupID);
}

// Works like addRegion but with a table and numbering of its own, so a terrain region and a region
// may share an ID. No group is involved.
Terrain* Engine::addTerrainRegion(display::Owned<Terrain> owned)
{
    if (!owned) {
        return nullptr;
    }
    Terrain* terrain = owned.get();
    if (terrain->ID == Terrain::UNSET_ID) {
        terrain->ID = nextTerrainRegionID();
    }
    if (Terrain* previous = getTerrainRegion(terrain->ID); previous && previous != terrain) {
        removeTerrainRegion(previous->ID);
    }
    terrainRegions[terrain->ID] = terrain;
    adoptActor(std::move(owned));
    return terrain;
}

void Engine::removeTerrainRegion(int32_t id)
{
    Terrain* terrain = getTerrainRegion(id);
    if (!terrain) {
        return;
    }
    terrainRegions.erase(id);
    terrain->destroy();
    retireActor(terrain);
}

Terrain* Engine::getTerrainRegion(int32_t id) const
{
    auto it = terrainRegions.find(id);
    return it == terrainRegions.end() ? nullptr : it->second;
}

int32_t Engine::nextTerrainRegionID() const
{
    return nextIDOf(terrainRegions);
}

void Engine::loadTerrainRegions()
{
    terrainRegions.clear();
    // Checked after the clear, so without physics the table is left empty.
    if (NO_PHYSICS || !scene || !scene->terrainRegions) {
        return;
    }
    for (const auto& [key, def] : *scene->terrainRegions) {
        if (!def) {
            continue;
        }
        auto terrain = display::makeOwned<Terrain>(this, def->x, def->y, def->shapes, def->groupID, def->fillColor);
        terrain->setName(def->name);
        // The record keeps its corner in physics units; the terrain's position is its centre in pixels.
        terrain->setX(terrain->regionWidth * 0.5 + def->x * physicsScale);
        // For a record with y = 12, a scale of 10 and a height of 32 pixels, the centre lies at 16
        // + 120 = 136.
        terrain->setY(terrain->regionHeight * 0.5 + def->y * physicsScale);
        terrain->ID = def->ID;
        addTerrainRegion(std::move(terrain));
    }
}

double Engine::getPhysicalWidth() const
{
    // The scale is a double, so the fraction is kept: 645 pixels at a scale of 10 give 64.5.
    return sceneWidth / physicsScale;
}

double Engine::getPhysicalHeight() const
{
    return sceneHeight / physicsScale;
}

} // namespace kestrum

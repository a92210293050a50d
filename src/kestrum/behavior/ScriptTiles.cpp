// The script interface's tiles: the cells of the scene's actor layers, read and changed while the game runs,
// with the collision of placed tiles. With the rigid-body world a placed colliding tile gets an invisible static
// terrain actor kept under the cell's key; without it the tile layer's collision grid marks the cell solid.
// Whatever collision a cell had goes before a new tile is placed there, so no body or solid cell outlives the
// tile that made it.
#include "kestrum/behavior/ByNameArgs.h"
#include "kestrum/behavior/Script.h"

#include "kestrum/engine/Engine.h"
#include "kestrum/models/Data.h"
#include "kestrum/models/GameModel.h"
#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/actor/Group.h"
#include "kestrum/models/collision/Collision.h"
#include "kestrum/models/collision/CollisionPoint.h"
#include "kestrum/models/collision/Grid.h"
#include "kestrum/models/scene/Layer.h"
#include "kestrum/models/scene/Scene.h"
#include "kestrum/models/scene/Tile.h"
#include "kestrum/models/scene/TileLayer.h"
#include "kestrum/models/scene/Tileset.h"
#include "physics/shapes/RbPolygonShape.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/Trace.h"
#include "platform/tween/Tweens.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace kestrum {

namespace {

constexpr int32_t kDynamicTileID = 100000000;

// The tile grid of an actor layer, or null for any other layer.
TileLayer* tilesOf(RegularLayer* layer)
{
    auto* actorLayer = dynamic_cast<Layer*>(layer);
    return actorLayer ? actorLayer->tiles : nullptr;
}

Tile* tileIn(RegularLayer* layer, int row, int col)
{
    TileLayer* tiles = tilesOf(layer);
    return tiles ? tiles->getTileAt(row, col) : nullptr;
}

bool collides(const Tile* tile)
{
    return tile && tile->collisionID >= 0;
}

int tileWidth()
{
    Scene* scene = Script::getScene();
    return scene ? scene->tileWidth : 0;
}

int tileHeight()
{
    Scene* scene = Script::getScene();
    return scene ? scene->tileHeight : 0;
}

// The tile's collision shape from the game's shapes, made for a 32 x 32 tile and scaled to the scene's tiles.
std::shared_ptr<physics::RbPolygonShape> tileShape(const Tile& tile)
{
    const auto& shapes = GameModel::get().shapes;
    auto it = shapes.find(tile.collisionID);
    if (it == shapes.end() || !it->second) {
        return nullptr;
    }
    const physics::RbPolygonShape& design = *it->second;
    const int count = design.getVertexCount();
    std::vector<physics::RbVec2> vertices(design.getVertices().begin(), design.getVertices().begin() + count);
    const double sx = tileWidth() * 0.03125;
    const double sy = tileHeight() * 0.03125;
    for (physics::RbVec2& v : vertices) {
        v.x *= sx;
        v.y *= sy;
    }
    // Built from the scaled points, so its normals and centroid fit the scaled outline.
    return std::make_shared<physics::RbPolygonShape>(physics::RbPolygonShape::asArray(vertices, count));
}

// The collision grid of a tile layer; one that never had a colliding tile gets its grid now, mounted like those
// the scene brought, so that a tile placed there collides as theirs do.
Grid* gridOf(TileLayer& tiles)
{
    if (!tiles.grid) {
        Scene* scene = Script::getScene();
        if (!scene || scene->sceneWidth <= 0 || scene->sceneHeight <= 0 || scene->tileWidth <= 0 ||
            scene->tileHeight <= 0) {
            return nullptr;
        }
        tiles.grid = std::make_shared<Grid>(scene->sceneWidth, scene->sceneHeight, scene->tileWidth, scene->tileHeight);
        tiles.mountGrid();
    }
    return tiles.grid.get();
}

// Takes away whatever collision the cell of `layer` has: the dynamic tile under its key, or its solid grid cell.
void removeCollision(Layer& layer, int row, int col)
{
    Engine* engine = Script::engine;
    if (!engine) {
        return;
    }
    if (!Engine::NO_PHYSICS) {
        const std::string key = Script::dynamicTileKey(col * tileWidth(), row * tileHeight(), layer.ID);
        auto it = engine->dynamicTiles.find(key);
        if (it != engine->dynamicTiles.end()) {
            Actor* actor = it->second.as<Actor>();
            engine->dynamicTiles.erase(it);
            engine->removeActor(actor);
        }
    } else if (layer.tiles && layer.tiles->grid) {
        layer.tiles->grid->setTile(col, row, false);
    }
}

// Nearest whole number, halves up; none for a value that is not a number or lies beyond any scene (kept well
// inside the int range, so that stepping one pixel back stays defined).
std::optional<int> nearest(double v)
{
    const double whole = std::floor(v + 0.5);
    if (!(std::abs(whole) < 1073741824.0)) {
        return std::nullopt;
    }
    return static_cast<int>(whole);
}

} // namespace

// --- Sizes and layers --------------------------------------------------------------------------------------------

int Script::getTileWidth()
{
    return tileWidth();
}

int Script::getTileHeight()
{
    return tileHeight();
}

void Script::showTileLayer(RegularLayer* layer)
{
    if (layer) {
        layer->setAlpha(1);
    }
}

void Script::hideTileLayer(RegularLayer* layer)
{
    if (layer) {
        layer->setAlpha(0);
    }
}

void Script::fadeTileLayerTo(RegularLayer* layer, double alpha, double duration, tween::Easing easing)
{
    if (!layer) {
        return;
    }
    rt::ObjectHandle target = layer->handle();
    std::vector<tween::Accessor> properties;
    properties.emplace_back(
        "alpha",
        [target] {
            auto* l = target.as<RegularLayer>();
            return l ? l->alpha() : 0.0;
        },
        [target](double v) {
            if (auto* l = target.as<RegularLayer>()) {
                l->setAlpha(v);
            }
        },
        alpha);
    tween::Tweens::shared().tween(*layer, duration, std::move(properties)).ease(std::move(easing));
}

double Script::getTileLayerOpacity(RegularLayer* layer)
{
    return layer ? layer->alpha() * 100 : 0;
}

TileLayer* Script::getTileLayerAt(RegularLayer* layer)
{
    return tilesOf(layer);
}

int Script::getTilesetIDByName(const std::string& name)
{
    Data& data = Data::get();
    if (!data.resourceMap.exists(name) && data.resourceNameLookup.count(name) == 0) {
        return -1;
    }
    ResourcePtr resource = data.resourceMap.get(name);
    return dynamic_cast<Tileset*>(resource.get()) ? resource->ID : -1;
}

// --- Cells -------------------------------------------------------------------------------------------------------

void Script::setTileAt(int row, int col, RegularLayer* layer, int tilesetID, int tileID)
{
    auto* actorLayer = dynamic_cast<Layer*>(layer);
    if (!actorLayer || !actorLayer->tiles) {
        return;
    }
    Data& data = Data::get();
    ResourcePtr resource;
    if (data.resources.exists(tilesetID) || data.resourceLookup.count(tilesetID) != 0) {
        resource = data.resources.get(tilesetID);
    }
    auto* tileset = dynamic_cast<Tileset*>(resource.get());
    if (!tileset) {
        rt::trace("Error: setTileAt - there is no tileset with ID " + std::to_string(tilesetID) +
                  "; the cell stays as it was");
        return;
    }
    Tile* tile = tileset->getTile(tileID);
    TileLayer& tiles = *actorLayer->tiles;
    if (collides(tiles.getTileAt(row, col))) {
        removeCollision(*actorLayer, row, col);
    }
    tiles.setTileAt(row, col, tile);
    // Outside the grid nothing was placed, so nothing gets a collision either.
    if (tile && tiles.getTileAt(row, col) == tile) {
        if (tile->pixels && tile->durations.size() > 1 && engine && engine->animatedTiles &&
            std::find(engine->animatedTiles->begin(), engine->animatedTiles->end(), tile) ==
                engine->animatedTiles->end()) {
            engine->animatedTiles->push_back(tile);
        }
        if (collides(tile)) {
            if (std::shared_ptr<physics::RbPolygonShape> shape = tileShape(*tile)) {
                if (!Engine::NO_PHYSICS) {
                    createDynamicTile(shape, col * tileWidth(), row * tileHeight(), actorLayer->ID, tileWidth(),
                                      tileHeight());
                } else if (Grid* grid = gridOf(tiles)) {
                    grid->setTile(col, row, true);
                }
            }
        }
    }
    if (engine) {
        engine->tileUpdated = true;
    }
}

void Script::removeTileAt(int row, int col, RegularLayer* layer)
{
    auto* actorLayer = dynamic_cast<Layer*>(layer);
    Tile* tile = tileIn(layer, row, col);
    if (!actorLayer || !tile) {
        return;
    }
    if (collides(tile)) {
        removeCollision(*actorLayer, row, col);
    }
    actorLayer->tiles->setTileAt(row, col, nullptr);
    if (engine) {
        engine->tileUpdated = true;
    }
}

bool Script::tileExistsAt(int row, int col, RegularLayer* layer)
{
    return tileIn(layer, row, col) != nullptr;
}

bool Script::tileCollisionAt(int row, int col, RegularLayer* layer)
{
    if (layer) {
        return collides(tileIn(layer, row, col));
    }
    if (!engine) {
        return false;
    }
    for (Layer* actorLayer : engine->interactiveLayers) {
        if (actorLayer && actorLayer->tiles && collides(actorLayer->tiles->getTileAt(row, col))) {
            return true;
        }
    }
    return false;
}

int Script::getTilePosition(int axis, double value)
{
    const int size = axis == 0 ? tileWidth() : tileHeight();
    if (size <= 0) {
        return 0;
    }
    const double cell = std::floor(value / size);
    return std::isfinite(cell) ? static_cast<int>(std::clamp(cell, -2147483648.0, 2147483647.0)) : 0;
}

int Script::getTileIDAt(int row, int col, RegularLayer* layer)
{
    Tile* tile = tileIn(layer, row, col);
    return tile ? tile->tileID : -1;
}

int Script::getTileColIDAt(int row, int col, RegularLayer* layer)
{
    Tile* tile = tileIn(layer, row, col);
    return tile ? tile->collisionID : -1;
}

std::string Script::getTileDataAt(int row, int col, RegularLayer* layer)
{
    Tile* tile = tileIn(layer, row, col);
    return tile ? tile->metadata : std::string();
}

int Script::getTilesetIDAt(int row, int col, RegularLayer* layer)
{
    Tile* tile = tileIn(layer, row, col);
    return tile && tile->parent ? tile->parent->ID : -1;
}

Tile* Script::getTileAt(int row, int col, RegularLayer* layer)
{
    return tileIn(layer, row, col);
}

Tile* Script::getTileForCollision(Collision* collision, CollisionPoint* point)
{
    if (!collision || !point || !engine || (!collision->thisCollidedWithTile && !collision->otherCollidedWithTile)) {
        return nullptr;
    }
    const int width = tileWidth();
    const int height = tileHeight();
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    const std::optional<int> pointX = nearest(point->x * Engine::physicsScale);
    const std::optional<int> pointY = nearest(point->y * Engine::physicsScale);
    if (!pointX || !pointY) {
        return nullptr;
    }
    int x = *pointX;
    int y = *pointY;
    // Only the normals' signs count: they stay floating-point.
    double normalX = std::floor(point->normalX * Engine::physicsScale + 0.5);
    double normalY = std::floor(point->normalY * Engine::physicsScale + 0.5);
    if (collision->thisCollidedWithTile) {
        normalX = -normalX;
        normalY = -normalY;
    }
    // A point on a cell's left or top border belongs to the cell the normal points into.
    if (normalX < 0 && x % width == 0) {
        x -= 1;
    }
    if (normalY < 0 && y % height == 0) {
        y -= 1;
    }
    const int col = getTilePosition(0, x);
    const int row = getTilePosition(1, y);
    for (Layer* actorLayer : engine->interactiveLayers) {
        Tile* tile = actorLayer && actorLayer->tiles ? actorLayer->tiles->getTileAt(row, col) : nullptr;
        if (collides(tile)) {
            return tile;
        }
    }
    return nullptr;
}

std::string Script::getTileDataForCollision(Collision* collision, CollisionPoint* point)
{
    Tile* tile = getTileForCollision(collision, point);
    return tile ? tile->metadata : std::string();
}

std::string Script::dynamicTileKey(double x, double y, int layerID)
{
    return "ID-" + rt::Dynamic::formatFloat(x) + "-" + rt::Dynamic::formatFloat(y) + "-" + std::to_string(layerID);
}

void Script::createDynamicTile(std::shared_ptr<physics::RbShape> shape, double x, double y, int layerID, double width,
                               double height)
{
    if (!engine) {
        return;
    }
    if (!shape) {
        rt::trace("Error: createDynamicTile - no collision shape given");
        return;
    }
    const std::string key = dynamicTileKey(x, y, layerID);
    // A tile already there would otherwise stay in the world with no key to remove it by.
    if (auto it = engine->dynamicTiles.find(key); it != engine->dynamicTiles.end()) {
        Actor* old = it->second.as<Actor>();
        engine->dynamicTiles.erase(it);
        engine->removeActor(old);
    }
    ActorArgs args;
    args.engine = engine;
    args.ID = kDynamicTileID;
    args.groupID = GameModel::TERRAIN_ID;
    args.x = x;
    args.y = y;
    args.layerID = layerID;
    args.width = width;
    args.height = height;
    args.behaviorValues = std::make_shared<rt::DynamicStringMap>();
    args.isStationary = true;
    args.shape = std::move(shape);
    Actor* tile = engine->adoptActor(display::makeOwned<Actor>(args));
    tile->setName("Terrain");
    // No actor type: the key -1 keeps it out of the type tables and away from type 0's listeners.
    tile->typeID = -1;
    tile->setVisible(false);
    if (Group* terrain = engine->getGroup(GameModel::TERRAIN_ID)) {
        terrain->addChild(tile);
    }
    engine->dynamicTiles[key] = tile->handle();
}

// --- By name -----------------------------------------------------------------------------------------------------

namespace {

using rt::Args;
using rt::Dynamic;

// A collision shape by name: a list of at least three points ({x, y}, physics units) of a convex outline.
std::shared_ptr<physics::RbShape> shapeArg(Args a, size_t i)
{
    Dynamic v = byname::arg(a, i);
    if (!v.isList() || v.asList()->size() < 3) {
        return nullptr;
    }
    std::vector<physics::RbVec2> points;
    for (const Dynamic& p : *v.asList()) {
        points.emplace_back(p.member("x").toFloat(), p.member("y").toFloat());
    }
    try {
        return std::make_shared<physics::RbPolygonShape>(physics::RbPolygonShape::asArray(points));
    } catch (const rt::TextError& e) {
        rt::trace(std::string("Error: createDynamicTile - not a polygon: ") + e.text());
        return nullptr;
    }
}

} // namespace

void Script::registerTileStatics()
{
    rt::ClassBuilder<Script> b("com.kestrum.behavior.Script");
    b.staticMethod("getTileWidth", &Script::getTileWidth)
        .staticMethod("getTileHeight", &Script::getTileHeight)
        .staticMethod("showTileLayer", &Script::showTileLayer)
        .staticMethod("hideTileLayer", &Script::hideTileLayer)
        .staticMethod("fadeTileLayerTo",
                      [](Args a) {
                          fadeTileLayerTo(byname::arg(a, 0).as<RegularLayer>(), byname::arg(a, 1).toFloat(),
                                          byname::arg(a, 2).toFloat(), byname::easing(a, 3));
                          return Dynamic();
                      })
        .staticMethod("getTileLayerOpacity", &Script::getTileLayerOpacity)
        .staticMethod("getTileLayerAt", &Script::getTileLayerAt)
        .staticMethod("getTilesetIDByName", &Script::getTilesetIDByName)
        .staticMethod("setTileAt", &Script::setTileAt)
        .staticMethod("tileExistsAt", &Script::tileExistsAt)
        .staticMethod("tileCollisionAt", &Script::tileCollisionAt)
        .staticMethod("getTilePosition", &Script::getTilePosition)
        .staticMethod("getTileIDAt", &Script::getTileIDAt)
        .staticMethod("getTileColIDAt", &Script::getTileColIDAt)
        .staticMethod("getTileDataAt", &Script::getTileDataAt)
        .staticMethod("getTilesetIDAt", &Script::getTilesetIDAt)
        .staticMethod("getTileAt", &Script::getTileAt)
        .staticMethod("removeTileAt", &Script::removeTileAt)
        .staticMethod("getTileForCollision", &Script::getTileForCollision)
        .staticMethod("getTileDataForCollision", &Script::getTileDataForCollision)
        .staticMethod("createDynamicTile", [](Args a) {
            createDynamicTile(shapeArg(a, 0), byname::arg(a, 1).toFloat(), byname::arg(a, 2).toFloat(),
                              byname::arg(a, 3).toInt(), byname::arg(a, 4).toFloat(), byname::arg(a, 5).toFloat());
            return Dynamic();
        });
}

} // namespace kestrum

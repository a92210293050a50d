#include "kestrum/models/scene/TileLayer.h"

#include "kestrum/engine/Engine.h"
#include "kestrum/models/Config.h"
#include "kestrum/models/GameModel.h"
#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/actor/Group.h"
#include "kestrum/models/collision/Grid.h"
#include "kestrum/models/scene/Autotile.h"
#include "kestrum/models/scene/AutotileFormat.h"
#include "kestrum/models/scene/Scene.h"
#include "kestrum/models/scene/Tile.h"
#include "kestrum/models/scene/Tileset.h"
#include "platform/runtime/TextError.h"

#include <algorithm>

namespace kestrum {

std::map<int64_t, display::Rectangle> TileLayer::cacheSource;

const std::array<std::pair<int, display::Point>, 8> TileLayer::autotileFlagPointMap = {{
    {Autotile::CORNER_TL, {-1, -1}},
    {Autotile::CORNER_TR, {1, -1}},
    {Autotile::CORNER_BL, {-1, 1}},
    {Autotile::CORNER_BR, {1, 1}},
    {Autotile::SIDE_T, {0, -1}},
    {Autotile::SIDE_B, {0, 1}},
    {Autotile::SIDE_L, {-1, 0}},
    {Autotile::SIDE_R, {1, 0}},
}};

TileLayer::TileLayer(int32_t layerID, int32_t zOrder, Scene* scene, int32_t numCols, int32_t numRows)
    : layerID(layerID), zOrder(zOrder), scene(scene), numRows(std::max(0, numRows)), numCols(std::max(0, numCols))
{
    clear();
}

void TileLayer::resetStatics()
{
    cacheSource.clear();
}

void TileLayer::clear()
{
    // Every cell is held twice (its tile and its autotile flags): a grid past this many cells cannot be a scene's.
    constexpr int64_t kMaxCells = int64_t{1} << 24;
    if (static_cast<int64_t>(numRows) * numCols > kMaxCells) {
        throw rt::TextError("A tile layer of " + std::to_string(numCols) + " x " + std::to_string(numRows) +
                            " cells is too large");
    }
    for (auto& [tileset, tilemap] : tilemaps) {
        tilemap->removeTiles();
    }
    noTiles = true;
    shown_.valid = false;
    // A layer without rows holds no cells at all, however wide it is said to be.
    const size_t width = numRows > 0 ? static_cast<size_t>(numCols) : 0;
    rows.assign(static_cast<size_t>(numRows), std::vector<Tile*>(width, nullptr));
    autotileData.assign(static_cast<size_t>(numRows), std::vector<int32_t>(width, 0));
}

void TileLayer::draw(int viewX, int viewY)
{
    if (noTiles || !scene) {
        return;
    }
    const int tw = scene->tileWidth;
    const int th = scene->tileHeight;
    // A scene without a cell size has no cells to show.
    if (tw <= 0 || th <= 0) {
        return;
    }
    const int startCol = static_cast<int>(viewX / Engine::SCALE / tw);
    const int startRow = static_cast<int>(viewY / Engine::SCALE / th);
    // Counted wide: a view at the end of the integer range, or one zoomed far out over cells of a pixel, is past
    // the last cell rather than an overflow.
    const int endCol = static_cast<int>(std::min<int64_t>(int64_t{startCol} + Engine::screenWidth / tw + 2, numCols));
    const int endRow = static_cast<int>(std::min<int64_t>(int64_t{startRow} + Engine::screenHeight / th + 2, numRows));
    // The tile maps keep what they show: the same window of still tiles, unchanged since, is left alone.
    if (shown_.valid && !shown_.animated && shown_.generation == graphicsGeneration_ && shown_.startRow == startRow &&
        shown_.endRow == endRow && shown_.startCol == startCol && shown_.endCol == endCol) {
        return;
    }
    shown_ = {startRow, endRow, startCol, endCol, graphicsGeneration_, false, true};
    for (auto& [tileset, tilemap] : tilemaps) {
        tilemap->removeTiles();
    }
    for (int row = std::max(0, startRow); row < endRow; ++row) {
        for (int col = std::max(0, startCol); col < endCol; ++col) {
            Tile* tile = getTileAt(row, col);
            if (!tile || !tile->parent) {
                continue;
            }
            const int64_t key = static_cast<int64_t>(tile->parent->ID) * TILESET_CACHE_MULTIPLIER + tile->tileID;
            auto cached = cacheSource.find(key);
            if (cached == cacheSource.end() || tile->updateSource) {
                if (!tile->pixels && tile->autotiles.empty()) {
                    cacheSource[key] = tile->parent->getImageSourceForTile(tile->tileID, tw, th);
                } else {
                    cacheSource[key] = tile->getSource(tw, th);
                    tile->updateSource = false;
                }
            }
            const Tile* drawn = tile;
            if (!tile->autotiles.empty()) {
                // A variant index past the tile's variants leaves the cell blank.
                const int32_t variant = autotileData[row][col];
                if (variant < 0 || static_cast<size_t>(variant) >= tile->autotiles.size()) {
                    continue;
                }
                drawn = tile->autotiles[static_cast<size_t>(variant)].get();
            }
            int id = 0;
            display::Tilemap* tilemap = nullptr;
            if (!drawn->data) {
                if (!drawn->parent->flTileset) {
                    continue; // the sheet is not loaded
                }
                auto it = drawn->parent->sheetMap.find(drawn->tileID);
                id = it != drawn->parent->sheetMap.end() ? it->second : 0;
                tilemap = getTilemap(drawn->parent->flTileset);
            } else {
                // An autotile's variants are not stepped themselves: each shows the frame of its base tile, which
                // the engine steps with the other animated tiles.
                id = tile->currFrame;
                tilemap = getTilemap(drawn->data);
                shown_.animated = true;
            }
            tilemap->addTile(std::make_unique<display::Tile>(id, col * tw * Engine::SCALE, row * th * Engine::SCALE));
        }
    }
}

display::Tilemap* TileLayer::getTilemap(const display::TilesetPtr& tileset)
{
    for (auto& [key, tilemap] : tilemaps) {
        if (key == tileset.get()) {
            return tilemap;
        }
    }
    auto* tilemap = addChild(std::make_unique<display::Tilemap>(static_cast<int>(Engine::sceneWidth * Engine::SCALE),
                                                                static_cast<int>(Engine::sceneHeight * Engine::SCALE),
                                                                tileset, Config::antialias));
    tilemaps.emplace_back(tileset.get(), tilemap);
    return tilemap;
}

Tile* TileLayer::getTileAt(int row, int col) const
{
    return inside(row, col) ? rows[static_cast<size_t>(row)][static_cast<size_t>(col)] : nullptr;
}

void TileLayer::setTileAt(int row, int col, Tile* tile, bool updateAutotiles)
{
    if (!inside(row, col)) {
        return;
    }
    if (noTiles && tile) {
        noTiles = false;
    }
    Tile*& cell = rows[static_cast<size_t>(row)][static_cast<size_t>(col)];
    bool recompute = false;
    if (updateAutotiles) {
        recompute = cell && !cell->autotiles.empty() ? true : (tile && !tile->autotiles.empty());
    }
    cell = tile;
    autotileData[static_cast<size_t>(row)][static_cast<size_t>(col)] = 0;
    shown_.valid = false;
    if (recompute) {
        updateAutotilesNear(row, col);
    }
}

void TileLayer::updateAutotile(int row, int col)
{
    // Rows outside the layer are refused along with the columns.
    Tile* tile = getTileAt(row, col);
    if (!tile || tile->autotiles.empty()) {
        return;
    }
    computeAutotile(row, col);
}

void TileLayer::updateAutotilesNear(int row, int col)
{
    // Counted wide, so that a cell at the end of the integer range has neighbours too (outside the layer).
    for (int64_t r = int64_t{row} - 1; r <= int64_t{row} + 1; ++r) {
        for (int64_t c = int64_t{col} - 1; c <= int64_t{col} + 1; ++c) {
            if (r < 0 || c < 0 || r >= numRows || c >= numCols) {
                continue;
            }
            Tile* tile = getTileAt(static_cast<int>(r), static_cast<int>(c));
            if (tile && !tile->autotiles.empty()) {
                computeAutotile(static_cast<int>(r), static_cast<int>(c));
            }
        }
    }
}

void TileLayer::computeAutotile(int row, int col)
{
    Tile* tile = rows[static_cast<size_t>(row)][static_cast<size_t>(col)];
    int flags = 0;
    for (const auto& [flag, offset] : autotileFlagPointMap) {
        const int nx = static_cast<int>(offset.x + col);
        const int ny = static_cast<int>(offset.y + row);
        // A neighbour outside the layer counts as joined.
        if (!inside(ny, nx)) {
            continue;
        }
        if (rows[static_cast<size_t>(ny)][static_cast<size_t>(nx)] != tile) {
            flags |= flag;
        }
    }
    shown_.valid = false;
    const auto& animIndex = tile->autotileFormat->animIndex;
    autotileData[static_cast<size_t>(row)][static_cast<size_t>(col)] =
        static_cast<size_t>(flags) < animIndex.size() ? animIndex[static_cast<size_t>(flags)] : 0;
}

void TileLayer::updateScale()
{
    shown_.valid = false;
    for (auto& [tileset, tilemap] : tilemaps) {
        tilemap->setWidth(static_cast<int>(Engine::sceneWidth * Engine::SCALE));
        tilemap->setHeight(static_cast<int>(Engine::sceneHeight * Engine::SCALE));
    }
}

void TileLayer::setPosition(int, int) {}

void TileLayer::mountGrid()
{
    Engine* engine = Engine::engine;
    if (!grid || !engine) {
        return;
    }
    ActorArgs args;
    args.engine = engine;
    args.ID = 100000000; // the identifier that stands for tiles in collision records
    args.groupID = GameModel::TERRAIN_ID;
    args.layerID = -1;
    args.width = grid->get_width();
    args.height = grid->get_height();
    args.behaviorValues = std::make_shared<rt::DynamicStringMap>();
    args.isStationary = true;
    args.shape = std::static_pointer_cast<Mask>(grid);
    args.autoScale = Engine::NO_PHYSICS;
    auto owner = display::makeOwned<Actor>(args);
    owner->setName("Terrain");
    owner->typeID = -1;
    owner->setVisible(false);
    owner->ignoreGravity = true;
    Actor* mounted = engine->adoptActor(std::move(owner));
    if (Group* terrain = engine->getGroup(GameModel::TERRAIN_ID)) {
        terrain->addChild(mounted);
    }
}

} // namespace kestrum

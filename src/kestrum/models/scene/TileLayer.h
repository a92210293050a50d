// The grid of tiles of one scene layer, drawn through batched tile maps: one tile map per display tileset in
// use, refilled with the visible cells only when the engine asks for a redraw.
// Lifetime: owned by its Layer (a display child); refers to shared Tile objects owned by their tilesets; owns
// its cell arrays and tile maps.
#pragma once

#include "kestrum/graphics/EngineScaleUpdateListener.h"
#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"
#include "platform/display/Sprite.h"
#include "platform/display/Tilemap.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace kestrum {

class Grid;
class Scene;
class Tile;

class TileLayer : public display::Sprite, public EngineScaleUpdateListener {
public:
    /// An empty layer of `numCols` x `numRows` cells; the cell size comes from `scene`.
    TileLayer(int32_t layerID, int32_t zOrder, Scene* scene, int32_t numCols, int32_t numRows);

    std::string toString() const override { return "TileLayer"; }

    /// Empties every cell and every tile map (the tile maps stay children).
    void clear();
    /// Rebuilds the tile maps for the cells visible from (`viewX`, `viewY`), the layer's scrolled camera
    /// position in scaled pixels. Nothing while the layer has never held a tile, nor when the same window of
    /// unchanged still tiles is already shown.
    void draw(int viewX, int viewY);
    /// The layer's tile map for `tileset`, created (and added on top) on first use.
    display::Tilemap* getTilemap(const display::TilesetPtr& tileset);
    /// The tile of a cell, or null (also outside the layer).
    Tile* getTileAt(int row, int col) const;
    /// Puts `tile` (or null) into a cell and resets its variant to 0; with `updateAutotiles`, recomputes the
    /// variants around it when the old or the new tile is an autotile. Outside the layer nothing happens.
    void setTileAt(int row, int col, Tile* tile, bool updateAutotiles = true);
    /// Recomputes the autotile variant of one cell from its eight neighbours.
    void updateAutotile(int row, int col);
    /// Recomputes the 3 x 3 cells around and including (row, col).
    void updateAutotilesNear(int row, int col);
    /// Resizes every tile map to the scaled scene size.
    void updateScale() override;
    /// Does nothing: the layer is placed by its Layer.
    void setPosition(int x, int y);
    /// Without the rigid-body world: puts `grid` on an invisible owner actor of the terrain group at the scene
    /// origin (the engine keeps it), through which actors collide with the solid cells. Nothing without a grid.
    void mountGrid();

    /// Drops the shared source-rectangle cache.
    static void resetStatics();
    /// Tells every tile layer that tile images were loaded or dropped, so that the next draw rebuilds.
    static void graphicsChanged() { ++graphicsGeneration_; }

    int32_t layerID;
    int32_t zOrder;
    std::vector<std::vector<Tile*>> rows;           ///< rows[row][col].
    std::vector<std::vector<int32_t>> autotileData; ///< Variant index per cell; 0 when none.
    /// The solid cells of simple collision, marked by the scene reader; shared with the owner actor it is
    /// mounted on.
    std::shared_ptr<Grid> grid;
    Scene* scene;
    int32_t numRows;
    int32_t numCols;
    /// Display tileset to its tile map (a child of this layer), in order of first use.
    std::vector<std::pair<const display::Tileset*, display::Tilemap*>> tilemaps;
    bool noTiles = true;

    static constexpr int32_t TILESET_CACHE_MULTIPLIER = 1000000;
    /// Source rectangle per tileset ID x 1000000 + tile ID, shared by every tile layer.
    static std::map<int64_t, display::Rectangle> cacheSource;
    /// The neighbour each autotile flag tests, as (column offset, row offset).
    static const std::array<std::pair<int, display::Point>, 8> autotileFlagPointMap;

private:
    /// What the tile maps show: the window of cells and whether anything in it can change by itself.
    struct Shown {
        int startRow = 0, endRow = -1, startCol = 0, endCol = -1;
        uint64_t generation = 0;
        bool animated = false;
        bool valid = false;
    };

    bool inside(int row, int col) const { return col >= 0 && col < numCols && row >= 0 && row < numRows; }
    void computeAutotile(int row, int col);

    Shown shown_;
    static inline uint64_t graphicsGeneration_ = 0;
};

} // namespace kestrum

// The mask of the tiles of one tile layer: a grid of equal cells, solid or empty, lying in scene pixels from
// the scene origin (com.kestrum.models.collision.Grid). Without the rigid-body world the tile layer mounts it
// on an invisible owner actor of the terrain group, through which actors collide with the tiles.
// Lifetime: owned by its tile layer; its parent (the owner actor) is borrowed.
#pragma once

#include "kestrum/models/collision/Hitbox.h"

#include <vector>

namespace kestrum {

class Grid : public Hitbox {
public:
    /// A grid of trunc(width / tileWidth) x trunc(height / tileHeight) empty cells. Throws "Illegal Grid,
    /// sizes cannot be 0." when a size is 0, and names a negative size likewise.
    Grid(int32_t width, int32_t height, int32_t tileWidth, int32_t tileHeight, int32_t x = 0, int32_t y = 0);

    // Cell operations. With `usePositions` the column and row are pixel positions, turned into cells first;
    // cells outside the grid are never set and read as empty.
    void setTile(int32_t column = 0, int32_t row = 0, bool solid = true);
    void clearTile(int32_t column = 0, int32_t row = 0) { setTile(column, row, false); }
    bool getTile(int32_t column = 0, int32_t row = 0) const;
    void setRect(int32_t column = 0, int32_t row = 0, int32_t width = 1, int32_t height = 1, bool solid = true);
    void clearRect(int32_t column = 0, int32_t row = 0, int32_t width = 1, int32_t height = 1)
    {
        setRect(column, row, width, height, false);
    }
    /// Whether the cell lies inside the grid.
    bool checkTile(int32_t column = 0, int32_t row = 0) const;

    /// The cells under the hitbox's box (scene pixels): a solid one is a hit, recorded as that cell's
    /// rectangle in this grid's `lastBounds` and the grid's group in the hitbox's `lastColID`.
    bool collideHitbox(Hitbox& other) override;
    /// The cells under the other parent's box, relative to this grid's parent.
    bool collideMask(Mask& other) override;
    /// Always false: pixel masks never collide here (traced once per grid).
    bool collidePixelmask(Mask& other);
    /// Puts the smaller component of `axis` into `point.x` and the larger into `point.y`.
    static void squareProjection(const display::Point& axis, display::Point& point);

    int32_t get_tileWidth() const { return static_cast<int32_t>(_tile.width); }
    int32_t get_tileHeight() const { return static_cast<int32_t>(_tile.height); }

    bool usePositions = false;
    int32_t columns = 0;
    int32_t rows = 0;
    /// Cells by row; a row grows as cells are set, and a missing cell reads as empty.
    std::vector<std::vector<bool>> data;
    display::Rectangle _tile;

private:
    /// The cell of a column and row argument: pixel positions are divided by the cell size first.
    bool toCell(int32_t& column, int32_t& row) const;
    /// The cell itself, without conversion; false outside the grid.
    bool cellAt(int32_t column, int32_t row) const;
    void setCell(int32_t column, int32_t row, bool solid);
    /// True when any cell of columns [c0, c1] x rows [r0, r1] is solid; records the first in `lastBounds`.
    bool anySolid(int32_t c0, int32_t r0, int32_t c1, int32_t r1, bool record);

    bool pixelmaskTraced_ = false;
};

} // namespace kestrum

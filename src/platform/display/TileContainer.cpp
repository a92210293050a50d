/*
 * Keeps an ordered list of owned tiles and edits it by index, with each child pointing back to its
 * group. Adding sets that pointer and handing a tile back clears it, which contains() relies on to
 * climb from a tile to its ancestors. Calls that take a tile first look up its index by a linear
 * search.
 */
#include "platform/display/TileContainer.h"

#include <algorithm>

namespace kestrum::display {

TileContainer::TileContainer(double x, double y, double scaleX, double scaleY, double rotation, double originX,
                             double originY)
    : Tile(-1, x, y, scaleX, scaleY, rotation, originX, originY)
{
}

TileContainer::~TileContainer() = default;

Tile* TileContainer::addTileAt(std::unique_ptr<Tile> tile, int index)
{
    if (!tile) {
        return nullptr;
    }
    Tile* raw = tile.get();
    raw->parent_ = this;
    // An index below 0 inserts at the front and one past the end appends.
    tiles_.insert(tiles_.begin() + std::clamp(index, 0, numTiles()), std::move(tile));
    return raw;
}

std::unique_ptr<Tile> TileContainer::removeTile(Tile* tile)
{
    // A tile that is not a child gives index -1, which removeTileAt() answers with null.
    return removeTileAt(getTileIndex(tile));
}

std::unique_ptr<Tile> TileContainer::removeTileAt(int index)
{
    if (index < 0 || index >= numTiles()) {
        return nullptr;
    }
    std::unique_ptr<Tile> out = std::move(tiles_[static_cast<size_t>(index)]);
    tiles_.erase(tiles_.begin() + index);
    out->parent_ = nullptr;
    return out;
}

void TileContainer::removeTiles(int begin, int end)
{
    // A negative or too large end means the last tile. On an empty group end becomes -1, below
    // begin, so nothing is erased.
    if (end < 0 || end >= numTiles()) {
        end = numTiles() - 1;
    }
    begin = std::max(begin, 0);
    if (begin > end) {
        return;
    }
    tiles_.erase(tiles_.begin() + begin, tiles_.begin() + end + 1);
}

Tile* TileContainer::getTileAt(int index) const
{
    return index >= 0 && index < numTiles() ? tiles_[static_cast<size_t>(index)].get() : nullptr;
}

int TileContainer::getTileIndex(const Tile* tile) const
{
    for (size_t i = 0; i < tiles_.size(); ++i) {
        if (tiles_[i].get() == tile) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void TileContainer::setTileIndex(Tile* tile, int index)
{
    const int from = getTileIndex(tile);
    if (from < 0) {
        return;
    }
    std::unique_ptr<Tile> owned = std::move(tiles_[static_cast<size_t>(from)]);
    tiles_.erase(tiles_.begin() + from);
    // The index counts in the list without the tile: moving A in A, B, C to 1 gives B, A, C. The
    // parent stays the same.
    tiles_.insert(tiles_.begin() + std::clamp(index, 0, numTiles()), std::move(owned));
}

bool TileContainer::contains(const Tile* tile) const
{
    for (const Tile* t = tile; t; t = t->parent()) {
        if (t == this) {
            return true;
        }
    }
    return false;
}

} // namespace kestrum::display

// A group of tiles that is itself a tile: its children move, scale and fade with it.
// Lifetime: owns its child tiles; removal hands a tile back to the caller.
#pragma once

#include "platform/display/Tile.h"

#include <memory>
#include <vector>

namespace kestrum::display {

class TileContainer : public Tile {
public:
    TileContainer(double x = 0, double y = 0, double scaleX = 1, double scaleY = 1, double rotation = 0,
                  double originX = 0, double originY = 0);
    ~TileContainer() override;

    int numTiles() const { return static_cast<int>(tiles_.size()); }
    /// Adds a tile on top and takes ownership; returns it.
    Tile* addTile(std::unique_ptr<Tile> tile) { return addTileAt(std::move(tile), numTiles()); }
    /// Adds a tile at `index` (clamped).
    Tile* addTileAt(std::unique_ptr<Tile> tile, int index);
    /// Removes `tile` and hands it back; null when it is not a child.
    std::unique_ptr<Tile> removeTile(Tile* tile);
    std::unique_ptr<Tile> removeTileAt(int index);
    /// Removes and destroys tiles from `begin` to `end` inclusive (-1: the last).
    void removeTiles(int begin = 0, int end = -1);
    /// The tile at `index`, or null.
    Tile* getTileAt(int index) const;
    int getTileIndex(const Tile* tile) const;
    void setTileIndex(Tile* tile, int index);
    /// Whether `tile` is this group or below it.
    bool contains(const Tile* tile) const;
    const TileContainer* asContainer() const override { return this; }

private:
    std::vector<std::unique_ptr<Tile>> tiles_;
};

} // namespace kestrum::display

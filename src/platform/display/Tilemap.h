// A display object drawing many tiles from tilesets in batches (one draw call per sheet in a row), clipped to
// its own width x height.
// Lifetime: as DisplayObject; it owns its tiles (through its root group) and shares its tileset.
#pragma once

#include "platform/display/DisplayObject.h"
#include "platform/display/TileContainer.h"
#include "platform/display/Tileset.h"

namespace kestrum::display {

class Tilemap : public DisplayObject {
public:
    Tilemap(int width, int height, TilesetPtr tileset = nullptr, bool smoothing = true);
    ~Tilemap() override;

    const TilesetPtr& tileset() const { return tileset_; }
    void setTileset(TilesetPtr tileset) { tileset_ = std::move(tileset); }
    bool smoothing() const { return smoothing_; }
    void setSmoothing(bool value) { smoothing_ = value; }

    /// The clip size: setting width or height resizes the visible area, it does not scale the tiles.
    double width() const override { return mapWidth_ * std::abs(scaleX()); }
    double height() const override { return mapHeight_ * std::abs(scaleY()); }
    void setWidth(double value) override { mapWidth_ = value; }
    void setHeight(double value) override { mapHeight_ = value; }

    // The tiles (see TileContainer).
    int numTiles() const { return root_.numTiles(); }
    Tile* addTile(std::unique_ptr<Tile> tile) { return root_.addTile(std::move(tile)); }
    Tile* addTileAt(std::unique_ptr<Tile> tile, int index) { return root_.addTileAt(std::move(tile), index); }
    std::unique_ptr<Tile> removeTile(Tile* tile) { return root_.removeTile(tile); }
    std::unique_ptr<Tile> removeTileAt(int index) { return root_.removeTileAt(index); }
    void removeTiles(int begin = 0, int end = -1) { root_.removeTiles(begin, end); }
    Tile* getTileAt(int index) const { return root_.getTileAt(index); }
    int getTileIndex(const Tile* tile) const { return root_.getTileIndex(tile); }
    bool contains(const Tile* tile) const { return tile != &root_ && root_.contains(tile); }
    /// The group holding the top-level tiles.
    TileContainer& tiles() { return root_; }

    Rectangle contentBounds() const override { return {0, 0, mapWidth_, mapHeight_}; }
    bool isInteractive() const override { return true; }
    void renderContent(RenderSession& session, const RenderState& state) override;

private:
    void renderGroup(RenderSession& session, const TileContainer& group, const RenderState& state,
                     const TilesetPtr& inherited);

    double mapWidth_;
    double mapHeight_;
    TilesetPtr tileset_;
    bool smoothing_;
    TileContainer root_;
};

} // namespace kestrum::display

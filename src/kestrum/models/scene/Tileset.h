// A tileset resource: the tiles of one sheet by tile ID, the sheet image and the display tileset, with a
// one-pixel frame around every tile, that tile layers draw still tiles from.
// Lifetime: owned by Data's cache; owns its tiles; shares its display tileset with the tile maps drawing it.
#pragma once

#include "kestrum/models/Resource.h"
#include "kestrum/models/scene/Tile.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Rectangle.h"
#include "platform/display/Tileset.h"

#include <map>
#include <memory>
#include <vector>

namespace kestrum {

class Tileset : public Resource {
public:
    Tileset(int32_t ID, int32_t atlasID, std::string name, int32_t framesAcross, int32_t framesDown, int32_t tileWidth,
            int32_t tileHeight, bool readableImages)
        : Resource(ID, std::move(name), atlasID), framesAcross(framesAcross), framesDown(framesDown),
          tileWidth(tileWidth), tileHeight(tileHeight), readableImages(readableImages)
    {
    }

    std::string toString() const override { return "Tileset"; }

    /// Loads the sheet and every tile's own images and builds `flTileset`; nothing when already loaded.
    void loadGraphics() override;
    /// Drops the sheet, the display tileset and the tiles' images; nothing when not loaded.
    void unloadGraphics() override;
    /// -1: unload and load the whole tileset; otherwise the one tile with that ID. Either way every tile
    /// layer redraws.
    void reloadGraphics(int index) override;
    /// Builds `sheetMap` and `flTileset` from `pixels` (an empty map and no tileset without `pixels`).
    void setupFLTileset();
    /// The sheet with a one-pixel frame of each tile's own edge pixels around every tile.
    display::BitmapDataPtr convertPixels(const display::BitmapData& source) const;
    /// Tile `tileID`'s rectangle in the converted sheet, in scaled pixels ((0, 0) for an unknown tile).
    display::Rectangle getImageSourceForTile(int32_t tileID, int tileWidth, int tileHeight) const;
    /// The tile with that ID, or null.
    Tile* getTile(int32_t tileID) const;

    int32_t framesAcross;
    int32_t framesDown;
    int32_t tileWidth; ///< Unscaled pixels.
    int32_t tileHeight;
    /// Indexed by tile ID; null where no tile has that ID.
    std::vector<std::unique_ptr<Tile>> tiles;
    bool readableImages;
    display::BitmapDataPtr pixels;
    bool graphicsLoaded = false;
    display::TilesetPtr flTileset;
    std::map<int32_t, int32_t> sheetMap; ///< Tile ID to rectangle id in `flTileset`.

    static display::Rectangle temp;
};

} // namespace kestrum

// A tileset resource: the tile grid of one sheet and its tiles by tile ID. Lifetime: owned by Data's cache;
// owns its tiles.
#pragma once

#include "kestrum/models/Resource.h"
#include "kestrum/models/scene/Tile.h"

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

    int32_t framesAcross;
    int32_t framesDown;
    int32_t tileWidth;
    int32_t tileHeight;
    bool readableImages;
    /// Indexed by tile ID; null where no tile has that ID.
    std::vector<std::unique_ptr<Tile>> tiles;
};

} // namespace kestrum

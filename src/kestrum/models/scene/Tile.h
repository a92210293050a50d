// One tile of a tileset: collision shape, metadata, frames and autotile data. Lifetime: owned by its tileset.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kestrum {

class AutotileFormat;
class Tileset;

class Tile {
public:
    Tile(int32_t tileID, int32_t collisionID, std::string metadata, int32_t frameIndex, std::vector<int32_t> durations,
         std::shared_ptr<AutotileFormat> autotileFormat, std::shared_ptr<std::map<int32_t, int32_t>> autotileMergeSet,
         Tileset* parent)
        : tileID(tileID), collisionID(collisionID), metadata(std::move(metadata)), frameIndex(frameIndex),
          durations(std::move(durations)), autotileFormat(std::move(autotileFormat)),
          autotileMergeSet(std::move(autotileMergeSet)), parent(parent)
    {
    }

    int32_t tileID;
    int32_t collisionID;
    std::string metadata;
    int32_t frameIndex;
    std::vector<int32_t> durations;                               ///< Milliseconds per frame, multiples of 10.
    std::shared_ptr<AutotileFormat> autotileFormat;               ///< Null without autotiling.
    std::shared_ptr<std::map<int32_t, int32_t>> autotileMergeSet; ///< Null when the tile merges with nothing.
    Tileset* parent;
};

} // namespace kestrum

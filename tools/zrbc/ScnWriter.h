// ScnWriter: encodes a scene's tile layers as the ".scn" tile file (big-endian block lengths, then blocks of runs).
// Lifetime: accumulates blocks in memory; the caller owns the bytes it returns.
#pragma once

#include <cstdint>
#include <vector>

namespace zrbc {

/// One cell: a tileset resource ID (-1: empty) and a tile ID within it, plus its autotile variant.
struct TileCell {
    int16_t tileset = -1;
    int16_t tile = 0;
    int16_t variant = 0;
    bool operator==(const TileCell&) const = default;
};

class ScnWriter {
public:
    /// Adds one tile layer: its ID (the interactive layer's), drawing order and its cells row by row.
    void addLayer(int32_t layerID, int32_t zOrder, const std::vector<TileCell>& cells);
    /// The number of blocks so far: the scene record's `depth`.
    int32_t depth() const { return static_cast<int32_t>(blocks_.size()); }
    /// The whole file.
    std::vector<uint8_t> bytes() const;

private:
    std::vector<std::vector<uint8_t>> blocks_;
};

} // namespace zrbc

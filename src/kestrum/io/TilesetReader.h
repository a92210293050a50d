// Reads ZrbTileset records: tile sheets and their tiles. Keeps no state; every read returns a new model.
#pragma once

#include "kestrum/io/AbstractReader.h"
#include "kestrum/models/scene/Tile.h"

#include <memory>

namespace kestrum {

class Tileset;
class ZrbTile;

class TilesetReader : public AbstractReader {
public:
    bool accepts(std::string_view type) const override { return type == "ZrbTileset"; }
    ResourcePtr read(ZrbObject& record) const override;
    /// A new tile of `tileset` from its record.
    static std::unique_ptr<Tile> readTile(ZrbTile& record, Tileset& tileset);
};

} // namespace kestrum

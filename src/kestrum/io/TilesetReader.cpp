/*
 * Turns a stored tileset record into a model whose tile list is indexed by tile ID. The sheet is
 * created first because each tile is built with its address; the tiles then go through readTile
 * one by one, and graphics are loaded last, only when the tileset's atlas is active.
 */
#include "kestrum/io/TilesetReader.h"

#include "kestrum/io/zrb/scene/ZrbTile.h"
#include "kestrum/io/zrb/scene/ZrbTileset.h"
#include "kestrum/models/GameModel.h"
#include "kestrum/models/scene/AutotileFormat.h"
#include "kestrum/models/scene/Tileset.h"
#include "kestrum/utils/IntConversion.h"
#include "kestrum/zrb/ZrbIntList.h"
#include "platform/runtime/Trace.h"

namespace kestrum {

namespace {

/// The largest tile ID a tileset may use.
constexpr int32_t kMaxTileID = 65535;

} // namespace

ResourcePtr TilesetReader::read(ZrbObject& record) const
{
    // The cast is unchecked: the record must be one whose type `accepts` has matched.
    auto& view = static_cast<ZrbTileset&>(record);
    auto tileset =
        std::make_shared<Tileset>(view.getId(), view.getAtlasID(), std::string(view.getName()), view.getAcross(),
                                  view.getDown(), view.getTileWidth(), view.getTileHeight(), view.getReadableImages());
    auto& tiles = view.getTiles();
    for (int32_t i = 0; i < tiles.length(); ++i) {
        auto& tileRecord = tiles.getNextObject();
        const int32_t id = tileRecord.getId();
        auto tile = readTile(tileRecord, *tileset);
        // A negative ID cannot index the list, so its tile is dropped, without a trace.
        if (id < 0) {
            continue;
        }
        if (id > kMaxTileID) {
            // The tile list is indexed by ID: a stray huge ID would take all memory.
            rt::trace("TilesetReader - Tile ID " + std::to_string(id) + " of tileset " + tileset->name + " is above " +
                      std::to_string(kMaxTileID) + "; skipped.");
            continue;
        }
        // Grows but never shrinks, so records may come in any ID order. IDs 5 then 2 give six
        // slots, the unset ones null; a repeated ID replaces the earlier tile.
        if (tileset->tiles.size() <= static_cast<size_t>(id)) {
            tileset->tiles.resize(static_cast<size_t>(id) + 1);
        }
        tileset->tiles[static_cast<size_t>(id)] = std::move(tile);
    }
    if (tileset->isAtlasActive()) {
        tileset->loadGraphics();
    }
    return tileset;
}

std::unique_ptr<Tile> TilesetReader::readTile(ZrbTile& record, Tileset& tileset)
{
    std::vector<int32_t> durations;
    auto& stored = record.getDurations();
    for (int32_t i = 0; i < stored.length(); ++i) {
        durations.push_back(floorToTens32(stored.readInt()));
    }
    std::shared_ptr<AutotileFormat> format;
    // -1 means no format. An ID that the game model does not hold also leaves the format null, so
    // formats must be loaded before tilesets.
    if (const int32_t autotile = record.getAutotile(); autotile != -1) {
        auto& formats = GameModel::get().autotileFormats;
        if (auto it = formats.find(autotile); it != formats.end()) {
            format = it->second;
        }
    }
    // Stays null for an empty list. Otherwise each value maps to itself and duplicates collapse:
    // 3, 7, 3 becomes {3:3, 7:7}.
    std::shared_ptr<std::map<int32_t, int32_t>> mergeSet;
    auto& merge = record.getAutotileMerge();
    if (merge.length() > 0) {
        mergeSet = std::make_shared<std::map<int32_t, int32_t>>();
        for (int32_t i = 0; i < merge.length(); ++i) {
            const int32_t m = merge.readInt();
            (*mergeSet)[m] = m;
        }
    }
    return std::make_unique<Tile>(record.getId(), record.getCollision(), std::string(record.getMetadata()),
                                  record.getFrames(), std::move(durations), std::move(format), std::move(mergeSet),
                                  &tileset);
}

} // namespace kestrum

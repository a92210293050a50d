// Record view of ZrbTileset records: a tileset resource with its tiles.
// Lifetime: does not own its store; owns its member cursors and views, which its getters re-point.
#pragma once

#include "kestrum/io/zrb/ZrbResource.h"
#include "kestrum/io/zrb/ZrbSchema.h"
#include "kestrum/io/zrb/scene/ZrbTile.h"
#include "kestrum/zrb/ZrbRecordView.h"

#include <memory>

namespace kestrum {

class ZrbTileset : public ZrbRecordView<schema::zrbTileset, ZrbResource> {
public:
    /// A view on `io` at address 0, with its member cursors and views.
    explicit ZrbTileset(ZrbIO* io) : ZrbRecordView(io) {}

    // Own fields in storage order (after ZrbResource's); getters read the store at call time.
    int32_t getAcross() const { return get<"across">(); }
    void setAcross(int32_t value) { set<"across">(value); }
    int32_t getDown() const { return get<"down">(); }
    void setDown(int32_t value) { set<"down">(value); }
    bool getReadableImages() const { return get<"readableImages">(); }
    void setReadableImages(bool value) { set<"readableImages">(value); }
    int32_t getTileWidth() const { return get<"tileWidth">(); }
    void setTileWidth(int32_t value) { set<"tileWidth">(value); }
    int32_t getTileHeight() const { return get<"tileHeight">(); }
    void setTileHeight(int32_t value) { set<"tileHeight">(value); }
    /// The `tiles` list: the member cursor, re-pointed at the stored list and restarted.
    ZrbRecordList<ZrbTile>& getTiles() { return list<"tiles">(_tiles); }
    /// Allocates a `tiles` list of `count` elements on a writing store and returns the cursor.
    ZrbRecordList<ZrbTile>& createTiles(int32_t count) { return create<"tiles">(_tiles, count); }

    /// A new, unpointed cursor over a list of ZrbTileset records, with its own element view.
    static std::unique_ptr<ZrbRecordList<ZrbTileset>> new_ZrbTileset_list(ZrbIO* io)
    {
        return std::make_unique<ZrbRecordList<ZrbTileset>>(io);
    }

private:
    ZrbRecordList<ZrbTile> _tiles{data_};
};

} // namespace kestrum

// Record view of ZrbTile records: one tile of a tileset.
// Lifetime: does not own its store; owns its member cursors and views, which its getters re-point.
#pragma once

#include "kestrum/io/zrb/ZrbSchema.h"
#include "kestrum/zrb/ZrbRecordView.h"

#include <memory>

namespace kestrum {

class ZrbTile : public ZrbRecordView<schema::zrbTile> {
public:
    /// A view on `io` at address 0, with its member cursors and views.
    explicit ZrbTile(ZrbIO* io) : ZrbRecordView(io) {}

    // Own fields in storage order; getters read the store at call time.
    int32_t getCollision() const { return get<"collision">(); }
    void setCollision(int32_t value) { set<"collision">(value); }
    std::string_view getMetadata() const { return get<"metadata">(); }
    void setMetadata(std::string_view value) { set<"metadata">(value); }
    /// The `durations` list: the member cursor, re-pointed at the stored list and restarted.
    ZrbIntList& getDurations() { return list<"durations">(_durations); }
    /// Allocates a `durations` list of `count` elements on a writing store and returns the cursor.
    ZrbIntList& createDurations(int32_t count) { return create<"durations">(_durations, count); }
    int32_t getFrames() const { return get<"frames">(); }
    void setFrames(int32_t value) { set<"frames">(value); }
    int32_t getId() const { return get<"id">(); }
    void setId(int32_t value) { set<"id">(value); }
    int32_t getOrder() const { return get<"order">(); }
    void setOrder(int32_t value) { set<"order">(value); }
    int32_t getAutotile() const { return get<"autotile">(); }
    void setAutotile(int32_t value) { set<"autotile">(value); }
    /// The `autotileMerge` list: the member cursor, re-pointed at the stored list and restarted.
    ZrbIntList& getAutotileMerge() { return list<"autotileMerge">(_autotileMerge); }
    /// Allocates a `autotileMerge` list of `count` elements on a writing store and returns the cursor.
    ZrbIntList& createAutotileMerge(int32_t count) { return create<"autotileMerge">(_autotileMerge, count); }

    /// A new, unpointed cursor over a list of ZrbTile records, with its own element view.
    static std::unique_ptr<ZrbRecordList<ZrbTile>> new_ZrbTile_list(ZrbIO* io)
    {
        return std::make_unique<ZrbRecordList<ZrbTile>>(io);
    }

private:
    ZrbIntList _durations{data_};
    ZrbIntList _autotileMerge{data_};
};

} // namespace kestrum

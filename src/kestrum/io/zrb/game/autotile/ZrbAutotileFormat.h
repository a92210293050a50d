// Record view of ZrbAutotileFormat records: an autotile format: cell grid, corner patterns and the pattern of every
// neighbour mask. Lifetime: does not own its store; owns its member cursors and views, which its getters re-point.
#pragma once

#include "kestrum/io/zrb/ZrbSchema.h"
#include "kestrum/io/zrb/game/autotile/ZrbCorners.h"
#include "kestrum/zrb/ZrbRecordView.h"

#include <memory>

namespace kestrum {

class ZrbAutotileFormat : public ZrbRecordView<schema::zrbAutotileFormat> {
public:
    /// A view on `io` at address 0, with its member cursors and views.
    explicit ZrbAutotileFormat(ZrbIO* io) : ZrbRecordView(io) {}

    // Own fields in storage order; getters read the store at call time.
    int32_t getId() const { return get<"id">(); }
    void setId(int32_t value) { set<"id">(value); }
    std::string_view getName() const { return get<"name">(); }
    void setName(std::string_view value) { set<"name">(value); }
    int32_t getAcross() const { return get<"across">(); }
    void setAcross(int32_t value) { set<"across">(value); }
    int32_t getDown() const { return get<"down">(); }
    void setDown(int32_t value) { set<"down">(value); }
    /// The `corners` list: the member cursor, re-pointed at the stored list and restarted.
    ZrbRecordList<ZrbCorners>& getCorners() { return list<"corners">(_corners); }
    /// Allocates a `corners` list of `count` elements on a writing store and returns the cursor.
    ZrbRecordList<ZrbCorners>& createCorners(int32_t count) { return create<"corners">(_corners, count); }
    /// The `flags` list: the member cursor, re-pointed at the stored list and restarted.
    ZrbIntList& getFlags() { return list<"flags">(_flags); }
    /// Allocates a `flags` list of `count` elements on a writing store and returns the cursor.
    ZrbIntList& createFlags(int32_t count) { return create<"flags">(_flags, count); }

    /// A new, unpointed cursor over a list of ZrbAutotileFormat records, with its own element view.
    static std::unique_ptr<ZrbRecordList<ZrbAutotileFormat>> new_ZrbAutotileFormat_list(ZrbIO* io)
    {
        return std::make_unique<ZrbRecordList<ZrbAutotileFormat>>(io);
    }

private:
    ZrbRecordList<ZrbCorners> _corners{data_};
    ZrbIntList _flags{data_};
};

} // namespace kestrum

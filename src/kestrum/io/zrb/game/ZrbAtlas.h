// Record view of ZrbAtlas records: a set of resources whose graphics load and unload together.
// Lifetime: does not own its store; owns its member cursors and views, which its getters re-point.
#pragma once

#include "kestrum/io/zrb/ZrbSchema.h"
#include "kestrum/zrb/ZrbRecordView.h"

#include <memory>

namespace kestrum {

class ZrbAtlas : public ZrbRecordView<schema::zrbAtlas> {
public:
    /// A view on `io` at address 0, with its member cursors and views.
    explicit ZrbAtlas(ZrbIO* io) : ZrbRecordView(io) {}

    // Own fields in storage order; getters read the store at call time.
    int32_t getId() const { return get<"id">(); }
    void setId(int32_t value) { set<"id">(value); }
    std::string_view getName() const { return get<"name">(); }
    void setName(std::string_view value) { set<"name">(value); }
    /// The `members` list: the member cursor, re-pointed at the stored list and restarted.
    ZrbIntList& getMembers() { return list<"members">(_members); }
    /// Allocates a `members` list of `count` elements on a writing store and returns the cursor.
    ZrbIntList& createMembers(int32_t count) { return create<"members">(_members, count); }
    bool getAllScenes() const { return get<"allScenes">(); }
    void setAllScenes(bool value) { set<"allScenes">(value); }

    /// A new, unpointed cursor over a list of ZrbAtlas records, with its own element view.
    static std::unique_ptr<ZrbRecordList<ZrbAtlas>> new_ZrbAtlas_list(ZrbIO* io)
    {
        return std::make_unique<ZrbRecordList<ZrbAtlas>>(io);
    }

private:
    ZrbIntList _members{data_};
};

} // namespace kestrum

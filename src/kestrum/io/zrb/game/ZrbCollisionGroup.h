// Record view of ZrbCollisionGroup records: an actor group: identifier and name.
// Lifetime: does not own its store; owns its member cursors and views, which its getters re-point.
#pragma once

#include "kestrum/io/zrb/ZrbSchema.h"
#include "kestrum/zrb/ZrbRecordView.h"

#include <memory>

namespace kestrum {

class ZrbCollisionGroup : public ZrbRecordView<schema::zrbCollisionGroup> {
public:
    /// A view on `io` at address 0, with its member cursors and views.
    explicit ZrbCollisionGroup(ZrbIO* io) : ZrbRecordView(io) {}

    // Own fields in storage order; getters read the store at call time.
    int32_t getId() const { return get<"id">(); }
    void setId(int32_t value) { set<"id">(value); }
    std::string_view getName() const { return get<"name">(); }
    void setName(std::string_view value) { set<"name">(value); }

    /// A new, unpointed cursor over a list of ZrbCollisionGroup records, with its own element view.
    static std::unique_ptr<ZrbRecordList<ZrbCollisionGroup>> new_ZrbCollisionGroup_list(ZrbIO* io)
    {
        return std::make_unique<ZrbRecordList<ZrbCollisionGroup>>(io);
    }
};

} // namespace kestrum

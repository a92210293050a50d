// Record view of ZrbEvent records: one event of a behaviour definition (stored, not used by the engine).
// Lifetime: does not own its store; owns its member cursors and views, which its getters re-point.
#pragma once

#include "kestrum/io/zrb/ZrbSchema.h"
#include "kestrum/zrb/ZrbRecordView.h"

#include <memory>

namespace kestrum {

class ZrbEvent : public ZrbRecordView<schema::zrbEvent> {
public:
    /// A view on `io` at address 0, with its member cursors and views.
    explicit ZrbEvent(ZrbIO* io) : ZrbRecordView(io) {}

    // Own fields in storage order; getters read the store at call time.
    std::string_view getDisplayName() const { return get<"displayName">(); }
    void setDisplayName(std::string_view value) { set<"displayName">(value); }
    bool getEnabled() const { return get<"enabled">(); }
    void setEnabled(bool value) { set<"enabled">(value); }
    int32_t getId() const { return get<"id">(); }
    void setId(int32_t value) { set<"id">(value); }
    std::string_view getName() const { return get<"name">(); }
    void setName(std::string_view value) { set<"name">(value); }
    int32_t getOrder() const { return get<"order">(); }
    void setOrder(int32_t value) { set<"order">(value); }
    bool getRepeats() const { return get<"repeats">(); }
    void setRepeats(bool value) { set<"repeats">(value); }

    /// A new, unpointed cursor over a list of ZrbEvent records, with its own element view.
    static std::unique_ptr<ZrbRecordList<ZrbEvent>> new_ZrbEvent_list(ZrbIO* io)
    {
        return std::make_unique<ZrbRecordList<ZrbEvent>>(io);
    }
};

} // namespace kestrum

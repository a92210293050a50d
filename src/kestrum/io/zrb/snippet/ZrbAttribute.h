// Record view of ZrbAttribute records: one attribute value of an attached behaviour.
// Lifetime: does not own its store; owns its member cursors and views, which its getters re-point.
#pragma once

#include "kestrum/io/zrb/ZrbSchema.h"
#include "kestrum/zrb/ZrbRecordView.h"

#include <memory>

namespace kestrum {

class ZrbAttribute : public ZrbRecordView<schema::zrbAttribute> {
public:
    /// A view on `io` at address 0, with its member cursors and views.
    explicit ZrbAttribute(ZrbIO* io) : ZrbRecordView(io) {}

    // Own fields in storage order; getters read the store at call time.
    int32_t getId() const { return get<"id">(); }
    void setId(int32_t value) { set<"id">(value); }
    std::string_view getType() const { return get<"type">(); }
    void setType(std::string_view value) { set<"type">(value); }
    ZrbValue getValue() const { return get<"value">(); }
    void setValue(const rt::Dynamic& value) { set<"value">(value); }

    /// A new, unpointed cursor over a list of ZrbAttribute records, with its own element view.
    static std::unique_ptr<ZrbRecordList<ZrbAttribute>> new_ZrbAttribute_list(ZrbIO* io)
    {
        return std::make_unique<ZrbRecordList<ZrbAttribute>>(io);
    }
};

} // namespace kestrum

// Record view of ZrbMapElement records: one key with a dynamic value (game attributes, map attributes).
// Lifetime: does not own its store; owns its member cursors and views, which its getters re-point.
#pragma once

#include "kestrum/io/zrb/ZrbSchema.h"
#include "kestrum/zrb/ZrbRecordView.h"

#include <memory>

namespace kestrum {

class ZrbMapElement : public ZrbRecordView<schema::zrbMapElement> {
public:
    /// A view on `io` at address 0, with its member cursors and views.
    explicit ZrbMapElement(ZrbIO* io) : ZrbRecordView(io) {}

    // Own fields in storage order; getters read the store at call time.
    std::string_view getKey() const { return get<"key">(); }
    void setKey(std::string_view value) { set<"key">(value); }
    ZrbValue getValue() const { return get<"value">(); }
    void setValue(const rt::Dynamic& value) { set<"value">(value); }

    /// A new, unpointed cursor over a list of ZrbMapElement records, with its own element view.
    static std::unique_ptr<ZrbRecordList<ZrbMapElement>> new_ZrbMapElement_list(ZrbIO* io)
    {
        return std::make_unique<ZrbRecordList<ZrbMapElement>>(io);
    }
};

} // namespace kestrum

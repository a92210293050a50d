// Record view of ZrbFieldInfo records: one field of a stored type.
// Lifetime: does not own its store; owns its member cursors and views, which its getters re-point.
#pragma once

#include "kestrum/zrb/ZrbCoreSchema.h"
#include "kestrum/zrb/ZrbRecordView.h"

#include <memory>

namespace kestrum {

class ZrbFieldInfo : public ZrbRecordView<schema::zrbFieldInfo> {
public:
    /// A view on `io` at address 0, with its member cursors and views.
    explicit ZrbFieldInfo(ZrbIO* io) : ZrbRecordView(io) {}

    // Own fields in storage order; getters read the store at call time.
    std::string_view getName() const { return get<"name">(); }
    void setName(std::string_view value) { set<"name">(value); }
    std::string_view getType() const { return get<"type">(); }
    void setType(std::string_view value) { set<"type">(value); }
    int32_t getFieldAddress() const { return get<"fieldAddress">(); }
    void setFieldAddress(int32_t value) { set<"fieldAddress">(value); }

    /// A new, unpointed cursor over a list of ZrbFieldInfo records, with its own element view.
    static std::unique_ptr<ZrbRecordList<ZrbFieldInfo>> new_ZrbFieldInfo_list(ZrbIO* io)
    {
        return std::make_unique<ZrbRecordList<ZrbFieldInfo>>(io);
    }
};

} // namespace kestrum

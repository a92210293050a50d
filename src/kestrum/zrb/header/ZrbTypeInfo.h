// Record view of ZrbTypeInfo records: one type of a file's stored type table.
// Lifetime: does not own its store; owns its member cursors and views, which its getters re-point.
#pragma once

#include "kestrum/zrb/ZrbCoreSchema.h"
#include "kestrum/zrb/ZrbRecordView.h"

#include <memory>

namespace kestrum {

class ZrbTypeInfo : public ZrbRecordView<schema::zrbTypeInfo> {
public:
    /// A view on `io` at address 0, with its member cursors and views.
    explicit ZrbTypeInfo(ZrbIO* io) : ZrbRecordView(io) {}

    // Own fields in storage order; getters read the store at call time.
    std::string_view getName() const { return get<"name">(); }
    void setName(std::string_view value) { set<"name">(value); }
    std::string_view getParent() const { return get<"parent">(); }
    void setParent(std::string_view value) { set<"parent">(value); }
    int32_t getFieldsPointer() const { return get<"fieldsPointer">(); }
    void setFieldsPointer(int32_t value) { set<"fieldsPointer">(value); }
    int32_t getSize() const { return get<"size">(); }
    void setSize(int32_t value) { set<"size">(value); }

    /// A new, unpointed cursor over a list of ZrbTypeInfo records, with its own element view.
    static std::unique_ptr<ZrbRecordList<ZrbTypeInfo>> new_ZrbTypeInfo_list(ZrbIO* io)
    {
        return std::make_unique<ZrbRecordList<ZrbTypeInfo>>(io);
    }
};

} // namespace kestrum

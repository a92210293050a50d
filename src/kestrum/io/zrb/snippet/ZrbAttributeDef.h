// Record view of ZrbAttributeDef records: one attribute definition of a behaviour, with its default value.
// Lifetime: does not own its store; owns its member cursors and views, which its getters re-point.
#pragma once

#include "kestrum/io/zrb/ZrbSchema.h"
#include "kestrum/zrb/ZrbRecordView.h"

#include <memory>

namespace kestrum {

class ZrbAttributeDef : public ZrbRecordView<schema::zrbAttributeDef> {
public:
    /// A view on `io` at address 0, with its member cursors and views.
    explicit ZrbAttributeDef(ZrbIO* io) : ZrbRecordView(io) {}

    // Own fields in storage order; getters read the store at call time.
    std::string_view getType() const { return get<"type">(); }
    void setType(std::string_view value) { set<"type">(value); }
    ZrbValue getDefaultValue() const { return get<"defaultValue">(); }
    void setDefaultValue(const rt::Dynamic& value) { set<"defaultValue">(value); }
    std::string_view getDescription() const { return get<"description">(); }
    void setDescription(std::string_view value) { set<"description">(value); }
    std::string_view getDropdown() const { return get<"dropdown">(); }
    void setDropdown(std::string_view value) { set<"dropdown">(value); }
    std::string_view getFullname() const { return get<"fullname">(); }
    void setFullname(std::string_view value) { set<"fullname">(value); }
    bool getHidden() const { return get<"hidden">(); }
    void setHidden(bool value) { set<"hidden">(value); }
    int32_t getId() const { return get<"id">(); }
    void setId(int32_t value) { set<"id">(value); }
    std::string_view getName() const { return get<"name">(); }
    void setName(std::string_view value) { set<"name">(value); }
    int32_t getOrder() const { return get<"order">(); }
    void setOrder(int32_t value) { set<"order">(value); }

    /// A new, unpointed cursor over a list of ZrbAttributeDef records, with its own element view.
    static std::unique_ptr<ZrbRecordList<ZrbAttributeDef>> new_ZrbAttributeDef_list(ZrbIO* io)
    {
        return std::make_unique<ZrbRecordList<ZrbAttributeDef>>(io);
    }
};

} // namespace kestrum

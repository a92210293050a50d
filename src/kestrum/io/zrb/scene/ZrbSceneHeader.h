// Record view of ZrbSceneHeader records: one entry of the scene list.
// Lifetime: does not own its store; owns its member cursors and views, which its getters re-point.
#pragma once

#include "kestrum/io/zrb/ZrbSchema.h"
#include "kestrum/zrb/ZrbRecordView.h"

#include <memory>

namespace kestrum {

class ZrbSceneHeader : public ZrbRecordView<schema::zrbSceneHeader> {
public:
    /// A view on `io` at address 0, with its member cursors and views.
    explicit ZrbSceneHeader(ZrbIO* io) : ZrbRecordView(io) {}

    // Own fields in storage order; getters read the store at call time.
    int32_t getId() const { return get<"id">(); }
    void setId(int32_t value) { set<"id">(value); }
    std::string_view getName() const { return get<"name">(); }
    void setName(std::string_view value) { set<"name">(value); }
    std::string_view getDescription() const { return get<"description">(); }
    void setDescription(std::string_view value) { set<"description">(value); }
    std::string_view getFormat() const { return get<"format">(); }
    void setFormat(std::string_view value) { set<"format">(value); }

    /// A new, unpointed cursor over a list of ZrbSceneHeader records, with its own element view.
    static std::unique_ptr<ZrbRecordList<ZrbSceneHeader>> new_ZrbSceneHeader_list(ZrbIO* io)
    {
        return std::make_unique<ZrbRecordList<ZrbSceneHeader>>(io);
    }
};

} // namespace kestrum

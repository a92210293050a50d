// Record view of ZrbResource records: the 16-byte part (atlas, description, identifier, name) that begins every
// resource record. Lifetime: does not own its store; owns its member cursors and views, which its getters re-point.
#pragma once

#include "kestrum/io/zrb/ZrbSchema.h"
#include "kestrum/zrb/ZrbRecordView.h"

#include <memory>

namespace kestrum {

class ZrbResource : public ZrbRecordView<schema::zrbResource> {
public:
    /// A view on `io` at address 0, with its member cursors and views.
    explicit ZrbResource(ZrbIO* io) : ZrbRecordView(io) {}

    // Own fields in storage order; getters read the store at call time.
    int32_t getAtlasID() const { return get<"atlasID">(); }
    void setAtlasID(int32_t value) { set<"atlasID">(value); }
    std::string_view getDescription() const { return get<"description">(); }
    void setDescription(std::string_view value) { set<"description">(value); }
    int32_t getId() const { return get<"id">(); }
    void setId(int32_t value) { set<"id">(value); }
    std::string_view getName() const { return get<"name">(); }
    void setName(std::string_view value) { set<"name">(value); }

    /// A new, unpointed cursor over a list of ZrbResource records, with its own element view.
    static std::unique_ptr<ZrbRecordList<ZrbResource>> new_ZrbResource_list(ZrbIO* io)
    {
        return std::make_unique<ZrbRecordList<ZrbResource>>(io);
    }
};

} // namespace kestrum

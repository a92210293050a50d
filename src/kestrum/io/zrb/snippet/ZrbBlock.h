// Record view of ZrbBlock records: one block of a behaviour definition (stored, not used by the engine).
// Lifetime: does not own its store; owns its member cursors and views, which its getters re-point.
#pragma once

#include "kestrum/io/zrb/ZrbSchema.h"
#include "kestrum/zrb/ZrbRecordView.h"

#include <memory>

namespace kestrum {

class ZrbBlock : public ZrbRecordView<schema::zrbBlock> {
public:
    /// A view on `io` at address 0, with its member cursors and views.
    explicit ZrbBlock(ZrbIO* io) : ZrbRecordView(io) {}

    // Own fields in storage order; getters read the store at call time.
    std::string_view getType() const { return get<"type">(); }
    void setType(std::string_view value) { set<"type">(value); }
    int32_t getId() const { return get<"id">(); }
    void setId(int32_t value) { set<"id">(value); }
    int32_t getBlockID() const { return get<"blockID">(); }
    void setBlockID(int32_t value) { set<"blockID">(value); }

    /// A new, unpointed cursor over a list of ZrbBlock records, with its own element view.
    static std::unique_ptr<ZrbRecordList<ZrbBlock>> new_ZrbBlock_list(ZrbIO* io)
    {
        return std::make_unique<ZrbRecordList<ZrbBlock>>(io);
    }
};

} // namespace kestrum

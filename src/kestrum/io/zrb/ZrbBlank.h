// Record view of ZrbBlank records: one blank of a custom block.
// Lifetime: does not own its store; owns its member cursors and views, which its getters re-point.
#pragma once

#include "kestrum/io/zrb/ZrbSchema.h"
#include "kestrum/zrb/ZrbRecordView.h"

#include <memory>

namespace kestrum {

class ZrbBlank : public ZrbRecordView<schema::zrbBlank> {
public:
    /// A view on `io` at address 0, with its member cursors and views.
    explicit ZrbBlank(ZrbIO* io) : ZrbRecordView(io) {}

    // Own fields in storage order; getters read the store at call time.
    std::string_view getName() const { return get<"name">(); }
    void setName(std::string_view value) { set<"name">(value); }
    std::string_view getType() const { return get<"type">(); }
    void setType(std::string_view value) { set<"type">(value); }

    /// A new, unpointed cursor over a list of ZrbBlank records, with its own element view.
    static std::unique_ptr<ZrbRecordList<ZrbBlank>> new_ZrbBlank_list(ZrbIO* io)
    {
        return std::make_unique<ZrbRecordList<ZrbBlank>>(io);
    }
};

} // namespace kestrum

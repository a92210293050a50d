// Record view of ZrbShape records: the field-less base of the shape records.
// Lifetime: does not own its store; owns its member cursors and views, which its getters re-point.
#pragma once

#include "kestrum/io/zrb/ZrbSchema.h"
#include "kestrum/zrb/ZrbRecordView.h"

#include <memory>

namespace kestrum {

class ZrbShape : public ZrbRecordView<schema::zrbShape> {
public:
    /// A view on `io` at address 0, with its member cursors and views.
    explicit ZrbShape(ZrbIO* io) : ZrbRecordView(io) {}

    /// A new, unpointed cursor over a list of ZrbShape records, with its own element view.
    static std::unique_ptr<ZrbRecordList<ZrbShape>> new_ZrbShape_list(ZrbIO* io)
    {
        return std::make_unique<ZrbRecordList<ZrbShape>>(io);
    }
};

} // namespace kestrum

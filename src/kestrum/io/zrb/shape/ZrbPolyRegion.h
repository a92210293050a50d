// Record view of ZrbPolyRegion records: a polygonal region outline with its size.
// Lifetime: does not own its store; owns its member cursors and views, which its getters re-point.
#pragma once

#include "kestrum/io/zrb/ZrbSchema.h"
#include "kestrum/io/zrb/shape/ZrbPolygon.h"
#include "kestrum/zrb/ZrbRecordView.h"

#include <memory>

namespace kestrum {

class ZrbPolyRegion : public ZrbRecordView<schema::zrbPolyRegion, ZrbPolygon> {
public:
    /// A view on `io` at address 0, with its member cursors and views.
    explicit ZrbPolyRegion(ZrbIO* io) : ZrbRecordView(io) {}

    // Own fields in storage order (after ZrbPolygon's); getters read the store at call time.
    int32_t getWidth() const { return get<"width">(); }
    void setWidth(int32_t value) { set<"width">(value); }
    int32_t getHeight() const { return get<"height">(); }
    void setHeight(int32_t value) { set<"height">(value); }

    /// A new, unpointed cursor over a list of ZrbPolyRegion records, with its own element view.
    static std::unique_ptr<ZrbRecordList<ZrbPolyRegion>> new_ZrbPolyRegion_list(ZrbIO* io)
    {
        return std::make_unique<ZrbRecordList<ZrbPolyRegion>>(io);
    }
};

} // namespace kestrum

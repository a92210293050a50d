// Record view of ZrbPolygon records: a polygon: its vertices.
// Lifetime: does not own its store; owns its member cursors and views, which its getters re-point.
#pragma once

#include "kestrum/io/zrb/ZrbSchema.h"
#include "kestrum/io/zrb/shape/ZrbPoint.h"
#include "kestrum/io/zrb/shape/ZrbShape.h"
#include "kestrum/zrb/ZrbRecordView.h"

#include <memory>

namespace kestrum {

class ZrbPolygon : public ZrbRecordView<schema::zrbPolygon, ZrbShape> {
public:
    /// A view on `io` at address 0, with its member cursors and views.
    explicit ZrbPolygon(ZrbIO* io) : ZrbRecordView(io) {}

    // Own fields in storage order (after ZrbShape's); getters read the store at call time.
    /// The `points` list: the member cursor, re-pointed at the stored list and restarted.
    ZrbRecordList<ZrbPoint>& getPoints() { return list<"points">(_points); }
    /// Allocates a `points` list of `count` elements on a writing store and returns the cursor.
    ZrbRecordList<ZrbPoint>& createPoints(int32_t count) { return create<"points">(_points, count); }

    /// A new, unpointed cursor over a list of ZrbPolygon records, with its own element view.
    static std::unique_ptr<ZrbRecordList<ZrbPolygon>> new_ZrbPolygon_list(ZrbIO* io)
    {
        return std::make_unique<ZrbRecordList<ZrbPolygon>>(io);
    }

private:
    ZrbRecordList<ZrbPoint> _points{data_};
};

} // namespace kestrum

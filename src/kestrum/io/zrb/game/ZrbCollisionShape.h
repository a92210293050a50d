// Record view of ZrbCollisionShape records: a named collision outline that tiles refer to.
// Lifetime: does not own its store; owns its member cursors and views, which its getters re-point.
#pragma once

#include "kestrum/io/zrb/ZrbSchema.h"
#include "kestrum/io/zrb/shape/ZrbPoint.h"
#include "kestrum/zrb/ZrbRecordView.h"

#include <memory>

namespace kestrum {

class ZrbCollisionShape : public ZrbRecordView<schema::zrbCollisionShape> {
public:
    /// A view on `io` at address 0, with its member cursors and views.
    explicit ZrbCollisionShape(ZrbIO* io) : ZrbRecordView(io) {}

    // Own fields in storage order; getters read the store at call time.
    int32_t getId() const { return get<"id">(); }
    void setId(int32_t value) { set<"id">(value); }
    /// The `points` list: the member cursor, re-pointed at the stored list and restarted.
    ZrbRecordList<ZrbPoint>& getPoints() { return list<"points">(_points); }
    /// Allocates a `points` list of `count` elements on a writing store and returns the cursor.
    ZrbRecordList<ZrbPoint>& createPoints(int32_t count) { return create<"points">(_points, count); }

    /// A new, unpointed cursor over a list of ZrbCollisionShape records, with its own element view.
    static std::unique_ptr<ZrbRecordList<ZrbCollisionShape>> new_ZrbCollisionShape_list(ZrbIO* io)
    {
        return std::make_unique<ZrbRecordList<ZrbCollisionShape>>(io);
    }

private:
    ZrbRecordList<ZrbPoint> _points{data_};
};

} // namespace kestrum

// Record view of ZrbWireframe records: one terrain outline of a scene with its position.
// Lifetime: does not own its store; owns its member cursors and views, which its getters re-point.
#pragma once

#include "kestrum/io/zrb/ZrbSchema.h"
#include "kestrum/io/zrb/shape/ZrbPoint.h"
#include "kestrum/io/zrb/shape/ZrbPolygon.h"
#include "kestrum/zrb/ZrbRecordView.h"

#include <memory>

namespace kestrum {

class ZrbWireframe : public ZrbRecordView<schema::zrbWireframe, ZrbPolygon> {
public:
    /// A view on `io` at address 0, with its member cursors and views.
    explicit ZrbWireframe(ZrbIO* io) : ZrbRecordView(io) {}

    // Own fields in storage order (after ZrbPolygon's); getters read the store at call time.
    /// The inline `position` record: the member view, re-pointed at it.
    ZrbPoint& getPosition() { return inlineRecord<"position">(_position); }

    /// A new, unpointed cursor over a list of ZrbWireframe records, with its own element view.
    static std::unique_ptr<ZrbRecordList<ZrbWireframe>> new_ZrbWireframe_list(ZrbIO* io)
    {
        return std::make_unique<ZrbRecordList<ZrbWireframe>>(io);
    }

private:
    ZrbPoint _position{data_};
};

} // namespace kestrum

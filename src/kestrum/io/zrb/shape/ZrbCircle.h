// Record view of ZrbCircle records: a circle: position and radius.
// Lifetime: does not own its store; owns its member cursors and views, which its getters re-point.
#pragma once

#include "kestrum/io/zrb/ZrbSchema.h"
#include "kestrum/io/zrb/shape/ZrbPoint.h"
#include "kestrum/io/zrb/shape/ZrbShape.h"
#include "kestrum/zrb/ZrbRecordView.h"

#include <memory>

namespace kestrum {

class ZrbCircle : public ZrbRecordView<schema::zrbCircle, ZrbShape> {
public:
    /// A view on `io` at address 0, with its member cursors and views.
    explicit ZrbCircle(ZrbIO* io) : ZrbRecordView(io) {}

    // Own fields in storage order (after ZrbShape's); getters read the store at call time.
    /// The inline `position` record: the member view, re-pointed at it.
    ZrbPoint& getPosition() { return inlineRecord<"position">(_position); }
    double getRadius() const { return get<"radius">(); }
    void setRadius(double value) { set<"radius">(value); }

    /// A new, unpointed cursor over a list of ZrbCircle records, with its own element view.
    static std::unique_ptr<ZrbRecordList<ZrbCircle>> new_ZrbCircle_list(ZrbIO* io)
    {
        return std::make_unique<ZrbRecordList<ZrbCircle>>(io);
    }

private:
    ZrbPoint _position{data_};
};

} // namespace kestrum

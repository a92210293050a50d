// Record view of ZrbPoint records: one 2-D point.
// Lifetime: does not own its store; owns its member cursors and views, which its getters re-point.
#pragma once

#include "kestrum/io/zrb/ZrbSchema.h"
#include "kestrum/zrb/ZrbRecordView.h"

#include <memory>

namespace kestrum {

class ZrbPoint : public ZrbRecordView<schema::zrbPoint> {
public:
    /// A view on `io` at address 0, with its member cursors and views.
    explicit ZrbPoint(ZrbIO* io) : ZrbRecordView(io) {}

    // Own fields in storage order; getters read the store at call time.
    double getX() const { return get<"x">(); }
    void setX(double value) { set<"x">(value); }
    double getY() const { return get<"y">(); }
    void setY(double value) { set<"y">(value); }

    /// A new, unpointed cursor over a list of ZrbPoint records, with its own element view.
    static std::unique_ptr<ZrbRecordList<ZrbPoint>> new_ZrbPoint_list(ZrbIO* io)
    {
        return std::make_unique<ZrbRecordList<ZrbPoint>>(io);
    }
};

} // namespace kestrum

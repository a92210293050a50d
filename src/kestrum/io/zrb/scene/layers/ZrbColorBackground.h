// Record view of ZrbColorBackground records: a solid backdrop colour of a scene.
// Lifetime: does not own its store; owns its member cursors and views, which its getters re-point.
#pragma once

#include "kestrum/io/zrb/ZrbSchema.h"
#include "kestrum/zrb/ZrbRecordView.h"

#include <memory>

namespace kestrum {

class ZrbColorBackground : public ZrbRecordView<schema::zrbColorBackground> {
public:
    /// A view on `io` at address 0, with its member cursors and views.
    explicit ZrbColorBackground(ZrbIO* io) : ZrbRecordView(io) {}

    // Own fields in storage order; getters read the store at call time.
    int32_t getColor() const { return get<"color">(); }
    void setColor(int32_t value) { set<"color">(value); }

    /// A new, unpointed cursor over a list of ZrbColorBackground records, with its own element view.
    static std::unique_ptr<ZrbRecordList<ZrbColorBackground>> new_ZrbColorBackground_list(ZrbIO* io)
    {
        return std::make_unique<ZrbRecordList<ZrbColorBackground>>(io);
    }
};

} // namespace kestrum

// Record view of ZrbStickJoint records: a stick (distance) joint.
// Lifetime: does not own its store; owns its member cursors and views, which its getters re-point.
#pragma once

#include "kestrum/io/zrb/ZrbSchema.h"
#include "kestrum/io/zrb/scene/physics/ZrbJoint.h"
#include "kestrum/zrb/ZrbRecordView.h"

#include <memory>

namespace kestrum {

class ZrbStickJoint : public ZrbRecordView<schema::zrbStickJoint, ZrbJoint> {
public:
    /// A view on `io` at address 0, with its member cursors and views.
    explicit ZrbStickJoint(ZrbIO* io) : ZrbRecordView(io) {}

    // Own fields in storage order (after ZrbJoint's); getters read the store at call time.
    double getDamping() const { return get<"damping">(); }
    void setDamping(double value) { set<"damping">(value); }
    double getFrequency() const { return get<"frequency">(); }
    void setFrequency(double value) { set<"frequency">(value); }

    /// A new, unpointed cursor over a list of ZrbStickJoint records, with its own element view.
    static std::unique_ptr<ZrbRecordList<ZrbStickJoint>> new_ZrbStickJoint_list(ZrbIO* io)
    {
        return std::make_unique<ZrbRecordList<ZrbStickJoint>>(io);
    }
};

} // namespace kestrum

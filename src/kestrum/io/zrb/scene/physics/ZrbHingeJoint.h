// Record view of ZrbHingeJoint records: a hinge (revolute) joint.
// Lifetime: does not own its store; owns its member cursors and views, which its getters re-point.
#pragma once

#include "kestrum/io/zrb/ZrbSchema.h"
#include "kestrum/io/zrb/scene/physics/ZrbJoint.h"
#include "kestrum/zrb/ZrbRecordView.h"

#include <memory>

namespace kestrum {

class ZrbHingeJoint : public ZrbRecordView<schema::zrbHingeJoint, ZrbJoint> {
public:
    /// A view on `io` at address 0, with its member cursors and views.
    explicit ZrbHingeJoint(ZrbIO* io) : ZrbRecordView(io) {}

    // Own fields in storage order (after ZrbJoint's); getters read the store at call time.
    bool getLimit() const { return get<"limit">(); }
    void setLimit(bool value) { set<"limit">(value); }
    bool getMotor() const { return get<"motor">(); }
    void setMotor(bool value) { set<"motor">(value); }
    double getLower() const { return get<"lower">(); }
    void setLower(double value) { set<"lower">(value); }
    double getUpper() const { return get<"upper">(); }
    void setUpper(double value) { set<"upper">(value); }
    double getTorque() const { return get<"torque">(); }
    void setTorque(double value) { set<"torque">(value); }
    double getSpeed() const { return get<"speed">(); }
    void setSpeed(double value) { set<"speed">(value); }

    /// A new, unpointed cursor over a list of ZrbHingeJoint records, with its own element view.
    static std::unique_ptr<ZrbRecordList<ZrbHingeJoint>> new_ZrbHingeJoint_list(ZrbIO* io)
    {
        return std::make_unique<ZrbRecordList<ZrbHingeJoint>>(io);
    }
};

} // namespace kestrum

// Record view of ZrbSlidingJoint records: a sliding (line) joint.
// Lifetime: does not own its store; owns its member cursors and views, which its getters re-point.
#pragma once

#include "kestrum/io/zrb/ZrbSchema.h"
#include "kestrum/io/zrb/scene/physics/ZrbJoint.h"
#include "kestrum/zrb/ZrbRecordView.h"

#include <memory>

namespace kestrum {

class ZrbSlidingJoint : public ZrbRecordView<schema::zrbSlidingJoint, ZrbJoint> {
public:
    /// A view on `io` at address 0, with its member cursors and views.
    explicit ZrbSlidingJoint(ZrbIO* io) : ZrbRecordView(io) {}

    // Own fields in storage order (after ZrbJoint's); getters read the store at call time.
    bool getLimit() const { return get<"limit">(); }
    void setLimit(bool value) { set<"limit">(value); }
    bool getMotor() const { return get<"motor">(); }
    void setMotor(bool value) { set<"motor">(value); }
    double getLower() const { return get<"lower">(); }
    void setLower(double value) { set<"lower">(value); }
    double getUpper() const { return get<"upper">(); }
    void setUpper(double value) { set<"upper">(value); }
    double getForce() const { return get<"force">(); }
    void setForce(double value) { set<"force">(value); }
    double getSpeed() const { return get<"speed">(); }
    void setSpeed(double value) { set<"speed">(value); }
    double getX() const { return get<"x">(); }
    void setX(double value) { set<"x">(value); }
    double getY() const { return get<"y">(); }
    void setY(double value) { set<"y">(value); }

    /// A new, unpointed cursor over a list of ZrbSlidingJoint records, with its own element view.
    static std::unique_ptr<ZrbRecordList<ZrbSlidingJoint>> new_ZrbSlidingJoint_list(ZrbIO* io)
    {
        return std::make_unique<ZrbRecordList<ZrbSlidingJoint>>(io);
    }
};

} // namespace kestrum

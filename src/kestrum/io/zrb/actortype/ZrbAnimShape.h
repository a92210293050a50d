// Record view of ZrbAnimShape records: one collision shape of an animation, with its material.
// Lifetime: does not own its store; owns its member cursors and views, which its getters re-point.
#pragma once

#include "kestrum/io/zrb/ZrbSchema.h"
#include "kestrum/zrb/ZrbRecordView.h"

#include <memory>

namespace kestrum {

class ZrbAnimShape : public ZrbRecordView<schema::zrbAnimShape> {
public:
    /// A view on `io` at address 0, with its member cursors and views.
    explicit ZrbAnimShape(ZrbIO* io) : ZrbRecordView(io) {}

    // Own fields in storage order; getters read the store at call time.
    ZrbValue getShape() const { return get<"shape">(); }
    void setShape(const rt::Dynamic& value) { set<"shape">(value); }
    double getDensity() const { return get<"density">(); }
    void setDensity(double value) { set<"density">(value); }
    double getFriction() const { return get<"friction">(); }
    void setFriction(double value) { set<"friction">(value); }
    int32_t getGroupID() const { return get<"groupID">(); }
    void setGroupID(int32_t value) { set<"groupID">(value); }
    int32_t getId() const { return get<"id">(); }
    void setId(int32_t value) { set<"id">(value); }
    std::string_view getName() const { return get<"name">(); }
    void setName(std::string_view value) { set<"name">(value); }
    double getRestitution() const { return get<"restitution">(); }
    void setRestitution(double value) { set<"restitution">(value); }
    bool getSensor() const { return get<"sensor">(); }
    void setSensor(bool value) { set<"sensor">(value); }

    /// A new, unpointed cursor over a list of ZrbAnimShape records, with its own element view.
    static std::unique_ptr<ZrbRecordList<ZrbAnimShape>> new_ZrbAnimShape_list(ZrbIO* io)
    {
        return std::make_unique<ZrbRecordList<ZrbAnimShape>>(io);
    }
};

} // namespace kestrum

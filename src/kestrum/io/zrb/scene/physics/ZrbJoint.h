// Record view of ZrbJoint records: the common part of every joint record.
// Lifetime: does not own its store; owns its member cursors and views, which its getters re-point.
#pragma once

#include "kestrum/io/zrb/ZrbSchema.h"
#include "kestrum/zrb/ZrbRecordView.h"

#include <memory>

namespace kestrum {

class ZrbJoint : public ZrbRecordView<schema::zrbJoint> {
public:
    /// A view on `io` at address 0, with its member cursors and views.
    explicit ZrbJoint(ZrbIO* io) : ZrbRecordView(io) {}

    // Own fields in storage order; getters read the store at call time.
    int32_t getId() const { return get<"id">(); }
    void setId(int32_t value) { set<"id">(value); }
    std::string_view getName() const { return get<"name">(); }
    void setName(std::string_view value) { set<"name">(value); }
    int32_t getActor1() const { return get<"actor1">(); }
    void setActor1(int32_t value) { set<"actor1">(value); }
    int32_t getActor2() const { return get<"actor2">(); }
    void setActor2(int32_t value) { set<"actor2">(value); }
    bool getCollide() const { return get<"collide">(); }
    void setCollide(bool value) { set<"collide">(value); }

    /// A new, unpointed cursor over a list of ZrbJoint records, with its own element view.
    static std::unique_ptr<ZrbRecordList<ZrbJoint>> new_ZrbJoint_list(ZrbIO* io)
    {
        return std::make_unique<ZrbRecordList<ZrbJoint>>(io);
    }
};

} // namespace kestrum

// Record view of ZrbCollisionPair records: two groups whose actors collide with each other.
// Lifetime: does not own its store; owns its member cursors and views, which its getters re-point.
#pragma once

#include "kestrum/io/zrb/ZrbSchema.h"
#include "kestrum/zrb/ZrbRecordView.h"

#include <memory>

namespace kestrum {

class ZrbCollisionPair : public ZrbRecordView<schema::zrbCollisionPair> {
public:
    /// A view on `io` at address 0, with its member cursors and views.
    explicit ZrbCollisionPair(ZrbIO* io) : ZrbRecordView(io) {}

    // Own fields in storage order; getters read the store at call time.
    int32_t getGroup1() const { return get<"group1">(); }
    void setGroup1(int32_t value) { set<"group1">(value); }
    int32_t getGroup2() const { return get<"group2">(); }
    void setGroup2(int32_t value) { set<"group2">(value); }

    /// A new, unpointed cursor over a list of ZrbCollisionPair records, with its own element view.
    static std::unique_ptr<ZrbRecordList<ZrbCollisionPair>> new_ZrbCollisionPair_list(ZrbIO* io)
    {
        return std::make_unique<ZrbRecordList<ZrbCollisionPair>>(io);
    }
};

} // namespace kestrum

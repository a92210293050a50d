// Record view of ZrbImageBackground records: a layer showing a background resource.
// Lifetime: does not own its store; owns its member cursors and views, which its getters re-point.
#pragma once

#include "kestrum/io/zrb/ZrbSchema.h"
#include "kestrum/io/zrb/scene/layers/ZrbLayer.h"
#include "kestrum/zrb/ZrbRecordView.h"

#include <memory>

namespace kestrum {

class ZrbImageBackground : public ZrbRecordView<schema::zrbImageBackground, ZrbLayer> {
public:
    /// A view on `io` at address 0, with its member cursors and views.
    explicit ZrbImageBackground(ZrbIO* io) : ZrbRecordView(io) {}

    // Own fields in storage order (after ZrbLayer's); getters read the store at call time.
    int32_t getResourceID() const { return get<"resourceID">(); }
    void setResourceID(int32_t value) { set<"resourceID">(value); }
    bool getCustomScroll() const { return get<"customScroll">(); }
    void setCustomScroll(bool value) { set<"customScroll">(value); }

    /// A new, unpointed cursor over a list of ZrbImageBackground records, with its own element view.
    static std::unique_ptr<ZrbRecordList<ZrbImageBackground>> new_ZrbImageBackground_list(ZrbIO* io)
    {
        return std::make_unique<ZrbRecordList<ZrbImageBackground>>(io);
    }
};

} // namespace kestrum

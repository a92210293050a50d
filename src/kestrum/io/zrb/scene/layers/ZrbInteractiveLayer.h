// Record view of ZrbInteractiveLayer records: a layer of tiles and actors.
// Lifetime: does not own its store; owns its member cursors and views, which its getters re-point.
#pragma once

#include "kestrum/io/zrb/ZrbSchema.h"
#include "kestrum/io/zrb/scene/layers/ZrbLayer.h"
#include "kestrum/zrb/ZrbRecordView.h"

#include <memory>

namespace kestrum {

class ZrbInteractiveLayer : public ZrbRecordView<schema::zrbInteractiveLayer, ZrbLayer> {
public:
    /// A view on `io` at address 0, with its member cursors and views.
    explicit ZrbInteractiveLayer(ZrbIO* io) : ZrbRecordView(io) {}

    // Own fields in storage order (after ZrbLayer's); getters read the store at call time.
    int32_t getColor() const { return get<"color">(); }
    void setColor(int32_t value) { set<"color">(value); }

    /// A new, unpointed cursor over a list of ZrbInteractiveLayer records, with its own element view.
    static std::unique_ptr<ZrbRecordList<ZrbInteractiveLayer>> new_ZrbInteractiveLayer_list(ZrbIO* io)
    {
        return std::make_unique<ZrbRecordList<ZrbInteractiveLayer>>(io);
    }
};

} // namespace kestrum

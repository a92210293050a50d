// Record view of ZrbLayer records: the common part of every scene layer record.
// Lifetime: does not own its store; owns its member cursors and views, which its getters re-point.
#pragma once

#include "kestrum/io/zrb/ZrbSchema.h"
#include "kestrum/zrb/ZrbRecordView.h"

#include <memory>

namespace kestrum {

class ZrbLayer : public ZrbRecordView<schema::zrbLayer> {
public:
    /// A view on `io` at address 0, with its member cursors and views.
    explicit ZrbLayer(ZrbIO* io) : ZrbRecordView(io) {}

    // Own fields in storage order; getters read the store at call time.
    int32_t getId() const { return get<"id">(); }
    void setId(int32_t value) { set<"id">(value); }
    std::string_view getName() const { return get<"name">(); }
    void setName(std::string_view value) { set<"name">(value); }
    int32_t getOrder() const { return get<"order">(); }
    void setOrder(int32_t value) { set<"order">(value); }
    int32_t getOpacity() const { return get<"opacity">(); }
    void setOpacity(int32_t value) { set<"opacity">(value); }
    std::string_view getBlendmode() const { return get<"blendmode">(); }
    void setBlendmode(std::string_view value) { set<"blendmode">(value); }
    double getScrollFactorX() const { return get<"scrollFactorX">(); }
    void setScrollFactorX(double value) { set<"scrollFactorX">(value); }
    double getScrollFactorY() const { return get<"scrollFactorY">(); }
    void setScrollFactorY(double value) { set<"scrollFactorY">(value); }
    bool getVisible() const { return get<"visible">(); }
    void setVisible(bool value) { set<"visible">(value); }
    bool getLocked() const { return get<"locked">(); }
    void setLocked(bool value) { set<"locked">(value); }

    /// A new, unpointed cursor over a list of ZrbLayer records, with its own element view.
    static std::unique_ptr<ZrbRecordList<ZrbLayer>> new_ZrbLayer_list(ZrbIO* io)
    {
        return std::make_unique<ZrbRecordList<ZrbLayer>>(io);
    }
};

} // namespace kestrum

// Record view of ZrbRegion records: a region of a scene: an area that reports actors entering and leaving.
// Lifetime: does not own its store; owns its member cursors and views, which its getters re-point.
#pragma once

#include "kestrum/io/zrb/ZrbSchema.h"
#include "kestrum/zrb/ZrbRecordView.h"

#include <memory>

namespace kestrum {

class ZrbRegion : public ZrbRecordView<schema::zrbRegion> {
public:
    /// A view on `io` at address 0, with its member cursors and views.
    explicit ZrbRegion(ZrbIO* io) : ZrbRecordView(io) {}

    // Own fields in storage order; getters read the store at call time.
    int32_t getColor() const { return get<"color">(); }
    void setColor(int32_t value) { set<"color">(value); }
    int32_t getId() const { return get<"id">(); }
    void setId(int32_t value) { set<"id">(value); }
    std::string_view getName() const { return get<"name">(); }
    void setName(std::string_view value) { set<"name">(value); }
    ZrbValue getShape() const { return get<"shape">(); }
    void setShape(const rt::Dynamic& value) { set<"shape">(value); }
    int32_t getX() const { return get<"x">(); }
    void setX(int32_t value) { set<"x">(value); }
    int32_t getY() const { return get<"y">(); }
    void setY(int32_t value) { set<"y">(value); }

    /// A new, unpointed cursor over a list of ZrbRegion records, with its own element view.
    static std::unique_ptr<ZrbRecordList<ZrbRegion>> new_ZrbRegion_list(ZrbIO* io)
    {
        return std::make_unique<ZrbRecordList<ZrbRegion>>(io);
    }
};

} // namespace kestrum

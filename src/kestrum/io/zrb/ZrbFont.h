// Record view of ZrbFont records: a bitmap font resource.
// Lifetime: does not own its store; owns its member cursors and views, which its getters re-point.
#pragma once

#include "kestrum/io/zrb/ZrbResource.h"
#include "kestrum/io/zrb/ZrbSchema.h"
#include "kestrum/zrb/ZrbRecordView.h"

#include <memory>

namespace kestrum {

class ZrbFont : public ZrbRecordView<schema::zrbFont, ZrbResource> {
public:
    /// A view on `io` at address 0, with its member cursors and views.
    explicit ZrbFont(ZrbIO* io) : ZrbRecordView(io) {}

    // Own fields in storage order (after ZrbResource's); getters read the store at call time.
    std::string_view getAlphabet() const { return get<"alphabet">(); }
    void setAlphabet(std::string_view value) { set<"alphabet">(value); }
    bool getReadableImages() const { return get<"readableImages">(); }
    void setReadableImages(bool value) { set<"readableImages">(value); }
    int32_t getHeight() const { return get<"height">(); }
    void setHeight(int32_t value) { set<"height">(value); }
    std::string_view getOffsets() const { return get<"offsets">(); }
    void setOffsets(std::string_view value) { set<"offsets">(value); }
    bool getPrerendered() const { return get<"prerendered">(); }
    void setPrerendered(bool value) { set<"prerendered">(value); }
    int32_t getRowHeight() const { return get<"rowHeight">(); }
    void setRowHeight(int32_t value) { set<"rowHeight">(value); }

    /// A new, unpointed cursor over a list of ZrbFont records, with its own element view.
    static std::unique_ptr<ZrbRecordList<ZrbFont>> new_ZrbFont_list(ZrbIO* io)
    {
        return std::make_unique<ZrbRecordList<ZrbFont>>(io);
    }
};

} // namespace kestrum

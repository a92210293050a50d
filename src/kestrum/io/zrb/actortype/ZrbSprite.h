// Record view of ZrbSprite records: a sprite resource with its animations.
// Lifetime: does not own its store; owns its member cursors and views, which its getters re-point.
#pragma once

#include "kestrum/io/zrb/ZrbResource.h"
#include "kestrum/io/zrb/ZrbSchema.h"
#include "kestrum/io/zrb/actortype/ZrbAnimation.h"
#include "kestrum/zrb/ZrbRecordView.h"

#include <memory>

namespace kestrum {

class ZrbSprite : public ZrbRecordView<schema::zrbSprite, ZrbResource> {
public:
    /// A view on `io` at address 0, with its member cursors and views.
    explicit ZrbSprite(ZrbIO* io) : ZrbRecordView(io) {}

    // Own fields in storage order (after ZrbResource's); getters read the store at call time.
    int32_t getDefaultAnimation() const { return get<"defaultAnimation">(); }
    void setDefaultAnimation(int32_t value) { set<"defaultAnimation">(value); }
    bool getReadableImages() const { return get<"readableImages">(); }
    void setReadableImages(bool value) { set<"readableImages">(value); }
    int32_t getHeight() const { return get<"height">(); }
    void setHeight(int32_t value) { set<"height">(value); }
    int32_t getWidth() const { return get<"width">(); }
    void setWidth(int32_t value) { set<"width">(value); }
    /// The `animations` list: the member cursor, re-pointed at the stored list and restarted.
    ZrbRecordList<ZrbAnimation>& getAnimations() { return list<"animations">(_animations); }
    /// Allocates a `animations` list of `count` elements on a writing store and returns the cursor.
    ZrbRecordList<ZrbAnimation>& createAnimations(int32_t count) { return create<"animations">(_animations, count); }

    /// A new, unpointed cursor over a list of ZrbSprite records, with its own element view.
    static std::unique_ptr<ZrbRecordList<ZrbSprite>> new_ZrbSprite_list(ZrbIO* io)
    {
        return std::make_unique<ZrbRecordList<ZrbSprite>>(io);
    }

private:
    ZrbRecordList<ZrbAnimation> _animations{data_};
};

} // namespace kestrum

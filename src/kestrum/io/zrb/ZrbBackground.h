// Record view of ZrbBackground records: a background image resource: frames, repetition and parallax.
// Lifetime: does not own its store; owns its member cursors and views, which its getters re-point.
#pragma once

#include "kestrum/io/zrb/ZrbResource.h"
#include "kestrum/io/zrb/ZrbSchema.h"
#include "kestrum/zrb/ZrbRecordView.h"

#include <memory>

namespace kestrum {

class ZrbBackground : public ZrbRecordView<schema::zrbBackground, ZrbResource> {
public:
    /// A view on `io` at address 0, with its member cursors and views.
    explicit ZrbBackground(ZrbIO* io) : ZrbRecordView(io) {}

    // Own fields in storage order (after ZrbResource's); getters read the store at call time.
    bool getReadableImages() const { return get<"readableImages">(); }
    void setReadableImages(bool value) { set<"readableImages">(value); }
    /// The `durations` list: the member cursor, re-pointed at the stored list and restarted.
    ZrbIntList& getDurations() { return list<"durations">(_durations); }
    /// Allocates a `durations` list of `count` elements on a writing store and returns the cursor.
    ZrbIntList& createDurations(int32_t count) { return create<"durations">(_durations, count); }
    int32_t getHeight() const { return get<"height">(); }
    void setHeight(int32_t value) { set<"height">(value); }
    int32_t getNumFrames() const { return get<"numFrames">(); }
    void setNumFrames(int32_t value) { set<"numFrames">(value); }
    bool getRepeats() const { return get<"repeats">(); }
    void setRepeats(bool value) { set<"repeats">(value); }
    bool getResized() const { return get<"resized">(); }
    void setResized(bool value) { set<"resized">(value); }
    int32_t getWidth() const { return get<"width">(); }
    void setWidth(int32_t value) { set<"width">(value); }
    double getXParallaxFactor() const { return get<"xParallaxFactor">(); }
    void setXParallaxFactor(double value) { set<"xParallaxFactor">(value); }
    double getXVelocity() const { return get<"xVelocity">(); }
    void setXVelocity(double value) { set<"xVelocity">(value); }
    double getYParallaxFactor() const { return get<"yParallaxFactor">(); }
    void setYParallaxFactor(double value) { set<"yParallaxFactor">(value); }
    double getYVelocity() const { return get<"yVelocity">(); }
    void setYVelocity(double value) { set<"yVelocity">(value); }

    /// A new, unpointed cursor over a list of ZrbBackground records, with its own element view.
    static std::unique_ptr<ZrbRecordList<ZrbBackground>> new_ZrbBackground_list(ZrbIO* io)
    {
        return std::make_unique<ZrbRecordList<ZrbBackground>>(io);
    }

private:
    ZrbIntList _durations{data_};
};

} // namespace kestrum

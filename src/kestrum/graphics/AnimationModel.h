// What a bitmap animation reads of its animation model: frame images, durations, looping and the model's shared
// clock. The animation resource implements it.
// Lifetime: an interface; the model outlives the animations made from it.
#pragma once

#include "platform/display/BitmapData.h"

#include <cstdint>
#include <vector>

namespace kestrum {

class AnimationModel {
public:
    virtual ~AnimationModel() = default;
    virtual bool isLooping() const = 0;
    /// Synchronised: every looping instance shows the frame of the shared clock.
    virtual bool isSynced() const = 0;
    /// Milliseconds per frame.
    virtual const std::vector<int32_t>& frameDurations() const = 0;
    /// The frame images, in screen pixels.
    virtual const std::vector<display::BitmapDataPtr>& frameImages() const = 0;
    /// The frame size in game pixels.
    virtual int32_t frameWidthPixels() const = 0;
    virtual int32_t frameHeightPixels() const = 0;
    /// The shared clock: milliseconds into the shared frame, and that frame.
    virtual double sharedTime() const = 0;
    virtual int32_t sharedFrame() const = 0;
    /// False (and traced by the model) when the frame images' pixels were dropped.
    virtual bool checkImageReadable() = 0;
    /// The placeholder handed out for a frame whose pixels are gone.
    virtual display::BitmapDataPtr unloadedImage() const = 0;
};

} // namespace kestrum

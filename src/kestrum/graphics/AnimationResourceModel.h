// The animation resource seen as the model of bitmap animations: reads its frames, durations, flags and shared
// clock as they are at each call. Lifetime: refers to the animation resource, which outlives it (the resource
// belongs to its sprite, the adapter to the bitmap animation made from it).
#pragma once

#include "kestrum/graphics/AnimationModel.h"

namespace kestrum {

class Animation;

class AnimationResourceModel : public AnimationModel {
public:
    explicit AnimationResourceModel(Animation& animation) : animation_(animation) {}

    bool isLooping() const override;
    bool isSynced() const override;
    const std::vector<int32_t>& frameDurations() const override;
    const std::vector<display::BitmapDataPtr>& frameImages() const override;
    int32_t frameWidthPixels() const override;
    int32_t frameHeightPixels() const override;
    double sharedTime() const override;
    int32_t sharedFrame() const override;
    bool checkImageReadable() override;
    display::BitmapDataPtr unloadedImage() const override;

    Animation& animation() const { return animation_; }

private:
    Animation& animation_;
};

} // namespace kestrum

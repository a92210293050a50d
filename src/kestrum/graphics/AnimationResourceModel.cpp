/*
 * Answers a bitmap animation's questions about its model by reading the animation resource
 * directly. Nothing is cached here, so a change to the resource's flags, durations or shared clock
 * is seen at the next call, and frames and durations are handed out by reference rather than
 * copied.
 */
#include "kestrum/graphics/AnimationResourceModel.h"

#include "kestrum/models/actor/Animation.h"

namespace kestrum {

bool AnimationResourceModel::isLooping() const
{
    return animation_.looping;
}

bool AnimationResourceModel::isSynced() const
{
    return animation_.sync;
}

const std::vector<int32_t>& AnimationResourceModel::frameDurations() const
{
    return animation_.durations;
}

const std::vector<display::BitmapDataPtr>& AnimationResourceModel::frameImages() const
{
    return animation_.frames;
}

int32_t AnimationResourceModel::frameWidthPixels() const
{
    return animation_.frameWidth;
}

int32_t AnimationResourceModel::frameHeightPixels() const
{
    return animation_.frameHeight;
}

double AnimationResourceModel::sharedTime() const
{
    return animation_.sharedTimer;
}

int32_t AnimationResourceModel::sharedFrame() const
{
    return animation_.sharedFrameIndex;
}

bool AnimationResourceModel::checkImageReadable()
{
    return animation_.checkImageReadable();
}

// The placeholder comes from a static function of Animation, so it does not depend on which
// resource this adapter refers to.
display::BitmapDataPtr AnimationResourceModel::unloadedImage() const
{
    return Animation::UNLOADED();
}

} // namespace kestrum

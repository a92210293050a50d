// An animation shown as a bitmap: one frame of an animation model at a time, advanced by elapsed milliseconds
// against per-frame durations, or taken from the model's shared clock when the model is synchronised and looping.
// Lifetime: owned by its actor's display sprite; the model outlives it. One made by name, which a value may hold
// past the model's owner, holds its model (holdModel).
#pragma once

#include "kestrum/graphics/AbstractAnimation.h"
#include "kestrum/graphics/AnimationModel.h"
#include "platform/display/Bitmap.h"

#include <memory>

namespace kestrum {

class BitmapAnimation : public display::Bitmap, public AbstractAnimation {
public:
    /// Shows frame 0 of `model`, centred on the owner's origin.
    explicit BitmapAnimation(AnimationModel* model);

    void update(double elapsed) override;
    int getCurrentFrame() const override { return frameIndex; }
    int getNumFrames() const override { return numFrames; }
    void setFrame(int frame) override;
    bool isFinished() const override { return finished; }
    void activate() override {}
    void reset() override;
    /// Paints the current frame as `G::drawImage` does; opacity comes from `g.alpha`, not `alpha`.
    void draw(G& g, double x, double y, double angle, double alpha) override;
    const std::vector<int32_t>& getFrameDurations() const override { return durationList(); }
    void setFrameDurations(int time) override;
    void setFrameDuration(int frame, int time) override;
    display::BitmapDataPtr getCurrentImage() override;

    /// The frame changed since the shown image was last set.
    bool needsBitmapUpdate() const { return needsUpdate; }
    /// Shows frame `frameIndex` (the engine calls it once per drawn frame when needed).
    void updateBitmap();
    /// After the model's images were reloaded or the screen scale changed: re-centres and shows the frame.
    void framesUpdated();

    /// Shows `held` from now on and keeps it alive as long as this animation shows it.
    void holdModel(std::shared_ptr<AnimationModel> held)
    {
        model = held.get();
        heldModel_ = std::move(held);
    }

    AnimationModel* model;
    int frameIndex = 0;
    double timer = 0;
    bool finished = false;
    bool needsUpdate = false;
    /// This animation's own durations once changed; until then the model's are used.
    std::vector<int32_t> durations;
    bool individualDurations = false;
    int numFrames = 0;

private:
    /// The model when this animation keeps it; null when its owner outlives this animation.
    std::shared_ptr<AnimationModel> heldModel_;

    const std::vector<int32_t>& durationList() const
    {
        return individualDurations ? durations : model->frameDurations();
    }
    void place();
    void showFrame();
};

} // namespace kestrum

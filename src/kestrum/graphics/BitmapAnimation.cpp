/*
 * Steps a bitmap through the frames of a model. update() and setFrame() change frameIndex and
 * raise needsUpdate without touching the shown image; updateBitmap() later fetches the image and
 * lowers the flag. Durations are read from the model until a setter gives this animation its own
 * list.
 */
#include "kestrum/graphics/BitmapAnimation.h"

#include "kestrum/engine/Engine.h"
#include "kestrum/graphics/G.h"
#include "kestrum/models/Config.h"

namespace kestrum {

namespace {

display::BitmapDataPtr frameAt(const AnimationModel& model, int index)
{
    const auto& frames = model.frameImages();
    return index >= 0 && index < static_cast<int>(frames.size()) ? frames[index] : nullptr;
}

} // namespace

// A model with no images gives a null bitmap rather than an error. With one frame or none there is
// nothing to play, so the animation starts out finished.
BitmapAnimation::BitmapAnimation(AnimationModel* m)
    : display::Bitmap(frameAt(*m, 0), display::PixelSnapping::Never, true), model(m)
{
    place();
    numFrames = static_cast<int>(model->frameDurations().size());
    setSmoothing(Config::antialias);
    finished = numFrames <= 1;
    showFrame();
}

BitmapAnimation::BitmapAnimation(Animation& resource)
    : BitmapAnimation(std::make_unique<AnimationResourceModel>(resource))
{
}

BitmapAnimation::BitmapAnimation(std::unique_ptr<AnimationModel> owned) : BitmapAnimation(owned.get())
{
    ownedModel_ = std::move(owned);
}

// Puts the frame's centre on the owner's origin: a frame 48 game pixels wide at scale 2 gets x =
// -48. The result depends on the scale, which is why framesUpdated() calls this again.
void BitmapAnimation::place()
{
    setX(-model->frameWidthPixels() * 0.5 * Engine::SCALE);
    setY(-model->frameHeightPixels() * 0.5 * Engine::SCALE);
}

void BitmapAnimation::showFrame()
{
    setBitmapData(frameAt(*model, frameIndex));
    setSmoothing(Config::antialias);
    needsUpdate = false;
}

void BitmapAnimation::update(double elapsed)
{
    const int old = frameIndex;
    // Time and frame are both taken from the shared clock, so elapsed is ignored here and
    // synchronised instances stay in step.
    if (model->isSynced() && model->isLooping()) {
        timer = model->sharedTime();
        frameIndex = model->sharedFrame();
    } else {
        timer += elapsed;
        if (numFrames <= 0) {
            return;
        }
        const auto& list = durationList();
        // A frame without a duration counts as 0 ms. The comparison below is strict: at 100 ms a
        // 100 ms frame is still shown, and the next positive step moves on.
        const double d = frameIndex >= 0 && frameIndex < static_cast<int>(list.size()) ? list[frameIndex] : 0;
        // One frame per call at most: a long step leaves its surplus in the timer for the next calls.
        if (timer > d) {
            timer -= d;
            ++frameIndex;
        }
        if (frameIndex >= numFrames) {
            if (model->isLooping()) {
                frameIndex = 0;
            } else {
                // Without looping, the animation stays on its last frame.
                frameIndex = old;
                finished = true;
            }
        }
    }
    if (frameIndex != old) {
        needsUpdate = true;
    }
}

void BitmapAnimation::setFrame(int frame)
{
    if (frame < 0 || frame >= numFrames) {
        frame = 0;
    }
    if (frame != frameIndex) {
        frameIndex = frame;
        needsUpdate = true;
    }
    // Choosing the frame already shown still restarts its time and clears finished, though no new
    // image is asked for.
    finished = false;
    timer = 0;
}

void BitmapAnimation::reset()
{
    frameIndex = 0;
    timer = 0;
    finished = false;
    needsUpdate = true;
}

void BitmapAnimation::updateBitmap()
{
    showFrame();
}

void BitmapAnimation::framesUpdated()
{
    place();
    showFrame();
}

void BitmapAnimation::setFrameDurations(int time)
{
    durations.assign(durationList().size(), time);
    individualDurations = true;
}

void BitmapAnimation::setFrameDuration(int frame, int time)
{
    // The first single change copies the model's list, so the other frames keep their durations
    // and the model's own list stays untouched.
    if (!individualDurations) {
        durations = model->frameDurations();
        individualDurations = true;
    }
    if (frame >= 0 && frame < static_cast<int>(durations.size())) {
        durations[frame] = time;
    }
}

display::BitmapDataPtr BitmapAnimation::getCurrentImage()
{
    if (Config::disposeImages && !model->checkImageReadable()) {
        return model->unloadedImage();
    }
    return bitmapData();
}

void BitmapAnimation::draw(G& g, double x, double y, double angle, double)
{
    if (Config::disposeImages && !model->checkImageReadable()) {
        return;
    }
    g.drawImage(bitmapData(), x, y, angle);
}

} // namespace kestrum

/*
 * Shows one background image on a scene layer, either as a plain bitmap that moves with the layer
 * or as a ScrollingBitmap that does its own moving. The constructor only finds the model; load
 * builds the display child from it, and reload and loadFromImg swap the model and load again.
 * After that updatePosition drives everything: it places the background for the camera and, for an
 * animated model, steps the frames through updateAnimation and showFrame. The model, the current
 * child and the frame counters are shared by all these steps.
 */
#include "kestrum/models/scene/layers/BackgroundLayer.h"

#include "kestrum/engine/Engine.h"
#include "kestrum/models/Config.h"
#include "kestrum/models/Data.h"
#include "kestrum/models/scene/ScrollingBackground.h"
#include "kestrum/models/scene/ScrollingBitmap.h"
#include "platform/runtime/Trace.h"

#include <cmath>

namespace kestrum {

BackgroundLayer::BackgroundLayer(int32_t ID, std::string layerName, int32_t order, double scrollFactorX,
                                 double scrollFactorY, double opacity, display::BlendMode blendMode, int32_t resourceID,
                                 bool customScroll)
    : RegularLayer(ID, std::move(layerName), order, scrollFactorX, scrollFactorY, opacity, blendMode),
      resourceID(resourceID), customScroll(customScroll)
{
    lookUpModel();
}

void BackgroundLayer::lookUpModel()
{
    // A layer made for an image of its own (resource -1) has no resource to find.
    if (resourceID < 0) {
        return;
    }
    const Data::Asker asker = [this] { return "background layer \"" + layerName + "\""; };
    ResourcePtr resource = Data::get().resourceFor(resourceID, asker);
    auto background = std::dynamic_pointer_cast<ImageBackground>(resource);
    // A resource of another kind is reported and leaves the model null, which load then treats as
    // no background.
    if (resource && !background) {
        Data::notOfKind(resourceID, "a background", asker);
    }
    // Holds the shared ownership that keeps the raw pointer `model` valid.
    modelRef_ = background;
    model = background.get();
}

void BackgroundLayer::removeShown()
{
    if (bgChild) {
        // The plain bitmap is itself the child in this case, so its raw pointer must not outlive
        // the removal. Under a ScrollingBitmap it belongs to spareBitmap_ and stays valid.
        if (bgChild == bitmap) {
            bitmap = nullptr; // it goes with the child
        }
        removeChild(bgChild);
        bgChild = nullptr;
    }
}

void BackgroundLayer::load()
{
    // One background at a time: a second load (`loadFromImg`, `reload`) replaces the shown child instead of
    // stacking another over it.
    removeShown();
    // The old child is already gone here, so a failed load leaves the layer blank.
    if (!model || !model->img) {
        rt::trace("Warning: Could not load a background. Ignoring...");
        return;
    }
    // Owned here until the last branch below hands it to the display list; with a ScrollingBitmap
    // it remains off the display list.
    spareBitmap_ = display::makeOwned<display::Bitmap>(model->img, display::PixelSnapping::Auto, true);
    bitmap = spareBitmap_.get();
    bitmap->setSmoothing(Config::antialias);
    currIndex = 0;
    currTime = 0;
    frameCount = static_cast<int32_t>(model->frames.size());
    isAnimated = frameCount > 1;
    const int screenW = Engine::screenPixelWidth();
    const int screenH = Engine::screenPixelHeight();
    if (model->repeats && !model->repeated) {
        model->drawRepeated(this, screenW, screenH);
    }
    const display::BitmapDataPtr image = model->img;
    double sx = 0, sy = 0;
    if (customScroll) {
        sx = scrollFactorX;
        sy = scrollFactorY;
    } else if (model->repeats) {
        sx = model->parallaxX;
        sy = model->parallaxY;
    } else {
        // An image between the screen and the scene in size scrolls just far enough to show its far edge
        // when the camera reaches the scene's far edge; any other stays fixed on the screen.
        const int w = image->width(), h = image->height();
        const int sceneW = static_cast<int>(Engine::sceneWidth * Engine::SCALE);
        const int sceneH = static_cast<int>(Engine::sceneHeight * Engine::SCALE);
        // For a 640-pixel screen, an 800-pixel image and a 1280-pixel scene the factor is 1 - 480
        // / 640 = 0.25. At the far camera position, 640, the image has moved 160 pixels and its
        // right edge meets the screen's. The size tests also keep the divisor above zero.
        sx = screenW < w && w < sceneW ? 1.0 - static_cast<double>(sceneW - w) / (sceneW - screenW) : 0;
        sy = screenH < h && h < sceneH ? 1.0 - static_cast<double>(sceneH - h) / (sceneH - screenH) : 0;
    }
    // Tested before `repeats`, so a ScrollingBackground gets a ScrollingBitmap with its velocities
    // even when it does not repeat.
    if (auto* scrolling = dynamic_cast<ScrollingBackground*>(model)) {
        bgChild = addChild(std::make_unique<ScrollingBitmap>(image, scrolling->xVelocity, scrolling->yVelocity, sx, sy,
                                                             resourceID, scrolling->repeats));
    } else if (model->repeats) {
        bgChild = addChild(std::make_unique<ScrollingBitmap>(image, 0, 0, sx, sy, resourceID));
    } else {
        cacheWidth = image->width();
        cacheHeight = image->height();
        // updatePosition reads the factors from the layer for a plain bitmap, whereas a
        // ScrollingBitmap receives them in its constructor.
        scrollFactorX = sx;
        scrollFactorY = sy;
        bgChild = addChild(std::move(spareBitmap_));
    }
}

void BackgroundLayer::reload(int32_t newResourceID)
{
    removeShown();
    resourceID = newResourceID;
    lookUpModel();
    load();
}

void BackgroundLayer::loadFromImg(display::BitmapDataPtr image, bool repeats)
{
    // A model made on the spot for the given image. Its single frame leaves isAnimated false after
    // load, and its type makes load choose a ScrollingBitmap.
    auto own = std::make_shared<ScrollingBackground>(-1, -1, "", std::vector<int32_t>{100}, 0, 0, repeats, 0, 0);
    own->img = image;
    own->frames = {image};
    modelRef_ = own;
    model = own.get();
    load();
}

void BackgroundLayer::setImage(display::BitmapDataPtr image)
{
    if (bitmap) {
        bitmap->setBitmapData(std::move(image));
    }
    currIndex = 0;
    currTime = 0;
    // The count still comes from the model, not from the given image, so an animated model goes on
    // stepping through its own frames.
    frameCount = model ? static_cast<int32_t>(model->frames.size()) : 0;
    isAnimated = frameCount > 1;
}

void BackgroundLayer::setScrollFactor(double x, double y)
{
    scrollFactorX = x;
    scrollFactorY = y;
    // A ScrollingBitmap keeps its own copy of the factors, which has to be changed along with the
    // layer's. Its parallax is switched off only when both are zero.
    if (auto* scrolling = dynamic_cast<ScrollingBitmap*>(bgChild)) {
        scrolling->parallaxX = x;
        scrolling->parallaxY = y;
        scrolling->parallax = x != 0 || y != 0;
    }
}

void BackgroundLayer::setScrollSpeed(double x, double y)
{
    // Has no effect on a plain bitmap or before a child exists, since the cast then gives null.
    if (auto* scrolling = dynamic_cast<ScrollingBitmap*>(bgChild)) {
        scrolling->xVelocity = x;
        scrolling->yVelocity = y;
        scrolling->scrolling = x != 0 || y != 0;
    }
}

void BackgroundLayer::showFrame(int32_t index)
{
    if (!model || index < 0 || static_cast<size_t>(index) >= model->frames.size()) {
        return;
    }
    const display::BitmapDataPtr& frame = model->frames[static_cast<size_t>(index)];
    if (auto* scrolling = dynamic_cast<ScrollingBitmap*>(bgChild)) {
        for (size_t i = 0; i < scrolling->images.size(); ++i) {
            // Without repetition only the first image takes the new frame; empty slots are
            // skipped.
            if (scrolling->images[i] && (i == 0 || model->repeats)) {
                scrolling->images[i]->setBitmapData(frame);
            }
        }
    } else if (bitmap) {
        bitmap->setBitmapData(frame);
    }
}

void BackgroundLayer::updateAnimation(double elapsed)
{
    currTime += elapsed;
    if (!model) {
        return;
    }
    // A frame without a listed duration counts as 0 and is left on the next call.
    const double duration = currIndex >= 0 && static_cast<size_t>(currIndex) < model->durations.size()
                                ? model->durations[static_cast<size_t>(currIndex)]
                                : 0;
    if (currTime < duration) {
        return;
    }
    // Time beyond the duration is dropped and at most one frame passes per call: with 100 per
    // frame, two calls of 60 step once and the extra 20 is lost.
    currTime = 0;
    currIndex = currIndex + 1 >= frameCount ? 0 : currIndex + 1;
    if (dynamic_cast<ScrollingBitmap*>(bgChild) && model->repeats) {
        // The index is saved and put back around the redraw, so showFrame gets the frame chosen
        // above whatever drawRepeated does to currIndex.
        cacheIndex = currIndex;
        model->drawRepeated(this, Engine::screenPixelWidth(), Engine::screenPixelHeight());
        currIndex = cacheIndex;
    }
    showFrame(currIndex);
}

void BackgroundLayer::updatePosition(double x, double y, double elapsed)
{
    if (auto* scrolling = dynamic_cast<ScrollingBitmap*>(bgChild)) {
        scrolling->update(x, y, elapsed);
    } else {
        // The layer moves against the camera by whole pixels: factor 0.25 at x = 101 gives -25. A
        // factor of 0 keeps it fixed on the screen.
        setX(-std::trunc(scrollFactorX * x));
        setY(-std::trunc(scrollFactorY * y));
    }
    if (isAnimated) {
        updateAnimation(elapsed);
    }
}

} // namespace kestrum

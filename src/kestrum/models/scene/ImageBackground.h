// An image background resource: one image per frame with frame durations, parallax factors and repetition.
// Background layers show it. Lifetime: owned by Data's cache; owns its images.
#pragma once

#include "kestrum/models/Resource.h"
#include "kestrum/models/scene/Background.h"
#include "platform/display/BitmapData.h"

#include <vector>

namespace kestrum {

class BackgroundLayer;

class ImageBackground : public Resource, public Background {
public:
    /// Loads the images at once when the atlas is active.
    ImageBackground(int32_t ID, int32_t atlasID, std::string name, std::vector<int32_t> durations, double parallaxX,
                    double parallaxY, bool repeats);

    std::string toString() const override { return "ImageBackground"; }
    void update() override {}
    void draw(display::Graphics&, int, int, int, int) override {}

    /// Loads "background-ID-i.png" for every frame (pre-tiled to the scaled screen when repeating).
    void loadGraphics() override;
    /// Replaces every frame by a 1 x 1 placeholder.
    void unloadGraphics() override;
    /// Unloads and loads, then reloads every background layer of the engine that shows this background.
    void reloadGraphics(int subID) override;
    /// Replaces `img` by a tiled copy at least `width` x `height` pixels large; `layer` is not used.
    void drawRepeated(BackgroundLayer* layer, int width, int height);

    int32_t currFrame = 0;
    double currTime = 0;
    display::BitmapDataPtr img; ///< The current image; null when missing.
    std::vector<display::BitmapDataPtr> frames;
    std::vector<int32_t> durations; ///< Milliseconds per frame, as the data gives them.
    double parallaxX;
    double parallaxY;
    bool repeats;
    bool repeated = false;
    bool graphicsLoaded = false;
};

} // namespace kestrum

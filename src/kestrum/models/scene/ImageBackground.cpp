/*
 * Loads a background's frames from numbered PNG files and, when it repeats, tiles each one up to
 * the screen size. Loading, unloading and tiling all work through the shared `img`, which ends up
 * as the first frame or a placeholder. `graphicsLoaded` makes a second load or unload do nothing.
 */
#include "kestrum/models/scene/ImageBackground.h"

#include "kestrum/engine/Engine.h"
#include "kestrum/models/scene/ImageAssets.h"
#include "kestrum/models/scene/layers/BackgroundLayer.h"
#include "kestrum/utils/IntConversion.h"

#include <algorithm>

namespace kestrum {

ImageBackground::ImageBackground(int32_t ID, int32_t atlasID, std::string name, std::vector<int32_t> durations,
                                 double parallaxX, double parallaxY, bool repeats)
    : Resource(ID, std::move(name), atlasID), durations(std::move(durations)), parallaxX(parallaxX),
      parallaxY(parallaxY), repeats(repeats)
{
    if (isAtlasActive()) {
        loadGraphics();
    }
    // Loading may have set this through `drawRepeated`; a new background starts with it cleared.
    repeated = false;
}

void ImageBackground::loadGraphics()
{
    if (graphicsLoaded) {
        return;
    }
    const std::string base = "assets/graphics/" + Engine::IMG_BASE + "/background-" + std::to_string(ID) + "-";
    // Without durations there is still one frame to load.
    const size_t count = std::max<size_t>(1, durations.size());
    frames.clear();
    for (size_t i = 0; i < count; ++i) {
        display::BitmapDataPtr image = ImageAssets::getBitmapData(base + std::to_string(i) + ".png");
        if (repeats && image) {
            // `drawRepeated` reads and replaces `img`, so each frame passes through it and is
            // fetched back afterwards.
            img = image;
            drawRepeated(nullptr, Engine::screenPixelWidth(), Engine::screenPixelHeight());
            image = img;
        }
        frames.push_back(image);
    }
    img = frames.empty() ? nullptr : frames.front();
    graphicsLoaded = true;
}

void ImageBackground::unloadGraphics()
{
    if (!graphicsLoaded) {
        return;
    }
    img = std::make_shared<display::BitmapData>(1, 1, true, 0);
    currFrame = 0;
    repeated = false;
    // The frames share the one placeholder.
    frames.assign(durations.size(), img);
    graphicsLoaded = false;
}

void ImageBackground::reloadGraphics(int)
{
    // The images must be renewed before the layers below reload from them.
    Resource::reloadGraphics(-1);
    if (!Engine::engine) {
        return;
    }
    for (BackgroundLayer* layer : Engine::engine->backgroundLayers) {
        if (layer->model == this) {
            layer->reload(layer->resourceID);
        }
    }
}

void ImageBackground::drawRepeated(BackgroundLayer*, int width, int height)
{
    // Nothing to tile without an image, or with an empty one.
    if (!img || img->width() <= 0 || img->height() <= 0) {
        return;
    }
    const int w = img->width();
    const int h = img->height();
    // The image already covers the area on both axes.
    if (w >= width && h >= height) {
        repeated = true;
        return;
    }
    // Counted wide: a screen zoomed far out is nearly the whole integer range across.
    const int64_t tiledW = w < width ? int64_t{width} + w - width % w : width;
    // Goes up to the next multiple: height 480 with `h` 100 gives 480 + 100 - 80 = 500. An exact
    // multiple gains a spare row: 400 also gives 500.
    const int64_t tiledH = h < height ? int64_t{height} + h - height % h : height;
    auto tiled = std::make_shared<display::BitmapData>(saturateToInt32(std::max<int64_t>(w, tiledW)),
                                                       saturateToInt32(std::max<int64_t>(h, tiledH)));
    // A screen too large for one surface keeps the image as it is, rather than copying it into no pixels
    // for as long as the screen is wide.
    if (tiled->width() <= 0 || tiled->height() <= 0) {
        repeated = true;
        return;
    }
    width = static_cast<int>(tiledW);
    height = static_cast<int>(tiledH);
    // With height 500 and `h` 100, `i` runs from 0 to 5, and row 5 starts just below the surface.
    for (int i = 0; i <= height / h; ++i) {
        for (int j = 0; j <= width / w; ++j) {
            tiled->copyPixels(*img, img->rect(), display::Point(j * w, i * h));
        }
    }
    img = tiled;
    repeated = true;
}

} // namespace kestrum

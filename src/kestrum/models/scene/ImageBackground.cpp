#include "kestrum/models/scene/ImageBackground.h"

#include "kestrum/engine/Engine.h"
#include "kestrum/models/scene/ImageAssets.h"
#include "kestrum/models/scene/layers/BackgroundLayer.h"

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
    repeated = false;
}

void ImageBackground::loadGraphics()
{
    if (graphicsLoaded) {
        return;
    }
    const std::string base = "assets/graphics/" + Engine::IMG_BASE + "/background-" + std::to_string(ID) + "-";
    const size_t count = std::max<size_t>(1, durations.size());
    frames.clear();
    for (size_t i = 0; i < count; ++i) {
        display::BitmapDataPtr image = ImageAssets::getBitmapData(base + std::to_string(i) + ".png");
        if (repeats && image) {
            img = image;
            drawRepeated(nullptr, static_cast<int>(Engine::screenWidth * Engine::SCALE),
                         static_cast<int>(Engine::screenHeight * Engine::SCALE));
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
    frames.assign(durations.size(), img);
    graphicsLoaded = false;
}

void ImageBackground::reloadGraphics(int)
{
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
    if (w >= width && h >= height) {
        repeated = true;
        return;
    }
    if (w < width) {
        width = width + w - (width % w);
    }
    if (h < height) {
        height = height + h - (height % h);
    }
    auto tiled = std::make_shared<display::BitmapData>(std::max(w, width), std::max(h, height));
    for (int i = 0; i <= height / h; ++i) {
        for (int j = 0; j <= width / w; ++j) {
            tiled->copyPixels(*img, img->rect(), display::Point(j * w, i * h));
        }
    }
    img = tiled;
    repeated = true;
}

} // namespace kestrum

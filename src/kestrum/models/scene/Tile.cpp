/*
 * Keeps a tile's animation clock and the pixels its frames are cut from, and builds the strips for
 * its autotile variants. The constructor creates one child tile per variant and loads graphics at
 * once if the parent's atlas is active. loadGraphics either hands the sheet to loadAnimationPixels
 * or has createAutotileAnimations cut it into one strip per variant. update moves currFrame, from
 * which getSource derives the rectangle within a strip. dummyRect is scratch space shared by all
 * tiles, so cutting must not overlap between threads.
 */
#include "kestrum/models/scene/Tile.h"

#include "kestrum/engine/Engine.h"
#include "kestrum/models/GameModel.h"
#include "kestrum/models/scene/AutotileFormat.h"
#include "kestrum/models/scene/ImageAssets.h"
#include "kestrum/models/scene/TileLayer.h"
#include "kestrum/models/scene/Tileset.h"
#include "kestrum/utils/IntConversion.h"

#include <algorithm>
#include <cmath>

namespace kestrum {

display::Rectangle Tile::dummyRect{0, 0, 0, 0};

Tile::Tile(int32_t tileID, int32_t collisionID, std::string metadata, int32_t frameIndex,
           std::vector<int32_t> durations, std::shared_ptr<AutotileFormat> autotileFormat,
           std::shared_ptr<std::map<int32_t, int32_t>> autotileMergeSet, Tileset* parent)
    : tileID(tileID), collisionID(collisionID), metadata(std::move(metadata)), frameIndex(frameIndex), parent(parent),
      durations(std::move(durations))
{
    if (autotileFormat) {
        this->autotileFormat = std::move(autotileFormat);
        this->autotileMergeSet = std::move(autotileMergeSet);
        for (int32_t i = 0; i < this->autotileFormat->autotileArrayLength; ++i) {
            // The null format stops the recursion after one level. The members are passed because
            // the metadata and durations parameters have already been moved from.
            autotiles.push_back(std::make_unique<Tile>(tileID, collisionID, this->metadata, frameIndex, this->durations,
                                                       nullptr, nullptr, parent));
        }
    }
    if (parent) {
        const Atlas* atlas = GameModel::exists() ? GameModel::get().findAtlas(parent->atlasID) : nullptr;
        if (atlas && atlas->active) {
            loadGraphics();
        }
    }
    // Must follow loadGraphics, since loadAnimationPixels leaves currFrame on the last frame it
    // registered.
    currFrame = 0;
    currTime = 0;
    updateSource = false;
}

void Tile::update(double elapsedTime)
{
    // Tiles with no frames are never animated either (none of them is listed as animated).
    if (durations.size() < 2 || Engine::paused) {
        return;
    }
    // Counted wide and held within the range: a frame of negative length (damaged data) lasts no time, and
    // one that never ends lets the time saturate rather than overflow.
    int64_t time = int64_t{currTime} + truncateToInt32(std::floor(elapsedTime));
    const int64_t duration = std::max<int64_t>(
        0, currFrame >= 0 && static_cast<size_t>(currFrame) < durations.size() ? durations[currFrame] : 0);
    // Moves on by at most one frame per call and carries the rest: with a duration of 100,
    // currTime 90 plus 30 elapsed gives the next frame with 20 on the clock. A larger rest is
    // worked off by later calls.
    if (time > duration) {
        time -= duration;
        updateSource = true;
        ++currFrame;
        if (static_cast<size_t>(currFrame) >= durations.size()) {
            currFrame = 0;
        }
    }
    currTime = saturateToInt32(time);
}

display::Rectangle Tile::getSource(int tileWidth, int tileHeight) const
{
    // Frames lie side by side in one row: frame 3 of a 32 wide tile at SCALE 2 starts at x 192.
    return {currFrame * tileWidth * Engine::SCALE, 0, tileWidth * Engine::SCALE, tileHeight * Engine::SCALE};
}

void Tile::loadGraphics()
{
    display::BitmapDataPtr image;
    // A single-frame tile without autotiling leaves the image null, and loadAnimationPixels then
    // returns without changing anything.
    if ((durations.size() > 1 || autotileFormat) && parent) {
        image = ImageAssets::getBitmapData("assets/graphics/" + Engine::IMG_BASE + "/tileset-" +
                                           std::to_string(parent->ID) + "-" + std::to_string(tileID) + ".png");
    }
    if (!autotileFormat) {
        loadAnimationPixels(image);
        return;
    }
    // Without a source sheet the variants get no strips and their cells stay blank.
    if (!image) {
        return;
    }
    auto strips = createAutotileAnimations(*image, *autotileFormat);
    // Bounded by both sizes, as strips are counted by animCorners and variants by
    // autotileArrayLength.
    for (size_t i = 0; i < strips.size() && i < autotiles.size(); ++i) {
        autotiles[i]->loadAnimationPixels(strips[i]);
    }
}

void Tile::loadAnimationPixels(display::BitmapDataPtr image)
{
    if (!image) {
        return;
    }
    pixels = std::move(image);
    data = std::make_shared<display::Tileset>(pixels);
    TileLayer::graphicsChanged();
    const int w = parent ? parent->tileWidth : 0;
    const int h = parent ? parent->tileHeight : 0;
    for (size_t i = 0; i < durations.size(); ++i) {
        // getSource reads currFrame, so the member itself has to step through the frames to
        // register one rectangle for each, in frame order.
        currFrame = static_cast<int32_t>(i);
        data->addRect(getSource(w, h));
    }
}

void Tile::unloadGraphics()
{
    TileLayer::graphicsChanged();
    pixels = nullptr;
    data = nullptr;
    // Variants have no variants of their own, so clearing their two pointers is enough and one
    // graphicsChanged call covers them all.
    for (auto& variant : autotiles) {
        variant->pixels = nullptr;
        variant->data = nullptr;
    }
}

display::Rectangle& Tile::sourceRect(const display::Point& point, int xOffset)
{
    // Points count in half cells, the size createAutotileAnimations stores in dummyRect
    // beforehand: width 32, point x 3 and offset 192 give 288. The returned reference is
    // overwritten by the next call, so use it first.
    dummyRect.x = dummyRect.width * point.x + xOffset;
    dummyRect.y = dummyRect.height * point.y;
    return dummyRect;
}

std::vector<display::BitmapDataPtr> Tile::createAutotileAnimations(const display::BitmapData& image,
                                                                   const AutotileFormat& format) const
{
    std::vector<display::BitmapDataPtr> result;
    const int n = static_cast<int>(durations.size());
    // A format or a tile without a size has no cells to cut: every variant gets an empty strip.
    if (n <= 0 || format.tilesAcross <= 0 || format.tilesDown <= 0) {
        for (size_t k = 0; k < format.animCorners.size(); ++k) {
            result.push_back(std::make_shared<display::BitmapData>(0, 0));
        }
        return result;
    }
    // Each frame of the sheet is tilesAcross cells wide: 384 pixels with 2 frames and 3 cells
    // across give cells of 64, and frame 1 is read from x 192 but written to x 64 of the strip.
    const int cellW = image.width() / n / format.tilesAcross;
    const int cellH = image.height() / format.tilesDown;
    const int halfW = static_cast<int>(cellW * 0.5);
    const int halfH = static_cast<int>(cellH * 0.5);
    dummyRect.width = halfW;
    dummyRect.height = halfH;
    for (const CornersPtr& corners : format.animCorners) {
        auto strip = std::make_shared<display::BitmapData>(cellW * n, cellH);
        // Null corners still yield a blank strip of full size, which keeps strip indexes in step
        // with the variants.
        for (int l = 0; corners && l < n; ++l) {
            const int srcX = format.tilesAcross * l * cellW;
            const int dstX = l * cellW;
            strip->copyPixels(image, sourceRect(corners->tl, srcX), display::Point(dstX, 0));
            strip->copyPixels(image, sourceRect(corners->tr, srcX), display::Point(dstX + halfW, 0));
            strip->copyPixels(image, sourceRect(corners->br, srcX), display::Point(dstX + halfW, halfH));
            strip->copyPixels(image, sourceRect(corners->bl, srcX), display::Point(dstX, halfH));
        }
        result.push_back(std::move(strip));
    }
    return result;
}

} // namespace kestrum

/*
 * Turns a tileset's sheet image into a display tileset in which each tile has a one-pixel frame,
 * and computes the rectangles that find a tile there. Loading fetches the sheet, lets each tile
 * load its own images, then builds the framed copy and the map from tile ID to rectangle id.
 * convertPixels writes the layout that getImageSourceForTile computes, so a change to the spacing
 * in one needs the same change in the other. Tile layers learn of a load or unload through
 * TileLayer::graphicsChanged.
 */
#include "kestrum/models/scene/Tileset.h"

#include "kestrum/engine/Engine.h"
#include "kestrum/models/Config.h"
#include "kestrum/models/scene/ImageAssets.h"
#include "kestrum/models/scene/TileLayer.h"

#include <cmath>

namespace kestrum {

display::Rectangle Tileset::temp{0, 0, 0, 0};

Tile* Tileset::getTile(int32_t tileID) const
{
    if (tileID < 0 || static_cast<size_t>(tileID) >= tiles.size()) {
        return nullptr;
    }
    return tiles[static_cast<size_t>(tileID)].get();
}

void Tileset::loadGraphics()
{
    if (graphicsLoaded) {
        return;
    }
    pixels =
        ImageAssets::getBitmapData("assets/graphics/" + Engine::IMG_BASE + "/tileset-" + std::to_string(ID) + ".png");
    for (auto& tile : tiles) {
        if (tile) {
            tile->loadGraphics();
        }
    }
    // Copies out of the sheet, so it has to run before the dispose below.
    setupFLTileset();
    TileLayer::graphicsChanged();
    if (pixels && Config::disposeImages && !readableImages) {
        pixels->dispose();
    }
    // Set even when no sheet was found: another load then does nothing until unloadGraphics has
    // run.
    graphicsLoaded = true;
}

void Tileset::unloadGraphics()
{
    if (!graphicsLoaded) {
        return;
    }
    // loadGraphics may have disposed the sheet already while keeping the pointer.
    if (pixels && !pixels->disposed()) {
        pixels->dispose();
    }
    pixels = nullptr;
    flTileset = nullptr;
    TileLayer::graphicsChanged();
    for (auto& tile : tiles) {
        if (tile) {
            tile->unloadGraphics();
        }
    }
    graphicsLoaded = false;
}

void Tileset::reloadGraphics(int index)
{
    if (index == -1) {
        // loadGraphics returns at once while graphicsLoaded is set, so the unload has to come
        // first.
        unloadGraphics();
        loadGraphics();
    } else if (Tile* tile = getTile(index)) {
        tile->unloadGraphics();
        tile->loadGraphics();
    }
    if (Engine::engine) {
        Engine::engine->tileUpdated = true;
    }
}

void Tileset::setupFLTileset()
{
    // Rectangle ids belong to one display tileset, so those of an earlier one are dropped before
    // new ones are handed out.
    sheetMap.clear();
    if (!pixels) {
        return;
    }
    flTileset = std::make_shared<display::Tileset>(convertPixels(*pixels));
    for (auto& tile : tiles) {
        if (tile) {
            sheetMap[tile->tileID] = flTileset->addRect(getImageSourceForTile(tile->tileID, tileWidth, tileHeight));
        }
    }
}

display::BitmapDataPtr Tileset::convertPixels(const display::BitmapData& source) const
{
    const int tw = static_cast<int>(tileWidth * Engine::SCALE);
    const int th = static_cast<int>(tileHeight * Engine::SCALE);
    // A sheet of zero-sized tiles has no tiles to frame: it is kept as it is.
    const int across = tw > 0 ? source.width() / tw : 0;
    const int down = th > 0 ? source.height() / th : 0;
    // Two extra pixels per tile each way: a 64 x 32 sheet of 32-pixel tiles at scale 1 becomes 68
    // x 34, initially transparent. When tiles are framed, source pixels past the last whole tile
    // are not copied.
    auto result =
        std::make_shared<display::BitmapData>(source.width() + 2 * across, source.height() + 2 * down, true, 0);
    if (across == 0 || down == 0) {
        result->copyPixels(source, source.rect(), display::Point(0, 0));
        return result;
    }
    for (int r = 0; r < down; ++r) {
        for (int c = 0; c < across; ++c) {
            result->copyPixels(source, display::Rectangle(c * tw, r * th, tw, th),
                               display::Point(1 + c * (tw + 2), 1 + r * (th + 2)));
        }
    }
    // The frame repeats each tile's edge pixels, so smoothing at a tile's border never samples its neighbour.
    for (int r = 0; r < down; ++r) {
        for (int c = 0; c < across; ++c) {
            const int x0 = 1 + c * (tw + 2);
            const int y0 = 1 + r * (th + 2);
            for (int x = x0; x < x0 + tw; ++x) {
                result->setPixel32(x, y0 - 1, result->getPixel32(x, y0));
                result->setPixel32(x, y0 + th, result->getPixel32(x, y0 + th - 1));
            }
            // Neither loop writes the frame's four corner pixels, which stay transparent.
            for (int y = y0; y < y0 + th; ++y) {
                result->setPixel32(x0 - 1, y, result->getPixel32(x0, y));
                result->setPixel32(x0 + tw, y, result->getPixel32(x0 + tw - 1, y));
            }
        }
    }
    return result;
}

display::Rectangle Tileset::getImageSourceForTile(int32_t tileID, int tileWidth, int tileHeight) const
{
    const Tile* tile = getTile(tileID);
    if (tile && framesAcross > 0) {
        const int row = tile->frameIndex / framesAcross;
        const int column = tile->frameIndex % framesAcross;
        // With four tiles across, frame 5 is row 1, column 1. For 32-pixel tiles at scale 1, x =
        // 32 + 2 + 1 = 35, the same place convertPixels uses: 1 + 1 * 34.
        temp.x = column * tileWidth * Engine::SCALE + 2 * column + 1;
        temp.y = row * tileHeight * Engine::SCALE + 2 * row + 1;
    } else {
        temp.x = temp.y = 0;
    }
    temp.width = tileWidth * Engine::SCALE;
    temp.height = tileHeight * Engine::SCALE;
    return temp;
}

} // namespace kestrum

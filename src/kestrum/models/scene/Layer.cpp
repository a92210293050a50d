/*
 * Stacks tiles, actors and overlay as children and moves them against the camera. Each camera
 * update also works out the tile cell the camera is in and raises `cameraMoved` when it changes;
 * nothing here lowers that flag.
 */
#include "kestrum/models/scene/Layer.h"

#include "kestrum/engine/Engine.h"
#include "kestrum/models/Config.h"
#include "kestrum/models/scene/Scene.h"
#include "kestrum/models/scene/TileLayer.h"
#include "kestrum/utils/IntConversion.h"
#include "kestrum/utils/Utils.h"

#include <cmath>

namespace kestrum {

Layer::Layer(int32_t ID, std::string layerName, int32_t order, double scrollFactorX, double scrollFactorY,
             double opacity, display::BlendMode blendMode, std::unique_ptr<TileLayer> tileLayer)
    : RegularLayer(ID, std::move(layerName), order, scrollFactorX, scrollFactorY, opacity, blendMode)
{
    if (tileLayer) {
        tileLayer->setBlendMode(blendMode);
        // Children are added bottom to top, so the tiles must come first.
        tiles = addChild(std::move(tileLayer));
    }
    actorContainer = addChild(std::make_unique<display::Sprite>());
    overlay = addChild(std::make_unique<display::Sprite>());
}

void Layer::clear()
{
    for (display::DisplayObject* image : attachedImages) {
        removeChild(image);
    }
    // The pointers are dropped once their images have left the layer.
    attachedImages.clear();
    Utils::removeAllChildren(*actorContainer);
    overlay->graphics().clear();
    if (tiles) {
        tiles->clear();
    }
}

void Layer::updatePosition(double x, double y, double)
{
    const int tx = truncateToInt32(x * scrollFactorX);
    const int ty = truncateToInt32(y * scrollFactorY);
    // Snapping rounds to the nearest pixel, otherwise the fraction is cut: 100.6 becomes 101 or
    // 100.
    const double rx = Config::pixelsnap ? std::floor(x + 0.5) : std::trunc(x);
    const double ry = Config::pixelsnap ? std::floor(y + 0.5) : std::trunc(y);
    overlay->setX(rx);
    overlay->setY(ry);
    // The layer moves opposite to the camera; at scroll factor 1 this cancels the overlay's
    // offset, keeping the overlay still on screen.
    setX(-static_cast<double>(truncateToInt32(rx * scrollFactorX)));
    setY(-static_cast<double>(truncateToInt32(ry * scrollFactorY)));
    const Scene* scene = Engine::engine ? Engine::engine->scene : nullptr;
    if (!scene) {
        return;
    }
    // A scene without a cell size keeps the camera in one cell.
    const double cellW = scene->tileWidth * Engine::SCALE;
    const double cellH = scene->tileHeight * Engine::SCALE;
    const int cellX = cellW > 0 ? truncateToInt32(tx / cellW) : 0;
    const int cellY = cellH > 0 ? truncateToInt32(ty / cellH) : 0;
    // The old cell starts at -1, so a first cell of 0 or more counts as a move.
    if (cellX != cameraOldX || cellY != cameraOldY) {
        cameraMoved = true;
    }
    cameraOldX = cellX;
    cameraOldY = cellY;
}

} // namespace kestrum

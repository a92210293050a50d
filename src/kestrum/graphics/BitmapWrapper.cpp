/*
 * Converts game-pixel positions to the sprite's screen position and keeps the unscaled values, so
 * that updatePosition() can redo the sum after a scale change. The origin is made by shifting the
 * child image inside the sprite.
 */
#include "kestrum/graphics/BitmapWrapper.h"

#include "kestrum/engine/Engine.h"
#include "kestrum/utils/Utils.h"

namespace kestrum {

BitmapWrapper::BitmapWrapper(display::Owned<display::Bitmap> bitmap) : cacheParentAnchor(&Utils::zero)
{
    img = addChild(std::move(bitmap));
}

double BitmapWrapper::set_imgX(double value)
{
    // The anchor is in screen pixels, so it is subtracted after scaling: (5 + 10) * 2 - 3 = 27.
    setX((offsetX + value) * Engine::SCALE - cacheParentAnchor->x);
    imgX = value;
    return value;
}

double BitmapWrapper::set_imgY(double value)
{
    setY((offsetY + value) * Engine::SCALE - cacheParentAnchor->y);
    imgY = value;
    return value;
}

bool BitmapWrapper::set_smoothing(bool value)
{
    img->setSmoothing(value);
    return value;
}

void BitmapWrapper::setOrigin(double ox, double oy)
{
    const double s = Engine::SCALE;
    // The sprite and its child move by opposite amounts: at scale 2, an origin going from 0 to 10
    // moves the sprite by +20 and the child to -20. The old offset must be read before it is
    // overwritten.
    setX(x() + (ox - offsetX) * s);
    setY(y() + (oy - offsetY) * s);
    offsetX = ox;
    offsetY = oy;
    img->setX(-(s * ox));
    img->setY(-(s * oy));
}

void BitmapWrapper::updatePosition()
{
    setX((imgX + offsetX) * Engine::SCALE - cacheParentAnchor->x);
    setY((imgY + offsetY) * Engine::SCALE - cacheParentAnchor->y);
}

} // namespace kestrum

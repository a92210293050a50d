// A placed image: a sprite holding one bitmap at a game-pixel position, with an origin the image turns and
// scales about. Lifetime: owned by the display list; shares its bitmap's image; the anchor point belongs to the
// parent it is attached to (or is the shared zero point).
#pragma once

#include "kestrum/graphics/EngineScaleUpdateListener.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Point.h"
#include "platform/display/Sprite.h"

namespace kestrum {

class BitmapWrapper : public display::Sprite, public EngineScaleUpdateListener {
public:
    /// Wraps `img` (taken as the wrapper's child); nothing is positioned yet.
    explicit BitmapWrapper(display::Owned<display::Bitmap> img);

    /// The image's top-left corner in game pixels relative to the parent's anchor.
    double get_imgX() const { return imgX; }
    double get_imgY() const { return imgY; }
    double set_imgX(double value);
    double set_imgY(double value);
    bool get_smoothing() const { return img->smoothing(); }
    bool set_smoothing(bool value);
    /// Moves the origin (game pixels from the image's corner) without moving the image on screen.
    void setOrigin(double x, double y);
    void updatePosition();
    void updateScale() override { updatePosition(); }

    display::Bitmap* img;
    double offsetX = 0, offsetY = 0;
    const display::Point* cacheParentAnchor;
    double imgX = 0, imgY = 0;
};

} // namespace kestrum

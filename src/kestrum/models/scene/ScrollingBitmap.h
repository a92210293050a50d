// A sprite of nine copies of one image (the centre and its eight neighbours) that a background layer moves for
// parallax, wrap-around repetition and scrolling by itself. Without repetition only the centre copy exists.
// Lifetime: a display object owned by its background layer; owns its copies, shares the image.
#pragma once

#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"

#include <array>
#include <cstdint>

namespace kestrum {

class ScrollingBitmap : public display::Sprite {
public:
    /// Copies of `img` scrolling by (`dx`, `dy`) tenths of a scaled pixel per update, with parallax factors
    /// (`ox`, `oy`).
    ScrollingBitmap(display::BitmapDataPtr img, double dx, double dy, double ox = 0, double oy = 0,
                    int32_t backgroundID = 0, bool repeats = true);

    std::string toString() const override { return "ScrollingBitmap"; }

    /// Positions the copies for the camera at (`x`, `y`) and advances the scrolling; `elapsedTime` is not used.
    void update(double x, double y, double elapsedTime);
    /// Lays the copies out around `image1`, wrapping the offset within one image size.
    void resetPositions();
    void start() { running = true; }
    void stop() { running = false; }

    /// image[0] is `image1`, the centre; with `repeats` then left, right, top-left, top, top-right,
    /// bottom-left, bottom, bottom-right. Owned as children.
    std::array<display::Bitmap*, 9> images{};
    display::Bitmap* image1 = nullptr;
    double speed = 0;
    double curStep = 0;
    bool running = true;
    bool parallax = false;
    bool scrolling = false;
    double cacheWidth = 0, cacheHeight = 0;
    double xP = 0, yP = 0;
    double xPos = 0, yPos = 0;
    double xVelocity = 0, yVelocity = 0;
    double parallaxX = 0, parallaxY = 0;
    int32_t backgroundID = 0;
    bool repeats = true;
};

} // namespace kestrum

/*
 * Lays out one image, or a three-by-three block of it, so that it follows the camera by a parallax
 * factor and can also drift by itself. The constructor makes the copies and derives the flags.
 * Each update rebuilds xPos and yPos from camera and drift, and resetPositions turns them into
 * child positions. The drift itself builds up in xP and yP from one update to the next.
 */
#include "kestrum/models/scene/ScrollingBitmap.h"

#include "kestrum/engine/Engine.h"

#include <cmath>

namespace kestrum {

namespace {

/// Column and row offset of each copy from the centre, in image sizes.
constexpr std::array<std::array<int, 2>, 9> kOffsets = {{
    {0, 0},
    {-1, 0},
    {1, 0},
    {-1, -1},
    {0, -1},
    {1, -1},
    {-1, 1},
    {0, 1},
    {1, 1},
}};

} // namespace

ScrollingBitmap::ScrollingBitmap(display::BitmapDataPtr img, double dx, double dy, double ox, double oy,
                                 int32_t backgroundID, bool repeats)
    : repeats(repeats)
{
    running = true;
    curStep = 0;
    image1 = addChild(std::make_unique<display::Bitmap>(img));
    images[0] = image1;
    cacheWidth = image1->width();
    cacheHeight = image1->height();
    // Without repeats the entries after index 0 stay null, so loops over them need this same
    // guard.
    if (repeats) {
        for (size_t i = 1; i < images.size(); ++i) {
            images[i] = addChild(std::make_unique<display::Bitmap>(img));
            images[i]->setX(image1->x() + kOffsets[i][0] * cacheWidth);
            images[i]->setY(image1->y() + kOffsets[i][1] * cacheHeight);
        }
    }
    xVelocity = dx;
    yVelocity = dy;
    parallaxX = ox;
    parallaxY = oy;
    scrolling = dx != 0 || dy != 0;
    this->backgroundID = backgroundID;
    parallax = ox != 0 || oy != 0;
}

void ScrollingBitmap::update(double x, double y, double)
{
    bool layoutDue = false;
    if (parallax) {
        // Truncated to whole pixels toward zero: factor 0.5 with x at 25 gives -12.
        xPos = -std::trunc(parallaxX * x);
        yPos = -std::trunc(parallaxY * y);
        layoutDue = true;
    } else if (running) {
        xPos = yPos = 0;
    } else {
        // Only the fields change here: nothing is laid out, so the copies stay where they were.
        xPos = xP;
        yPos = yP;
    }
    if (scrolling && running) {
        xP += xVelocity / 10 * Engine::SCALE;
        yP += yVelocity / 10 * Engine::SCALE;
        // A speed that is no number or infinite would leave the offset there for good, whatever speed came next.
        if (!std::isfinite(xP)) {
            xP = 0;
        }
        if (!std::isfinite(yP)) {
            yP = 0;
        }
        if (repeats) {
            if (xP < -cacheWidth || xP > cacheWidth) {
                xP = 0;
            }
            if (yP < -cacheHeight || yP > cacheHeight) {
                yP = 0;
            }
        }
        // xP keeps its fraction and only the floor is shown: velocity 5 at SCALE 1 moves the image
        // every second update.
        xPos += std::floor(xP);
        yPos += std::floor(yP);
        curStep += 1;
        if (curStep >= 1) {
            curStep -= std::floor(curStep);
            resetPositions();
            return;
        }
    }
    if (layoutDue) {
        resetPositions();
    }
}

void ScrollingBitmap::resetPositions()
{
    cacheWidth = image1->width();
    cacheHeight = image1->height();
    if (repeats) {
        // fmod keeps the sign: -250 with width 100 becomes -50. The size test avoids a zero
        // divisor, which would give NaN.
        if (xPos < -cacheWidth && cacheWidth > 0) {
            xPos = std::fmod(xPos, cacheWidth);
        }
        if (yPos < -cacheHeight && cacheHeight > 0) {
            yPos = std::fmod(yPos, cacheHeight);
        }
    }
    image1->setX(xPos);
    image1->setY(yPos);
    if (repeats) {
        for (size_t i = 1; i < images.size(); ++i) {
            images[i]->setX(xPos + kOffsets[i][0] * cacheWidth);
            images[i]->setY(yPos + kOffsets[i][1] * cacheHeight);
        }
    }
}

} // namespace kestrum

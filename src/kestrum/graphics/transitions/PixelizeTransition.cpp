#include "kestrum/graphics/transitions/PixelizeTransition.h"

#include "platform/display/Shape.h"

#include <cmath>

namespace kestrum {

PixelizeTransition::PixelizeTransition(double d, int begin, int end)
    : Transition(d), pixelSize(begin), beginPixelSize(begin), endPixelSize(end)
{
}

void PixelizeTransition::start()
{
    active = true;
    addShape();
    srcImg = screenBitmap();
    pixelRect = display::Rectangle(0, 0, 0, 0);
    standardTween(*this, {{"pixelSize", [this] { return pixelSize; },
                           [this](double v) { pixelSize = static_cast<int>(v); }, static_cast<double>(endPixelSize)}});
}

void PixelizeTransition::draw(display::Graphics*)
{
    const int p = pixelSize;
    display::Shape* rect = shape();
    if (p == 1 || !rect) {
        return;
    }
    display::Graphics& graphics = rect->graphics();
    graphics.clear();
    captureScene(*srcImg);
    // A block size of 0 or less has no grid (and would divide by zero): the shape stays empty.
    if (p <= 0) {
        return;
    }
    const double w = screenW();
    const double h = screenH();
    c = static_cast<int>(std::ceil(w / p));
    r = static_cast<int>(std::ceil(h / p));
    xOverflow = static_cast<int>(c * p - w);
    yOverflow = static_cast<int>(r * p - h);
    pixelRect = display::Rectangle(-xOverflow * 0.5, -yOverflow * 0.5, p, p);
    halfSize = static_cast<int>(p * 0.5);
    for (int row = 0; row < r; ++row) {
        for (int col = 0; col < c; ++col) {
            const uint32_t colour =
                srcImg->getPixel32(static_cast<int>(halfSize + pixelRect.x), static_cast<int>(halfSize + pixelRect.y));
            graphics.beginFill(colour);
            graphics.drawRect(pixelRect.x, pixelRect.y, p, p);
            graphics.endFill();
            pixelRect.x += p;
        }
        pixelRect.x = -xOverflow * 0.5;
        pixelRect.y += p;
    }
}

void PixelizeTransition::cleanup()
{
    removeShape();
}

} // namespace kestrum

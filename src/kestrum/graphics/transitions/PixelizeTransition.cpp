#include "kestrum/graphics/transitions/PixelizeTransition.h"

#include "platform/display/Shape.h"

#include <algorithm>
#include <cmath>
#include <vector>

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

namespace {

// `base` (premultiplied) with the opaque colour `rgb` laid over it at coverage `alpha8` (1..254), rounded as
// 8-bit compositing rounds.
uint32_t over(uint32_t base, uint32_t rgb, uint32_t alpha8)
{
    const uint32_t keep = 255 - alpha8;
    auto mul = [](uint32_t a, uint32_t b) {
        const uint32_t t = a * b + 128;
        return (t + (t >> 8)) >> 8;
    };
    uint32_t out = (alpha8 + mul(base >> 24, keep)) << 24;
    for (int shift : {16, 8, 0}) {
        out |= (mul((rgb >> shift) & 0xFF, alpha8) + mul((base >> shift) & 0xFF, keep)) << shift;
    }
    return out;
}

// The pixels one block covers along one axis, from `start` (a whole or half pixel) for `size` pixels,
// clipped to [0, limit): each with its coverage as 0..255.
struct Span {
    int from = 0;
    std::vector<uint32_t> coverage;
};

Span span(double start, int size, int limit)
{
    Span out;
    out.from = std::max(0, static_cast<int>(std::floor(start)));
    const int to = std::min(limit, static_cast<int>(std::ceil(start + size)));
    for (int i = out.from; i < to; ++i) {
        const double covered = std::min<double>(i + 1, start + size) - std::max<double>(i, start);
        out.coverage.push_back(static_cast<uint32_t>(std::clamp(covered, 0.0, 1.0) * 255 + 0.5));
    }
    return out;
}

} // namespace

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

    // The blocks are painted into one picture of the screen and shown as one bitmap: at 2-pixel blocks on a
    // 1280 x 720 screen that is 230,400 squares, far too many to hand the vector renderer each frame. Each
    // square is laid over the picture with its exact coverage of the pixels it touches, as filling it as a
    // shape would, so blocks at half-pixel offsets keep their soft seams. The grid is regular: the spans of
    // one column (or row) of blocks are the same all the way down (or across).
    const int pw = srcImg->width();
    const int ph = srcImg->height();
    if (!picture || picture->width() != pw || picture->height() != ph) {
        picture = std::make_shared<display::BitmapData>(pw, ph, true, 0);
    }
    std::vector<uint32_t>& out = picture->mutablePixels();
    std::fill(out.begin(), out.end(), 0u);
    std::vector<Span> columns;
    columns.reserve(static_cast<size_t>(c));
    for (int col = 0; col < c; ++col) {
        columns.push_back(span(pixelRect.x + static_cast<double>(col) * p, p, pw));
    }
    std::vector<uint32_t> colours(static_cast<size_t>(c));
    for (int row = 0; row < r; ++row) {
        // One colour per block: the scene's pixel at the block's centre (its alpha does not count).
        for (int col = 0; col < c; ++col) {
            colours[static_cast<size_t>(col)] =
                srcImg->getPixel32(static_cast<int>(halfSize + pixelRect.x), static_cast<int>(halfSize + pixelRect.y)) &
                0xFFFFFF;
            pixelRect.x += p;
        }
        const Span rows = span(pixelRect.y, p, ph);
        for (size_t dy = 0; dy < rows.coverage.size(); ++dy) {
            uint32_t* line = out.data() + static_cast<size_t>(rows.from + static_cast<int>(dy)) * pw;
            for (int col = 0; col < c; ++col) {
                const Span& across = columns[static_cast<size_t>(col)];
                const uint32_t colour = colours[static_cast<size_t>(col)];
                uint32_t* at = line + across.from;
                for (uint32_t cx : across.coverage) {
                    const uint32_t coverage = (cx * rows.coverage[dy] + 127) / 255;
                    *at = coverage >= 255 ? (0xFF000000u | colour) : coverage ? over(*at, colour, coverage) : *at;
                    ++at;
                }
            }
        }
        pixelRect.x = -xOverflow * 0.5;
        pixelRect.y += p;
    }
    picture->markChanged();
    graphics.beginBitmapFill(picture, std::nullopt, false, false);
    graphics.drawRect(0, 0, pw, ph);
    graphics.endFill();
}

void PixelizeTransition::cleanup()
{
    removeShape();
}

} // namespace kestrum

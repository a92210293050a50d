/*
 * Chains colour transforms and applies them to packed colours, each channel on its own.
 */
#include "platform/display/ColorTransform.h"

#include <algorithm>
#include <cmath>

namespace kestrum::display {

void ColorTransform::concat(const ColorTransform& s)
{
    // Offsets pass through the second multiplier: x * 2 + 10 followed by x * 0.5 + 20 gives x * 1
    // + 25. They come before the multipliers so that concatenating a transform with itself still
    // reads the unsquared values.
    redOffset = redOffset * s.redMultiplier + s.redOffset;
    greenOffset = greenOffset * s.greenMultiplier + s.greenOffset;
    blueOffset = blueOffset * s.blueMultiplier + s.blueOffset;
    alphaOffset = alphaOffset * s.alphaMultiplier + s.alphaOffset;
    redMultiplier *= s.redMultiplier;
    greenMultiplier *= s.greenMultiplier;
    blueMultiplier *= s.blueMultiplier;
    alphaMultiplier *= s.alphaMultiplier;
}

namespace {
uint32_t channel(uint32_t value, double mul, double off)
{
    const double v = static_cast<double>(value) * mul + off;
    // Written as a negation so that NaN also ends as 0 and never reaches the cast.
    if (!(v > 0.0)) {
        return 0;
    }
    return v >= 255.0 ? 255u : static_cast<uint32_t>(v);
}
} // namespace

uint32_t ColorTransform::apply(uint32_t argb) const
{
    const uint32_t a = channel(argb >> 24, alphaMultiplier, alphaOffset);
    const uint32_t r = channel((argb >> 16) & 0xFF, redMultiplier, redOffset);
    const uint32_t g = channel((argb >> 8) & 0xFF, greenMultiplier, greenOffset);
    const uint32_t b = channel(argb & 0xFF, blueMultiplier, blueOffset);
    return (a << 24) | (r << 16) | (g << 8) | b;
}

} // namespace kestrum::display

// Colour conversions of the game between RGB, HSL and HSV records and packed 0xRRGGBB integers. Records are
// dynamic maps with the fields r, g, b (0..1), h (degrees, any real), s, l or v (0..1); a missing field reads 0,
// results are new records and are not clamped.
// Lifetime: statics only; the class is never instantiated.
#pragma once

#include "platform/runtime/Dynamic.h"

#include <cstdint>

namespace scripts {

/// A colour with components 0..1.
struct Rgb {
    double r = 0, g = 0, b = 0;
};

class ColorConverter {
public:
    /// The RGB colour of hue `h` (degrees, reduced modulo 360), saturation `s` and lightness `l`.
    static Rgb hsl2rgb(double h, double s, double l);
    /// The RGB colour of hue `h`, saturation `s` and value `v`; a hue that is not finite gives black.
    static Rgb hsv2rgb(double h, double s, double v);

    static kestrum::rt::Dynamic rgb2hsl(const kestrum::rt::Dynamic& rgb);
    static kestrum::rt::Dynamic hsl2rgb(const kestrum::rt::Dynamic& hsl);
    static kestrum::rt::Dynamic rgb2hsv(const kestrum::rt::Dynamic& rgb);
    static kestrum::rt::Dynamic hsv2rgb(const kestrum::rt::Dynamic& hsv);
    static kestrum::rt::Dynamic hsl2hsv(const kestrum::rt::Dynamic& hsl);
    static kestrum::rt::Dynamic hsv2hsl(const kestrum::rt::Dynamic& hsv);
    /// The largest / smallest of r, g and b (NaN when one is NaN).
    static double maxRGB(const kestrum::rt::Dynamic& rgb);
    static double minRGB(const kestrum::rt::Dynamic& rgb);
    /// (R << 16) | (G << 8) | B with each component floor(x × 255 + 0.5), unclamped; a component beyond the
    /// 32-bit range saturates instead of being undefined.
    static int32_t toInt(const kestrum::rt::Dynamic& rgb);
    /// The RGB record of the lowest 24 bits of `color`.
    static kestrum::rt::Dynamic toRGB(int32_t color);

    /// Registers the class and its ten functions by name.
    static void registerClass();
};

} // namespace scripts

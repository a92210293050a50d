// Colour conversions of the game. Here only what the ball's colour cycling needs: HSL to RGB.
// Lifetime: statics only; the class is never instantiated.
#pragma once

#include "platform/runtime/Dynamic.h"

namespace scripts {

/// A colour with components 0..1.
struct Rgb {
    double r = 0, g = 0, b = 0;
};

class ColorConverter {
public:
    /// The RGB colour of hue `h` (degrees, any real: reduced modulo 360), saturation `s` and lightness `l` (0..1);
    /// nothing is clamped.
    static Rgb hsl2rgb(double h, double s, double l);
    /// The same from a record {h, s, l} (a missing field reads 0) to a new record {r, g, b}.
    static kestrum::rt::Dynamic hsl2rgb(const kestrum::rt::Dynamic& hsl);
};

} // namespace scripts

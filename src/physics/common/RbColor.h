// Colour value passed to the physics' debug drawing: three 0-255 channels from 0-1 inputs.
#pragma once

#include <cstdint>

namespace kestrum::physics {

class RbColor {
public:
    /// A colour from channel values between 0 and 1 (clamped).
    RbColor(double rr = 0.0, double gg = 0.0, double bb = 0.0) { set(rr, gg, bb); }

    /// Sets all three channels from values between 0 and 1.
    void set(double rr, double gg, double bb)
    {
        _r = channel(rr);
        _g = channel(gg);
        _b = channel(bb);
    }
    /// Set one channel; each returns the new 0-255 value.
    double set_r(double rr) { return _r = channel(rr); }
    double set_g(double gg) { return _g = channel(gg); }
    double set_b(double bb) { return _b = channel(bb); }
    /// The packed 24-bit colour, red in the high byte.
    [[nodiscard]] int32_t get_color() const { return (_r << 16) | (_g << 8) | _b; }
    [[nodiscard]] int32_t color() const { return get_color(); }

    int32_t _r = 0;
    int32_t _g = 0;
    int32_t _b = 0;

private:
    // 255 * clamp(value, 0, 1), truncated toward zero; NaN falls through the clamp as the
    // original did, so it is mapped to 0 here rather than cast undefined.
    static int32_t channel(double value)
    {
        const double c = value < 0.0 ? 0.0 : (value > 1.0 ? 1.0 : value);
        const double scaled = 255.0 * c;
        return scaled >= 0.0 ? static_cast<int32_t>(scaled) : 0;
    }
};

} // namespace kestrum::physics

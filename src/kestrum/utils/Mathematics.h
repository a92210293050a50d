// Mathematics: static integer rounding and clamping (com.kestrum.utils.Mathematics).
// Lifetime: statics only; never instantiated.
#pragma once

#include <cstdint>

namespace kestrum {

class Mathematics {
public:
    Mathematics() = delete;

    /// Rounds half away from zero to a 32-bit integer; 0 for 0 and NaN. Results beyond the 32-bit range
    /// saturate at its ends.
    static int32_t round(double value);

    /// `min` when value < min, else `max` when value > max, else value (the lower bound is tested first).
    static int32_t clamp(int32_t value, int32_t min, int32_t max);

    /// The same rule on doubles: `min` when min > value, else `max` when max < value, else value
    /// (a NaN value comes back as NaN).
    static double fclamp(double value, double min, double max);
};

} // namespace kestrum

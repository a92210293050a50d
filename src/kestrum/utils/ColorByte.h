// The two conversions between float colour channels and 8-bit channel values shared by RGB and ARGB.
// Header-only; no state.
#pragma once

#include "kestrum/utils/IntConversion.h"

#include <cstdint>

namespace kestrum::colorbyte {

/// The double nearest 1/255; channels read from bytes are multiplied by it, not divided by 255.
inline constexpr double kFromByte = 0.00392156862745098;

/// x × 255 rounded half away from zero, then truncated; not clamped (NaN gives 0).
inline int32_t toByte(double x)
{
    double v = x * 255;
    if (v > 0) {
        return truncateToInt32(v + 0.5);
    }
    if (v < 0) {
        return truncateToInt32(v - 0.5);
    }
    return 0;
}

/// `toByte` of x limited to 0..1 first (NaN gives 0).
inline int32_t toByteClamped(double x)
{
    return toByte(x < 0 ? 0.0 : (x > 1 ? 1.0 : x));
}

/// The low 8 bits of `byte` as a 0..1 channel.
inline double fromByte(int32_t byte)
{
    return (byte & 255) * kFromByte;
}

/// `color` with the 8 bits at `shift` replaced by the low 8 bits of `byte`.
inline int32_t replaceByte(int32_t color, int shift, int32_t byte)
{
    uint32_t mask = 0xFFu << shift;
    return static_cast<int32_t>((static_cast<uint32_t>(color) & ~mask) |
                                ((static_cast<uint32_t>(byte) & 0xFFu) << shift));
}

} // namespace kestrum::colorbyte

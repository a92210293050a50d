// 32-bit integer helpers with the system's integer semantics: truncation toward zero and two's-complement
// wrap, without the undefined behaviour C++ attaches to float-to-int conversion of NaN or out-of-range values.
// Header-only; no state.
#pragma once

#include <cmath>
#include <cstdint>

namespace kestrum {

/// `value` truncated toward zero to a 32-bit integer; NaN gives 0 and values beyond the range saturate
/// (infinities included).
inline int32_t truncateToInt32(double value)
{
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= 2147483647.0) {
        return INT32_MAX;
    }
    if (value <= -2147483648.0) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(value);
}

/// `value` held to the 32-bit range: a sum or difference worked out in 64 bits stands at the range's ends.
inline int32_t saturateToInt32(int64_t value)
{
    return static_cast<int32_t>(value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : value);
}

/// `value` shifted left by `bits` (0..31) with 32-bit wrap, as the program's integer shifts behave.
inline int32_t shiftLeft32(int32_t value, int bits)
{
    return static_cast<int32_t>(static_cast<uint32_t>(value) << (bits & 31));
}

/// Logical (unsigned) shift right by `bits` (0..31): the sign bit is not copied.
inline int32_t shiftRightUnsigned32(int32_t value, int bits)
{
    return static_cast<int32_t>(static_cast<uint32_t>(value) >> (bits & 31));
}

/// `value` floored to a multiple of 10 (-15 gives -20), wrapping as 32-bit integers do below the range.
inline int32_t floorToTens32(int32_t value)
{
    const int32_t below = ((value % 10) + 10) % 10;
    return static_cast<int32_t>(static_cast<uint32_t>(value) - static_cast<uint32_t>(below));
}

} // namespace kestrum

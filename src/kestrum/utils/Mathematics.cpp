/*
 * Rounds and limits numbers without keeping state; round moves the value half a unit away from
 * zero, then lets truncateToInt32 drop the fraction.
 */
#include "kestrum/utils/Mathematics.h"

#include "kestrum/utils/IntConversion.h"

namespace kestrum {

int32_t Mathematics::round(double value)
{
    if (value > 0) {
        return truncateToInt32(value + 0.5);
    }
    if (value < 0) {
        // -2.5 becomes -3.0 and gives -3.
        return truncateToInt32(value - 0.5);
    }
    return 0; // zero and NaN
}

int32_t Mathematics::clamp(int32_t value, int32_t min, int32_t max)
{
    // With crossed bounds min can win: clamp(5, 10, 0) gives 10.
    if (value < min) {
        return min;
    }
    if (value > max) {
        return max;
    }
    return value;
}

double Mathematics::fclamp(double value, double min, double max)
{
    if (min > value) {
        return min;
    }
    if (max < value) {
        return max;
    }
    return value;
}

} // namespace kestrum

#include "kestrum/utils/QuibUtils.h"

#include <cmath>

namespace kestrum {

double QuibUtils::sign(double value, double zeroResult)
{
    if (value < 0) {
        return -1;
    }
    if (value > 0) {
        return 1;
    }
    return zeroResult;
}

double QuibUtils::smallestAngleDifference(double from, double to)
{
    const double x = to - from + 180;
    // A floored modulo; the quotient stays a floating-point number, so huge angles cannot overflow it.
    const double m = x - std::floor(x / 360) * 360;
    return m - 180;
}

} // namespace kestrum

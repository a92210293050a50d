/*
 * Vector length, rescaling, distance and text form; distance is the length of the difference.
 */
#include "platform/display/Point.h"

#include "platform/runtime/Dynamic.h"

#include <cmath>

namespace kestrum::display {

double Point::length() const
{
    return std::sqrt(x * x + y * y);
}

void Point::normalize(double newLength)
{
    const double current = length();
    // Skips the division for zero or NaN lengths. Scaling (3, 4) to 10 doubles both, giving (6,
    // 8).
    if (current > 0.0) {
        x *= newLength / current;
        y *= newLength / current;
    }
}

double Point::distance(const Point& a, const Point& b)
{
    return a.subtract(b).length();
}

std::string Point::toString() const
{
    return "(x=" + rt::Dynamic::formatFloat(x) + ", y=" + rt::Dynamic::formatFloat(y) + ")";
}

} // namespace kestrum::display

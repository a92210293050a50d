/*
 * Combines rectangles by comparing their edges, then turns the result back into a corner and a
 * size. The operands stay unchanged.
 */
#include "platform/display/Rectangle.h"

#include "platform/runtime/Dynamic.h"

#include <algorithm>

namespace kestrum::display {

// Rectangles that merely touch do not intersect, since their overlap has no area.
bool Rectangle::intersects(const Rectangle& other) const
{
    return !intersection(other).isEmpty();
}

Rectangle Rectangle::intersection(const Rectangle& other) const
{
    const double l = std::max(x, other.x);
    const double t = std::max(y, other.y);
    const double r = std::min(right(), other.right());
    const double b = std::min(bottom(), other.bottom());
    // Written so that a NaN edge makes the overlap empty rather than a NaN rectangle.
    if (!(r > l) || !(b > t)) {
        return {};
    }
    // Spans 0..10 and 6..20 give l = 6, r = 10 and a width of 4.
    return {l, t, r - l, b - t};
}

Rectangle Rectangle::unionWith(const Rectangle& other) const
{
    // Without these checks, an empty rectangle at 0, 0 would stretch the union to the origin.
    if (isEmpty()) {
        return other;
    }
    if (other.isEmpty()) {
        return *this;
    }
    const double l = std::min(x, other.x);
    const double t = std::min(y, other.y);
    return {l, t, std::max(right(), other.right()) - l, std::max(bottom(), other.bottom()) - t};
}

std::string Rectangle::toString() const
{
    using rt::Dynamic;
    return "(x=" + Dynamic::formatFloat(x) + ", y=" + Dynamic::formatFloat(y) + ", w=" + Dynamic::formatFloat(width) +
           ", h=" + Dynamic::formatFloat(height) + ")";
}

} // namespace kestrum::display

// A pixel position or size as an int, for drawing code handed numbers from anywhere.
#pragma once

#include <algorithm>
#include <cmath>

namespace kestrum::display {

/// `v` as an int, taken as given (round it first where that matters): NaN is 0, and the rest is held within a
/// range no surface reaches, so that a box, a line or a clip far out of reach is clipped away (or refused by
/// BitmapData) instead of overflowing.
inline int pixelInt(double v)
{
    return std::isnan(v) ? 0 : static_cast<int>(std::clamp(v, -1.0e9, 1.0e9));
}

} // namespace kestrum::display

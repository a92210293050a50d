// Two numeric helpers of the game: the sign of a number and the shortest turn between two angles.
// Lifetime: statics only.
#pragma once

#include "platform/runtime/Object.h"

namespace kestrum {

class QuibUtils : public rt::Object {
public:
    /// -1 for a negative value, 1 for a positive one, `zeroResult` for 0 and NaN.
    static double sign(double value, double zeroResult);
    /// The signed turn in degrees from angle `from` to angle `to`, in [-180, 180).
    static double smallestAngleDifference(double from, double to);
};

} // namespace kestrum

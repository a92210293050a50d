/*
 * Narrows one interval of fractions along the segment's line, by x and then by y, and reports a
 * miss once that interval is empty.
 */
#include "physics/collision/RbAABB.h"

namespace kestrum::physics {

bool RbAABB::rayCast(RbRayCastOutput& output, const RbRayCastInput& input) const
{
    double tmin = -1.7976931348623157e308;
    double tmax = 1.7976931348623157e308;
    const double p[2] = {input.p1.x, input.p1.y};
    const double d[2] = {input.p2.x - input.p1.x, input.p2.y - input.p1.y};
    const double lower[2] = {lowerBound.x, lowerBound.y};
    const double upper[2] = {upperBound.x, upperBound.y};
    for (int axis = 0; axis < 2; ++axis) {
        const double ad = d[axis] < 0.0 ? -d[axis] : d[axis];
        // A zero d would make inv infinite, and t1 or t2 NaN with p on a border.
        if (ad < 2.2250738585072014e-308) {
            // Parallel to this slab: either inside it for the whole segment, or a miss.
            if (p[axis] < lower[axis] || upper[axis] < p[axis])
                return false;
            continue;
        }
        const double inv = 1.0 / d[axis];
        double t1 = (lower[axis] - p[axis]) * inv;
        double t2 = (upper[axis] - p[axis]) * inv;
        double s = -1.0;
        // Going from x = 3 to -1 across 0..2 gives t1 = 0.75 and t2 = 0.25; swapped, entry is 0.25
        // through the upper side, normal +1.
        if (t1 > t2) {
            const double t = t1;
            t1 = t2;
            t2 = t;
            s = 1.0;
        }
        // Strict, so on a corner tie the x normal stays.
        if (t1 > tmin) {
            if (axis == 0) {
                output.normal = {s, 0.0};
            } else {
                output.normal = {0.0, s};
            }
            tmin = t1;
        }
        tmax = tmax < t2 ? tmax : t2;
        // Equality passes, so grazing a corner is a hit; a miss here may leave output.normal
        // already overwritten.
        if (tmin > tmax)
            return false;
    }
    output.fraction = tmin;
    return true;
}

} // namespace kestrum::physics

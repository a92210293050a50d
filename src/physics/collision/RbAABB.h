// Axis-aligned box in physics units: a plain value (a new one is the point box at the origin).
#pragma once

#include "physics/collision/RbRayCastInput.h"
#include "physics/collision/RbRayCastOutput.h"
#include "physics/common/RbVec2.h"

namespace kestrum::physics {

struct RbAABB {
    RbVec2 lowerBound; ///< corner with the smallest x and y
    RbVec2 upperBound; ///< corner with the largest x and y

    constexpr RbAABB() = default;
    constexpr RbAABB(const RbVec2& lower, const RbVec2& upper) : lowerBound(lower), upperBound(upper) {}

    /// True when the box is well formed and both corners are finite.
    [[nodiscard]] bool isValid() const
    {
        const double dx = upperBound.x - lowerBound.x, dy = upperBound.y - lowerBound.y;
        return dx >= 0.0 && dy >= 0.0 && lowerBound.isValid() && upperBound.isValid();
    }
    /// The centre point.
    [[nodiscard]] RbVec2 getCenter() const
    {
        return {(lowerBound.x + upperBound.x) * 0.5, (lowerBound.y + upperBound.y) * 0.5};
    }
    /// The half-sizes.
    [[nodiscard]] RbVec2 getExtents() const
    {
        return {(upperBound.x - lowerBound.x) * 0.5, (upperBound.y - lowerBound.y) * 0.5};
    }
    /// True when b lies inside this box, borders included (any NaN fails).
    [[nodiscard]] bool contains(const RbAABB& b) const
    {
        return b.lowerBound.x >= lowerBound.x && b.lowerBound.y >= lowerBound.y && upperBound.x >= b.upperBound.x &&
               upperBound.y >= b.upperBound.y;
    }
    /// True when the boxes overlap; touching counts, and a NaN gap counts as no gap.
    [[nodiscard]] bool testOverlap(const RbAABB& b) const
    {
        return !(b.lowerBound.x - upperBound.x > 0.0 || b.lowerBound.y - upperBound.y > 0.0 ||
                 lowerBound.x - b.upperBound.x > 0.0 || lowerBound.y - b.upperBound.y > 0.0);
    }
    /// This box becomes the union of a and b (either may be this box); NaN propagates.
    void combine(const RbAABB& a, const RbAABB& b)
    {
        const double lx = nanMin(a.lowerBound.x, b.lowerBound.x), ly = nanMin(a.lowerBound.y, b.lowerBound.y);
        const double ux = nanMax(a.upperBound.x, b.upperBound.x), uy = nanMax(a.upperBound.y, b.upperBound.y);
        lowerBound = {lx, ly};
        upperBound = {ux, uy};
    }
    /// Slab test of input.p1 -> input.p2 against this box; on a hit writes the entry fraction
    /// (which may be negative or above 1: maxFraction is not applied) and normal into output.
    bool rayCast(RbRayCastOutput& output, const RbRayCastInput& input) const;

private:
    static double nanMin(double a, double b) { return (a != a || b != b) ? a + b : (a < b ? a : b); }
    static double nanMax(double a, double b) { return (a != a || b != b) ? a + b : (a > b ? a : b); }
};

} // namespace kestrum::physics

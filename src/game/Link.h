// A distance constraint between two rope points: each solve moves both points towards the resting distance,
// sharing the correction by their inverse masses.
// Lifetime: owned by its first point (`p1`), which alone solves it; both points are held by handle, so a link
// whose point is gone does nothing.
#pragma once

#include "platform/runtime/Object.h"

#include <optional>

namespace scripts {

class PointMass;

class Link : public kestrum::rt::Object {
public:
    /// A link from `p1` to `p2`; a left-out resting distance is the points' distance now, a left-out stiffness 1.
    Link(PointMass* p1, PointMass* p2, std::optional<double> restingDistance = std::nullopt,
         std::optional<double> stiffness = std::nullopt);

    /// Moves both points towards the resting distance. Two points at one place give no direction to push along,
    /// so such a link waits until they part.
    void solve();

    double restingDistance = 0;
    double stiffness = 1; ///< Fraction of the error corrected per solve.
    kestrum::rt::Ref<PointMass> p1;
    kestrum::rt::Ref<PointMass> p2;
};

} // namespace scripts

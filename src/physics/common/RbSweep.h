// A body's motion across one step (centre of mass and angle from t0 to the end): a plain value;
// a body owns one, the time-of-impact input holds two.
#pragma once

#include "physics/common/RbTransform.h"

namespace kestrum::physics {

struct RbSweep {
    RbVec2 localCenter; ///< centre of mass in the body's frame
    RbVec2 c0;          ///< world centre of mass at t0
    RbVec2 c;           ///< world centre of mass at the end of the step
    double a0 = 0.0;    ///< angle at t0 (radians)
    double a = 0.0;     ///< angle at the end of the step
    double t0 = 0.0;    ///< fraction of the step already advanced, 0 to 1

    /// Copies all six fields of other.
    void set(const RbSweep& other) { *this = other; }
    [[nodiscard]] RbSweep copy() const { return *this; }

    /// Writes the body's transform at the fraction alpha of the step into xf.
    void getTransform(RbTransform& xf, double alpha) const
    {
        xf.position.x = (1.0 - alpha) * c0.x + alpha * c.x;
        xf.position.y = (1.0 - alpha) * c0.y + alpha * c.y;
        const double angle = (1.0 - alpha) * a0 + alpha * a;
        xf.R.set(angle);
        // Shift from the centre of mass back to the body origin.
        xf.position.x -= xf.R.col1.x * localCenter.x + xf.R.col2.x * localCenter.y;
        xf.position.y -= xf.R.col1.y * localCenter.x + xf.R.col2.y * localCenter.y;
    }

    /// Moves the start of the sweep forward to the fraction t (no change when t <= t0 or t0 is 1).
    void advance(double t)
    {
        if (t0 < t && 1.0 - t0 > 2.2250738585072014e-308) {
            const double alpha = (t - t0) / (1.0 - t0);
            c0.x = (1.0 - alpha) * c0.x + alpha * c.x;
            c0.y = (1.0 - alpha) * c0.y + alpha * c.y;
            a0 = (1.0 - alpha) * a0 + alpha * a;
            t0 = t;
        }
    }
};

} // namespace kestrum::physics

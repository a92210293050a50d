// The record of one world step: a plain value that the world fills and hands to its solvers.
#pragma once

namespace kestrum::physics {

struct RbTimeStep {
    double dt = 0.0;      ///< the step's duration, seconds
    double inv_dt = 0.0;  ///< 1 / dt, or 0 when dt is 0
    double dtRatio = 0.0; ///< dt times the previous step's inverse duration (warm-start scale)
    int velocityIterations = 0;
    int positionIterations = 0;
    bool warmStarting = false;

    /// Copies everything but dtRatio from another step.
    void set(const RbTimeStep& step)
    {
        dt = step.dt;
        inv_dt = step.inv_dt;
        positionIterations = step.positionIterations;
        velocityIterations = step.velocityIterations;
        warmStarting = step.warmStarting;
    }
};

} // namespace kestrum::physics

// One point of a rope solved by position-based Verlet integration: its position, the position one step earlier
// (the velocity is their difference), the acceleration gathered since the last step, and the distance links it
// owns. The game's soft ornaments (scarf and ears) are chains of them.
// Lifetime: shared by the behaviour that made it; owns its links, which refer to their points by handle.
#pragma once

#include "platform/runtime/Object.h"

#include <memory>
#include <optional>
#include <vector>

namespace scripts {

class Link;

class PointMass : public kestrum::rt::Object {
public:
    /// A point at rest at (x, y): its previous position is the same point.
    PointMass(double x, double y);
    ~PointMass() override;

    /// Adds a force to the acceleration of the next step: (fX, fY) divided by the mass.
    void applyForce(double fX, double fY);
    /// Creates a link from this point to `p` (kept at `restingDistance`, or at the points' distance now when it is
    /// left out, correcting `stiffness` of the error per solve, 1 when left out) and keeps it in `links`.
    void linkTo(PointMass* p, std::optional<double> restingDistance = std::nullopt,
                std::optional<double> stiffness = std::nullopt);
    /// Forgets the first occurrence of `link` (nothing when it is not one of this point's links).
    void unlink(const Link* link);
    /// Solves each of this point's links once, in order.
    void solveConstraints();
    /// One Verlet step of `timeStep` (the caller's unit): gravity, damping, the gathered acceleration; clears the
    /// acceleration.
    void updatePhysics(double timeStep);

    double lastX;
    double lastY;
    double x;
    double y;
    double accX = 0;
    double accY = 0;
    double mass = 1;
    double damping = 20; ///< Velocity lost per step, in percent.
    double gravity = 0;  ///< Downward acceleration added at every step.
    std::vector<std::shared_ptr<Link>> links;
};

} // namespace scripts

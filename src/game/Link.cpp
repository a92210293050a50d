#include "game/Link.h"

#include "game/PointMass.h"

#include <cmath>

namespace scripts {

Link::Link(PointMass* p1, PointMass* p2, std::optional<double> restingDistance, std::optional<double> stiffness)
    : stiffness(stiffness.value_or(1)), p1(p1), p2(p2)
{
    if (restingDistance) {
        this->restingDistance = *restingDistance;
    } else if (p1 && p2) {
        this->restingDistance = std::hypot(p1->x - p2->x, p1->y - p2->y);
    }
}

void Link::solve()
{
    PointMass* a = p1.get();
    PointMass* b = p2.get();
    if (!a || !b) {
        return;
    }
    const double diffX = a->x - b->x;
    const double diffY = a->y - b->y;
    const double d = std::sqrt(diffX * diffX + diffY * diffY);
    // The correction divides by the distance: at zero (or a distance that is no number) it would put NaN into
    // both points for good, and every later step of the rope would spread it.
    if (!(d > 1e-9) || !std::isfinite(d)) {
        return;
    }
    const double difference = (restingDistance - d) / d;
    const double im1 = 1 / a->mass;
    const double im2 = 1 / b->mass;
    const double scalarP1 = (im1 / (im1 + im2)) * stiffness;
    const double scalarP2 = stiffness - scalarP1;
    a->x += diffX * scalarP1 * difference;
    a->y += diffY * scalarP1 * difference;
    b->x -= diffX * scalarP2 * difference;
    b->y -= diffY * scalarP2 * difference;
}

} // namespace scripts

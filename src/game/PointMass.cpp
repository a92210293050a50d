/*
 * Advances a rope point by Verlet steps and holds its links. Forces add up in accX and accY until
 * updatePhysics() uses and clears them, so they must be applied before the step they are meant
 * for.
 */
#include "game/PointMass.h"

#include "game/Link.h"

#include <algorithm>

namespace scripts {

PointMass::PointMass(double x, double y) : lastX(x), lastY(y), x(x), y(y) {}

PointMass::~PointMass() = default;

void PointMass::applyForce(double fX, double fY)
{
    accX += fX / mass;
    accY += fY / mass;
}

void PointMass::linkTo(PointMass* p, std::optional<double> restingDistance, std::optional<double> stiffness)
{
    links.push_back(std::make_shared<Link>(this, p, restingDistance, stiffness));
}

void PointMass::unlink(const Link* link)
{
    auto it = std::find_if(links.begin(), links.end(), [link](const auto& l) { return l.get() == link; });
    if (it != links.end()) {
        links.erase(it);
    }
}

void PointMass::solveConstraints()
{
    // Indexed, with the length read anew: a solve may not change the list, but the walk stays safe if it does.
    for (size_t i = 0; i < links.size(); ++i) {
        // The copied pointer keeps the link alive through its solve, even if the list drops it
        // meanwhile.
        std::shared_ptr<Link> link = links[i];
        link->solve();
    }
}

void PointMass::updatePhysics(double timeStep)
{
    // Multiplying by the mass cancels the division in applyForce(), so points of any mass fall
    // alike.
    applyForce(0, gravity * mass);
    // A damping of 20 gives 0.8: a point that moved 10 in the last step carries 8 into this one.
    const double factor = 1 - damping / 100;
    const double velX = x - lastX;
    const double velY = y - lastY;
    const double t2 = timeStep * timeStep;
    const double nextX = velX * factor + x + accX * 0.5 * t2;
    const double nextY = velY * factor + y + accY * 0.5 * t2;
    lastX = x;
    lastY = y;
    x = nextX;
    y = nextY;
    accX = 0;
    accY = 0;
}

} // namespace scripts

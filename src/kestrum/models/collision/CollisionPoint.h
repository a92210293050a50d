// One contact point of a collision record: where two actors touch and the contact normal there, in the
// coordinates the physics world reports (physics units). A plain value, owned by its record's point list.
#pragma once

#include "platform/runtime/Object.h"

namespace kestrum {

class CollisionPoint : public rt::Object {
public:
    CollisionPoint() = default;
    CollisionPoint(double x, double y, double normalX, double normalY) : x(x), y(y), normalX(normalX), normalY(normalY)
    {
    }

    std::string toString() const override { return "CollisionPoint"; }

    double x = 0;
    double y = 0;
    double normalX = 0;
    double normalY = 0;
};

} // namespace kestrum

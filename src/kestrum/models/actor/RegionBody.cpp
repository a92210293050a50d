/*
 * Swaps all the fixtures of a body for a single box or circle. The sizes given are full extents
 * while the shapes take halves, so 4 by 2 becomes half extents 2 and 1.
 */
#include "kestrum/models/actor/RegionBody.h"

#include "physics/dynamics/RbBody.h"
#include "physics/dynamics/RbFixture.h"
#include "physics/dynamics/RbFixtureDef.h"
#include "physics/shapes/RbCircleShape.h"
#include "physics/shapes/RbPolygonShape.h"

#include <memory>

namespace kestrum {

void reshapeRegionBody(physics::RbBody& body, bool isCircle, double w, double h, physics::RbFixtureDef material)
{
    std::unique_ptr<physics::RbShape> shape;
    if (isCircle) {
        shape = std::make_unique<physics::RbCircleShape>(w / 2);
    } else {
        auto box = std::make_unique<physics::RbPolygonShape>();
        box->setAsBox(w / 2, h / 2);
        shape = std::move(box);
    }
    while (physics::RbFixture* fixture = body.getFixtureList()) {
        body.DestroyFixture(fixture);
    }
    // The definition only borrows the shape, which must therefore live until createFixture
    // returns.
    material.shape = shape.get();
    body.createFixture(material);
}

} // namespace kestrum

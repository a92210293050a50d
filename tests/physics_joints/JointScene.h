// A small world for the joint tests: y points down (gravity +10 unless given), no sleeping, and
// helpers for static anchors and dynamic boxes. Each test owns its scene's world.
#pragma once

#include <cmath>
#include <memory>

#include "physics/dynamics/RbBody.h"
#include "physics/dynamics/RbBodyDef.h"
#include "physics/dynamics/RbFixture.h"
#include "physics/dynamics/RbFixtureDef.h"
#include "physics/dynamics/RbWorld.h"
#include "physics/joints/RbJoint.h"
#include "physics/shapes/RbCircleShape.h"
#include "physics/shapes/RbPolygonShape.h"
#include "support/PhysicsBodies.h"

namespace kestrum::physics::test {

class JointScene {
public:
    explicit JointScene(RbVec2 gravity = {0.0, 10.0}) : world(std::make_unique<RbWorld>(gravity, false)) {}

    RbBody* body(int type, RbVec2 position, double angle = 0.0) { return makeBody(*world, type, position, angle); }

    /// A static body without fixtures.
    RbBody* ground(RbVec2 position = {}) { return body(RbBody::rb_staticBody, position); }

    /// A dynamic box of density 1 (mass 4*half*half).
    RbBody* box(RbVec2 center, double half = 0.5, double angle = 0.0)
    {
        RbBody* b = body(RbBody::rb_dynamicBody, center, angle);
        const RbPolygonShape shape = RbPolygonShape::asBox(half, half);
        RbFixtureDef def;
        def.shape = &shape;
        def.density = 1.0;
        b->createFixture(def);
        return b;
    }

    template <class Joint> Joint* create(const RbJointDef& def) { return static_cast<Joint*>(world->createJoint(def)); }

    void run(int steps, double dt = 1.0 / 60.0, int velocityIterations = 8, int positionIterations = 3)
    {
        for (int i = 0; i < steps; ++i) {
            world->step(dt, velocityIterations, positionIterations);
            world->clearForces();
        }
    }

    std::unique_ptr<RbWorld> world;
};

inline bool finite(const RbBody* b)
{
    return b->m_sweep.c.isValid() && std::isfinite(b->m_sweep.a) && b->m_linearVelocity.isValid() &&
           std::isfinite(b->m_angularVelocity);
}

} // namespace kestrum::physics::test

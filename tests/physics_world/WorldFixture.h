// Small scenes for the world tests: a world with y pointing down (gravity +10), a static ground
// and helpers for boxes, balls and edges. Each test owns its fixture's world.
#pragma once

#include <memory>

#include "physics/dynamics/RbBody.h"
#include "physics/dynamics/RbBodyDef.h"
#include "physics/dynamics/RbFixture.h"
#include "physics/dynamics/RbFixtureDef.h"
#include "physics/dynamics/RbWorld.h"
#include "physics/shapes/RbCircleShape.h"
#include "physics/shapes/RbEdgeShape.h"
#include "physics/shapes/RbPolygonShape.h"
#include "support/PhysicsBodies.h"

namespace kestrum::physics::test {

struct Material {
    double density = 1.0;
    double friction = 0.5;
    double restitution = 0.0;
};

class WorldScene {
public:
    explicit WorldScene(bool allowSleep = false, RbVec2 gravity = {0.0, 10.0})
        : world(std::make_unique<RbWorld>(gravity, allowSleep))
    {
    }

    RbBody* body(int type, RbVec2 position, double angle = 0.0) { return makeBody(*world, type, position, angle); }

    RbFixture* attach(RbBody* b, const RbShape& shape, const Material& m = {})
    {
        RbFixtureDef def;
        def.shape = &shape;
        def.density = m.density;
        def.friction = m.friction;
        def.restitution = m.restitution;
        return b->createFixture(def);
    }

    /// A static box ground whose top face lies at y = top.
    RbBody* groundBox(double top = 10.0, double halfWidth = 50.0, const Material& m = {})
    {
        RbBody* g = body(RbBody::rb_staticBody, {0.0, top + 1.0});
        attach(g, RbPolygonShape::asBox(halfWidth, 1.0), m);
        return g;
    }

    /// A static edge ground along y = top.
    RbBody* groundEdge(double top = 10.0, double halfWidth = 50.0)
    {
        RbBody* g = body(RbBody::rb_staticBody, {0.0, 0.0});
        attach(g, RbEdgeShape({-halfWidth, top}, {halfWidth, top}));
        return g;
    }

    RbBody* box(RbVec2 center, double half = 0.5, const Material& m = {}, int type = RbBody::rb_dynamicBody)
    {
        RbBody* b = body(type, center);
        attach(b, RbPolygonShape::asBox(half, half), m);
        return b;
    }

    RbBody* ball(RbVec2 center, double radius = 0.5, const Material& m = {})
    {
        RbBody* b = body(RbBody::rb_dynamicBody, center);
        attach(b, RbCircleShape(radius), m);
        return b;
    }

    void run(int steps, double dt = 0.01, int velocityIterations = 3, int positionIterations = 3)
    {
        for (int i = 0; i < steps; ++i) {
            world->step(dt, velocityIterations, positionIterations);
            world->clearForces();
        }
    }

    std::unique_ptr<RbWorld> world;
};

} // namespace kestrum::physics::test

/*
 * Builds and resizes solid, stationary ground. The constructor lets the actor base create the
 * body, then gives it one fixture for each polygon piece, or keeps the single circle, and measures
 * the result in pixels. A later resize replaces all pieces with one box or circle. Both paths take
 * their material from pieceMaterial, so the ground keeps its group and solidity. The region size
 * and the cached size have to stay equal, because positions are converted between corner and
 * centre with them.
 */
#include "kestrum/models/actor/Terrain.h"
#include "kestrum/models/actor/RegionBody.h"

#include "kestrum/engine/Engine.h"
#include "physics/collision/RbAABB.h"
#include "physics/common/RbTransform.h"
#include "physics/dynamics/RbBody.h"
#include "physics/dynamics/RbFixture.h"
#include "physics/dynamics/RbFixtureDef.h"
#include "physics/shapes/RbCircleShape.h"
#include "physics/shapes/RbPolygonShape.h"
#include "platform/runtime/TextError.h"

#include <algorithm>
#include <cmath>

namespace kestrum {

namespace {

ActorArgs terrainArgs(Engine* engine, double x, double y, const ShapeList& shapes, int32_t groupID)
{
    ActorArgs args;
    args.engine = engine;
    args.ID = Terrain::UNSET_ID;
    args.groupID = groupID;
    args.x = x;
    args.y = y;
    args.layerID = -1;
    // A placeholder size; the constructor overwrites the cached size after measuring the shapes.
    args.width = 1;
    args.height = 1;
    args.isStationary = true;
    if (!shapes.empty() && shapes.front()) {
        args.shape = shapes.front();
    }
    return args;
}

} // namespace

Terrain::Terrain() = default;

Terrain::Terrain(Engine* engine, double x, double y, const ShapeList& shapes, int32_t groupID, int32_t color)
    : Actor(Kind::Terrain, terrainArgs(engine, x, y, shapes, groupID))
{
    fillColor = color;
    alwaysSimulate = true;
    isRegion = false;
    isTerrainRegion = true;
    // The first piece decides between polygon and circle. An empty list leaves this null and the
    // size 0.
    copy = shapes.empty() ? nullptr : shapes.front();
    if (body) {
        body->setSleepingAllowed(true);
        body->setAwake(false);
        body->setIgnoreGravity(true);
    }
    if (copy && copy->getType() == physics::RbShape::e_polygonShape) {
        isCircle = false;
        // One solid fixture per piece: the fixture the actor made from the first piece is replaced, so that
        // no piece is doubled.
        const physics::RbAABB box = fixturePerPiece(shapes, pieceMaterial());
        // The extent is converted to pixels and rounded to the nearest whole one: 99.7 becomes
        // 100.
        regionWidth = originalWidth =
            std::floor(Engine::toPixelUnits(std::abs(box.lowerBound.x - box.upperBound.x)) + 0.5);
        regionHeight = originalHeight =
            std::floor(Engine::toPixelUnits(std::abs(box.lowerBound.y - box.upperBound.y)) + 0.5);
    } else if (copy && copy->getType() == physics::RbShape::e_circleShape) {
        isCircle = true;
        regionWidth = originalWidth = regionHeight = originalHeight = Engine::toPixelUnits(copy->m_radius * 2);
    }
    // The box of a terrain is its size: its left and top edges are its centre less half of it.
    cacheWidth = regionWidth;
    cacheHeight = regionHeight;
}

Terrain::~Terrain() = default;

physics::RbFixtureDef Terrain::pieceMaterial()
{
    physics::RbFixtureDef def;
    def.friction = 1;
    def.density = 0.1;
    def.restitution = 0;
    def.isSensor = false;
    // Lets code that is handed a fixture from a contact find the terrain it belongs to.
    def.userData = static_cast<rt::Object*>(this);
    def.groupID = groupID;
    return def;
}

void Terrain::follow(Actor* actor)
{
    if (!actor) {
        return;
    }
    setX(actor->realX + actor->cacheWidth * 0.5);
    setY(actor->realY + actor->cacheHeight * 0.5);
}

void Terrain::setLocation(double x, double y)
{
    // The setters take the centre: a terrain 200 wide placed at x 50 is given 150.
    setX(x + regionWidth * 0.5);
    setY(y + regionHeight * 0.5);
}

void Terrain::setRegionSize(double width, double height)
{
    const double oldWidth = regionWidth;
    const double oldHeight = regionHeight;
    const double w = Engine::toPhysicalUnits(width);
    const double h = Engine::toPhysicalUnits(height);
    if (body && body->getFixtureList()) {
        // The same material as the pieces it replaces: a resized terrain stays ground, not a sensor.
        reshapeRegionBody(*body, isCircle, w, h, pieceMaterial());
        regionWidth = cacheWidth = Engine::toPixelUnits(w);
        regionHeight = cacheHeight = Engine::toPixelUnits(h);
    }
    // The left edge is the centre less half the cached width, so growing about the centre moves
    // it. With centre 100 and width 40 the edge is 80; at width 60 it reads 70, the added 10
    // restores 80, and setLocation moves the centre to 110.
    setLocation(getX() + (regionWidth - oldWidth) * 0.5, getY() + (regionHeight - oldHeight) * 0.5);
}

} // namespace kestrum

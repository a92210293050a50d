// The physics bridge fills this file in: actors' bodies, fixtures, body properties and contacts.
// Until then no actor has a body: the body operations do nothing and the property getters answer 0.
#include "kestrum/models/actor/Actor.h"

#include "kestrum/engine/Engine.h"
#include "physics/shapes/RbCircleShape.h"
#include "physics/shapes/RbPolygonShape.h"

#include <cmath>

namespace kestrum {

std::shared_ptr<physics::RbShape> Actor::createBox(double width, double height)
{
    auto box = std::make_shared<physics::RbPolygonShape>();
    box->setAsBox(Engine::toPhysicalUnits(width * 0.5), Engine::toPhysicalUnits(height * 0.5));
    return box;
}

void Actor::scaleShape(physics::RbShape& shape, const physics::RbVec2& center, double factor)
{
    if (auto* circle = dynamic_cast<physics::RbCircleShape*>(&shape)) {
        circle->setRadius(circle->getRadius() * factor);
    } else if (auto* polygon = dynamic_cast<physics::RbPolygonShape*>(&shape)) {
        std::vector<physics::RbVec2> vertices(polygon->getVertices().begin(),
                                              polygon->getVertices().begin() + polygon->getVertexCount());
        for (physics::RbVec2& v : vertices) {
            v = physics::RbVec2((v.x - center.x) * factor + center.x, (v.y - center.y) * factor + center.y);
        }
        polygon->setAsVector(vertices, static_cast<int>(vertices.size()));
    }
}

void Actor::initBody(int32_t, bool, bool, bool, bool, const ActorShape&) {}

void Actor::initFromBody(const physics::RbBodyDef&) {}

void Actor::initBodyFromType(const physics::RbBodyDef&) {}

void Actor::rebuildFixtures(const std::string&, const physics::RbVec2&, double, double) {}

void Actor::endBodyContacts() {}

void Actor::destroyBody()
{
    body = nullptr;
}

void Actor::parkBody() {}

void Actor::unparkBody() {}

physics::RbFixture* Actor::createFixture(const physics::RbShape&)
{
    return nullptr;
}

physics::RbFixture* Actor::getLastCreatedFixture()
{
    return nullptr;
}

void Actor::addRectangularShape(double, double, double, double) {}

void Actor::addCircularShape(double, double, double) {}

void Actor::addVertex(std::vector<physics::RbVec2>& vertices, double x, double y)
{
    vertices.emplace_back(Engine::toPhysicalUnits(x - std::floor(cacheWidth / 2) - currOffset.x),
                          Engine::toPhysicalUnits(y - std::floor(cacheHeight / 2) - currOffset.y));
}

void Actor::addPolygonalShape(const std::vector<physics::RbVec2>&) {}

void Actor::scaleBody(double, double) {}

double Actor::getFriction()
{
    return 0;
}

double Actor::getBounciness()
{
    return 0;
}

double Actor::getMass()
{
    return 0;
}

double Actor::getAngularMass()
{
    return 0;
}

double Actor::getLinearDamping()
{
    return 0;
}

double Actor::getAngularDamping()
{
    return 0;
}

void Actor::setFriction(double) {}

void Actor::setBounciness(double) {}

void Actor::setMass(double) {}

void Actor::setAngularMass(double) {}

void Actor::setLinearDamping(double) {}

void Actor::setAngularDamping(double) {}

void Actor::handleCollisions() {}

void Actor::addContact(physics::RbContact*) {}

void Actor::removeContact(physics::RbContact*) {}

void Actor::addRegionContact(physics::RbContact*) {}

void Actor::removeRegionContact(physics::RbContact*) {}

} // namespace kestrum

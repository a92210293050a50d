#include "kestrum/models/actor/Actor.h"

#include "kestrum/graphics/BitmapAnimation.h"
#include "kestrum/models/actor/Animation.h"
#include "physics/collision/RbWorldManifold.h"

namespace kestrum {

std::shared_ptr<Animation> Actor::recycledAnimation;
rt::ObjectHandle Actor::lastCollided;
std::unique_ptr<physics::RbWorldManifold> Actor::manifold = std::make_unique<physics::RbWorldManifold>();

void Actor::resetStatics()
{
    lastCollided = {};
    manifold = std::make_unique<physics::RbWorldManifold>();
}

Actor::Actor() = default;

Actor::Actor(const ActorArgs& args) : Actor(Kind::Plain, args) {}

Actor::Actor(Kind, const ActorArgs& args)
{
    engine = args.engine;
    ID = args.ID;
    groupID = args.groupID;
}

Actor::~Actor() = default;

std::string Actor::toString() const
{
    return name().empty() ? "Unknown Actor " + std::to_string(ID) : "[Actor " + std::to_string(ID) + "," + name() + "]";
}

void Actor::innerUpdate(double, bool) {}

void Actor::follow(Actor*) {}

double Actor::getWidth()
{
    return cacheWidth;
}

double Actor::getHeight()
{
    return cacheHeight;
}

bool Actor::isMouseOver()
{
    return false;
}

void Actor::setLocation(double x, double y)
{
    realX = x;
    realY = y;
}

void Actor::resetReal(double x, double y)
{
    realX = x;
    realY = y;
    colX = x - std::floor(cacheWidth / 2) - currOffset.x;
    colY = y - std::floor(cacheHeight / 2) - currOffset.y;
}

} // namespace kestrum

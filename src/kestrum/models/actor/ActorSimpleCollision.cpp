// Simple collision fills this file in: masks, stepped moves, overlap queries and collision records of actors.
// Until then actors have no masks, never collide and move straight to where they are sent.
#include "kestrum/models/actor/Actor.h"

namespace kestrum {

void Actor::initMasks(Kind, double, double, ActorShape&) {}

std::shared_ptr<Mask> Actor::makeAnimationMasks(const Animation&)
{
    return nullptr;
}

void Actor::set_shape(const std::shared_ptr<Mask>& mask)
{
    if (mask != _mask) {
        _mask = mask;
    }
}

void Actor::moveActorBy(double dx, double dy, const std::vector<int32_t>*, bool)
{
    if (dx == 0 && dy == 0) {
        return;
    }
    resetReal(realX + dx, realY + dy);
}

void Actor::moveActorTo(double x, double y, const std::vector<int32_t>* groups, bool step)
{
    moveActorBy(x - realX, y - realY, groups, step);
}

void Actor::moveActorTowards(double x, double y, double amount, const std::vector<int32_t>* groups, bool step)
{
    display::Point direction(x - realX, y - realY);
    direction.normalize(amount);
    moveActorBy(direction.x, direction.y, groups, step);
}

Actor* Actor::collide(int32_t, double, double)
{
    return nullptr;
}

void Actor::collideInto(int32_t, double, double, std::vector<Actor*>&) {}

Actor* Actor::collideTypes(const std::vector<int32_t>&, double, double)
{
    return nullptr;
}

Actor* Actor::collideWith(Actor*, double, double)
{
    return nullptr;
}

std::shared_ptr<Collision> Actor::getAllCollisionInfo(double, double)
{
    return nullptr;
}

void Actor::fillCollisionInfo(Collision&, Actor*, double, double) {}

std::shared_ptr<Collision> Actor::addCollision(const std::shared_ptr<Collision>& info)
{
    return info;
}

int32_t Actor::alreadyCollided(Mask*, Mask*)
{
    return -1;
}

void Actor::clearCollisionInfoList() {}

void Actor::clearCollidedList()
{
    collidedList.clear();
    listChecked = 0;
}

void Actor::handleCollisionsSimple() {}

double Actor::adjustByWidth(bool)
{
    return cacheWidth * 0.5;
}

double Actor::adjustByHeight(bool)
{
    return cacheHeight * 0.5;
}

} // namespace kestrum

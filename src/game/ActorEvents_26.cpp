/*
 * Throws its actor off at a random angle and speed, then corrects its motion through two update
 * listeners. init looks up the player and the equipped items once; pullTowardsPlayer depends on
 * both results, while keepInScene needs neither. Items equipped later do not change _magnetised
 * until init runs again.
 */
#include "game/ActorEvents_26.h"
#include "kestrum/behavior/Script.h"

#include "game/GameActors.h"
#include "kestrum/engine/Engine.h"
#include "kestrum/utils/Utils.h"

#include <algorithm>
#include <cmath>

namespace scripts {

using kestrum::Actor;
using kestrum::Script;
using kestrum::rt::Args;
using kestrum::rt::Dynamic;

ActorEvents_26::ActorEvents_26(int, Actor* owner, kestrum::Engine*) : ActorScript(owner)
{
    for (const char* name : {"player", "magnetised", "dist", "speed"}) {
        nameMap->set(name, Dynamic(std::string("_") + name));
    }
}

void ActorEvents_26::init()
{
    Actor* self = actor.get();
    if (!self) {
        return;
    }
    self->setActorValue("freeze", Dynamic(true));
    self->setActorValue("gravity", Dynamic(true));
    // With several live candidates the last one in the list is kept.
    for (Actor* candidate : Script::getActorsOfType(Script::getActorType(2))) {
        if (liveActor(candidate)) {
            _player = candidate;
        }
    }
    const Dynamic items = Script::getGameAttribute("equippedItems");
    // An attribute that is not a list counts as nothing equipped.
    _magnetised = items.isList() && kestrum::Utils::contains(items.asList(), Dynamic("metal scarf"));
    const Dynamic value = self->getActorValue("~");
    self->setAnimation(value.isNull() ? std::string() : value.toString());
    self->makeAlwaysSimulate();
    // The direction is drawn before the speed: the order of two calls in one argument list is the
    // compiler's, and a seeded run must throw the same way whichever compiler built it.
    const double direction = Script::randomFloatBetween(-1, 1) * 50 + 270;
    // The direction lies between 220 and 320, which is 50 either side of 270.
    const int speed = Script::randomInt(60, 140);
    self->setVelocity(direction, speed);

    addWhenUpdatedListener(nullptr, listener([this](Args) {
                               keepInScene();
                               return Dynamic();
                           }));
    addWhenUpdatedListener(nullptr, listener([this](Args) {
                               pullTowardsPlayer();
                               return Dynamic();
                           }));
}

void ActorEvents_26::keepInScene()
{
    Actor* self = actor.get();
    if (!self) {
        return;
    }
    const double w = self->getWidth();
    const double h = self->getHeight();
    const double sceneW = Script::getSceneWidth();
    const double sceneH = Script::getSceneHeight();
    // Taking the absolute value points the speed inwards whatever its sign was; a plain negation
    // could turn an actor already heading back outwards again. The top edge is not tested.
    if (self->getX(true) <= 0) {
        self->setX(0);
        self->setXVelocity(std::abs(self->getXVelocity()));
    }
    if (self->getX(true) + w >= sceneW) {
        self->setX(sceneW - w);
        self->setXVelocity(-std::abs(self->getXVelocity()));
    }
    if (self->getY(true) + h >= sceneH) {
        self->setY(sceneH - h);
        self->setYVelocity(-std::abs(self->getYVelocity()));
    }
}

void ActorEvents_26::pullTowardsPlayer()
{
    Actor* self = actor.get();
    // A player that left play is no longer pulled towards.
    Actor* player = liveActor(_player);
    if (!_magnetised || !self || !player) {
        return;
    }
    const double dx = player->getXCenter() - self->getXCenter();
    const double dy = player->getYCenter() - self->getYCenter();
    _dist = std::hypot(dx, dy);
    // The pull weakens with distance: 38.4 at 0, 18.4 at 30 and nothing at 720. Beyond that the
    // formula goes negative, and the lower bound of 0 keeps it from becoming a push away.
    _speed = std::max((30 / (_dist + 30) - 0.04) * 40, 0.0);
    self->applyImpulse(dx, dy, _speed);
}

} // namespace scripts

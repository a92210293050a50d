// The bat's swing, its contact with a ball, the hit and the hit's resolution when its freeze has run out.
#include "game/Design_7_7_bPlayerMovement.h"
#include "kestrum/behavior/Script.h"

#include "game/GameActors.h"
#include "kestrum/engine/Engine.h"
#include "kestrum/models/collision/Collision.h"
#include "kestrum/models/scene/layers/RegularLayer.h"
#include "kestrum/utils/ActorUtils.h"
#include "kestrum/utils/Utils.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace scripts {

using kestrum::Actor;
using kestrum::ActorUtils;
using kestrum::Script;
using kestrum::rt::Dynamic;

namespace {

double attribute(const char* name)
{
    return Script::getGameAttribute(name).toFloat();
}

// An effect actor centred on (x, y) on the named layer, with `value` as its "~".
void effect(int typeID, double x, double y, const Dynamic& value, const char* layer)
{
    ActorUtils::getRecycledActorOfTypeOnLayer(Script::getActorType(typeID), ActorUtils::CENTER, x, ActorUtils::CENTER,
                                              y, value, layerID(layer));
}

} // namespace

void Design_7_7_bPlayerMovement::swing()
{
    if (_swinging > 0) {
        _swinging -= 1;
    } else if (!_inHitstun && attribute("freeze") <= 0 && Script::isKeyPressed("action1")) {
        _swinging = _swingTimespan;
        _swingRight = facingRight();
        Script::playSoundOnChannel(Script::getSound(45), 29);
    }
    if (_hit > 0) {
        _hit -= 1;
        if (_hit <= 0) {
            resolveHit();
        }
    }
}

void Design_7_7_bPlayerMovement::onBatContact(kestrum::Collision& collision)
{
    Actor* ball = liveActor(collision.otherActor);
    if (!isOfType(ball, 0) || _hit > 0 || _inHitstun || attribute("freeze") > 0) {
        return;
    }
    _hitBall = ball;
    _customEvent_hit();
    // The hit may have changed what is in play: the ball is told only while it still is.
    if (Actor* still = liveActor(_hitBall)) {
        still->shout("_customEvent_hit");
    }
}

void Design_7_7_bPlayerMovement::_customEvent_hit()
{
    Actor* self = actor.get();
    if (!self) {
        return;
    }
    Actor* ball = liveActor(_hitBall);
    Script::setGameAttribute("totalHits", Dynamic(attribute("totalHits") + 1));
    Script::setGameAttribute("hitStreak", Dynamic(attribute("hitStreak") + 1));
    Script::sayToScene("sbGlobal", "_customEvent_redraw");
    Script::playSoundOnChannel(Script::getSound(49), 27);
    if (ball) {
        ball->setValue("bBall", "_landBuffer", Dynamic(50));
    }

    const double playerX = self->getXCenter();
    const double playerY = self->getYCenter();
    const double hitX = playerX + facingSign() * _hitboxOffsetX;
    const double hitY = playerY + _hitboxOffsetY;
    // Without a ball (the event sent on its own) the hit happens at the hit point itself.
    const double ballX = ball ? ball->getXCenter() : hitX;
    const double ballY = ball ? ball->getYCenter() : hitY;
    const double midX = (ballX + playerX + facingSign() * _hitboxOffsetX) * 0.5;
    const double midY = (ballY + _hitboxOffsetY + playerY) * 0.5;

    const double s = attribute("hitStreak");
    payForHit(s, midX, midY);
    const double h = freezeForHit(s);
    aimHit(ballX - hitX, ballY - hitY);
    effect(9, midX, midY, Dynamic(h), "ball");
    effect(11, midX, midY, Dynamic(h), "playerBelow");
}

void Design_7_7_bPlayerMovement::payForHit(double s, double midX, double midY)
{
    const double e = std::max(_hitGainMultiplier - 1, 0.0) / 25 + 1.5;
    double b;
    if (s > attribute("recordHitStreak")) {
        Script::playSoundOnChannel(Script::getSound(50), 28);
        Script::setGameAttribute("recordHitStreak", Dynamic(s));
        for (int i = 0; i < 3; ++i) {
            effect(14, midX, midY, Dynamic(std::string()), "playerAbove");
        }
        b = std::floor(std::pow(s, e) * 1.5 * 2);
    } else {
        b = std::floor(std::pow(s, e) * 1.5);
    }
    // Whole numbers as the game keeps them, saturating instead of overflowing on absurd streaks.
    _hitGain = static_cast<double>(floorToInt(b)) * 10;
    _hitGain = floorToInt(_hitGain * _hitGainMultiplier);
    collectAmount(_hitGain);
}

double Design_7_7_bPlayerMovement::freezeForHit(double s)
{
    const double h = s * 10 + 30;
    Script::setGameAttribute("hitDelay", Dynamic(h));
    Script::setGameAttribute("freeze", Dynamic(h));
    _hit = h;
    Script::startShakingScreen(2 * h / (h + 200) * 2 / 100, h * 0.001 + 0.05);
    _inHitstun = true;
    Script::sayToScene("sbGlobal", "_customEvent_stop");
    return h;
}

void Design_7_7_bPlayerMovement::aimHit(double offsetX, double offsetY)
{
    _hitOffsetX = offsetX / (_hitboxWidth * 0.5);
    _hitOffsetY = offsetY / (_hitboxHeight * 0.5);
    _hitAngle =
        -(std::numbers::pi * 0.5 - (std::sqrt(std::abs(1 - _hitOffsetY)) * _hitOffsetX / 5 + _hitOffsetX * 0.3));
    const double degrees = std::fmod(_hitAngle * kestrum::Utils::DEG + 360, 360);
    if (std::floor(degrees + 0.5) == 270) {
        _straightUpCount += 1;
    } else {
        _straightUpCount = 0;
    }
    if (_straightUpCount >= 3) {
        _hitAngle += Script::randomFloatBetween(-0.1, 0.1);
    }
}

void Design_7_7_bPlayerMovement::resolveHit()
{
    Actor* self = actor.get();
    if (!self) {
        return;
    }
    Actor* ball = liveActor(_hitBall);
    if (ball) {
        ball->setValue("bBall", "_landBuffer", Dynamic(20));
    }
    Script::sayToScene("sbGlobal", "_customEvent_go");
    _swinging = 0;
    _inHitstun = false;

    const double s = attribute("hitStreak");
    const double vy = self->getYVelocity();
    _hitSpeed = _hitStrength * ((s * 20 + 120) - (s / 35 + 1) * vy * 0.58);
    const double theta = _hitAngle * kestrum::Utils::DEG * kestrum::Utils::RAD;
    // The go above may have ended the ball's play: it gets its new speed only while it is still there.
    if ((ball = liveActor(_hitBall))) {
        ball->setValue("bBall", "_dx", Dynamic(std::cos(theta) * _hitSpeed / 12));
        ball->setValue("bBall", "_dy", Dynamic(std::sin(theta) * _hitSpeed / 12));
    }
    if (!Script::isKeyDown("up") && self->getYVelocity() < 0) {
        self->setYVelocity(self->getYVelocity() * 0.5);
    }
    // A copy: recycling changes what the engine lists.
    const std::vector<Actor*> markers = Script::getActorsOfType(Script::getActorType(9));
    for (Actor* marker : markers) {
        if (liveActor(marker)) {
            Script::recycleActor(marker);
        }
    }
}

} // namespace scripts

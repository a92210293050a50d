// Moves, turns, scalings and fades of an actor over the tween clock, and how the tweened values reach the actor
// in each step (through its body in normal physics, through collision-stepped moves in simple physics).
#include "kestrum/models/actor/Actor.h"

#include "kestrum/engine/Engine.h"
#include "kestrum/models/actor/PhysicsMode.h"
#include "kestrum/utils/Utils.h"
#include "physics/dynamics/RbBody.h"
#include "platform/tween/Tweens.h"

#include <cmath>

namespace kestrum {

namespace {

// Position tweens drive `tweenLoc` through these names on the actor, so that pausing and stopping the actor's
// tweens reach them too.
const char* const kTweenLocX = "tweenLoc.x";
// Each constant names the property both when moveTo starts it and when cancelTweens stops it, so
// the two must keep using the same text.
const char* const kTweenLocY = "tweenLoc.y";

// An empty easing from the caller becomes linear, so the tween is handed a callable curve.
tween::Easing easingOrLinear(const tween::Easing& easing)
{
    return easing ? easing : tween::Easing(tween::Linear::easeNone);
}

} // namespace

// The tween drives tweenLoc, not the actor's position; updateTweenProperties carries tweenLoc to
// the actor in each step while activePositionTweens is above zero. Seeding tweenLoc from the
// current position first makes the motion start where the actor stands.
void Actor::moveTo(double x, double y, double duration, tween::Easing easing)
{
    tweenLoc = {getX(), getY()};
    ++activePositionTweens;
    std::vector<tween::Accessor> properties;
    properties.emplace_back(
        kTweenLocX, [this] { return tweenLoc.x; }, [this](double v) { tweenLoc.x = v; }, x);
    properties.emplace_back(
        kTweenLocY, [this] { return tweenLoc.y; }, [this](double v) { tweenLoc.y = v; }, y);
    tween::Tweens::shared()
        .tween(*this, duration, std::move(properties))
        .ease(easingOrLinear(easing))
        .onComplete([this] { onTweenPositionComplete(); });
}

// The target is fixed at the call. From x = 100 a dx of 50 aims at 150; a second such call made at
// x = 120 aims at 170, not at 200.
void Actor::moveBy(double dx, double dy, double duration, tween::Easing easing)
{
    moveTo(getX() + dx, getY() + dy, duration, std::move(easing));
}

// The tween's target is tweenAngle, not the actor, so pausing and stopping must address tweenAngle
// separately. The angle is in degrees and is tweened as a plain number: from 350 to 10 it turns
// back through 340 degrees instead of on through 20.
void Actor::spinTo(double angle, double duration, tween::Easing easing)
{
    tweenAngle.angle = realAngle;
    ++activeAngleTweens;
    std::vector<tween::Accessor> properties;
    properties.emplace_back(
        "angle", [this] { return tweenAngle.angle; }, [this](double v) { tweenAngle.angle = v; }, angle);
    tween::Tweens::shared()
        .tween(tweenAngle, duration, std::move(properties))
        .ease(easingOrLinear(easing))
        .onComplete([this] { onTweenAngleComplete(); });
}

void Actor::spinBy(double delta, double duration, tween::Easing easing)
{
    spinTo(realAngle + delta, duration, std::move(easing));
}

// Writes the drawn scale directly and needs no counter; updateTweenProperties notices that it
// differs from bodyScale and rescales the body.
void Actor::growTo(double scaleX, double scaleY, double duration, tween::Easing easing)
{
    std::vector<tween::Accessor> properties;
    properties.emplace_back(
        "realScaleX", [this] { return realScaleX; }, [this](double v) { realScaleX = v; }, scaleX);
    properties.emplace_back(
        "realScaleY", [this] { return realScaleY; }, [this](double v) { realScaleY = v; }, scaleY);
    tween::Tweens::shared().tween(*this, duration, std::move(properties)).ease(easingOrLinear(easing));
}

void Actor::fadeTo(double value, double duration, tween::Easing easing)
{
    std::vector<tween::Accessor> properties;
    properties.emplace_back(
        "alpha", [this] { return alpha(); }, [this](double v) { setAlpha(v); }, value);
    tween::Tweens::shared().tween(*this, duration, std::move(properties)).ease(easingOrLinear(easing));
}

void Actor::cancelTweens()
{
    tween::Tweens& tweens = tween::Tweens::shared();
    tweens.stop(*this, {"alpha", "realScaleX", "realScaleY"});
    tweens.stop(tweenAngle);
    tweens.stop(*this, {kTweenLocX, kTweenLocY});
    // With the counters at zero, updateTweenProperties no longer writes tweenLoc or tweenAngle
    // over the actor's own movement.
    activePositionTweens = 0;
    activeAngleTweens = 0;
    tweenUnloadForTarget(*this);
    tweenUnloadForTarget(tweenAngle);
}

void Actor::onTweenPositionComplete()
{
    // Must run while the counter is still positive, or the end position of the tween would not be
    // applied.
    updateTweenProperties();
    // One completion clears every position tween: a newer moveTo takes the place of an older one, which then
    // never completes, so counting down would leave the actor held by a tween that no longer runs.
    activePositionTweens = 0;
    if (!destroyed) {
        resetReal(realX, realY);
    }
}

void Actor::onTweenAngleComplete()
{
    // As with positions, the final angle is applied before the counter is cleared.
    updateTweenProperties();
    activeAngleTweens = 0;
}

void Actor::updateTweenProperties()
{
    const int32_t p = activePositionTweens;
    const int32_t a = activeAngleTweens;
    const bool normal = physicsMode == PhysicsMode::NORMAL_PHYSICS;
    // The body follows the drawn scale only when the two differ. A scale of zero on either axis is
    // not passed on, so the body keeps its last nonzero size.
    if (autoScale && normal && body && bodyDef && bodyDef->type != physics::RbBody::rb_staticBody &&
        (realScaleX != bodyScale.x || realScaleY != bodyScale.y) && realScaleX != 0 && realScaleY != 0) {
        scaleBody(realScaleX, realScaleY);
    }
    if (p > 0 && a > 0) {
        if (normal) {
            // The body is placed by its centre, while tweenLoc holds what getX and getY gave. With
            // tweenLoc.x = 100, a cacheWidth of 33 and no offset, the centre is 116.
            const double centreX = tweenLoc.x + std::floor(cacheWidth / 2) + currOffset.x;
            const double centreY = tweenLoc.y + std::floor(cacheHeight / 2) + currOffset.y;
            realAngle = tweenAngle.angle;
            if (body) {
                realX = tweenLoc.x;
                realY = tweenLoc.y;
                dummy.set(Engine::toPhysicalUnits(centreX), Engine::toPhysicalUnits(centreY));
                body->setPositionAndAngle(dummy, realAngle * Utils::RAD);
            } else {
                resetReal(centreX, centreY);
            }
        } else {
            // The move is the difference from where the actor is now, so distance lost to a
            // collision is asked for again in the next step.
            moveActorBy(tweenLoc.x - getX(), tweenLoc.y - getY(), groupsToCollideWith);
            setAngle(tweenAngle.angle, false);
        }
        // internalUpdate has already compared positions when it calls this method, so a change
        // made here has to request the new matrix itself.
        updateMatrix = true;
        return;
    }
    if (p > 0) {
        if (normal) {
            setX(tweenLoc.x);
            setY(tweenLoc.y);
        } else {
            moveActorBy(tweenLoc.x - getX(), tweenLoc.y - getY(), groupsToCollideWith);
            updateMatrix = true;
        }
    }
    if (a > 0) {
        setAngle(tweenAngle.angle, false);
    }
}

} // namespace kestrum

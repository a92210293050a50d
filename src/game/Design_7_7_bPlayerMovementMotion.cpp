// The player's running, jumping, landing and animation.
#include "game/Design_7_7_bPlayerMovement.h"
#include "kestrum/behavior/Script.h"

#include "game/GameActors.h"
#include "kestrum/engine/Engine.h"
#include "kestrum/input/Input.h"
#include "kestrum/models/collision/Collision.h"

#include <algorithm>
#include <cmath>

namespace scripts {

using kestrum::Actor;
using kestrum::Script;
using kestrum::rt::Dynamic;

// Handles one step of running and jumping, in an order that matters: the keys set the speed cap
// and the push, then the cap is enforced, then the jump is decided. Nothing happens while "freeze"
// is above 0.
void Design_7_7_bPlayerMovement::runAndJump()
{
    Actor* self = actor.get();
    if (!self || Script::getGameAttribute("freeze").toFloat() > 0) {
        return;
    }
    const bool right = Script::isKeyDown("right");
    const bool left = Script::isKeyDown("left");
    if (right || left) {
        // The stronger of the two pressures scales the cap: with a reference of 50 and a pressure
        // of 0.5 it becomes 25. With no direction held, the last cap stays in force.
        _maxSpeed = _maxSpeedRef *
                    std::max(kestrum::Input::getButtonPressure("left"), kestrum::Input::getButtonPressure("right"));
    }
    if (right) {
        self->pushInDirection(0, _accel);
        // During a swing the push still acts, but the facing stays as it was.
        if (_swinging <= 0) {
            Script::setGameAttribute("right", Dynamic(true));
        }
    }
    if (left) {
        self->pushInDirection(180, _accel);
        if (_swinging <= 0) {
            Script::setGameAttribute("right", Dynamic(false));
        }
    }
    if (!right && !left) {
        brake(*self);
    } else {
        // Forgets the last brake, or the next one could take running the other way for having
        // passed rest and stop the player dead.
        brakePush_ = 0;
    }
    if (self->getXVelocity() > _maxSpeed) {
        self->setXVelocity(_maxSpeed);
    }
    if (self->getXVelocity() < -_maxSpeed) {
        self->setXVelocity(-_maxSpeed);
    }
    if (Script::isKeyPressed("up")) {
        // The press is remembered rather than acted on, so one made in the air still jumps if
        // _ground turns positive while the timer is above 0.
        _jumpTimer = 8;
    }
    if (_jumpTimer > 0 && _ground > 0) {
        // Both are cleared so that one press on one landing gives a single jump.
        _ground = 0;
        _jumpTimer = 0;
        self->applyImpulseInDirection(270, 80);
    }
    // Letting go early cuts the rise in half, for instance from -40 to -20, which makes short hops
    // possible. A falling player is not affected.
    if (Script::isKeyReleased("up") && self->getYVelocity() < 0) {
        self->setYVelocity(self->getYVelocity() * 0.5);
    }
}

void Design_7_7_bPlayerMovement::brake(Actor& self)
{
    const double vx = self.getXVelocity();
    // A brake's push can carry a slow player through rest and beyond the stopping band when it changes the
    // speed by more than the band is wide (a light body: at mass 0.2 the standard push takes it from 5 to
    // -5); braking back would then swing it to and fro for good, running on the spot. Moving against the
    // last brake's push means it passed rest: it stops there.
    if ((vx > 4 && brakePush_ > 0) || (vx < -4 && brakePush_ < 0)) {
        self.setXVelocity(0);
        brakePush_ = 0;
    } else if (vx > 4) {
        self.pushInDirection(180, _accel * 0.6666666666666666);
        brakePush_ = -1;
    } else if (vx < -4) {
        self.pushInDirection(0, _accel * 0.6666666666666666);
        brakePush_ = 1;
    } else {
        // The stop has to be exactly 0, because animate() shows "run" at any other speed.
        self.setXVelocity(0);
        brakePush_ = 0;
    }
}

void Design_7_7_bPlayerMovement::onLanding(kestrum::Collision& collision)
{
    // Type 26 is what onCoinPickup() collects, so touching one from above is no landing.
    if (isOfType(collision.otherActor.get(), 26) || !collision.thisFromBottom) {
        return;
    }
    if (_ground <= 0) {
        Script::playSoundOnChannel(Script::getSound(46), 29);
    }
    // Each contact from below refills this, and the sound above plays only once it had run down to
    // 0.
    _ground = 3;
}

void Design_7_7_bPlayerMovement::animate()
{
    Actor* self = actor.get();
    if (!self) {
        return;
    }
    const bool right = facingRight();
    _anim = "";
    std::string base;
    if (_swinging > 0 || _inHitstun) {
        base = "swing";
    } else if (_ground > 0) {
        if (std::abs(self->getXVelocity()) > 0) {
            base = "run";
            const int frame = self->getCurrentFrame();
            // _createdDust lets each of these two frames make one puff, however many steps it
            // stays on show. Another running frame arms it again.
            if (frame == 3 || frame == 7) {
                if (!_createdDust) {
                    _createdDust = true;
                    Script::playSoundOnChannel(Script::getSound(frame == 3 ? 47 : 48), 29);
                    const double x = right ? self->getXCenter() - 64 : self->getXCenter();
                    Script::createRecycledActorOnLayer(Script::getActorType(6), x, self->getYCenter() + 68,
                                                       Script::engine->getLayerByName("player"));
                    if (Actor* dust = Script::getLastCreatedActor()) {
                        dust->setAnimation(right ? "R" : "L");
                    }
                }
            } else {
                _createdDust = false;
            }
        } else {
            base = "still";
        }
    } else {
        const double vy = self->getYVelocity();
        base = vy <= -1 ? "jump" : vy >= 1 ? "fall" : "air";
    }
    _anim = base + (right ? "R" : "L");
    Actor* bat = liveActor(_bat);
    if (bat) {
        // The bat's name is built before the player's own suffix is added: the bat may get
        // "runR-hammer" while the player gets "runR-scarf".
        bat->setAnimation(_anim + (_hasHammer ? "-hammer" : _hasStick ? "-stick" : ""));
    }
    _anim += _hasScarf ? "-scarf" : _hasHat ? "-hat" : "";
    self->setAnimation(_anim);
    if (bat) {
        // Copied after both animations are set, so the bat shows the same frame as the player.
        bat->setCurrentFrame(self->getCurrentFrame());
    }
}

} // namespace scripts

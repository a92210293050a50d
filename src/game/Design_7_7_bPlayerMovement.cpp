/*
 * Prepares the player for play and ties its work to engine events. `init` settles outstanding
 * coins, gives back actors left from an earlier run, makes the bat and first ball, sets the
 * starting numbers and registers the listeners. Some of those listeners call the small methods
 * here, which centre the bat, count timers down and show the hit box. They share the actor
 * handles, which `releaseOwnActors` empties both at the start of `init` and when the player is
 * killed.
 */
#include "game/Design_7_7_bPlayerMovement.h"
#include "kestrum/behavior/Script.h"

#include "game/CoinLedger.h"
#include "game/GameActors.h"
#include "kestrum/engine/Engine.h"
#include "kestrum/graphics/G.h"
#include "kestrum/input/Input.h"
#include "kestrum/models/Config.h"
#include "kestrum/models/collision/Collision.h"
#include "kestrum/models/scene/layers/RegularLayer.h"
#include "platform/runtime/Trace.h"

namespace scripts {

using kestrum::Actor;
using kestrum::Script;
using kestrum::rt::Args;
using kestrum::rt::Dynamic;

// The count of 42 is fixed here and in the header. Taking a name out without lowering it leaves a
// null pointer at the end, which the constructor would append to a std::string.
const char* const Design_7_7_bPlayerMovement::attributeNames[42] = {
    "maxSpeed",          "anim",     "ground",     "jumpTimer",       "createdDust", "bat",
    "swinging",          "ball",     "hit",        "freezeDx",        "freezeDy",    "hitboxOffsetX",
    "hitboxOffsetY",     "hitAngle", "hitOffsetX", "hitOffsetY",      "hitboxWidth", "hitboxHeight",
    "swingTimespan",     "freezeX",  "freezeY",    "freezeBallX",     "freezeBallY", "swingRight",
    "inHitstun",         "debug",    "hitGain",    "hitSpeed",        "scarf",       "hitStrength",
    "hasScarf",          "hasHat",   "hasHammer",  "hitBall",         "multiball",   "addedBall",
    "hitGainMultiplier", "accel",    "hasStick",   "straightUpCount", "maxSpeedRef", "xInput"};

Design_7_7_bPlayerMovement::Design_7_7_bPlayerMovement(int, Actor* owner, kestrum::Engine*) : ActorScript(owner)
{
    nameMap->set("Actor", Dynamic("actor"));
    // Each entry needs a field called "_" plus the name, so "ground" leads to `_ground`. "Actor"
    // is set apart because its target has no underscore.
    for (const char* name : attributeNames) {
        nameMap->set(name, Dynamic(std::string("_") + name));
    }
}

bool Design_7_7_bPlayerMovement::facingRight()
{
    return Script::getGameAttribute("right").toBool();
}

// A factor for mirroring horizontal offsets: a `_hitboxOffsetX` of 84 becomes +84 or -84.
double Design_7_7_bPlayerMovement::facingSign()
{
    return facingRight() ? 1.0 : -1.0;
}

void Design_7_7_bPlayerMovement::init()
{
    Actor* self = actor.get();
    kestrum::Engine* game = Script::engine;
    // Without an actor or engine nothing below happens: no listeners are registered, and pending
    // coins stay unsettled.
    if (!self || !game) {
        return;
    }
    // Whatever a coin stood for when the game last stopped is paid now: those coins are gone.
    if (CoinLedger::settle()) {
        Script::sayToScene("sbGlobal", "_customEvent_updateMoney");
    }

    _maxSpeed = 50;
    _maxSpeedRef = 50;
    // Made again (the actor came back from its pool, or init ran twice): the bat and balls of the last time go
    // first, so that they never multiply.
    releaseOwnActors();
    _bat = Script::createRecycledActorOnLayer(Script::getActorType(4), 0, 0, game->getLayerByName("bat"));
    if (Actor* bat = _bat.get()) {
        bat->disableActorDrawing();
    }
    _ball = Script::createRecycledActorOnLayer(Script::getActorType(0), 50, 50, game->getLayerByName("ball"));
    // A second handle to the same ball, not another actor, which is why `releaseOwnActors` clears
    // it without recycling it.
    _hitBall = _ball;

    _hitboxOffsetX = 84;
    _hitboxOffsetY = 4;
    _scarf = true;
    _hitboxWidth = 128;
    _hitboxHeight = 88;
    _multiball = false;
    _swingTimespan = 30;
    _hitStrength = 1;
    _hitGainMultiplier = 1;
    _accel = 300;

    kestrum::Input::enableJoystick();
    // `init` does not reset `_xInput`, so the layout follows whatever was chosen before, or the
    // default of false.
    _customEvent_switchGamepad();
    Script::setVolumeForChannel(0.4, 27);

    // An empty argument list gives null, and the three collision listeners skip a null instead of
    // dereferencing it.
    auto collision = [](Args a) -> kestrum::Collision* { return a.empty() ? nullptr : a[0].as<kestrum::Collision>(); };
    addCollisionListener(ownActor(), listener([this, collision](Args a) {
                             if (kestrum::Collision* c = collision(a)) {
                                 onLanding(*c);
                             }
                             return Dynamic();
                         }));
    // Bound to the bat just made, so this must come after its creation and be registered again
    // whenever `init` makes another.
    addCollisionListener(_bat.get(), listener([this, collision](Args a) {
                             if (kestrum::Collision* c = collision(a)) {
                                 onBatContact(*c);
                             }
                             return Dynamic();
                         }));
    addCollisionListener(ownActor(), listener([this, collision](Args a) {
                             if (kestrum::Collision* c = collision(a)) {
                                 onCoinPickup(*c);
                             }
                             return Dynamic();
                         }));
    addWhenUpdatedListener(nullptr, listener([this](Args) {
                               runAndJump();
                               return Dynamic();
                           }));
    addWhenUpdatedListener(nullptr, listener([this](Args) {
                               swing();
                               return Dynamic();
                           }));
    addWhenUpdatedListener(nullptr, listener([this](Args) {
                               followWithBat();
                               return Dynamic();
                           }));
    addWhenUpdatedListener(nullptr, listener([this](Args) {
                               animate();
                               return Dynamic();
                           }));
    addWhenUpdatedListener(nullptr, listener([this](Args) {
                               countDown();
                               return Dynamic();
                           }));
    addWhenDrawingListener(nullptr, listener([this](Args a) {
                               if (kestrum::G* g = a.empty() ? nullptr : a[0].as<kestrum::G>()) {
                                   drawHitbox(*g);
                               }
                               return Dynamic();
                           }));
    addKeyStateListener("debug", listener([this](Args a) {
                            toggleDebug(!a.empty() && a[0].toBool());
                            return Dynamic();
                        }));
    // The bat and balls belong to this player: when it leaves play they go with it (runs even while disabled).
    addWhenKilledListener(ownActor(), listener(
                                          [this](Args) {
                                              releaseOwnActors();
                                              return Dynamic();
                                          },
                                          true));
}

// An actor is recycled only while it is in play, so one that has already left is not given back
// twice. Its handle is cleared either way, so a second call, such as `init` after the killed
// listener, finds nothing to release.
void Design_7_7_bPlayerMovement::releaseOwnActors()
{
    for (kestrum::rt::Ref<Actor>* held : {&_bat, &_ball, &_addedBall}) {
        if (Actor* a = liveActor(*held)) {
            Script::recycleActor(a);
        }
        *held = nullptr;
    }
    _hitBall = nullptr;
    _multiball = false;
}

// Matches centres, not corners, so the bat stays in the middle of the player even if their sizes
// differ.
void Design_7_7_bPlayerMovement::followWithBat()
{
    Actor* self = actor.get();
    Actor* bat = liveActor(_bat);
    if (!self || !bat) {
        return;
    }
    bat->setXCenter(self->getXCenter());
    bat->setYCenter(self->getYCenter());
}

// Counts in update steps, not in seconds: a timer set to 3 reaches 0 after three calls and stays
// there.
void Design_7_7_bPlayerMovement::countDown()
{
    if (_ground > 0) {
        _ground -= 1;
    }
    if (_jumpTimer > 0) {
        _jumpTimer -= 1;
    }
}

void Design_7_7_bPlayerMovement::toggleDebug(bool pressed)
{
    // A developer's aid: a released game (configuration "releaseMode") neither draws the hit box nor traces the
    // player's items.
    if (!pressed || kestrum::Config::releaseMode) {
        return;
    }
    _debug = !_debug;
    const kestrum::rt::TracePosition where{"Design_7_7_bPlayerMovement", 0, "scripts.Design_7_7_bPlayerMovement.init"};
    kestrum::rt::traceAt(Script::getGameAttribute("boughtItems").toString(), where);
    kestrum::rt::traceAt(Script::getGameAttribute("equippedItems").toString(), where);
}

void Design_7_7_bPlayerMovement::drawHitbox(kestrum::G& g)
{
    Actor* self = actor.get();
    // `releaseMode` is tested here too because `_debug` is also an attribute reachable by name,
    // not just through the key.
    if (!_debug || !self || kestrum::Config::releaseMode) {
        return;
    }
    g.strokeColor = 0xFF3399;
    g.strokeSize = 8;
    // Measured from the actor's own corner, not the scene's. With an offset of 84, an actor 100
    // wide gets cx = 50 + 84 = 134 facing right and 50 - 84 = -34 facing left.
    const double cx = self->getWidth() / 2 + facingSign() * _hitboxOffsetX;
    const double cy = self->getHeight() / 2 + _hitboxOffsetY;
    g.drawCircle(cx, cy, 8);
    g.drawRect(cx - _hitboxWidth / 2, cy - _hitboxHeight / 2, _hitboxWidth, _hitboxHeight);
    // The inner box lies 20 inside the outer one on each side: the starting 128 by 88 leaves 88 by
    // 48.
    g.drawRect(cx - (_hitboxWidth - 40) / 2, cy - (_hitboxHeight - 40) / 2, _hitboxWidth - 40, _hitboxHeight - 40);
}

} // namespace scripts

// The player's behaviour ("bPlayerMovement"): running, jumping and landing, the invisible bat that follows the
// player and swings with its animation, hits and their freeze, the equipment's effect on play, the controller
// layouts, and the money a run earns. Its work runs in the listeners `init` registers and in the custom events
// other behaviours send it.
// Lifetime: owned by the player actor's Behavior; its listeners go with it. Every actor it refers to across steps
// is held by handle and used only while it is in play; the bat and balls it makes go back to their pools with the
// player.
#pragma once

#include "kestrum/behavior/ActorScript.h"

#include <string>

namespace kestrum {
class Actor;
class Collision;
class Engine;
class G;
} // namespace kestrum

namespace scripts {

class Design_7_7_bPlayerMovement : public kestrum::ActorScript {
public:
    Design_7_7_bPlayerMovement(int, kestrum::Actor* actor, kestrum::Engine* engine);

    /// The when-created event: makes the bat and the first ball, sets the play constants, installs the controller
    /// layout and registers the listeners.
    void init() override;
    /// A hit of the ball `_hitBall`: counters, record, money, sound, shake, freeze and the hit's direction.
    void _customEvent_hit();
    /// Pays for a distance record: ten per whole unit of "distance".
    void _customEvent_recordDist();
    /// Maps the first controller's buttons, axes and hat to the controls by the layout "xInput" chooses.
    void _customEvent_switchGamepad();
    /// Turns the equipped items into speed, push, hit strength, money factor, a second ball and the animation
    /// suffixes; running it again gives the same result.
    void _customEvent_updateEquip();
    /// Adds `amount` to the run's collected amount and shows it as a label near the ball.
    void collectAmount(double amount);

    // Attributes, in the game data's order (each is set by its name without the underscore).
    double _maxSpeed = 0;
    std::string _anim;
    double _ground = 0;
    double _jumpTimer = 0;
    bool _createdDust = false;
    kestrum::rt::Ref<kestrum::Actor> _bat;
    double _swinging = 0;
    kestrum::rt::Ref<kestrum::Actor> _ball;
    double _hit = 0;
    double _freezeDx = 0;
    double _freezeDy = 0;
    double _hitboxOffsetX = 0;
    double _hitboxOffsetY = 0;
    double _hitAngle = 0;
    double _hitOffsetX = 0;
    double _hitOffsetY = 0;
    double _hitboxWidth = 0;
    double _hitboxHeight = 0;
    double _swingTimespan = 0;
    double _freezeX = 0;
    double _freezeY = 0;
    double _freezeBallX = 0;
    double _freezeBallY = 0;
    bool _swingRight = false;
    bool _inHitstun = false;
    bool _debug = false;
    double _hitGain = 0;
    double _hitSpeed = 0;
    bool _scarf = false;
    double _hitStrength = 0;
    bool _hasScarf = false;
    bool _hasHat = false;
    bool _hasHammer = false;
    kestrum::rt::Ref<kestrum::Actor> _hitBall;
    bool _multiball = false;
    kestrum::rt::Ref<kestrum::Actor> _addedBall;
    double _hitGainMultiplier = 0;
    double _accel = 0;
    bool _hasStick = false;
    double _straightUpCount = 0;
    double _maxSpeedRef = 0;
    bool _xInput = false;

    /// The attribute names in the game data's order (the field is "_" + name).
    static const char* const attributeNames[42];

private:
    // Listeners, in the order `init` registers them (Design_7_7_bPlayerMovementMotion.cpp, ...Swing.cpp,
    // ...Rewards.cpp hold most of them).
    void onLanding(kestrum::Collision& collision);
    void onBatContact(kestrum::Collision& collision);
    void onCoinPickup(kestrum::Collision& collision);
    void runAndJump();
    /// With no direction held: pushes against the player's run at two thirds of the acceleration, and stops it
    /// within 4 of rest or once a push carried it through rest.
    void brake(kestrum::Actor& self);
    void swing();
    void followWithBat();
    void animate();
    void countDown();
    void drawHitbox(kestrum::G& g);
    void toggleDebug(bool pressed);
    /// The player left play: the bat and the balls it made go back to their pools with it.
    void releaseOwnActors();

    // The steps of a hit (Design_7_7_bPlayerMovementSwing.cpp).
    /// The money a hit at streak `s` earns, doubled when it sets a new record (which sounds and sends stars up
    /// from the point (midX, midY) between the bat and the ball).
    void payForHit(double s, double midX, double midY);
    /// Freezes play for the hit's length (returned), shaking the screen, and holds the player in hitstun.
    double freezeForHit(double s);
    /// The angle the ball leaves at, from where it met the hit box (its offset from the box's centre); a third
    /// straight-up hit in a row is turned a little at random.
    void aimHit(double offsetX, double offsetY);
    /// The hit's resolution when the freeze of a hit has run out.
    void resolveHit();
    /// The facing: the game attribute "right".
    static bool facingRight();
    /// +1 facing right, -1 otherwise.
    static double facingSign();

    /// The way the last braking step pushed (+1 right, -1 left, 0 not braking), to notice a brake that carried the
    /// player through rest.
    int brakePush_ = 0;
};

} // namespace scripts

// The game's smallest actor behaviours: scaling an actor four times at creation, recycling it when its animation
// shows its last frame, and keeping its box inside the scene or inside the camera's view.
// Lifetime: as every script, owned by its Behavior; the listeners hold the script weakly (Script::listener).
#pragma once

#include "kestrum/behavior/ActorScript.h"

namespace kestrum {
class Engine;
} // namespace kestrum

namespace scripts {

/// Makes its actor four times as large, at once, when it is created.
class Design_12_12_bScaleActor : public kestrum::ActorScript {
public:
    Design_12_12_bScaleActor(int, kestrum::Actor* actor, kestrum::Engine*);
    void init() override;
};

/// Recycles its actor in the first updated step that finds the current animation on its last frame.
class Design_11_11_bAnimKill : public kestrum::ActorScript {
public:
    Design_11_11_bAnimKill(int, kestrum::Actor* actor, kestrum::Engine*);
    void init() override;
    /// One step's test.
    void check();
};

/// Keeps its actor inside the scene: an edge crossed puts the actor back on it with no speed across it.
class Design_14_14_CannotExitScene : public kestrum::ActorScript {
public:
    Design_14_14_CannotExitScene(int, kestrum::Actor* actor, kestrum::Engine*);
    void init() override;
    /// One step's correction.
    void clamp();

    double _Bottom = 0; ///< Set by the game data; has no effect.
};

/// Keeps its actor inside the part of the scene the screen shows, moving with the camera.
class Design_15_15_CannotExitScreen : public kestrum::ActorScript {
public:
    Design_15_15_CannotExitScreen(int, kestrum::Actor* actor, kestrum::Engine*);
    void init() override;
    /// One step's correction.
    void clamp();
};

} // namespace scripts

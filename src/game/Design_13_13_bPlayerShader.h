// An actor behaviour the game data attaches to the player without attributes or events: it changes nothing.
// Lifetime: owned by the actor's Behavior.
#pragma once

#include "kestrum/behavior/ActorScript.h"

namespace kestrum {
class Engine;
} // namespace kestrum

namespace scripts {

class Design_13_13_bPlayerShader : public kestrum::ActorScript {
public:
    Design_13_13_bPlayerShader(int, kestrum::Actor* actor, kestrum::Engine* engine);
};

} // namespace scripts

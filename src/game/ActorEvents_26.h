// The coin's event sheet: a coin is thrown up in a random direction, kept inside the scene's sides and floor, and,
// with the "metal scarf" equipped, pulled towards the player. The player collects it (see the player behaviour).
// Lifetime: owned by its coin actor's Behavior; the player is held by handle and pulled towards only while in play.
#pragma once

#include "kestrum/behavior/ActorScript.h"

namespace kestrum {
class Actor;
class Engine;
} // namespace kestrum

namespace scripts {

class ActorEvents_26 : public kestrum::ActorScript {
public:
    ActorEvents_26(int, kestrum::Actor* actor, kestrum::Engine* engine);

    /// The when-created event, run each time a coin is made or reused.
    void init() override;

    kestrum::rt::Ref<kestrum::Actor> _player;
    bool _magnetised = false;
    double _dist = 0;
    double _speed = 0;

private:
    void keepInScene();
    void pullTowardsPlayer();
};

} // namespace scripts

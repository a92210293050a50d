// The actor types' sheets that do their one thing when their actor is created: the ball's and the player's mark
// for the global freeze, the ground pieces' look by the worn items, the coin pick-up effect and the shop's section
// title taking their animation from the creation value "~", and the landing marker hidden until the ball lands.
// Lifetime: as every script, owned by its Behavior; none keeps state.
#pragma once

#include "kestrum/behavior/ActorScript.h"

namespace kestrum {
class Engine;
} // namespace kestrum

namespace scripts {

/// The player's sheet (type 2): its actor takes part in freezes and is held against gravity while frozen.
class ActorEvents_2 : public kestrum::ActorScript {
public:
    ActorEvents_2(int, kestrum::Actor* actor, kestrum::Engine*) : ActorScript(actor) {}
    /// Sets the actor values "freeze" and "gravity" to true.
    void init() override;
};

/// The ball's sheet (type 0): the freeze mark of ActorEvents_2, and six number attributes nothing reads.
class ActorEvents_0 : public ActorEvents_2 {
public:
    ActorEvents_0(int, kestrum::Actor* actor, kestrum::Engine*);

    double _x = 0;
    double _y = 0;
    double _dx = 0;
    double _dy = 0;
    double _mousePrevX = 0;
    double _mousePrevY = 0;
};

/// A ground piece's sheet (types 24 and 82): parked outside the view at creation; "updateEquip" shows "snow"
/// while the "christmas cap" is worn, else "grass".
template <int N> class GroundPieceEvents : public kestrum::ActorScript {
public:
    GroundPieceEvents(int, kestrum::Actor* actor, kestrum::Engine*) : ActorScript(actor) {}
    void init() override;
    void _customEvent_updateEquip();
};

using ActorEvents_24 = GroundPieceEvents<24>;
using ActorEvents_82 = GroundPieceEvents<82>;

/// The coin pick-up effect (type 30): the animation named by "~", rising 80 pixels over a second.
class ActorEvents_30 : public kestrum::ActorScript {
public:
    ActorEvents_30(int, kestrum::Actor* actor, kestrum::Engine*) : ActorScript(actor) {}
    void init() override;
};

/// The shop's section title (type 70): the animation named by "~".
class ActorEvents_70 : public kestrum::ActorScript {
public:
    ActorEvents_70(int, kestrum::Actor* actor, kestrum::Engine*) : ActorScript(actor) {}
    void init() override;
};

/// The landing marker (type 32): hidden at creation; the ball shows it when it lands.
class ActorEvents_32 : public kestrum::ActorScript {
public:
    ActorEvents_32(int, kestrum::Actor* actor, kestrum::Engine*) : ActorScript(actor) {}
    void init() override;
};

} // namespace scripts

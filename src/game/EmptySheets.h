// The event sheets that do nothing: the actor types' sheets with no events and the scene's sheet. They must still
// exist, so that the behaviours naming them get a script and a message sent to them falls through to
// `forwardMessage`, which ignores it.
// Lifetime: as every script, owned by its Behavior.
#pragma once

#include "kestrum/behavior/ActorScript.h"
#include "kestrum/behavior/SceneScript.h"

namespace kestrum {
class Engine;
} // namespace kestrum

namespace scripts {

/// The empty sheet of actor type N.
template <int N> class EmptyActorEvents : public kestrum::ActorScript {
public:
    EmptyActorEvents(int, kestrum::Actor* actor, kestrum::Engine*) : ActorScript(actor) {}
};

using ActorEvents_4 = EmptyActorEvents<4>;
using ActorEvents_6 = EmptyActorEvents<6>;
using ActorEvents_9 = EmptyActorEvents<9>;
using ActorEvents_19 = EmptyActorEvents<19>;
using ActorEvents_57 = EmptyActorEvents<57>;
using ActorEvents_59 = EmptyActorEvents<59>;
using ActorEvents_61 = EmptyActorEvents<61>;
using ActorEvents_63 = EmptyActorEvents<63>;
using ActorEvents_65 = EmptyActorEvents<65>;
using ActorEvents_68 = EmptyActorEvents<68>;
using ActorEvents_72 = EmptyActorEvents<72>;

/// The scene's sheet: registers nothing.
class SceneEvents_0 : public kestrum::SceneScript {
public:
    SceneEvents_0(int, kestrum::Engine*) {}
};

/// A class of its own that nothing creates or reads; it exists so that the name resolves.
class MyScripts : public kestrum::rt::Object {};

} // namespace scripts

// Registration of behaviour script classes with the class registry: the generated actor behaviours take (a
// placeholder integer, the actor, the engine), scene behaviours (a placeholder integer, the engine). The game's
// classes are registered under "scripts." names; a behaviour is only ever made of such a class (or the engine's
// scene script). Scripts are made in shared ownership (a listener keeps its script alive while it runs), so they
// are created through the registry's createShared. Header-only helpers; the registration lives as long as the
// registry.
#pragma once

#include "kestrum/behavior/ActorScript.h"
#include "kestrum/behavior/ByNameArgs.h"
#include "kestrum/behavior/SceneScript.h"
#include "kestrum/engine/Engine.h"
#include "kestrum/models/actor/Actor.h"
#include "platform/runtime/ClassRegistry.h"

#include <memory>
#include <string>

namespace kestrum {

/// Registers actor behaviour class T, constructible as T(int, Actor*, Engine*), under `name`; further fields and
/// methods are added to the returned builder.
template <class T> rt::ClassBuilder<T> registerActorScript(const std::string& name)
{
    rt::ClassBuilder<T> builder(name);
    builder.template extends<ActorScript>()
        .sharedFactory([](rt::Args a) {
            return std::make_shared<T>(byname::integer(a, 0), byname::object<Actor>(a, 1),
                                       byname::object<Engine>(a, 2));
        })
        .emptyFactory([] { return std::make_unique<T>(0, nullptr, nullptr); });
    return builder;
}

/// Registers scene behaviour class T, constructible as T(int, Engine*), under `name`.
template <class T> rt::ClassBuilder<T> registerSceneScript(const std::string& name)
{
    rt::ClassBuilder<T> builder(name);
    builder.template extends<SceneScript>()
        .sharedFactory(
            [](rt::Args a) { return std::make_shared<T>(byname::integer(a, 0), byname::object<Engine>(a, 1)); })
        .emptyFactory([] { return std::make_unique<T>(0, nullptr); });
    return builder;
}

} // namespace kestrum

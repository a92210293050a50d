// Small behaviour classes for the behaviour tests, registered under "scripts." names like the game's: an
// attribute-rich scene behaviour, and probes whose when-created code and handlers the tests set.
// Lifetime: made by the behaviour system; the hooks and the log are statics the fixture clears per test.
#pragma once

#include "kestrum/behavior/ActorScript.h"
#include "kestrum/behavior/SceneScript.h"
#include "kestrum/models/Font.h"
#include "kestrum/models/Sound.h"
#include "kestrum/models/actor/ActorType.h"
#include "kestrum/models/actor/Group.h"
#include "kestrum/models/scene/Scene.h"

#include <functional>
#include <string>
#include <vector>

namespace tovrin::test {

/// What the test behaviours did, in order.
std::vector<std::string>& behaviorLog();

/// A scene behaviour with one attribute field of every kind.
class Recorder : public kestrum::SceneScript {
public:
    Recorder(int, kestrum::Engine*);
    void init() override;

    int _count = -1;
    double _speed = -1;
    std::string _label = "unset";
    bool _flag = false;
    kestrum::rt::ListPtr _items;
    kestrum::rt::MapPtr _table;
    kestrum::ActorType* _kind = nullptr;
    kestrum::Sound* _hit = nullptr;
    kestrum::Font* _face = nullptr;
    int _tint = 0;
    kestrum::Scene* _next = nullptr;
    kestrum::rt::Dynamic _zone = "unset";
    kestrum::Actor* _target = nullptr;
    kestrum::Group* _group = nullptr;
    int _secret = -1;
    kestrum::rt::Dynamic _link = "unset";
};

/// A scene behaviour whose when-created code is `onInit` and which answers "answer" with `reply`.
class Probe : public kestrum::SceneScript {
public:
    Probe(int, kestrum::Engine*);
    void init() override;
    void forwardMessage(const std::string& message) override;
    kestrum::rt::Dynamic answer();
    void land(int height);
    void fail();

    static inline std::function<void(Probe&)> onInit;
    int _reply = 0;
    int _watched = 0;
    int _other = 0;
};

/// The same for an actor behaviour.
class ActorProbe : public kestrum::ActorScript {
public:
    ActorProbe(int, kestrum::Actor*, kestrum::Engine*);
    void init() override;
    void forwardMessage(const std::string& message) override;

    static inline std::function<void(ActorProbe&)> onInit;
    int _power = 0;
    kestrum::Actor* _buddy = nullptr;
    kestrum::rt::Dynamic _stranger = "unset";
};

/// Registers the test classes (once per process).
void registerTestScripts();

} // namespace tovrin::test

/*
 * Implements behaviours that write what they are asked to do into one shared log, so tests can
 * check calls and their order. Each constructor fills nameMap, which leads from an attribute's
 * name to its field's name, and registerTestScripts() binds field names to the C++ members, so the
 * strings on both sides must agree. The probes also run a hook set by the test in init().
 * Registration is started by a setup hook and happens once in a process.
 */
#include "behavior/TestScripts.h"

#include "kestrum/app/EngineClasses.h"
#include "kestrum/behavior/Behavior.h"
#include "kestrum/behavior/ScriptClass.h"
#include "kestrum/models/actor/Actor.h"
#include "platform/runtime/TextError.h"
#include "support/TestSetup.h"

namespace tovrin::test {

using kestrum::rt::Dynamic;

std::vector<std::string>& behaviorLog()
{
    static std::vector<std::string> log;
    return log;
}

Recorder::Recorder(int, kestrum::Engine*)
{
    // Each name gains an underscore: count leads to _count.
    for (const char* name : {"count", "speed", "label", "flag", "items", "table", "kind", "hit", "face", "tint", "next",
                             "zone", "target", "group", "secret", "link"}) {
        nameMap->set(name, Dynamic(std::string("_") + name));
    }
}

void Recorder::init()
{
    behaviorLog().push_back("Recorder init");
}

Probe::Probe(int, kestrum::Engine*)
{
    nameMap->set("Reply", Dynamic("_reply"));
}

void Probe::init()
{
    behaviorLog().push_back(behaviorName() + " init");
    // The hook is a static that may be unset, and calling an empty std::function throws.
    if (onInit) {
        onInit(*this);
    }
}

void Probe::forwardMessage(const std::string& message)
{
    behaviorLog().push_back(behaviorName() + " forward " + message);
}

Dynamic Probe::answer()
{
    behaviorLog().push_back(behaviorName() + " answer");
    return Dynamic(_reply);
}

void Probe::land(int height)
{
    behaviorLog().push_back(behaviorName() + " land " + std::to_string(height));
}

void Probe::fail()
{
    throw kestrum::rt::TextError("probe failed");
}

ActorProbe::ActorProbe(int, kestrum::Actor* actor, kestrum::Engine*) : ActorScript(actor)
{
    nameMap->set("Power", Dynamic("_power"));
    // No underscore: this leads to the actor member of the base class, not to a field registered
    // below.
    nameMap->set("Actor", Dynamic("actor"));
    nameMap->set("buddy", Dynamic("_buddy"));
    nameMap->set("stranger", Dynamic("_stranger"));
}

void ActorProbe::init()
{
    // Logs -1 for a behaviour without an actor, since there is no ID to read then.
    behaviorLog().push_back(behaviorName() + " init " + std::to_string(actor.get() ? actor->ID : -1));
    if (onInit) {
        onInit(*this);
    }
}

void ActorProbe::forwardMessage(const std::string& message)
{
    behaviorLog().push_back(behaviorName() + " forward " + message);
}

void registerTestScripts()
{
    // The function is public and also runs from the setup hook; the flag keeps a repeated call
    // from registering the classes twice.
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    kestrum::registerAllEngineClasses();
    kestrum::registerSceneScript<Recorder>("scripts.Design_1_1_Recorder")
        .field("_count", &Recorder::_count)
        .field("_speed", &Recorder::_speed)
        .field("_label", &Recorder::_label)
        .field("_flag", &Recorder::_flag)
        .field("_items", &Recorder::_items)
        .field("_table", &Recorder::_table)
        .field("_kind", &Recorder::_kind)
        .field("_hit", &Recorder::_hit)
        .field("_face", &Recorder::_face)
        .field("_tint", &Recorder::_tint)
        .field("_next", &Recorder::_next)
        .field("_zone", &Recorder::_zone)
        .field("_target", &Recorder::_target)
        .field("_group", &Recorder::_group)
        .field("_secret", &Recorder::_secret)
        .field("_link", &Recorder::_link);
    kestrum::registerSceneScript<Probe>("scripts.Design_2_2_Probe")
        .field("_reply", &Probe::_reply)
        .field("_watched", &Probe::_watched)
        .field("_other", &Probe::_other)
        .method("answer", &Probe::answer)
        .method("_customEvent_land", &Probe::land)
        .method("fail", &Probe::fail);
    kestrum::registerActorScript<ActorProbe>("scripts.Design_3_3_ActorProbe")
        .field("_power", &ActorProbe::_power)
        .field("_buddy", &ActorProbe::_buddy)
        .field("_stranger", &ActorProbe::_stranger);
}

namespace {
// The value itself does not matter: initialising it at program start queues the registration,
// which runs later with the setup hooks.
const bool registered = addSetupHook([] { registerTestScripts(); });
} // namespace

} // namespace tovrin::test

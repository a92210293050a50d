#include "collision/ScriptedCollisionLog.h"

#include "kestrum/models/actor/Actor.h"

#include <gtest/gtest.h>

namespace tovrin::test {

using kestrum::Collision;
using kestrum::rt::Args;
using kestrum::rt::Dynamic;

namespace {

std::string sides(bool top, bool left, bool bottom, bool right)
{
    return std::string(top ? "T" : "") + (left ? "L" : "") + (bottom ? "B" : "") + (right ? "R" : "");
}

} // namespace

ScriptedCollisionLog::ScriptedCollisionLog(kestrum::Actor* owner)
    : script(std::make_shared<kestrum::ActorScript>(owner))
{
}

Dynamic ScriptedCollisionLog::recorder(const std::string& name)
{
    return script->listener([this, name](Args a) {
        auto* record = a.empty() ? nullptr : a[0].as<Collision>();
        if (!record || !a.back().isList()) {
            ADD_FAILURE() << name << " was not called with (record, list)";
            return Dynamic();
        }
        Call call;
        call.name = name;
        call.record = record->shared_from_this();
        call.thisActor = record->thisActor;
        call.otherActor = record->otherActor;
        call.thisSides =
            sides(record->thisFromTop, record->thisFromLeft, record->thisFromBottom, record->thisFromRight);
        call.otherSides =
            sides(record->otherFromTop, record->otherFromLeft, record->otherFromBottom, record->otherFromRight);
        call.points = record->points ? record->points->size() : 0;
        steps.back().push_back(std::move(call));
        return Dynamic();
    });
}

void ScriptedCollisionLog::onOwnCollisions(const std::string& name)
{
    script->addCollisionListener(script->actor.get(), recorder(name));
}

void ScriptedCollisionLog::onPair(int key1, int key2, const std::string& name)
{
    script->addSceneCollisionListener(key1, key2, recorder(name));
}

void ScriptedCollisionLog::endStep()
{
    steps.emplace_back();
}

const std::vector<ScriptedCollisionLog::Call>& ScriptedCollisionLog::firstStep() const
{
    for (const auto& step : steps) {
        if (!step.empty()) {
            return step;
        }
    }
    return steps.back();
}

std::vector<std::string> ScriptedCollisionLog::firstStepNames() const
{
    std::vector<std::string> names;
    for (const Call& call : firstStep()) {
        names.push_back(call.name + ":" + (call.thisActor ? std::to_string(call.thisActor->ID) : "null"));
    }
    return names;
}

} // namespace tovrin::test

/*
 * Turns each collision callback into a plain Call appended to the last entry of `steps`, so that
 * order, sides and record identity can be compared after the engine has run. Every listener comes
 * from `recorder`; `onOwnCollisions` and `onPair` differ only in the list of the script they join.
 * `onPairBothWays` registers the five listeners that `expectRestingOnTopHeardInOrder` checks. The
 * test has to call `endStep` after each engine step, as nothing here notices where one ends.
 */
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
    // The first term is a std::string so that each + joins text; a touch on top and right gives
    // "TR", no touch gives "".
    return std::string(top ? "T" : "") + (left ? "L" : "") + (bottom ? "B" : "") + (right ? "R" : "");
}

} // namespace

ScriptedCollisionLog::ScriptedCollisionLog(kestrum::Actor* owner)
    : script(std::make_shared<kestrum::ActorScript>(owner))
{
}

Dynamic ScriptedCollisionLog::recorder(const std::string& name)
{
    // The listener keeps `this`, so the log must stay at its address; `name` is copied because the
    // argument may be a temporary.
    return script->listener([this, name](Args a) {
        auto* record = a.empty() ? nullptr : a[0].as<Collision>();
        if (!record || !a.back().isList()) {
            ADD_FAILURE() << name << " was not called with (record, list)";
            return Dynamic();
        }
        Call call;
        call.name = name;
        call.record = record->shared_from_this();
        call.thisActor = record->thisActor.get();
        call.otherActor = record->otherActor.get();
        // Read out now, because the kept record is shared and its flags may change after the call.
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
    // If nothing was heard this yields the last step, which is empty; `steps` starts with one
    // entry, so back() is valid.
    for (const auto& step : steps) {
        if (!step.empty()) {
            return step;
        }
    }
    return steps.back();
}

std::vector<std::string> ScriptedCollisionLog::namesOf(const std::vector<Call>& calls)
{
    std::vector<std::string> names;
    for (const Call& call : calls) {
        names.push_back(call.name + ":" + (call.thisActor ? std::to_string(call.thisActor->ID) : "null"));
    }
    return names;
}

void ScriptedCollisionLog::onPairBothWays(int ownType, int otherType, int ownGroupKey, int otherGroupKey)
{
    onOwnCollisions("own");
    onPair(ownType, otherType, "type");
    onPair(otherType, ownType, "typeMirrored");
    onPair(ownGroupKey, otherGroupKey, "group");
    onPair(otherGroupKey, ownGroupKey, "groupMirrored");
}

void ScriptedCollisionLog::expectRestingOnTopHeardInOrder(kestrum::Actor* other, size_t restingSteps) const
{
    kestrum::Actor* self = script->actor.get();
    ASSERT_NE(self, nullptr);
    const std::string S = std::to_string(self->ID), O = std::to_string(other->ID);
    const std::vector<std::string> order{"own:" + S, "type:" + S, "typeMirrored:" + O, "group:" + S,
                                         "groupMirrored:" + O};
    const std::vector<Call>& calls = firstStep();
    EXPECT_EQ(namesOf(calls), order);
    // Fatal, since the lines below index up to calls[4].
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[1].record, calls[0].record) << "the type listener gets the actor's own record";
    EXPECT_EQ(calls[3].record, calls[0].record);
    EXPECT_NE(calls[2].record, calls[4].record) << "each mirrored stage gets a copy of its own";
    EXPECT_EQ(calls[0].otherActor, other);
    EXPECT_EQ(calls[0].thisSides, "B");
    for (size_t i : {2u, 4u}) {
        EXPECT_EQ(calls[i].otherActor, self);
        EXPECT_EQ(calls[i].thisSides, "T") << "the other actor is touched on its top";
        EXPECT_EQ(calls[i].otherSides, "B");
        EXPECT_EQ(calls[i].points, calls[0].points) << "the copy shares the points";
    }
    // Resting there, the pair is heard once per step and no more, though the other actor reports it too.
    ASSERT_GT(steps.size(), restingSteps);
    // The last entry was opened by the final `endStep` and is skipped: with 10 entries and 3
    // resting steps, s runs over 6, 7 and 8. The assertion above keeps the subtraction from
    // wrapping below zero.
    for (size_t s = steps.size() - 1 - restingSteps; s + 1 < steps.size(); ++s) {
        EXPECT_EQ(namesOf(steps[s]), order) << "step " << s;
    }
}

} // namespace tovrin::test

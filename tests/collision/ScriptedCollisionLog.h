// Collision listeners registered the way behaviour code registers them: through an actor script's listener
// interface (its own actor's list, and the scene lists keyed by types and groups), each noting what it heard.
// Lifetime: the log owns its script; the listeners hold the script weakly and the log only through the script,
// so the log must outlive the engine steps it records.
#pragma once

#include "kestrum/behavior/ActorScript.h"
#include "kestrum/models/collision/Collision.h"

#include <memory>
#include <string>
#include <vector>

namespace tovrin::test {

class ScriptedCollisionLog {
public:
    /// What one listener was handed.
    struct Call {
        std::string name;
        kestrum::CollisionPtr record; ///< Kept: records are pooled, and a listener may hold on to one.
        kestrum::Actor* thisActor = nullptr;
        kestrum::Actor* otherActor = nullptr;
        std::string thisSides, otherSides; ///< The sides touched, of "TLBR" in that order.
        size_t points = 0;
    };

    /// A behaviour script of `owner`, as the actor's behaviours have.
    explicit ScriptedCollisionLog(kestrum::Actor* owner);
    /// Registers the owner's own collision listener, logged as `name`.
    void onOwnCollisions(const std::string& name);
    /// Registers a scene collision listener under (key1, key2), logged as `name`.
    void onPair(int key1, int key2, const std::string& name);
    /// The owner's own listener ("own") and the scene listeners of the owner's pair with another actor both ways,
    /// by type ("type", "typeMirrored") and by group keys ("group", "groupMirrored").
    void onPairBothWays(int ownType, int otherType, int ownGroupKey, int otherGroupKey);
    /// Checks what `onPairBothWays` heard while the owner came to rest on top of `other`: in the first step that
    /// heard anything and in each of the last `restingSteps`, the own listener, then the type and group stages,
    /// each forward with the owner's record and mirrored with a copy of its own seen from `other`.
    void expectRestingOnTopHeardInOrder(kestrum::Actor* other, size_t restingSteps) const;
    /// The calls of the first step that heard anything.
    const std::vector<Call>& firstStep() const;
    /// Ends a step of the log: the calls made after it belong to the next one.
    void endStep();

    std::shared_ptr<kestrum::ActorScript> script;
    std::vector<std::vector<Call>> steps{1};

private:
    kestrum::rt::Dynamic recorder(const std::string& name);
    /// Each call's name with its `thisActor`'s ID ("type:3").
    static std::vector<std::string> namesOf(const std::vector<Call>& calls);
};

} // namespace tovrin::test

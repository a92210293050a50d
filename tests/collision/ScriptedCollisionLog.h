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
    /// The names of the calls of the first step that heard anything, each with its `thisActor`'s ID
    /// ("type:3"), and that step's calls.
    std::vector<std::string> firstStepNames() const;
    const std::vector<Call>& firstStep() const;
    /// Ends a step of the log: the calls made after it belong to the next one.
    void endStep();

    std::shared_ptr<kestrum::ActorScript> script;
    std::vector<std::vector<Call>> steps{1};

private:
    kestrum::rt::Dynamic recorder(const std::string& name);
};

} // namespace tovrin::test

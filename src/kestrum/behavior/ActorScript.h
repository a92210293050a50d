// The base of actor behaviours and actor-type event sheets: a script that belongs to one actor.
// Lifetime: as Script; the actor is referred to by handle (it owns the behaviour that owns this script).
#pragma once

#include "kestrum/behavior/Script.h"

#include <string>

namespace kestrum {

class ActorScript : public Script {
public:
    /// A script of `actor` (null for an empty one).
    explicit ActorScript(Actor* actor = nullptr);

    /// Disables the owning behaviour on the actor.
    void disableThisBehavior() override;

    /// The actor's getValue / setValue / shout.
    rt::Dynamic getValue(const std::string& behaviorName, const std::string& attributeName);
    void setValue(const std::string& behaviorName, const std::string& attributeName, const rt::Dynamic& value);
    rt::Dynamic shout(const std::string& message, const rt::Dynamic& args = {});

    rt::Ref<Actor> actor; ///< The owning actor.

protected:
    Actor* ownActor() const override;
};

} // namespace kestrum

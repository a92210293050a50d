// The actors of one collision group in the current scene (com.kestrum.models.actor.Group).
// Lifetime: made by the scene load for each group definition (and -2 "Regions"), owned by the engine until clean-up;
// it refers to its actors, which the engine owns and takes out of the list when it removes them.
#pragma once

#include "platform/runtime/Object.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kestrum {

class Actor;

class Group : public rt::Object {
public:
    /// The empty group of reflective creation.
    Group() = default;
    /// A group with no members; `sID` is "[Group ID,name]".
    Group(int32_t ID, std::string name);

    /// Appends `actor` (no duplicate check).
    void addChild(Actor* actor);
    /// Takes every entry of `actor` out of the list (the engine calls it for an actor it removes from play).
    void removeChild(Actor* actor);
    /// `sID`.
    std::string toString() const override { return sID; }

    std::vector<Actor*> list; ///< The members in order of addition; recycled members stay.
    std::string name;
    int32_t ID = 0;
    std::string sID;
};

} // namespace kestrum

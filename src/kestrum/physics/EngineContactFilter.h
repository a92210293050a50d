// The engine's contact filter: two fixtures may touch as their collision groups and the game's collision map say.
// Lifetime: one process-wide instance (`shared`), borrowed by every scene world; it reads the game model's map
// at each call, so a reloaded game model is followed without any set-up.
#pragma once

#include "physics/dynamics/RbContactFilter.h"

namespace kestrum {

class EngineContactFilter : public physics::RbContactFilter {
public:
    EngineContactFilter();

    /// True when the fixtures' groups (a fixture's own, or its body's for -1000) may collide: -1 with nothing,
    /// regions (-2) with everything but terrain (1), any other pair as `GameModel::collisionMap` says; a group
    /// the map does not cover gives false.
    bool shouldCollide(const physics::RbFixture* fixtureA, const physics::RbFixture* fixtureB) const override;

    /// The one filter every scene world uses.
    static EngineContactFilter& shared();
};

} // namespace kestrum

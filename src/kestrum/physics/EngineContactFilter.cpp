#include "kestrum/physics/EngineContactFilter.h"

#include "kestrum/models/GameModel.h"

namespace kestrum {

EngineContactFilter::EngineContactFilter()
{
    // The game model's map is a static whose object stays put when a reload rebuilds its rows, so it can be
    // borrowed for the life of the program. Without game data it is empty and only the fixed groups collide.
    setCollisionMap(&GameModel::collisionMap);
}

bool EngineContactFilter::shouldCollide(const physics::RbFixture* fixtureA, const physics::RbFixture* fixtureB) const
{
    return groupsCollide(effectiveGroup(fixtureA), effectiveGroup(fixtureB));
}

EngineContactFilter& EngineContactFilter::shared()
{
    static EngineContactFilter filter;
    return filter;
}

} // namespace kestrum

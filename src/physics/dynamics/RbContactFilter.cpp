/*
 * Resolves each fixture to a group, then tests the two groups in a fixed order: the special ids
 * first, the collision map last.
 */
#include "physics/dynamics/RbContactFilter.h"

#include "physics/dynamics/RbBody.h"
#include "physics/dynamics/RbFixture.h"

namespace kestrum::physics {

namespace {
RbContactFilter s_baseFilter;
}

RbContactFilter* RbContactFilter::rb_defaultFilter = &s_baseFilter;

int RbContactFilter::effectiveGroup(const RbFixture* fixture)
{
    return fixture->groupID == INHERIT_ID ? fixture->m_body->groupID : fixture->groupID;
}

bool RbContactFilter::groupsCollide(int gA, int gB) const
{
    if (gA == NONE_ID || gB == NONE_ID)
        return false;
    if (gA == REGION_ID)
        return gB != TERRAIN_ID;
    if (gB == REGION_ID)
        return gA != TERRAIN_ID;
    if (m_collisionMap == nullptr)
        return true;
    const CollisionMap& map = *m_collisionMap;
    // Any negative id still left here, such as a body's own -1000, is refused before the cast
    // would turn it into a huge index.
    if (gA < 0 || gB < 0 || static_cast<size_t>(gA) >= map.size())
        return false;
    const std::vector<bool>& row = map[static_cast<size_t>(gA)];
    // Only row gA is read, so (2, 5) and (5, 2) agree only if the map holds both entries alike.
    return static_cast<size_t>(gB) < row.size() && row[static_cast<size_t>(gB)];
}

bool RbContactFilter::shouldCollide(const RbFixture* fixtureA, const RbFixture* fixtureB) const
{
    return groupsCollide(effectiveGroup(fixtureA), effectiveGroup(fixtureB));
}

bool RbContactFilter::rayCollide(const RbFixture* userData, const RbFixture* fixture) const
{
    return userData == nullptr || shouldCollide(userData, fixture);
}

} // namespace kestrum::physics

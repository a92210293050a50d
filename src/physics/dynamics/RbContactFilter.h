// Decides whether two fixtures may have a contact, by collision groups. Worlds only borrow their
// filter; the process-wide default (rb_defaultFilter) lives as long as the program. The collision
// map is borrowed too: its owner (the game model) keeps it alive while filters read it.
#pragma once

#include <vector>

namespace kestrum::physics {

class RbFixture;

class RbContactFilter {
public:
    /// A table of rows indexed [group][group]; true where the two groups collide.
    using CollisionMap = std::vector<std::vector<bool>>;

    static constexpr int INHERIT_ID = -1000; ///< a fixture with this group takes its body's group
    static constexpr int NONE_ID = -1;       ///< collides with nothing
    static constexpr int REGION_ID = -2;     ///< regions: collide with everything but terrain
    static constexpr int TERRAIN_ID = 1;

    virtual ~RbContactFilter() = default;

    /// True when the two fixtures may touch: -1 collides with nothing, regions (-2) with everything
    /// but terrain (1), any other pair as the collision map says (a group it does not cover: false).
    /// Without a map, every other pair collides (a world used on its own, without game data).
    virtual bool shouldCollide(const RbFixture* fixtureA, const RbFixture* fixtureB) const;
    /// True for a null user data, else shouldCollide of it (taken as a fixture) and the fixture.
    virtual bool rayCollide(const RbFixture* userData, const RbFixture* fixture) const;

    /// The group a fixture is filtered as: its own, or its body's when it has -1000.
    static int effectiveGroup(const RbFixture* fixture);
    /// Two resolved groups by the rules of shouldCollide.
    bool groupsCollide(int gA, int gB) const;

    /// Borrows the game's collision map (null: no map, see shouldCollide).
    void setCollisionMap(const CollisionMap* map) { m_collisionMap = map; }
    [[nodiscard]] const CollisionMap* getCollisionMap() const { return m_collisionMap; }

    /// The filter every new contact manager takes; never null.
    static RbContactFilter* rb_defaultFilter;

private:
    const CollisionMap* m_collisionMap = nullptr;
};

} // namespace kestrum::physics

// Owns a world's broad phase and contact factory and turns overlapping fixture pairs into contacts.
// Made by its world and lives as long as it; the filter and listener are borrowed.
#pragma once

#include <memory>
#include <vector>

#include "physics/common/RbSlotArray.h"
#include "physics/contacts/RbContactFactory.h"

namespace kestrum::physics {

class RbContact;
class RbContactFilter;
class RbContactListener;
class RbDynamicTreeBroadPhase;
class RbFixture;
class RbWorld;

class RbContactManager {
public:
    RbContactManager();
    RbContactManager(const RbContactManager&) = delete;
    RbContactManager& operator=(const RbContactManager&) = delete;
    ~RbContactManager();

    /// A new pair from the broad phase: makes a contact when the bodies and the filter allow it.
    void addPair(RbFixture* fixtureA, RbFixture* fixtureB);
    /// Asks the broad phase for the new pairs of the proxies that moved.
    void findNewContacts();
    /// Unlinks and recycles a contact, telling the listener when it was touching.
    void destroy(RbContact* c);
    /// Re-filters, drops separated and updates every contact of an awake body.
    void collide();

    [[nodiscard]] RbDynamicTreeBroadPhase& broadPhase() { return *m_broadPhase; }

    RbWorld* m_world = nullptr;
    std::unique_ptr<RbDynamicTreeBroadPhase> m_broadPhase;
    RbContactFilter* m_contactFilter = nullptr;
    RbContactListener* m_contactListener = nullptr;
    RbContactFactory m_contactFactory;

private:
    // The world's contacts side by side, in the reverse order of its list (the list's head last), so
    // that collide reads them ahead instead of chasing the list.
    RbSlotArray<RbContact> m_slots;
};

} // namespace kestrum::physics

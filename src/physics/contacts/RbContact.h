// One pair of fixtures whose broad-phase boxes overlap. Contacts are made and recycled by the
// world's contact factory, which owns them all; fixtures, bodies and the listener are only referenced.
#pragma once

#include <cstdint>
#include <memory>

#include "physics/collision/RbManifold.h"
#include "physics/contacts/RbContactEdge.h"

namespace kestrum::physics {

class RbContactListener;
class RbFixture;
struct RbSweep;
struct RbWorldManifold;

class RbContact {
public:
    static constexpr int e_sensorFlag = 1;
    static constexpr int e_continuousFlag = 2;
    static constexpr int e_islandFlag = 4;
    static constexpr int e_toiFlag = 8;
    static constexpr int e_touchingFlag = 16;
    static constexpr int e_enabledFlag = 32;
    static constexpr int e_filterFlag = 64;

    RbContact()
    {
        m_manifold = &m_manifolds[0];
        m_oldManifold = &m_manifolds[1];
    }
    RbContact(const RbContact&) = delete;
    RbContact& operator=(const RbContact&) = delete;
    virtual ~RbContact() = default;

    /// Re-initialises the contact for a pair (the factory's job).
    virtual void reset(RbFixture* fixtureA, RbFixture* fixtureB);
    /// Recomputes the manifold from the two shapes and body transforms.
    virtual void evaluate() {}

    /// New manifold, touching state, wake-ups and the listener's begin, end and pre-solve events.
    void update(RbContactListener* listener);
    /// Time of impact of the two fixtures' shapes over the two sweeps, as a fraction of the step.
    double computeTOI(const RbSweep& sweepA, const RbSweep& sweepB);

    [[nodiscard]] RbManifold* getManifold() const { return m_manifold; }
    /// The manifold in world coordinates.
    void getWorldManifold(RbWorldManifold& worldManifold) const;
    [[nodiscard]] bool isTouching() const { return (m_flags & e_touchingFlag) != 0; }
    [[nodiscard]] bool isContinuous() const { return (m_flags & e_continuousFlag) != 0; }
    [[nodiscard]] bool isSensor() const { return (m_flags & e_sensorFlag) != 0; }
    [[nodiscard]] bool isEnabled() const { return (m_flags & e_enabledFlag) != 0; }
    void setSensor(bool flag) { m_flags = flag ? (m_flags | e_sensorFlag) : (m_flags & ~e_sensorFlag); }
    /// Disabling lasts until the next update (the pre-solve rule uses it).
    void setEnabled(bool flag) { m_flags = flag ? (m_flags | e_enabledFlag) : (m_flags & ~e_enabledFlag); }
    /// The next collide asks the body rule and the filter again.
    void flagForFiltering() { m_flags |= e_filterFlag; }
    [[nodiscard]] RbContact* getNext() const { return m_next; }
    [[nodiscard]] RbFixture* getFixtureA() const { return m_fixtureA; }
    [[nodiscard]] RbFixture* getFixtureB() const { return m_fixtureB; }

    // What the step's passes read of every contact (flags, fixtures and manifolds) sits in the
    // first cache line (contacts are line-aligned); the edges, which they no longer follow, in the next.
    int m_flags = 0;
    /// The contact's slot in the contact manager's array.
    int m_slot = -1;
    RbFixture* m_fixtureA = nullptr;
    RbFixture* m_fixtureB = nullptr;
    RbManifold* m_manifold = nullptr;
    RbManifold* m_oldManifold = nullptr;
    RbContact* m_prev = nullptr;
    RbContact* m_next = nullptr; ///< in the world's list, or the next pooled contact
    RbContactEdge m_nodeA;
    RbContactEdge m_nodeB;
    double m_toi = 0.0;
    /// The engine's key for its contact tables, given when touching begins.
    int32_t key = 0;
    /// Polygon pairs: the face that parted the pair at the last evaluate (RbCollision's apartFace),
    /// beside the key in the line where the manifolds begin.
    int32_t m_apartFace = -1;

private:
    // The two manifolds come after everything the list walks read, within the contact's own
    // storage (the factory lays contacts side by side); update exchanges the two pointers.
    RbManifold m_manifolds[2];
};

} // namespace kestrum::physics

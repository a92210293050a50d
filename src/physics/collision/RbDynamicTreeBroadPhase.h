// The broad phase: a dynamic tree of fixture proxies plus the buffer of proxies that moved since
// the last pair search. Owns the tree; the user data (fixtures) are not owned.
#pragma once

#include <vector>

#include "physics/collision/RbDynamicTree.h"
#include "physics/collision/RbDynamicTreePair.h"

namespace kestrum::physics {

class RbDynamicTreeBroadPhase {
public:
    /// A new proxy for aabb and the user data, buffered as moved.
    RbDynamicTreeNode* createProxy(const RbAABB& aabb, void* userData);
    /// Removes the proxy (and every entry of it in the move buffer); the handle is dead afterwards.
    void destroyProxy(RbDynamicTreeNode* proxy);
    /// Moves the proxy; buffers it when the tree had to re-insert it.
    void moveProxy(RbDynamicTreeNode* proxy, const RbAABB& aabb, const RbVec2& displacement)
    {
        if (m_tree.moveProxy(proxy, aabb, displacement))
            bufferMove(proxy);
    }
    /// Whether the two fat boxes overlap, touching included.
    [[nodiscard]] bool testOverlap(const RbDynamicTreeNode* proxyA, const RbDynamicTreeNode* proxyB) const
    {
        return proxyA->aabb.testOverlap(proxyB->aabb);
    }
    void* getUserData(const RbDynamicTreeNode* proxy) const { return proxy->userData; }
    const RbAABB& getFatAABB(const RbDynamicTreeNode* proxy) const { return proxy->aabb; }
    [[nodiscard]] int getProxyCount() const { return m_proxyCount; }

    /// Queries the tree with every moved proxy and calls callback(userDataA, userDataB) for each
    /// pair found (proxy with the smaller id first), dropping adjacent duplicates. Proxies moved
    /// from inside the callback wait for the next call.
    template <class Callback> void updatePairs(Callback&& callback);
    /// The tree's query: callback(node) -> bool, false stops.
    template <class Callback> void query(Callback&& callback, const RbAABB& aabb) const
    {
        m_tree.query(callback, aabb);
    }
    /// The tree's ray cast: callback(input, node) -> double, 0 stops.
    template <class Callback> void rayCast(Callback&& callback, const RbRayCastInput& input) const
    {
        m_tree.rayCast(callback, input);
    }
    void validate() const {}
    void rebalance(int iterations) { m_tree.rebalance(iterations); }

    /// Appends the proxy to the move buffer.
    void bufferMove(RbDynamicTreeNode* proxy) { m_moveBuffer.push_back(proxy); }
    /// Removes the first entry of the proxy from the move buffer.
    void unBufferMove(RbDynamicTreeNode* proxy);
    static int comparePairs(const RbDynamicTreePair&, const RbDynamicTreePair&) { return 0; }

    RbDynamicTree m_tree;
    int m_proxyCount = 0;
    std::vector<RbDynamicTreeNode*> m_moveBuffer;
    std::vector<RbDynamicTreePair> m_pairBuffer;
    int m_pairCount = 0;

private:
    std::vector<RbDynamicTreeNode*> m_queryBuffer; // the moved proxies of the search under way
};

/// The world's broad phase.
using RbBroadPhase = RbDynamicTreeBroadPhase;

template <class Callback> void RbDynamicTreeBroadPhase::updatePairs(Callback&& callback)
{
    m_pairCount = 0;
    // Take the buffer first: proxies buffered from here on (also by the callback) wait for the
    // next search, and the two vectors swap their storage so nothing is allocated per call.
    m_queryBuffer.clear();
    m_queryBuffer.swap(m_moveBuffer);
    for (RbDynamicTreeNode* queryProxy : m_queryBuffer) {
        m_tree.query(
            [&](RbDynamicTreeNode* proxy) {
                if (proxy == queryProxy)
                    return true; // never paired with itself
                if (m_pairCount == static_cast<int>(m_pairBuffer.size()))
                    m_pairBuffer.emplace_back();
                RbDynamicTreePair& pair = m_pairBuffer[static_cast<size_t>(m_pairCount)];
                if (proxy->id < queryProxy->id) {
                    pair.proxyA = proxy;
                    pair.proxyB = queryProxy;
                } else {
                    pair.proxyA = queryProxy;
                    pair.proxyB = proxy;
                }
                ++m_pairCount;
                return true;
            },
            queryProxy->aabb);
    }
    int i = 0;
    while (i < m_pairCount) {
        const RbDynamicTreePair primary = m_pairBuffer[static_cast<size_t>(i)];
        callback(primary.proxyA->userData, primary.proxyB->userData);
        ++i;
        while (i < m_pairCount) {
            const RbDynamicTreePair& pair = m_pairBuffer[static_cast<size_t>(i)];
            if (pair.proxyA != primary.proxyA || pair.proxyB != primary.proxyB)
                break;
            ++i;
        }
    }
}

} // namespace kestrum::physics

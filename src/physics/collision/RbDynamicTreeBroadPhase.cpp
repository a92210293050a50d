#include "physics/collision/RbDynamicTreeBroadPhase.h"

#include <algorithm>

namespace kestrum::physics {

RbDynamicTreeNode* RbDynamicTreeBroadPhase::createProxy(const RbAABB& aabb, void* userData)
{
    RbDynamicTreeNode* proxy = m_tree.createProxy(aabb, userData);
    ++m_proxyCount;
    bufferMove(proxy);
    return proxy;
}

void RbDynamicTreeBroadPhase::destroyProxy(RbDynamicTreeNode* proxy)
{
    // Every entry goes, not just the first: a proxy re-inserted after its creation sits in the
    // buffer twice, and a leftover entry would be searched as a dead node with stale user data.
    m_moveBuffer.erase(std::remove(m_moveBuffer.begin(), m_moveBuffer.end(), proxy), m_moveBuffer.end());
    --m_proxyCount;
    m_tree.destroyProxy(proxy);
}

void RbDynamicTreeBroadPhase::unBufferMove(RbDynamicTreeNode* proxy)
{
    const auto it = std::find(m_moveBuffer.begin(), m_moveBuffer.end(), proxy);
    if (it != m_moveBuffer.end())
        m_moveBuffer.erase(it);
}

} // namespace kestrum::physics

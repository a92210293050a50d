/*
 * Keeps proxies as leaves of a binary tree in which each inner node has two children and a box
 * enclosing both. Insertion walks down to a nearby leaf and pairs the two under a new inner node;
 * removal undoes this by putting the sibling in the parent's place. Moving and rebalancing are a
 * removal followed by an insertion of the same node, so proxy handles stay valid. Discarded nodes
 * are reused through a free list.
 */
#include "physics/collision/RbDynamicTree.h"

namespace kestrum::physics {

RbDynamicTreeNode* RbDynamicTree::allocateNode()
{
    // The free list is chained through the parent field. A reused node gets its links cleared but
    // keeps its old box and user data, which the callers overwrite.
    if (m_freeList != nullptr) {
        RbDynamicTreeNode* node = m_freeList;
        m_freeList = node->parent;
        node->parent = nullptr;
        node->child1 = nullptr;
        node->child2 = nullptr;
        return node;
    }
    return &m_nodes.emplace_back();
}

void RbDynamicTree::freeNode(RbDynamicTreeNode* node)
{
    node->parent = m_freeList;
    m_freeList = node;
}

RbDynamicTreeNode* RbDynamicTree::createProxy(const RbAABB& aabb, void* userData)
{
    RbDynamicTreeNode* node = allocateNode();
    const double e = RbSettings::rb_aabbExtension;
    node->aabb.lowerBound = {aabb.lowerBound.x - e, aabb.lowerBound.y - e};
    node->aabb.upperBound = {aabb.upperBound.x + e, aabb.upperBound.y + e};
    node->userData = userData;
    insertLeaf(node);
    return node;
}

void RbDynamicTree::destroyProxy(RbDynamicTreeNode* proxy)
{
    // The order matters: removeLeaf needs the leaf's parent link, which freeNode overwrites with
    // the free-list link.
    removeLeaf(proxy);
    freeNode(proxy);
}

void RbDynamicTree::reinsert(RbDynamicTreeNode* proxy, const RbAABB& aabb, const RbVec2& displacement)
{
    // Unless the leaf is the root, this frees its parent node, and insertLeaf below takes that
    // same node back, so a move needs no new one.
    removeLeaf(proxy);
    // The same margin on both sides of each axis, whichever way the proxy moves.
    const double dX = RbSettings::rb_aabbExtension + RbSettings::rb_aabbMultiplier * RbMath::abs(displacement.x);
    // For a displacement of (-3, 0), x gets the extension plus 3 times the multiplier on both
    // sides, and y gets the extension alone.
    const double dY = RbSettings::rb_aabbExtension + RbSettings::rb_aabbMultiplier * RbMath::abs(displacement.y);
    proxy->aabb.lowerBound = {aabb.lowerBound.x - dX, aabb.lowerBound.y - dY};
    proxy->aabb.upperBound = {aabb.upperBound.x + dX, aabb.upperBound.y + dY};
    insertLeaf(proxy);
}

void RbDynamicTree::insertLeaf(RbDynamicTreeNode* leaf)
{
    ++m_insertionCount;
    if (m_root == nullptr) {
        m_root = leaf;
        leaf->parent = nullptr;
        return;
    }

    // Descend towards the child whose centre is nearer (Manhattan distance); ties go to child2.
    const RbVec2 center = leaf->aabb.getCenter();
    RbDynamicTreeNode* sibling = m_root;
    while (!sibling->isLeaf()) {
        const RbDynamicTreeNode* c1 = sibling->child1;
        const RbDynamicTreeNode* c2 = sibling->child2;
        // The next level is one of their children: all four are asked for while these are compared.
        if (!c1->isLeaf()) {
            __builtin_prefetch(c1->child1);
            __builtin_prefetch(c1->child2);
        }
        if (!c2->isLeaf()) {
            __builtin_prefetch(c2->child1);
            __builtin_prefetch(c2->child2);
        }
        const double norm1 = RbMath::abs((c1->aabb.lowerBound.x + c1->aabb.upperBound.x) * 0.5 - center.x) +
                             RbMath::abs((c1->aabb.lowerBound.y + c1->aabb.upperBound.y) * 0.5 - center.y);
        const double norm2 = RbMath::abs((c2->aabb.lowerBound.x + c2->aabb.upperBound.x) * 0.5 - center.x) +
                             RbMath::abs((c2->aabb.lowerBound.y + c2->aabb.upperBound.y) * 0.5 - center.y);
        // With the leaf centred at (0, 0), child1 at (3, 1) and child2 at (1, 2), the norms are 4
        // and 3, so the walk goes to child2.
        sibling = norm2 > norm1 ? sibling->child1 : sibling->child2;
    }

    RbDynamicTreeNode* oldParent = sibling->parent;
    RbDynamicTreeNode* newParent = allocateNode();
    newParent->parent = oldParent;
    newParent->userData = nullptr;
    newParent->aabb.combine(leaf->aabb, sibling->aabb);

    newParent->child1 = sibling;
    newParent->child2 = leaf;
    sibling->parent = newParent;
    leaf->parent = newParent;
    if (oldParent == nullptr) {
        m_root = newParent;
        return;
    }
    if (oldParent->child1 == sibling) {
        oldParent->child1 = newParent;
    } else {
        oldParent->child2 = newParent;
    }
    // Refit upwards until an ancestor already holds the grown box.
    RbDynamicTreeNode* node = newParent;
    RbDynamicTreeNode* up = oldParent;
    while (up != nullptr) {
        // Stopping here is enough because every box encloses its children's: if this ancestor
        // holds the new box, those above it do too.
        if (up->aabb.contains(node->aabb))
            break;
        up->aabb.combine(up->child1->aabb, up->child2->aabb);
        node = up;
        up = up->parent;
    }
}

void RbDynamicTree::removeLeaf(RbDynamicTreeNode* leaf)
{
    if (leaf == m_root) {
        m_root = nullptr;
        return;
    }
    RbDynamicTreeNode* parent = leaf->parent;
    // Both links are read before any freeNode call, since freeing the parent overwrites its own
    // parent field.
    RbDynamicTreeNode* grandParent = parent->parent;
    RbDynamicTreeNode* sibling = parent->child1 == leaf ? parent->child2 : parent->child1;
    if (grandParent == nullptr) {
        m_root = sibling;
        sibling->parent = nullptr;
        freeNode(parent);
        return;
    }
    if (grandParent->child1 == parent) {
        grandParent->child1 = sibling;
    } else {
        grandParent->child2 = sibling;
    }
    sibling->parent = grandParent;
    freeNode(parent);
    // Refit upwards until an ancestor's box did not change shape beyond its old box.
    RbDynamicTreeNode* up = grandParent;
    while (up != nullptr) {
        const RbAABB oldAABB = up->aabb;
        up->aabb.combine(up->child1->aabb, up->child2->aabb);
        if (oldAABB.contains(up->aabb))
            break;
        up = up->parent;
    }
}

void RbDynamicTree::rebalance(int iterations)
{
    if (m_root == nullptr)
        return;
    for (int i = 0; i < iterations; ++i) {
        RbDynamicTreeNode* node = m_root;
        unsigned bit = 0;
        while (!node->isLeaf()) {
            // The bits of m_path, lowest first, choose the turns: 6 (binary 110) goes child1,
            // child2, child2, and the next value, 7, goes child2 three times. Counting up flips
            // the first turn each time, so successive picks alternate between the root's two
            // subtrees. Below depth 32 the bits repeat.
            const bool right = ((static_cast<uint32_t>(m_path) >> bit) & 1u) != 0;
            node = right ? node->child2 : node->child1;
            bit = (bit + 1) & 31u;
        }
        ++m_path;
        // If the leaf is the root, this empties the tree and insertLeaf makes it the root again.
        removeLeaf(node);
        insertLeaf(node);
    }
}

} // namespace kestrum::physics

// Bounding-volume tree of fattened proxy boxes behind the broad phase. The tree owns every node;
// proxies are leaf nodes that stay valid until destroyProxy.
#pragma once

#include <array>
#include <cmath>
#include <deque>
#include <vector>

#include "physics/collision/RbDynamicTreeNode.h"
#include "physics/common/RbMath.h"
#include "physics/common/RbSettings.h"

namespace kestrum::physics {

class RbDynamicTree {
public:
    RbDynamicTree() = default;
    RbDynamicTree(const RbDynamicTree&) = delete;
    RbDynamicTree& operator=(const RbDynamicTree&) = delete;

    /// A new leaf holding aabb grown by rb_aabbExtension and the user data.
    RbDynamicTreeNode* createProxy(const RbAABB& aabb, void* userData);
    /// Removes the leaf; its node goes to the free list (the handle is dead afterwards).
    void destroyProxy(RbDynamicTreeNode* proxy);
    /// Re-inserts the leaf with a new fat box (grown by the extension plus twice the displacement)
    /// when aabb has left its fat box; returns whether it did. "Assertion Failed" for a non-leaf.
    /// Inline: every moving body asks every step, and most often its box is still inside.
    bool moveProxy(RbDynamicTreeNode* proxy, const RbAABB& aabb, const RbVec2& displacement)
    {
        RbSettings::rbAssert(proxy->isLeaf());
        if (proxy->aabb.contains(aabb))
            return false;
        reinsert(proxy, aabb, displacement);
        return true;
    }
    /// Removes and re-inserts that many leaves chosen by m_path.
    void rebalance(int iterations);
    /// The leaf's own fat box.
    const RbAABB& getFatAABB(const RbDynamicTreeNode* proxy) const { return proxy->aabb; }
    void* getUserData(const RbDynamicTreeNode* proxy) const { return proxy->userData; }

    /// Calls callback(node) -> bool for every leaf whose box overlaps aabb (second child's
    /// subtree first) until it returns false.
    template <class Callback> void query(Callback&& callback, const RbAABB& aabb) const;
    /// Calls callback(input, node) -> double for every leaf the segment may cross; 0 stops the
    /// cast, any other value becomes the new maximum fraction.
    template <class Callback> void rayCast(Callback&& callback, const RbRayCastInput& input) const;

    /// A node from the free list, or a new one.
    RbDynamicTreeNode* allocateNode();
    /// Puts the node on the free list.
    void freeNode(RbDynamicTreeNode* node);
    /// Links a leaf into the tree next to the sibling nearest its centre.
    void insertLeaf(RbDynamicTreeNode* leaf);
    /// Unlinks a leaf, freeing its parent node.
    void removeLeaf(RbDynamicTreeNode* leaf);
    /// moveProxy's re-insertion of a leaf whose box left its fat box.
    void reinsert(RbDynamicTreeNode* proxy, const RbAABB& aabb, const RbVec2& displacement);

    RbDynamicTreeNode* m_root = nullptr;
    RbDynamicTreeNode* m_freeList = nullptr;
    int m_path = 0;
    int m_insertionCount = 0;

private:
    // Traversal stack: inline for ordinary depths, spilling to the heap only for deep trees, so a
    // query allocates nothing and nested queries (from a callback) stay safe.
    class NodeStack {
    public:
        void push(RbDynamicTreeNode* node)
        {
            if (m_count < static_cast<int>(m_inline.size())) {
                m_inline[static_cast<size_t>(m_count)] = node;
            } else {
                m_spill.push_back(node);
            }
            ++m_count;
        }
        RbDynamicTreeNode* pop()
        {
            --m_count;
            if (m_count < static_cast<int>(m_inline.size()))
                return m_inline[static_cast<size_t>(m_count)];
            RbDynamicTreeNode* node = m_spill.back();
            m_spill.pop_back();
            return node;
        }
        [[nodiscard]] bool empty() const { return m_count == 0; }

    private:
        std::array<RbDynamicTreeNode*, 128> m_inline;
        std::vector<RbDynamicTreeNode*> m_spill;
        int m_count = 0;
    };

    std::deque<RbDynamicTreeNode> m_nodes; // stable addresses for the node handles
};

template <class Callback> void RbDynamicTree::query(Callback&& callback, const RbAABB& aabb) const
{
    if (m_root == nullptr || !m_root->aabb.testOverlap(aabb))
        return;
    // Only nodes whose box overlaps aabb go on the stack: a child is tested before it is pushed, so
    // a subtree that misses costs no push and pop. Child1 is pushed first, so child2's subtree is
    // still walked first. The children of a pushed inner node are asked for at once: they are read
    // when it is popped, and until then the other subtree is walked.
    NodeStack stack;
    stack.push(m_root);
    while (!stack.empty()) {
        RbDynamicTreeNode* node = stack.pop();
        if (node->isLeaf()) {
            if (!callback(node))
                return;
            continue;
        }
        for (RbDynamicTreeNode* child : {node->child1, node->child2}) {
            if (!child->aabb.testOverlap(aabb))
                continue;
            if (!child->isLeaf()) {
                __builtin_prefetch(child->child1);
                __builtin_prefetch(child->child2);
            }
            stack.push(child);
        }
    }
}

template <class Callback> void RbDynamicTree::rayCast(Callback&& callback, const RbRayCastInput& input) const
{
    if (m_root == nullptr)
        return;
    const RbVec2 p1 = input.p1;
    const RbVec2 p2 = input.p2;
    RbVec2 r = p1 - p2;
    r.normalize();
    // Perpendicular of the segment; only |v . (p1 - c)| is used, so the direction of r is irrelevant.
    const RbVec2 v = RbMath::crossFV(1.0, r);
    const RbVec2 absV = RbMath::absV(v);

    double maxFraction = input.maxFraction;
    RbAABB segmentAABB;
    auto buildSegmentBox = [&]() {
        const RbVec2 t = p1 + (p2 - p1) * maxFraction;
        segmentAABB.lowerBound = {std::fmin(p1.x, t.x), std::fmin(p1.y, t.y)};
        segmentAABB.upperBound = {std::fmax(p1.x, t.x), std::fmax(p1.y, t.y)};
    };
    buildSegmentBox();

    NodeStack stack;
    stack.push(m_root);
    while (!stack.empty()) {
        RbDynamicTreeNode* node = stack.pop();
        if (!node->aabb.testOverlap(segmentAABB))
            continue;
        const RbVec2 c = node->aabb.getCenter();
        const RbVec2 h = node->aabb.getExtents();
        const double separation = RbMath::abs(v.x * (p1.x - c.x) + v.y * (p1.y - c.y)) - absV.x * h.x - absV.y * h.y;
        if (separation > 0.0)
            continue; // the segment's line passes the box
        if (node->isLeaf()) {
            // The callback sees the cast's own input, with the fraction it started with.
            const double value = callback(input, node);
            if (value == 0.0)
                return;
            maxFraction = value;
            buildSegmentBox();
        } else {
            stack.push(node->child1);
            stack.push(node->child2);
        }
    }
}

} // namespace kestrum::physics

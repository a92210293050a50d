// A node of the dynamic tree; a leaf is the proxy handle given to callers. Owned by its tree and
// reused through the tree's free list, never released while the tree lives.
#pragma once

#include "physics/collision/RbAABB.h"

namespace kestrum::physics {

struct RbDynamicTreeNode {
    /// Ids are handed out in creation order across the whole process.
    static inline int currentID = 0;

    RbDynamicTreeNode() : id(currentID++) {}

    [[nodiscard]] bool isLeaf() const { return child1 == nullptr; }

    // What a descent reads of every node (box and children) comes first, within 48 bytes.
    RbAABB aabb; ///< fat box of a leaf, enclosing box of an internal node
    RbDynamicTreeNode* child1 = nullptr;
    RbDynamicTreeNode* child2 = nullptr;
    RbDynamicTreeNode* parent = nullptr; ///< parent, or the next free node while on the free list
    void* userData = nullptr;            ///< a leaf's user data (the fixture); null in internal nodes
    int id;                              ///< unique, kept when the node is reused
};

} // namespace kestrum::physics

// A pair of overlapping proxies found by the broad phase; proxyA has the smaller node id.
// Non-owning.
#pragma once

#include "physics/collision/RbDynamicTreeNode.h"

namespace kestrum::physics {

struct RbDynamicTreePair {
    RbDynamicTreeNode* proxyA = nullptr;
    RbDynamicTreeNode* proxyB = nullptr;
};

} // namespace kestrum::physics

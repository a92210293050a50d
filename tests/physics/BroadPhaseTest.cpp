/*
 * Drives the broad phase through creating, moving and destroying proxies and checks which pairs a
 * search reports. Creating a proxy, or moving it out of its enlarged box, puts it in the move
 * buffer; updatePairs searches for the buffered proxies, calls back with the user data of each
 * pair and leaves the buffer empty unless the callback moves something. Pairs therefore appear
 * only after a change.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "physics/PhysicsTestShapes.h"
#include "physics/collision/RbDynamicTreeBroadPhase.h"

using namespace kestrum::physics;
using namespace physics_test;

namespace {

using Pairs = std::vector<std::pair<void*, void*>>;

// Runs one search and keeps the pairs in callback order. It uses up the move buffer, so a second
// call without a move in between returns nothing.
Pairs collect(RbBroadPhase& bp)
{
    Pairs pairs;
    bp.updatePairs([&](void* a, void* b) { pairs.emplace_back(a, b); });
    return pairs;
}

// Only the addresses matter: they serve as distinct user data to recognise the proxies by.
int fA, fB, fC, fD;

} // namespace

TEST(RbBroadPhaseTest, WorkedExampleReportsThePairOnce)
{
    RbBroadPhase bp;
    EXPECT_EQ(bp.getProxyCount(), 0);
    RbDynamicTreeNode* a = bp.createProxy(box(0, 0, 1, 1), &fA);
    (void)bp.createProxy(box(10, 0, 11, 1), &fB);
    RbDynamicTreeNode* c = bp.createProxy(box(1, 0, 2, 1), &fC);
    EXPECT_LT(a->id, c->id);
    EXPECT_EQ(bp.getProxyCount(), 3);

    const Pairs pairs = collect(bp);
    EXPECT_EQ(pairs, (Pairs{{&fA, &fC}}));
    EXPECT_EQ(bp.m_pairCount, 2) << "both records collected, the adjacent duplicate dropped";
    EXPECT_TRUE(bp.m_moveBuffer.empty());
    EXPECT_TRUE(collect(bp).empty()) << "nothing moved since";
    EXPECT_TRUE(bp.testOverlap(a, c));
    EXPECT_EQ(bp.getUserData(c), &fC);
}

TEST(RbBroadPhaseTest, SingleProxyTouchingAndMoves)
{
    RbBroadPhase bp;
    RbDynamicTreeNode* a = bp.createProxy(box(0, 0, 1, 1), &fA);
    EXPECT_TRUE(collect(bp).empty());

    // Fat boxes (grown by 0.1) that only touch along an edge still pair.
    RbDynamicTreeNode* b = bp.createProxy(box(1.2, 0, 2, 1), &fB);
    EXPECT_EQ(collect(bp), (Pairs{{&fA, &fB}}));

    // The fat box of b reaches from 1.1 to 2.1 in x, and 1.25 to 2.05 fits inside, so nothing is
    // inserted again.
    bp.moveProxy(b, box(1.25, 0, 2.05, 1), {0.05, 0});
    EXPECT_TRUE(bp.m_moveBuffer.empty()) << "still inside its fat box";
    EXPECT_TRUE(collect(bp).empty());

    bp.moveProxy(b, box(5, 0, 6, 1), {3.0, 0});
    EXPECT_EQ(bp.m_moveBuffer.size(), 1u);
    // The plain boxes are 2 apart in y, far more than two margins of 0.1; they pair because the
    // displacement enlarges the fat box too.
    bp.moveProxy(a, box(5, 3, 6, 4), {0, 3.0});
    const Pairs pairs = collect(bp);
    ASSERT_FALSE(pairs.empty());
    const std::pair<void*, void*> expected{&fA, &fB};
    for (const auto& p : pairs)
        EXPECT_EQ(p, expected) << "smaller id first";
}

TEST(RbBroadPhaseTest, DestroyedProxiesLeaveTheSearch)
{
    RbBroadPhase bp;
    (void)bp.createProxy(box(0, 0, 1, 1), &fA);
    RbDynamicTreeNode* b = bp.createProxy(box(0.5, 0, 1.5, 1), &fB);
    bp.destroyProxy(b);
    EXPECT_TRUE(collect(bp).empty());
    EXPECT_EQ(bp.getProxyCount(), 1);

    // A proxy buffered twice (created, then re-inserted) leaves the buffer completely.
    RbDynamicTreeNode* c = bp.createProxy(box(20, 0, 21, 1), &fC);
    // Creation buffered c once and this long move buffers it again, hence the two entries.
    bp.moveProxy(c, box(0.5, 0, 1.5, 1), {-19.5, 0});
    EXPECT_EQ(bp.m_moveBuffer.size(), 2u);
    bp.destroyProxy(c);
    EXPECT_TRUE(bp.m_moveBuffer.empty());
    EXPECT_TRUE(collect(bp).empty());

    RbDynamicTreeNode* d = bp.createProxy(box(0, 0, 1, 1), &fD);
    // Taking a proxy out of the buffer does not destroy it, so it still needs destroyProxy.
    bp.unBufferMove(d);
    EXPECT_TRUE(bp.m_moveBuffer.empty());
    bp.destroyProxy(d);
    EXPECT_EQ(bp.getProxyCount(), 1);
    EXPECT_EQ(RbBroadPhase::comparePairs({}, {}), 0);
}

TEST(RbBroadPhaseTest, ProxiesMovedInsideTheCallbackWaitForTheNextSearch)
{
    RbBroadPhase bp;
    RbDynamicTreeNode* a = bp.createProxy(box(0, 0, 1, 1), &fA);
    (void)bp.createProxy(box(0.5, 0, 1.5, 1), &fB);
    int calls = 0;
    bp.updatePairs([&](void*, void*) {
        ++calls;
        // The move happens while pairs are being reported, so its buffer entry must outlive this
        // search. At x = 30 the proxy meets nothing in the next one.
        bp.moveProxy(a, box(30, 0, 31, 1), {0.5, 0});
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(bp.m_moveBuffer.size(), 1u);
    EXPECT_TRUE(collect(bp).empty());
}

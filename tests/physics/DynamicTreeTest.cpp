/*
 * Exercises the bounding-box tree that finds candidate shapes for queries and ray casts. Leaves
 * hold enlarged boxes and a user pointer, while inner nodes hold boxes that contain both children.
 * Small trees fix the exact node layout, visiting order, ids and node reuse; a large random tree
 * is then compared with a plain scan over a list of live proxies. That list has to be updated with
 * each creation and removal, or the two sides would no longer describe the same set.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <vector>

#include "physics/PhysicsTestShapes.h"
#include "physics/collision/RbDynamicTree.h"
#include "platform/runtime/TextError.h"

using namespace kestrum::physics;
using namespace physics_test;

namespace {

// Returning true asks the tree to go on, so the result has all reported leaves in the order they
// were visited. Tests of the visiting order depend on that.
std::vector<RbDynamicTreeNode*> queryAll(const RbDynamicTree& tree, const RbAABB& q)
{
    std::vector<RbDynamicTreeNode*> found;
    tree.query(
        [&](RbDynamicTreeNode* node) {
            found.push_back(node);
            return true;
        },
        q);
    return found;
}

// Walks the tree and checks the structural invariants; returns the number of leaves.
int checkTree(const RbDynamicTreeNode* node, const RbDynamicTreeNode* parent)
{
    // An empty tree has a null root and counts as zero leaves.
    if (node == nullptr)
        return 0;
    // The caller passes the node it came from, so parent links are checked against the real path;
    // the root is expected to have none.
    EXPECT_EQ(node->parent, parent);
    if (node->isLeaf()) {
        // A node has either two children or none, so a leaf must not keep a leftover second child.
        EXPECT_EQ(node->child2, nullptr);
        return 1;
    }
    EXPECT_NE(node->child2, nullptr);
    EXPECT_TRUE(node->aabb.contains(node->child1->aabb));
    EXPECT_TRUE(node->aabb.contains(node->child2->aabb));
    return checkTree(node->child1, node) + checkTree(node->child2, node);
}

// Reads back the number that `userTag` stored in the pointer itself. The pointer refers to no
// object and must not be dereferenced.
int tag(RbDynamicTreeNode* node)
{
    return static_cast<int>(reinterpret_cast<intptr_t>(node->userData));
}

// Going through `intptr_t` widens the number to pointer size first, so it survives the trip there
// and back.
void* userTag(int t)
{
    return reinterpret_cast<void*>(static_cast<intptr_t>(t));
}

} // namespace

TEST(RbDynamicTreeTest, WorkedExampleShapeAndQueryOrder)
{
    RbDynamicTree tree;
    // The id counter is static and shared by all trees, so the ids are checked relative to its
    // value at this point.
    const int base = RbDynamicTreeNode::currentID;
    RbDynamicTreeNode* a = tree.createProxy(box(0, 0, 1, 1), userTag(1));
    EXPECT_EQ(a->id, base);
    EXPECT_EQ(tree.m_root, a);
    EXPECT_EQ(a->parent, nullptr);
    EXPECT_EQ(tree.m_insertionCount, 1);
    // A leaf's box is enlarged by 0.1 on each side when it is created.
    EXPECT_EQ(a->aabb.lowerBound, RbVec2(-0.1, -0.1));
    EXPECT_EQ(a->aabb.upperBound, RbVec2(1.1, 1.1));

    RbDynamicTreeNode* b = tree.createProxy(box(10, 0, 11, 1), userTag(2));
    RbDynamicTreeNode* root = tree.m_root;
    EXPECT_EQ(b->id, base + 1);
    // The second insertion makes two nodes: first the leaf, then the inner node that joins it to
    // the old root.
    EXPECT_EQ(root->id, base + 2);
    EXPECT_EQ(root->child1, a);
    EXPECT_EQ(root->child2, b);
    EXPECT_TRUE(root->aabb.contains(a->aabb) && root->aabb.contains(b->aabb));

    // The centre x = 2.5 is 2 away from A's and 8 away from B's, so the new leaf goes down on A's
    // side. A new inner node takes A's place, with A as its first child and C as its second.
    RbDynamicTreeNode* c = tree.createProxy(box(2, 0, 3, 1), userTag(3));
    EXPECT_EQ(c->id, base + 3);
    RbDynamicTreeNode* n = root->child1;
    EXPECT_EQ(n->id, base + 4);
    EXPECT_EQ(n->child1, a);
    EXPECT_EQ(n->child2, c);
    EXPECT_EQ(tree.m_root, root);
    EXPECT_EQ(root->aabb.lowerBound, RbVec2(-0.1, -0.1)) << "the root already contained N's box";
    EXPECT_EQ(root->aabb.upperBound, RbVec2(11.1, 1.1));

    const auto found = queryAll(tree, box(-5, -5, 20, 5));
    ASSERT_EQ(found.size(), 3u);
    // Second children are visited first: B, then the inner node's C, then A.
    EXPECT_EQ(found[0], b);
    EXPECT_EQ(found[1], c);
    EXPECT_EQ(found[2], a);

    int calls = 0;
    tree.query(
        [&](RbDynamicTreeNode*) {
            ++calls;
            // Returning false ends the query, so one call is made although three leaves overlap
            // the box.
            return false;
        },
        box(-5, -5, 20, 5));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(checkTree(tree.m_root, nullptr), 3);
}

// The centres are at x = 0.5, 4.5 and 2.5, so the third box is exactly 2 from both. The first
// child is chosen when it is strictly nearer; otherwise the walk goes to the second.
TEST(RbDynamicTreeTest, TiesDescendToChild2)
{
    RbDynamicTree tree;
    RbDynamicTreeNode* a = tree.createProxy(box(0, 0, 1, 1), nullptr);
    RbDynamicTreeNode* b = tree.createProxy(box(4, 0, 5, 1), nullptr);
    RbDynamicTreeNode* c = tree.createProxy(box(2, 0, 3, 1), nullptr); // equally far from both
    EXPECT_EQ(tree.m_root->child1, a);
    EXPECT_EQ(tree.m_root->child2->child1, b);
    EXPECT_EQ(tree.m_root->child2->child2, c);
}

TEST(RbDynamicTreeTest, MovesAndRemovals)
{
    RbDynamicTree tree;
    RbDynamicTreeNode* p = tree.createProxy(box(0, 0, 1, 1), nullptr);
    RbDynamicTreeNode* q = tree.createProxy(box(5, 5, 6, 6), nullptr);

    // Inside the fat box (equal counts as inside): nothing changes.
    EXPECT_FALSE(tree.moveProxy(p, box(-0.1, -0.1, 1.1, 1.1), {0.05, 0.0}));
    // The counter stands still, which shows that the leaf was not taken out and put back.
    EXPECT_EQ(tree.m_insertionCount, 2);
    EXPECT_EQ(p->aabb.lowerBound, RbVec2(-0.1, -0.1));

    // The margin is 0.1 plus twice the size of the displacement: 0.1 + 2 * 0.5 = 1.1 in x and 0.1
    // + 2 * 0.25 = 0.6 in y. The sign is ignored, so the box grows on both sides.
    EXPECT_TRUE(tree.moveProxy(p, box(2, 0, 3, 1), {0.5, -0.25}));
    EXPECT_NEAR(p->aabb.lowerBound.x, 2 - 1.1, 1e-15);
    EXPECT_NEAR(p->aabb.upperBound.x, 3 + 1.1, 1e-15);
    EXPECT_NEAR(p->aabb.lowerBound.y, -0.6, 1e-15);
    EXPECT_NEAR(p->aabb.upperBound.y, 1.6, 1e-15);
    // A real move removes the leaf and inserts it again, so this counts insertions and not leaves.
    EXPECT_EQ(tree.m_insertionCount, 3);
    // Looks at the new place and then at the old one; the leaf must be found at the first and must
    // be gone from the second.
    EXPECT_EQ(queryAll(tree, box(2.5, 0.5, 2.6, 0.6)), std::vector<RbDynamicTreeNode*>{p});
    EXPECT_TRUE(queryAll(tree, box(0, 0, 0.5, 0.5)).empty());

    // With two leaves the root is an inner node, and only leaves can be moved.
    try {
        (void)tree.moveProxy(tree.m_root, box(100, 100, 101, 101), {});
        ADD_FAILURE() << "moving an internal node must fail";
    } catch (const kestrum::rt::TextError& e) {
        EXPECT_STREQ(e.text(), "Assertion Failed");
    }

    // Removing a leaf also removes its parent, and the sibling moves up. Here that makes P the
    // root, without a parent.
    tree.destroyProxy(q);
    EXPECT_EQ(tree.m_root, p);
    EXPECT_EQ(p->parent, nullptr);
    tree.destroyProxy(p);
    EXPECT_EQ(tree.m_root, nullptr);
    // The node freed last is at the head of the free list, so the next creation gets it back.
    EXPECT_EQ(tree.m_freeList, p);
    // Reading through `p` after its removal works because the tree keeps freed nodes. A reused
    // node also keeps its old id instead of drawing a new one.
    const int id = p->id;
    RbDynamicTreeNode* again = tree.createProxy(box(0, 0, 1, 1), nullptr);
    EXPECT_EQ(again, p);
    EXPECT_EQ(again->id, id);
}

TEST(RbDynamicTreeTest, Rebalance)
{
    RbDynamicTree empty;
    empty.rebalance(5);
    // On an empty tree the call returns before it advances the path counter.
    EXPECT_EQ(empty.m_path, 0);

    RbDynamicTree one;
    RbDynamicTreeNode* leaf = one.createProxy(box(0, 0, 1, 1), nullptr);
    one.rebalance(0);
    EXPECT_EQ(one.m_path, 0);
    // One pass takes out the leaf it reaches and inserts it again: the same node is the root
    // afterwards, and the insertion count goes from 1 to 2.
    one.rebalance(1);
    EXPECT_EQ(one.m_root, leaf);
    EXPECT_EQ(one.m_path, 1);
    EXPECT_EQ(one.m_insertionCount, 2);

    RbDynamicTree many;
    for (int i = 0; i < 50; ++i)
        (void)many.createProxy(box(i, 0, i + 1, 1), nullptr);
    // Whatever shape the passes produce, no leaf may be lost and the parent links and boxes must
    // still agree.
    many.rebalance(40);
    EXPECT_EQ(checkTree(many.m_root, nullptr), 50);
    EXPECT_EQ(queryAll(many, box(-10, -10, 100, 10)).size(), 50u);
}

TEST(RbDynamicTreeTest, RayCastVisitsAndStops)
{
    RbDynamicTree tree;
    RbDynamicTreeNode* a = tree.createProxy(box(2, -1, 3, 1), userTag(1));
    RbDynamicTreeNode* b = tree.createProxy(box(6, -1, 7, 1), userTag(2));
    (void)tree.createProxy(box(4, 5, 5, 6), userTag(3)); // off the line
    // Runs along the x axis from 0 to 10, through A at x = 2 to 3 and B at x = 6 to 7.
    const RbRayCastInput input({0, 0}, {10, 0}, 1.0);

    std::set<int> visited;
    tree.rayCast(
        [&](const RbRayCastInput& in, RbDynamicTreeNode* node) {
            // The input handed to the callback carries the fraction the cast began with, and
            // returning that same value leaves the ray at its full length.
            EXPECT_EQ(in.maxFraction, 1.0);
            visited.insert(tag(node));
            return in.maxFraction;
        },
        input);
    EXPECT_EQ(visited, (std::set<int>{1, 2}));

    int calls = 0;
    tree.rayCast(
        [&](const RbRayCastInput&, RbDynamicTreeNode*) {
            ++calls;
            // A fraction of zero ends the cast, so the second box on the line is not reported.
            return 0.0;
        },
        input);
    EXPECT_EQ(calls, 1);

    // B is reached first (the root's second subtree); clipping the ray short of A there keeps A
    // out of the search, while the callback still sees the fraction the cast started with.
    std::vector<int> order;
    tree.rayCast(
        [&](const RbRayCastInput& in, RbDynamicTreeNode* node) {
            EXPECT_EQ(in.maxFraction, 1.0);
            order.push_back(tag(node));
            // The ray is 10 long, so 0.15 ends it at x = 1.5, short of A's enlarged box, which
            // begins at x = 1.9.
            return node == b ? 0.15 : 1.0;
        },
        input);
    EXPECT_EQ(order, std::vector<int>{2});
    (void)a;
}

TEST(RbDynamicTreeTest, RandomisedQueriesAgreeWithBruteForce)
{
    // A fixed seed gives the same engine sequence on each run, so a failing case can be repeated.
    std::mt19937 rng(12345);
    std::uniform_real_distribution<double> pos(-200.0, 200.0);
    std::uniform_real_distribution<double> size(0.1, 8.0);
    std::uniform_real_distribution<double> step(-3.0, 3.0);

    RbDynamicTree tree;
    // The reference list: exactly the proxies that should be in the tree at any moment.
    std::vector<RbDynamicTreeNode*> live;
    auto randomBox = [&]() {
        const double x = pos(rng), y = pos(rng);
        return box(x, y, x + size(rng), y + size(rng));
    };
    for (int i = 0; i < 3000; ++i)
        live.push_back(tree.createProxy(randomBox(), userTag(i)));

    auto bruteForce = [&](const RbAABB& q) {
        std::set<RbDynamicTreeNode*> s;
        for (RbDynamicTreeNode* p : live) {
            // Tests the enlarged boxes, since those are what the tree compares. The tight boxes
            // would leave out leaves the tree rightly reports.
            if (tree.getFatAABB(p).testOverlap(q))
                s.insert(p);
        }
        return s;
    };
    auto compareQueries = [&](int count) {
        for (int k = 0; k < count; ++k) {
            const double x = pos(rng), y = pos(rng), w = size(rng) * 5, h = size(rng) * 5;
            const RbAABB q = box(x, y, x + w, y + h);
            const auto found = queryAll(tree, q);
            // Turning the list into a set drops repeats, so a difference in size exposes a leaf
            // visited twice.
            const std::set<RbDynamicTreeNode*> got(found.begin(), found.end());
            ASSERT_EQ(got.size(), found.size()) << "a leaf was reported twice";
            ASSERT_EQ(got, bruteForce(q));
        }
    };
    compareQueries(200);

    // Moves (small and large), removals and new proxies.
    for (int round = 0; round < 5; ++round) {
        for (RbDynamicTreeNode* p : live) {
            // The new box is centred on the old one plus the displacement, with a size of 1 by 1.
            // Depending on the old size and the step, it may stay inside the enlarged box or force
            // a re-insertion.
            const RbAABB fat = tree.getFatAABB(p);
            const RbVec2 d{step(rng), step(rng)};
            const RbVec2 c = fat.getCenter();
            const double hx = 0.5, hy = 0.5;
            (void)tree.moveProxy(p, box(c.x + d.x - hx, c.y + d.y - hy, c.x + d.x + hx, c.y + d.y + hy), d);
        }
        // Shuffling makes the removals from the back of the list hit proxies all over the tree.
        std::shuffle(live.begin(), live.end(), rng);
        // Each round removes 300 proxies and adds 200, so the tree shrinks from 3000 to 2500 over
        // the five rounds while freed nodes are used again.
        for (int i = 0; i < 300; ++i) {
            tree.destroyProxy(live.back());
            live.pop_back();
        }
        for (int i = 0; i < 200; ++i)
            live.push_back(tree.createProxy(randomBox(), userTag(i)));
        tree.rebalance(20);
        // Checked right after rebalancing, so a broken link shows up here before the queries run
        // on it.
        ASSERT_EQ(checkTree(tree.m_root, nullptr), static_cast<int>(live.size()));
        compareQueries(100);
    }

    // Ray casts that never clip visit exactly the leaves whose fat box the segment may cross.
    for (int k = 0; k < 100; ++k) {
        const RbVec2 from{pos(rng), pos(rng)};
        const RbVec2 to{pos(rng), pos(rng)};
        const RbRayCastInput input(from, to, 1.0);
        std::set<RbDynamicTreeNode*> got;
        tree.rayCast(
            [&](const RbRayCastInput& in, RbDynamicTreeNode* node) {
                got.insert(node);
                return in.maxFraction;
            },
            input);
        RbVec2 r = input.p1 - input.p2;
        r.normalize();
        // The unit vector at right angles to the ray, which gives the distance of a point from the
        // ray's line.
        const RbVec2 v{-r.y, r.x};
        // The ends are random, so the smaller and larger coordinates have to be sorted out for a
        // valid box.
        const RbAABB segment = box(std::min(input.p1.x, input.p2.x), std::min(input.p1.y, input.p2.y),
                                   std::max(input.p1.x, input.p2.x), std::max(input.p1.y, input.p2.y));
        std::set<RbDynamicTreeNode*> expected;
        for (RbDynamicTreeNode* p : live) {
            const RbAABB& fat = tree.getFatAABB(p);
            if (!fat.testOverlap(segment))
                continue;
            const RbVec2 c = fat.getCenter(), h = fat.getExtents();
            // Distance of the box centre from the line, less the half size of the box in that
            // direction. For a horizontal ray and a box centred 3 above it with half height 1,
            // this is 3 - 1 = 2, so the line misses.
            const double sep = std::fabs(v.x * (input.p1.x - c.x) + v.y * (input.p1.y - c.y)) - std::fabs(v.x) * h.x -
                               std::fabs(v.y) * h.y;
            // Zero means that the line just touches the box, which counts as crossing.
            if (sep <= 0.0)
                expected.insert(p);
        }
        ASSERT_EQ(got, expected);
    }
}

/*
 * Checks the query for the closest points of two convex shapes, then the parts that feed it: the
 * vertex proxy, the simplex and its cache, and the separation function that picks an axis from
 * cached vertex pairs. Shapes are copied or referenced into proxies, the query runs on proxies
 * plus transforms, and a cache may carry the last vertex pairs into the next query. Expected
 * values come from small layouts that can be worked out by hand. The call and iteration counters
 * are static, so they carry over from one test to the next.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "physics/PhysicsTestShapes.h"
#include "physics/collision/RbDistance.h"
#include "physics/collision/RbSeparationFunction.h"
#include "physics/collision/RbSimplex.h"
#include "physics/shapes/RbCircleShape.h"
#include "physics/shapes/RbEdgeShape.h"
#include "physics/shapes/RbPolygonShape.h"
#include "platform/runtime/TextError.h"

using namespace kestrum::physics;
using namespace physics_test;

namespace {

// Builds the proxies anew for each query. Without `cacheIn` the query gets a fresh local cache, so
// no result can depend on an earlier call; with it, whatever the query writes goes back to the
// caller.
RbDistanceOutput run(const RbShape& a, const RbTransform& xa, const RbShape& b, const RbTransform& xb, bool useRadii,
                     RbSimplexCache* cacheIn = nullptr)
{
    RbDistanceInput in;
    in.proxyA.set(a);
    in.proxyB.set(b);
    in.transformA = xa;
    in.transformB = xb;
    in.useRadii = useRadii;
    RbSimplexCache local;
    RbDistanceOutput out;
    RbDistance::distance(out, cacheIn != nullptr ? *cacheIn : local, in);
    return out;
}

} // namespace

TEST(RbDistanceTest, CirclesWithAndWithoutRadii)
{
    const RbCircleShape a(1.0), b(1.0);
    // The centres are 5 apart and the radii take 1 off each end: 5 - 1 - 1 = 3, with the points
    // moved out to x = 1 and x = 4.
    RbDistanceOutput out = run(a, at(0, 0), b, at(5, 0), true);
    EXPECT_DOUBLE_EQ(out.distance, 3.0);
    expectNear(out.pointA, 1, 0);
    expectNear(out.pointB, 4, 0);
    // A circle offers a single vertex, so there is no second vertex pair to search for.
    EXPECT_EQ(out.iterations, 1);

    out = run(a, at(0, 0), b, at(5, 0), false);
    EXPECT_DOUBLE_EQ(out.distance, 5.0);
    expectNear(out.pointA, 0, 0);
    expectNear(out.pointB, 5, 0);

    // The centres are 1.5 apart but the radii add up to 2. The distance stops at zero instead of
    // going negative, and both points become the midpoint, 1.5 / 2 = 0.75.
    out = run(a, at(0, 0), b, at(1.5, 0), true);
    EXPECT_EQ(out.distance, 0.0);
    expectNear(out.pointA, 0.75, 0);
    EXPECT_EQ(out.pointA, out.pointB);
}

TEST(RbDistanceTest, PolygonsAndEdges)
{
    const RbPolygonShape box = RbPolygonShape::asBox(1, 1);
    RbDistanceOutput out = run(box, at(0, 0), box, at(0.5, 0.3), false);
    EXPECT_EQ(out.distance, 0.0) << "deep overlap ends in a triangle around the origin";
    EXPECT_EQ(out.pointA, out.pointB);

    // Corner to corner along the diagonal, with one box turned.
    out = run(box, at(0, 0), box, at(5, 0, 0.785398163397448), false);
    // Turned by 45 degrees, B has a corner pointing at A, sqrt(2) from its centre. That corner is
    // at x = 5 - 1.414 = 3.586 and A's right face is at x = 1, which leaves about 2.586.
    EXPECT_NEAR(out.distance, 5 - 1 - std::sqrt(2.0), 1e-12);
    expectNear(out.pointB, 5 - std::sqrt(2.0), 0, 1e-12);
    EXPECT_LE(out.iterations, RbDistance::k_maxIters);

    // A circle above the middle of an edge.
    const RbEdgeShape edge({-2, 0}, {2, 0});
    const RbCircleShape circle(0.5);
    out = run(edge, at(0, 0), circle, at(0.3, 3), true);
    // The edge has a radius of its own, so it comes off the gap as well, and point A lies that far
    // above the segment.
    EXPECT_NEAR(out.distance, 3 - 0.5 - edge.m_radius, 1e-12);
    expectNear(out.pointA, 0.3, edge.m_radius);
    expectNear(out.pointB, 0.3, 2.5);
}

TEST(RbDistanceTest, CacheWarmStartsAndIsLeftAloneWhenUnused)
{
    const RbPolygonShape box = RbPolygonShape::asBox(1, 1);
    RbSimplexCache cache;
    // The query reads and refills the cache when this flag is set; the `unused` cache below leaves
    // it at its default.
    cache.useCache = true;
    RbDistanceOutput out = run(box, at(0, 0), box, at(3, 0.5), false, &cache);
    // The boxes overlap in y, so the gap is along x alone: 3 - 1 - 1 = 1.
    EXPECT_NEAR(out.distance, 1.0, 1e-12);
    EXPECT_GE(cache.count, 1);
    const int firstIterations = out.iterations;
    out = run(box, at(0, 0), box, at(3, 0.5), false, &cache);
    EXPECT_NEAR(out.distance, 1.0, 1e-12);
    // Starting from the stored vertices must not cost more steps than a cold start. An equal
    // number is accepted.
    EXPECT_LE(out.iterations, firstIterations);

    RbSimplexCache unused;
    // An arbitrary marker: finding it unchanged afterwards shows the query did not write the
    // metric.
    unused.metric = 42;
    out = run(box, at(0, 0), box, at(3, 0.5), false, &unused);
    EXPECT_EQ(unused.count, 0);
    EXPECT_EQ(unused.metric, 42);

    // A count left in an unused cache does not pull stale vertices into the simplex.
    unused.count = 2;
    out = run(box, at(0, 0), box, at(3, 0.5), false, &unused);
    EXPECT_NEAR(out.distance, 1.0, 1e-12);

    RbSimplexCache bad;
    // A planar simplex has at most three vertices. The count is checked although `useCache` was
    // not set here.
    bad.count = 4;
    EXPECT_THROW(run(box, at(0, 0), box, at(3, 0), false, &bad), kestrum::rt::TextError);

    // The counter is shared by every query in the process, so the test compares it with its
    // earlier value instead of a fixed number.
    const int calls = RbDistance::rb_gjkCalls;
    (void)run(box, at(0, 0), box, at(3, 0), false);
    EXPECT_EQ(RbDistance::rb_gjkCalls, calls + 1);
    EXPECT_GE(RbDistance::rb_gjkMaxIters, 1);
}

TEST(RbDistanceTest, CachedSimplexThatChangedSizeIsDropped)
{
    const RbPolygonShape box = RbPolygonShape::asBox(1, 1);
    RbSimplex simplex;
    RbDistanceProxy proxy;
    proxy.set(box);
    RbSimplexCache cache;
    cache.useCache = true;
    cache.count = 2;
    // Two pairs: A's bottom corners (-1, -1) and (1, -1), both against B's corner at (4, -1). The
    // differences B - A are (5, 0) and (3, 0), a segment of length 2.
    cache.indexA[0] = 0;
    cache.indexB[0] = 0;
    cache.indexA[1] = 1;
    cache.indexB[1] = 0;
    cache.metric = 0.5; // the two vertices are now 2 apart: more than double
    simplex.readCache(cache, proxy, at(0, 0), proxy, at(5, 0));
    // The dropped simplex is replaced by one built from vertex 0 of both shapes, so the search
    // still has a starting point.
    EXPECT_EQ(simplex.m_count, 1);
    EXPECT_EQ(simplex.m_vertices[0].indexA, 0);
    // Now the stored length equals the present one, so both cached pairs are kept.
    cache.metric = 2.0;
    simplex.readCache(cache, proxy, at(0, 0), proxy, at(5, 0));
    EXPECT_EQ(simplex.m_count, 2);
}

TEST(RbDistanceProxyTest, SupportAndVertices)
{
    const RbPolygonShape box = RbPolygonShape::asBox(0.5, 0.5);
    RbDistanceProxy proxy;
    proxy.set(box);
    EXPECT_EQ(proxy.getVertexCount(), 4);
    // Vertices 1 and 2, the right-hand corners, both project to 0.5 on this direction.
    EXPECT_EQ(proxy.getSupport({1, 0}), 1) << "ties give the lowest index";
    // Comparing addresses shows that the proxy refers to the polygon's storage, so the polygon has
    // to outlive its proxy.
    EXPECT_EQ(&proxy.getVertex(2), &box.m_vertices[2]) << "the shape's own vertex";
    EXPECT_THROW((void)proxy.getVertex(4), kestrum::rt::TextError);
    EXPECT_THROW((void)proxy.getVertex(-1), kestrum::rt::TextError);

    RbCircleShape circle(0.3);
    proxy.set(circle);
    EXPECT_EQ(&proxy.getVertex(0), &circle.m_p);
    EXPECT_EQ(proxy.m_radius, 0.3);

    // Declared outside the block so that it outlives both the edge and the proxy it was copied
    // from. The end points must therefore live in the copy itself.
    RbDistanceProxy copy;
    {
        const RbEdgeShape edge({1, 2}, {3, 4});
        RbDistanceProxy edgeProxy;
        edgeProxy.set(edge);
        copy = edgeProxy;
    }
    EXPECT_EQ(copy.getVertex(1), RbVec2(3, 4)) << "an edge's end points are the proxy's own copies";

    // A polygon without vertices and a shape of no concrete kind have nothing a proxy could offer,
    // so `set` refuses both.
    const RbPolygonShape empty;
    EXPECT_THROW(proxy.set(empty), kestrum::rt::TextError);
    const RbShape bare;
    EXPECT_THROW(proxy.set(bare), kestrum::rt::TextError);
}

TEST(RbSeparationFunctionTest, AxisTypesFromTheCache)
{
    const RbPolygonShape box = RbPolygonShape::asBox(1, 1);
    RbDistanceProxy pa, pb;
    pa.set(box);
    pb.set(box);
    // A covers y from -1 to 1 and B covers y from 2 to 4.
    const RbTransform xa = at(0, 0), xb = at(0, 3);
    RbSeparationFunction f;

    RbSimplexCache cache;
    cache.count = 2;
    cache.indexA[0] = 0;
    cache.indexA[1] = 1;
    cache.indexB[0] = 3;
    cache.indexB[1] = 3;
    f.initialize(cache, pa, xa, pb, xb); // two on A (its bottom face), one on B
    EXPECT_EQ(f.m_type, RbSeparationFunction::e_faceA);
    EXPECT_EQ(f.m_axis, RbVec2(-0.0, 1)) << "flipped towards B";
    // Measured from A's bottom face at y = -1 to B's lowest point at y = 2: 2 - (-1) = 3. The
    // cached face sets the reference, even though it is not the one nearest B.
    EXPECT_NEAR(f.evaluate(xa, xb), 3.0, 1e-12);

    cache.indexA[0] = 2;
    cache.indexA[1] = 2;
    cache.indexB[0] = 0;
    cache.indexB[1] = 1;
    f.initialize(cache, pa, xa, pb, xb); // two on B (its bottom face), one on A
    EXPECT_EQ(f.m_type, RbSeparationFunction::e_faceB);
    EXPECT_EQ(f.m_axis, RbVec2(0, -1));
    // The axis points from B's bottom face down to A. A's farthest point that way is its top, so
    // the result is (1 - 2) * -1 = 1.
    EXPECT_NEAR(f.evaluate(xa, xb), 1.0, 1e-12);

    cache.count = 1;
    cache.indexA[0] = 2;
    cache.indexB[0] = 1; // (1, 1) on A straight below (1, 2) on B
    f.initialize(cache, pa, xa, pb, xb);
    EXPECT_EQ(f.m_type, RbSeparationFunction::e_points);
    EXPECT_EQ(f.m_axis, RbVec2(0, 1));
    EXPECT_NEAR(f.evaluate(xa, xb), 1.0, 1e-12);

    // Three vertices mean the simplex encloses the origin, so the shapes overlap and there is no
    // axis to separate them.
    cache.count = 3;
    EXPECT_THROW(f.initialize(cache, pa, xa, pb, xb), kestrum::rt::TextError);
    // A type outside the three known ones must fail instead of returning a number.
    f.m_type = 7;
    EXPECT_THROW((void)f.evaluate(xa, xb), kestrum::rt::TextError);
}

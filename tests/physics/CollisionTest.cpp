/*
 * Checks the narrow phase, from contact ids and manifold records up to whole collision tests
 * between circles and polygons. A collide call fills a manifold in local coordinates, and
 * RbWorldManifold turns it into a world normal and points using the same transforms and radii.
 * Hand-worked cases come first; after them, seeded random shapes are compared with the distance
 * routine, with a polygon test rebuilt from its public steps, and with the variant that remembers
 * a separating face between calls. The random tests also count their outcomes, so that a run which
 * hardly reaches a branch fails.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "physics/PhysicsTestShapes.h"
#include "physics/collision/RbCollision.h"
#include "physics/collision/RbDistance.h"
#include "physics/collision/RbWorldManifold.h"
#include "physics/common/RbMath.h"
#include "physics/shapes/RbCircleShape.h"
#include "physics/shapes/RbPolygonShape.h"

using namespace kestrum::physics;
using namespace physics_test;

TEST(RbContactIDTest, KeyAndFeatures)
{
    RbContactID id;
    EXPECT_EQ(id.key(), 0);
    // The key holds one feature per byte, from the lowest up: reference edge, incident edge,
    // incident vertex, flip.
    id.setKey(0x01020304);
    EXPECT_EQ(id.features().referenceEdge, 4);
    EXPECT_EQ(id.features().incidentEdge, 3);
    EXPECT_EQ(id.features().incidentVertex, 2);
    EXPECT_EQ(id.features().flip, 1);
    id.setFlip(0);
    EXPECT_EQ(id.key(), 0x00020304);
    // The feature keeps the whole 300, while its byte in the key takes the low eight bits: 300 -
    // 256 = 44.
    id.setIncidentEdge(300);
    EXPECT_EQ(id.features().incidentEdge, 300);
    EXPECT_EQ((id.key() >> 8) & 0xFF, 44);

    RbContactID other;
    other.indexA = 5;
    other.typeB = RbContactID::FACE;
    // Setting from another id takes over its key but leaves the index and type fields of the
    // target alone.
    other.set(id);
    EXPECT_EQ(other.key(), id.key());
    EXPECT_EQ(other.indexA, 5);
    EXPECT_EQ(other.typeB, RbContactID::FACE);
    EXPECT_EQ(id.copy().key(), id.key());

    RbContactID high;
    // A flip of 255 fills the top byte and so reaches the sign bit of the key; the comparison is
    // made unsigned for that reason.
    high.setFlip(255);
    EXPECT_EQ(static_cast<uint32_t>(high.key()), 0xFF000000u);

    // All four features at once replace the key and features whatever they held, keep the index
    // and type fields, and keep a whole value above a byte as the setters do.
    other.setFeatures(3, 300, 1, 1);
    // From the top byte down: flip 1, vertex 1, edge 300 cut to 44 (0x2C), reference edge 3.
    EXPECT_EQ(static_cast<uint32_t>(other.key()), 0x01012C03u);
    EXPECT_EQ(other.features().referenceEdge, 3);
    EXPECT_EQ(other.features().incidentEdge, 300);
    EXPECT_EQ(other.features().incidentVertex, 1);
    EXPECT_EQ(other.features().flip, 1);
    EXPECT_EQ(other.indexA, 5);
    EXPECT_EQ(other.typeB, RbContactID::FACE);
}

TEST(RbManifoldTest, RecordsResetSetAndCopy)
{
    RbManifold m;
    m.m_type = RbManifold::e_faceA;
    m.m_pointCount = 1;
    m.m_points[0].m_localPoint = {1, 2};
    m.m_points[0].m_normalImpulse = 3;
    m.m_points[1].m_localPoint = {4, 5};
    m.m_points[1].m_id.setKey(9);
    m.m_localPoint = {6, 7};

    RbManifold s;
    s.set(m);
    EXPECT_EQ(s.m_points[1].m_localPoint, RbVec2(4, 5)) << "both point records, whatever the count";
    EXPECT_EQ(s.m_points[1].m_id.key(), 9);
    RbManifold c = m.copy();
    // Writing to the copy must not reach m, so the point records have to be copied and not shared.
    c.m_points[0].m_localPoint.x = 100;
    EXPECT_EQ(m.m_points[0].m_localPoint.x, 1);
    EXPECT_EQ(c.m_localPoint, RbVec2(6, 7));

    m.reset();
    EXPECT_EQ(m.m_type, 0);
    EXPECT_EQ(m.m_pointCount, 0);
    EXPECT_EQ(m.m_points[1].m_id.key(), 0);
    EXPECT_EQ(m.m_points[0].m_normalImpulse, 0);
}

TEST(RbWorldManifoldTest, CirclesFacesAndEmpty)
{
    RbWorldManifold wm;
    RbManifold m;
    m.m_type = RbManifold::e_circles;
    m.m_pointCount = 1;
    wm.initialize(m, at(0, 0), 1.0, at(1.5, 0), 1.0);
    EXPECT_EQ(wm.m_normal, RbVec2(1, 0));
    // The surface of A is at x = 1 and that of B at 1.5 - 1 = 0.5; the contact point is halfway,
    // at 0.75.
    EXPECT_EQ(wm.m_points[0], RbVec2(0.75, 0));
    // One point is the contact point itself, not its midpoint with the unused second slot.
    EXPECT_EQ(wm.getPoint(), RbVec2(0.75, 0));

    const RbWorldManifold before = wm;
    RbManifold empty;
    // A manifold without points returns before anything is written, so wm still holds the previous
    // contact. A caller has to look at the point count first.
    wm.initialize(empty, at(5, 5), 1.0, at(6, 6), 1.0);
    EXPECT_EQ(wm.m_normal, before.m_normal);
    EXPECT_EQ(wm.m_points[0], before.m_points[0]);

    wm.initialize(m, at(2, 2), 1.0, at(2, 2), 1.0);
    // Equal centres give no direction to normalize, so a fixed normal along x stands in.
    EXPECT_EQ(wm.m_normal, RbVec2(1, 0)) << "coincident centres";

    RbManifold face;
    face.m_type = RbManifold::e_faceA;
    face.m_localPlaneNormal = {0, 1};
    face.m_pointCount = 1;
    face.m_points[0].m_localPoint = {0.2, -0.1};
    wm.initialize(face, at(0, 0), 0.005, at(0, 0), 0.005);
    EXPECT_EQ(wm.m_normal, RbVec2(0, 1));
    // The plane is y = 0. The surface of A is at 0.005 and the point of B, pushed out by its
    // radius, at -0.1 - 0.005 = -0.105; the middle is -0.05.
    expectNear(wm.m_points[0], 0.2, -0.05);

    face.m_type = RbManifold::e_faceB;
    wm.initialize(face, at(0, 0), 0.005, at(0, 0), 0.005);
    // With the face on B the normal is turned round, so that it runs from A to B in either case;
    // the midpoint stays the same.
    EXPECT_EQ(wm.m_normal, RbVec2(-0.0, -1));
    expectNear(wm.m_points[0], 0.2, -0.05);

    // Two points meet in their midpoint, also on the world axes.
    face.m_pointCount = 2;
    face.m_points[0].m_localPoint = {-1.0, 0.0};
    face.m_points[1].m_localPoint = {0.0, 0.0};
    wm.initialize(face, at(0, 0), 0.0, at(0, 0), 0.0);
    EXPECT_EQ(wm.m_pointCount, 2);
    EXPECT_EQ(wm.getPoint(), RbVec2(-0.5, 0.0));

    face.m_type = 99;
    wm.initialize(face, at(0, 0), 0.005, at(0, 0), 0.005);
    // An unknown type gives a zero normal and does not keep the one from the call before.
    EXPECT_EQ(wm.m_normal, RbVec2());
    wm.reset();
    EXPECT_EQ(wm.getPoint(), RbVec2()) << "no point";
}

TEST(RbCollisionTest, Circles)
{
    RbCircleShape a(1.0), b(0.5);
    // The local centre counts too: 0.1 + 1.4 gives the sum of the radii, 1.5.
    b.m_p = {0.1, 0};
    RbManifold m;
    RbCollision::collideCircles(m, a, at(0, 0), b, at(1.4, 0)); // centres exactly 1.5 apart
    ASSERT_EQ(m.m_pointCount, 1) << "touching circles collide";
    EXPECT_EQ(m.m_type, RbManifold::e_circles);
    EXPECT_EQ(m.m_localPoint, RbVec2());
    EXPECT_EQ(m.m_points[0].m_localPoint, RbVec2(0.1, 0));
    EXPECT_EQ(m.m_points[0].m_id.key(), 0);

    // Now the centres are 1.6 apart, and the reused manifold must have its old count cleared.
    RbCollision::collideCircles(m, a, at(0, 0), b, at(1.5, 0));
    EXPECT_EQ(m.m_pointCount, 0);
}

TEST(RbCollisionTest, PolygonAndCircleRegions)
{
    const RbPolygonShape box = RbPolygonShape::asBox(1, 1);
    const RbCircleShape circle(0.5);
    RbManifold m;

    struct Case {
        RbVec2 centre;
        bool touching;
        RbVec2 normal;
        RbVec2 point;
        const char* what;
    };
    // At 1.2 the centre is 0.2 * sqrt(2), about 0.28, from the corner, within the radius of 0.5;
    // at 1.6 it is about 0.85 away.
    const double d = 1.2;
    const Case cases[] = {
        {{1.0, 0.3}, true, {1, 0}, {1, 0}, "centre on a face: face branch, face midpoint"},
        {{0.2, 0.1}, true, {1, 0}, {1, 0}, "centre inside: nearest face"},
        {{1.4, 0.5}, true, {1, 0}, {1, 0}, "face region"},
        {{d, d}, true, {std::sqrt(0.5), std::sqrt(0.5)}, {1, 1}, "beyond a corner"},
        {{1.6, 1.6}, false, {}, {}, "too far beyond the corner"},
        {{2.0, 0.0}, false, {}, {}, "too far from the face"},
    };
    for (const Case& c : cases) {
        RbCollision::collidePolygonAndCircle(m, box, at(0, 0), circle, at(c.centre.x, c.centre.y));
        // After a miss the count alone is checked, since the manifold is shared by all the cases
        // and its other fields mean nothing then.
        if (!c.touching) {
            EXPECT_EQ(m.m_pointCount, 0) << c.what;
            continue;
        }
        ASSERT_EQ(m.m_pointCount, 1) << c.what;
        EXPECT_EQ(m.m_type, RbManifold::e_faceA) << c.what;
        expectNear(m.m_localPlaneNormal, c.normal.x, c.normal.y);
        expectNear(m.m_localPoint, c.point.x, c.point.y);
        // The contact point is stored as the centre of the circle in the circle's own frame,
        // whichever region was hit.
        EXPECT_EQ(m.m_points[0].m_localPoint, RbVec2()) << c.what;
    }

    // The polygon's frame: a box turned by a quarter turn.
    RbCollision::collidePolygonAndCircle(m, box, at(0, 0, 3.141592653589793 / 2), circle, at(0, 1.4));
    ASSERT_EQ(m.m_pointCount, 1);
    // The circle lies along world y, which is the local x axis of the turned box, so the stored
    // normal is (1, 0).
    expectNear(m.m_localPlaneNormal, 1, 0);
}

TEST(RbCollisionTest, BoxesFaceToFace)
{
    const RbPolygonShape a = RbPolygonShape::asBox(1, 1);
    const RbPolygonShape b = RbPolygonShape::asBox(1, 1);
    RbManifold m;
    // B rests on A with a small overlap of 0.01.
    RbCollision::collidePolygons(m, a, at(0, 0), b, at(0, 1.99));
    ASSERT_EQ(m.m_pointCount, 2);
    EXPECT_EQ(m.m_type, RbManifold::e_faceA) << "equal separations keep A as reference";
    EXPECT_EQ(m.m_localPlaneNormal, RbVec2(0, 1));
    EXPECT_EQ(m.m_localPoint, RbVec2(0, 1));
    // Incident face of B is its bottom face 0 (vertices 0 and 1); reference face 2 of A.
    expectNear(m.m_points[0].m_localPoint, -1, -1);
    expectNear(m.m_points[1].m_localPoint, 1, -1);
    // The low byte of both keys is reference face 2. The first point has incident edge value 0 and
    // vertex 0; the second has 1 in both, which adds 256 and 65536.
    EXPECT_EQ(m.m_points[0].m_id.key(), 2);
    EXPECT_EQ(m.m_points[1].m_id.key(), 65536 + 256 + 2);

    RbWorldManifold wm;
    wm.initialize(m, at(0, 0), a.m_radius, at(0, 1.99), b.m_radius);
    EXPECT_EQ(wm.m_normal, RbVec2(0, 1));
    // The top of A is at 1 and the bottom of B at 0.99; the equal radii cancel out, leaving the
    // middle at 0.995.
    expectNear(wm.m_points[0], -1, 0.995);

    RbCollision::collidePolygons(m, a, at(0, 0), b, at(0, 2.02));
    EXPECT_EQ(m.m_pointCount, 0);
    // Separated by exactly the two skins: still a contact (the test is <=).
    RbCollision::collidePolygons(m, a, at(0, 0), b, at(0.5, 2.01));
    EXPECT_EQ(m.m_pointCount, 2);
}

TEST(RbCollisionTest, ReferenceFaceOnBGetsTheFlip)
{
    const RbPolygonShape small = RbPolygonShape::asBox(0.5, 0.5);
    const RbPolygonShape big = RbPolygonShape::asBox(2, 0.5);
    RbManifold m;
    // A small box turned by 45 degrees pokes its corner into the top of the wide box B.
    RbCollision::collidePolygons(m, small, at(0, 0.5 + std::sqrt(0.5) - 0.05, 0.785398163397448), big, at(0, 0));
    ASSERT_GE(m.m_pointCount, 1);
    // The corner is 0.05 below the top of B, a separation of -0.05, while the tilted faces of A
    // see B far deeper, so B clearly provides the reference face.
    EXPECT_EQ(m.m_type, RbManifold::e_faceB);
    EXPECT_EQ(m.m_localPlaneNormal, RbVec2(0, 1));
    for (int i = 0; i < m.m_pointCount; ++i)
        EXPECT_EQ(m.m_points[i].m_id.features().flip, 1);

    RbWorldManifold wm;
    wm.initialize(m, at(0, 0.5 + std::sqrt(0.5) - 0.05, 0.785398163397448), small.m_radius, at(0, 0), big.m_radius);
    expectNear(wm.m_normal, 0, -1); // the world normal still points from A to B
}

TEST(RbCollisionTest, ClipSegmentToLine)
{
    ClipVertex in[2];
    in[0].v = {0, 0};
    in[0].id.setKey(1);
    in[1].v = {2, 0};
    in[1].id.setKey(2);
    ClipVertex out[2];

    // The part with dot(normal, v) <= offset is kept. The ends lie at -1 and +1 from the line, so
    // the crossing is halfway along the segment, at x = 1.
    EXPECT_EQ(RbCollision::clipSegmentToLine(out, in, {1, 0}, 1.0), 2);
    EXPECT_EQ(out[0].v, RbVec2(0, 0));
    EXPECT_EQ(out[1].v, RbVec2(1, 0));
    EXPECT_EQ(out[1].id.key(), 2) << "the crossing takes the id of the end outside";

    // One end exactly on the line, the other outside: only the end on the line stays.
    EXPECT_EQ(RbCollision::clipSegmentToLine(out, in, {1, 0}, 0.0), 1);
    EXPECT_EQ(out[0].v, RbVec2(0, 0));
    EXPECT_EQ(RbCollision::clipSegmentToLine(out, in, {1, 0}, 5.0), 2);
    // The distances are 1 and 3, both outside, so nothing is left.
    EXPECT_EQ(RbCollision::clipSegmentToLine(out, in, {1, 0}, -1.0), 0);
}

TEST(RbCollisionTest, IncidentEdgeKeys)
{
    const RbPolygonShape a = RbPolygonShape::asBox(1, 1);
    const RbPolygonShape b = RbPolygonShape::asBox(1, 1);
    ClipVertex c[2];
    // A flip set beforehand shows whether findIncidentEdge overwrites it; the keys below are
    // masked to the three lower bytes for the same reason.
    c[0].id.setFlip(1);
    RbCollision::findIncidentEdge(c, a, at(0, 0), 2, b, at(0, 2));
    EXPECT_EQ(c[0].id.key() & 0xFFFFFF, 2);
    EXPECT_EQ(c[1].id.key() & 0xFFFFFF, 65536 + 256 + 2);
    EXPECT_EQ(c[0].id.features().flip, 1) << "the flip byte is not touched here";

    int edge = -1;
    const double s = RbCollision::findMaxSeparation(edge, a, at(0, 0), b, at(3, 0.2));
    EXPECT_EQ(edge, 1);
    // Face 1 of A is at x = 1 and the left side of B at 3 - 1 = 2. The gap is 1, without the
    // radii.
    EXPECT_NEAR(s, 1.0, 1e-12);
    // A centroid direction that starts the climb on the wrong face still ends at the best one.
    const RbPolygonShape wide = RbPolygonShape::asBox(4, 0.2);
    const double s2 = RbCollision::findMaxSeparation(edge, wide, at(0, 0), b, at(3.0, 3.0));
    EXPECT_EQ(edge, 2);
    // Face 1 gives 2 - 4 = -2, but face 2 gives 2 - 0.2 = 1.8. The direction between the centres,
    // (3, 3), does not favour either of them, so the search has to compare real separations.
    EXPECT_NEAR(s2, 1.8, 1e-12);
}

namespace {

// A random convex polygon: a box or a regular polygon of 3 to 8 sides, possibly off-centre.
RbPolygonShape randomPolygon(std::mt19937& rng)
{
    std::uniform_real_distribution<double> size(0.2, 2.0);
    std::uniform_int_distribution<int> sides(3, 8);
    if (rng() % 2 == 0) {
        // One draw per statement: the order of evaluation of call arguments differs between compilers.
        const double hx = size(rng);
        const double hy = size(rng);
        return RbPolygonShape::asBox(hx, hy);
    }
    const int n = sides(rng);
    const double r = size(rng);
    // The offset runs from -0.9 to 0.9, so the local origin may fall outside a small polygon.
    const double cx = size(rng) - 1.1, cy = size(rng) - 1.1;
    std::vector<RbVec2> vs;
    for (int i = 0; i < n; ++i) {
        // Growing angles list the vertices counter-clockwise, the order in which (tangent.y,
        // -tangent.x) points out of the polygon.
        const double t = 2 * 3.141592653589793 * i / n;
        vs.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
    }
    return RbPolygonShape::asVector(vs);
}

double distanceBetween(const RbShape& a, const RbTransform& xa, const RbShape& b, const RbTransform& xb, bool radii)
{
    RbDistanceInput in;
    in.proxyA.set(a);
    in.proxyB.set(b);
    in.transformA = xa;
    in.transformB = xb;
    in.useRadii = radii;
    // A new cache for each call keeps one measurement from influencing the next.
    RbSimplexCache cache;
    RbDistanceOutput out;
    RbDistance::distance(out, cache, in);
    return out.distance;
}

} // namespace

TEST(RbCollisionTest, RandomPairsAgreeWithTheDistanceRoutine)
{
    std::mt19937 rng(777);
    std::uniform_real_distribution<double> pos(-3.0, 3.0);
    std::uniform_real_distribution<double> angle(-3.2, 3.2);
    int touching = 0, apart = 0;
    for (int k = 0; k < 4000; ++k) {
        const RbPolygonShape a = randomPolygon(rng);
        const RbPolygonShape b = randomPolygon(rng);
        const double ax = pos(rng), ay = pos(rng), aAngle = angle(rng);
        const double bx = pos(rng), by = pos(rng), bAngle = angle(rng);
        const RbTransform xa = at(ax, ay, aAngle);
        const RbTransform xb = at(bx, by, bAngle);
        RbManifold m;
        RbCollision::collidePolygons(m, a, xa, b, xb);
        const double gap = distanceBetween(a, xa, b, xb, true);
        // The small margin keeps rounding from deciding the outcome. Pairs whose skins meet while
        // the bare polygons stay apart go into neither branch and are not counted.
        if (gap > 1e-9) {
            EXPECT_EQ(m.m_pointCount, 0) << "separated pair " << k << " gap " << gap;
            ++apart;
        } else if (distanceBetween(a, xa, b, xb, false) == 0.0) {
            ASSERT_GT(m.m_pointCount, 0) << "overlapping pair " << k;
            ++touching;
            // Every point lies in both shapes' skins, up to the penetration.
            RbWorldManifold wm;
            wm.initialize(m, xa, a.m_radius, xb, b.m_radius);
            EXPECT_NEAR(wm.m_normal.length(), 1.0, 1e-12);
            for (int i = 0; i < m.m_pointCount; ++i) {
                // A circle of radius 0 turns the distance routine into a distance from a point to
                // a polygon.
                const RbCircleShape probe(0.0);
                const RbTransform xp = at(wm.m_points[i].x, wm.m_points[i].y);
                EXPECT_LT(distanceBetween(a, xa, probe, xp, false), 2.0) << k;
                EXPECT_LT(distanceBetween(b, xb, probe, xp, false), 2.0) << k;
            }
        }

        const RbCircleShape circle(std::uniform_real_distribution<double>(0.1, 1.5)(rng));
        // The manifold still holds the polygon result, so a separated circle must reset its count.
        RbCollision::collidePolygonAndCircle(m, a, xa, circle, xb);
        const double circleGap = distanceBetween(a, xa, circle, xb, true);
        if (circleGap > 1e-9) {
            EXPECT_EQ(m.m_pointCount, 0) << "separated circle " << k;
        } else if (circleGap == 0.0) {
            EXPECT_EQ(m.m_pointCount, 1) << "touching circle " << k;
        }
    }
    // Without these minimums the loop could pass while hardly testing one of the two outcomes.
    EXPECT_GT(touching, 500);
    EXPECT_GT(apart, 500);
}

namespace {

// Every field of two manifolds, bit for bit (the unused ones too: a shortcut must not write them).
void expectSameManifold(const RbManifold& a, const RbManifold& b, int k)
{
    // A failure here ends this helper but not the test that called it, so later pairs are still
    // compared.
    ASSERT_EQ(a.m_pointCount, b.m_pointCount) << k;
    EXPECT_EQ(a.m_type, b.m_type) << k;
    // Comparing bytes tells 0.0 from -0.0, which == on doubles would treat as equal.
    EXPECT_EQ(0, std::memcmp(&a.m_localPlaneNormal, &b.m_localPlaneNormal, sizeof a.m_localPlaneNormal)) << k;
    EXPECT_EQ(0, std::memcmp(&a.m_localPoint, &b.m_localPoint, sizeof a.m_localPoint)) << k;
    for (int i = 0; i < RbSettings::rb_maxManifoldPoints; ++i) {
        EXPECT_EQ(
            0, std::memcmp(&a.m_points[i].m_localPoint, &b.m_points[i].m_localPoint, sizeof a.m_points[i].m_localPoint))
            << k << " point " << i;
        EXPECT_EQ(a.m_points[i].m_id.key(), b.m_points[i].m_id.key()) << k << " point " << i;
    }
}

// The polygon test step by step from its public parts (both climbs, the incident edge, the two
// clippings), each vertex placed where it is used.
RbManifold polygonsStepByStep(const RbPolygonShape& polyA, const RbTransform& xfA, const RbPolygonShape& polyB,
                              const RbTransform& xfB)
{
    RbManifold m;
    m.m_pointCount = 0;
    const double totalRadius = polyA.m_radius + polyB.m_radius;
    int edgeA = 0, edgeB = 0;
    const double separationA = RbCollision::findMaxSeparation(edgeA, polyA, xfA, polyB, xfB);
    if (separationA > totalRadius)
        return m;
    // The shapes change places, so edgeB numbers a face of polyB and the separation is measured
    // along the normals of B.
    const double separationB = RbCollision::findMaxSeparation(edgeB, polyB, xfB, polyA, xfA);
    if (separationB > totalRadius)
        return m;
    // B has to be clearly better to become the reference. With both at -0.01 the limit is -0.0098
    // + 0.001 = -0.0088, so A stays; this keeps nearly equal faces from swapping roles between
    // steps.
    const bool onB = separationB > 0.98 * separationA + 0.001;
    const RbPolygonShape& poly1 = onB ? polyB : polyA;
    const RbPolygonShape& poly2 = onB ? polyA : polyB;
    const RbTransform& xf1 = onB ? xfB : xfA;
    const RbTransform& xf2 = onB ? xfA : xfB;
    const int edge1 = onB ? edgeB : edgeA;
    // The type is set before the clipping, so a pair dropped there returns no points but a type
    // already written. The comparison sees that field, and the whole test has to write it at the
    // same stage.
    m.m_type = onB ? RbManifold::e_faceB : RbManifold::e_faceA;
    ClipVertex incident[2];
    RbCollision::findIncidentEdge(incident, poly1, xf1, edge1, poly2, xf2);
    const RbVec2 local1 = poly1.getVertices()[static_cast<size_t>(edge1)];
    // The edge after the last vertex closes the polygon by returning to vertex 0.
    const RbVec2 local2 = poly1.getVertices()[static_cast<size_t>(edge1 + 1 < poly1.getVertexCount() ? edge1 + 1 : 0)];
    RbVec2 localTangent = local2 - local1;
    localTangent.normalize();
    const RbVec2 tangent = RbMath::mulMV(xf1.R, localTangent);
    const RbVec2 normal{tangent.y, -tangent.x};
    const RbVec2 v11 = RbMath::mulX(xf1, local1);
    const RbVec2 v12 = RbMath::mulX(xf1, local2);
    const double frontOffset = RbMath::dot(normal, v11);
    ClipVertex clip1[2], clip2[2];
    // The two side planes stand at the ends of the reference face, moved out by both radii. Fewer
    // than two points left after either clipping means no contact.
    if (RbCollision::clipSegmentToLine(clip1, incident, -tangent, -RbMath::dot(tangent, v11) + totalRadius) < 2)
        return m;
    if (RbCollision::clipSegmentToLine(clip2, clip1, tangent, RbMath::dot(tangent, v12) + totalRadius) < 2)
        return m;
    // These are written before the points are counted, so they are filled even if both points then
    // turn out too far away.
    m.m_localPlaneNormal = {localTangent.y, -localTangent.x};
    m.m_localPoint = (local1 + local2) * 0.5;
    int count = 0;
    for (const ClipVertex& cv : clip2) {
        // A clipped point in front of the face by more than both skins is dropped, so the count
        // can end at 0, 1 or 2 and the kept points move up without a gap.
        if (RbMath::dot(normal, cv.v) - frontOffset <= totalRadius) {
            // Points are stored in the frame of the incident polygon, while the plane normal and
            // plane point belong to the reference polygon.
            m.m_points[count].m_localPoint = RbMath::mulXT(xf2, cv.v);
            m.m_points[count].m_id.set(cv.id);
            m.m_points[count].m_id.setFlip(onB ? 1 : 0);
            ++count;
        }
    }
    m.m_pointCount = count;
    return m;
}

} // namespace

TEST(RbCollisionTest, PolygonsGiveTheManifoldOfTheTestStepByStep)
{
    // The test places each polygon's vertices once (up to eight of them) or where it needs them
    // (more): either way every number is the one of the test made step by step.
    std::mt19937 rng(777);
    std::uniform_real_distribution<double> pos(-2.0, 2.0);
    std::uniform_real_distribution<double> angle(-3.2, 3.2);
    // Up to 12 sides gives shapes on both sides of the limit of eight vertices, also mixed within
    // one pair.
    std::uniform_int_distribution<int> sides(3, 12);
    int touching = 0;
    for (int k = 0; k < 3000; ++k) {
        RbPolygonShape shapes[2];
        for (RbPolygonShape& shape : shapes) {
            const int n = sides(rng);
            // The radius lies between 0.3 and 1.5, as pos gives -2 to 2 and 0.9 is added to 0.3
            // times that.
            const double r = 0.3 + pos(rng) * 0.3 + 0.6;
            std::vector<RbVec2> vs;
            for (int i = 0; i < n; ++i) {
                const double t = 2 * 3.141592653589793 * i / n;
                vs.push_back({r * std::cos(t), r * std::sin(t)});
            }
            // The extra random number is drawn just for four sides, so a change to this condition
            // shifts every later shape and placement in the run.
            shape = n == 4 && rng() % 2 == 0 ? RbPolygonShape::asBox(r, 0.5 * r) : RbPolygonShape::asVector(vs);
        }
        const double ax = pos(rng), ay = pos(rng), aAngle = angle(rng);
        const double bx = pos(rng), by = pos(rng), bAngle = angle(rng);
        const RbTransform xa = at(ax, ay, aAngle), xb = at(bx, by, bAngle);
        RbManifold whole;
        RbCollision::collidePolygons(whole, shapes[0], xa, shapes[1], xb);
        const RbManifold stepByStep = polygonsStepByStep(shapes[0], xa, shapes[1], xb);
        expectSameManifold(stepByStep, whole, k);
        touching += whole.m_pointCount > 0 ? 1 : 0;
    }
    EXPECT_GT(touching, 1000);
}

TEST(RbCollisionTest, AKeptApartFaceGivesTheWholeTestsManifold)
{
    // Pairs drift past each other, turning, as in a pile: tested with the face kept from the call
    // before, or with any face number at all, each call gives the manifold of the whole test.
    std::mt19937 rng(4242);
    std::uniform_real_distribution<double> pos(-2.5, 2.5);
    std::uniform_real_distribution<double> angle(-3.2, 3.2);
    std::uniform_int_distribution<int> face(-1, 9);
    int keptApart = 0, keptTouching = 0;
    for (int k = 0; k < 1500; ++k) {
        const RbPolygonShape a = randomPolygon(rng);
        const RbPolygonShape b = randomPolygon(rng);
        const double ax = pos(rng), ay = pos(rng), aAngle = angle(rng);
        const double bx = pos(rng), by = pos(rng), bAngle = angle(rng);
        // Each step moves B by at most 0.25 on each axis and turns it by at most 0.16, so over 24
        // steps a pair can part and meet again gradually.
        const double dx = pos(rng) * 0.1, dy = pos(rng) * 0.1, turn = angle(rng) * 0.05;
        int kept = RbCollision::rb_noApartFace;
        for (int step = 0; step < 24; ++step) {
            const RbTransform xa = at(ax, ay, aAngle);
            const RbTransform xb = at(bx + step * dx, by + step * dy, bAngle + step * turn);
            // Both manifolds are new in each step, so a field that one way writes and the other
            // leaves alone shows up as a difference.
            RbManifold whole, keeping;
            RbCollision::collidePolygons(whole, a, xa, b, xb);
            // This has to be read before the next call, which may replace the kept face or clear
            // it.
            const bool hadFace = kept != RbCollision::rb_noApartFace;
            RbCollision::collidePolygons(keeping, a, xa, b, xb, kept);
            expectSameManifold(whole, keeping, k);
            if (hadFace)
                ++(whole.m_pointCount == 0 ? keptApart : keptTouching);
            if (whole.m_pointCount > 0) {
                EXPECT_EQ(kept, RbCollision::rb_noApartFace) << "a touching pair keeps no face " << k;
            }

            const int f = face(rng);
            // Half of the face numbers from 0 up are moved into the range that stands for B.
            // Shapes here have at most eight sides, so 8 and 9 name no face at all, and smaller
            // numbers may also be too high for a triangle; the result must not change for any of
            // them.
            int stale = f < 0 ? f : (rng() % 2 == 0 ? f : RbCollision::rb_apartFaceOfB + f);
            RbManifold staleFace;
            RbCollision::collidePolygons(staleFace, a, xa, b, xb, stale);
            expectSameManifold(whole, staleFace, k);
        }
    }
    // Both ways out of a kept face are taken: still apart, and touching again.
    EXPECT_GT(keptApart, 1000);
    EXPECT_GT(keptTouching, 50);
}

#include "physics/collision/RbCollision.h"

#include <cstring>

#include "physics/common/RbMath.h"
#include "physics/shapes/RbCircleShape.h"
#include "physics/shapes/RbPolygonShape.h"

namespace kestrum::physics {

namespace {

inline size_t at(int i)
{
    return static_cast<size_t>(i);
}

// The index of the first of count vertices with the least dot product with n. Count, when not 0,
// is count known at compile time: boxes, the common case, get a loop without loop control.
template <int Count> [[gnu::always_inline]] inline int leastDot(const RbVec2* vertices, int count, const RbVec2& n)
{
    const int c = Count > 0 ? Count : count;
    int index = 0;
    double minDot = RbMath::MAX_VALUE;
    for (int i = 0; i < c; ++i) {
        const double dot = RbMath::dot(vertices[i], n);
        const bool less = dot < minDot;
        minDot = less ? dot : minDot;
        index = less ? i : index;
    }
    return index;
}

[[gnu::always_inline]] inline int leastDot(const RbVec2* vertices, int count, const RbVec2& n)
{
    return count == 4 ? leastDot<4>(vertices, count, n) : leastDot<0>(vertices, count, n);
}

// The hill climb below calls this three or more times per polygon pair: kept inline there.
[[gnu::always_inline]] inline double separationOfEdge(const RbPolygonShape& poly1, const RbTransform& xf1, int edge1,
                                                      const RbPolygonShape& poly2, const RbTransform& xf2)
{
    const RbVec2 normal1World = RbMath::mulMV(xf1.R, poly1.m_normals[at(edge1)]);
    const RbVec2 normal1 = RbMath::mulTMV(xf2.R, normal1World);
    const RbVec2* vertices2 = poly2.m_vertices.data();
    const int index = leastDot(vertices2, poly2.m_vertexCount, normal1);
    const RbVec2 v1 = RbMath::mulX(xf1, poly1.m_vertices[at(edge1)]);
    const RbVec2 v2 = RbMath::mulX(xf2, vertices2[index]);
    return RbMath::dot(v2 - v1, normal1World);
}

// The face of poly1 whose normal points most nearly along d, the world offset from poly1's centroid
// to poly2's, where the hill climb of findMaxSeparation starts: the climb measures this face and its
// two neighbours at least.
[[gnu::always_inline]] inline int centroidEdgeAlong(const RbPolygonShape& poly1, const RbTransform& xf1,
                                                    const RbVec2& d)
{
    const int count1 = poly1.m_vertexCount;
    const RbVec2 dLocal1 = RbMath::mulTMV(xf1.R, d);

    int edge = 0;
    double maxDot = -RbMath::MAX_VALUE;
    const RbVec2* normals1 = poly1.m_normals.data();
    auto most = [&](int i) {
        const double dot = RbMath::dot(normals1[i], dLocal1);
        const bool more = dot > maxDot;
        maxDot = more ? dot : maxDot;
        edge = more ? i : edge;
    };
    if (count1 == 4) {
        most(0);
        most(1);
        most(2);
        most(3);
    } else {
        for (int i = 0; i < count1; ++i)
            most(i);
    }
    return edge;
}

[[gnu::always_inline]] inline int centroidEdge(const RbPolygonShape& poly1, const RbTransform& xf1,
                                               const RbPolygonShape& poly2, const RbTransform& xf2)
{
    return centroidEdgeAlong(poly1, xf1, RbMath::mulX(xf2, poly2.m_centroid) - RbMath::mulX(xf1, poly1.m_centroid));
}

// The hill climb from face start of a polygon of count1 faces, separationOf(face) measuring each face
// it visits: the largest separation found, its face in edgeIndex.
template <class Separation>
[[gnu::always_inline]] inline double climb(int& edgeIndex, int count1, int start, const Separation& separationOf)
{
    int edge = start;
    const double s = separationOf(edge);
    const int prevEdge = edge - 1 >= 0 ? edge - 1 : count1 - 1;
    const double sPrev = separationOf(prevEdge);
    const int nextEdge = edge + 1 < count1 ? edge + 1 : 0;
    const double sNext = separationOf(nextEdge);

    int bestEdge;
    double bestSeparation;
    int increment;
    if (sPrev > s && sPrev > sNext) {
        increment = -1;
        bestEdge = prevEdge;
        bestSeparation = sPrev;
    } else if (sNext > s) {
        increment = 1;
        bestEdge = nextEdge;
        bestSeparation = sNext;
    } else {
        edgeIndex = edge;
        return s;
    }
    // Climb in the chosen direction while the separation keeps growing; it is bounded by the
    // face count, since each step must strictly raise the best separation.
    for (;;) {
        if (increment == -1) {
            edge = bestEdge - 1 >= 0 ? bestEdge - 1 : count1 - 1;
        } else {
            edge = bestEdge + 1 < count1 ? bestEdge + 1 : 0;
        }
        const double sep = separationOf(edge);
        if (sep > bestSeparation) {
            bestEdge = edge;
            bestSeparation = sep;
        } else {
            break;
        }
    }
    edgeIndex = bestEdge;
    return bestSeparation;
}

// Four doubles side by side, one face or vertex of a four-sided polygon in each lane. Lane by lane
// the arithmetic rounds as the scalar operations it stands for (no fused multiply-add is enabled).
typedef double FaceLanes __attribute__((vector_size(4 * sizeof(double))));

// A polygon's vertices placed by its transform, as mulX places them: worked out once for a polygon of
// up to k_placedVertices vertices (boxes above all, four at a time), whose pair test reads most of them
// several times, and on demand for a larger one. Either way a vertex is the same point. The
// coordinates are kept apart, x and y, so that four vertices load as one run of lanes.
constexpr int k_placedVertices = 8;
struct PlacedVertices {
    PlacedVertices(const RbPolygonShape& poly, const RbTransform& transform)
        : local(poly.m_vertices.data()), xf(transform), held(poly.m_vertexCount <= k_placedVertices)
    {
        if (poly.m_vertexCount == 4) {
            const RbMat22& R = xf.R;
            const FaceLanes vx{local[0].x, local[1].x, local[2].x, local[3].x};
            const FaceLanes vy{local[0].y, local[1].y, local[2].y, local[3].y};
            const FaceLanes wx = R.col1.x * vx + R.col2.x * vy + xf.position.x;
            const FaceLanes wy = R.col1.y * vx + R.col2.y * vy + xf.position.y;
            std::memcpy(x, &wx, sizeof wx);
            std::memcpy(y, &wy, sizeof wy);
        } else if (held) {
            for (int i = 0; i < poly.m_vertexCount; ++i) {
                const RbVec2 w = RbMath::mulX(xf, local[i]);
                x[i] = w.x;
                y[i] = w.y;
            }
        }
    }
    RbVec2 operator[](int i) const { return held ? RbVec2{x[i], y[i]} : RbMath::mulX(xf, local[i]); }

    const RbVec2* local;
    const RbTransform& xf;
    bool held;
    alignas(32) double x[k_placedVertices];
    alignas(32) double y[k_placedVertices];
};

// separationOfEdge with the vertices placed beforehand.
[[gnu::always_inline]] inline double separationOfPlaced(const RbPolygonShape& poly1, const RbTransform& xf1,
                                                        const PlacedVertices& placed1, int edge1,
                                                        const RbPolygonShape& poly2, const RbTransform& xf2,
                                                        const PlacedVertices& placed2)
{
    const RbVec2 normal1World = RbMath::mulMV(xf1.R, poly1.m_normals[at(edge1)]);
    const RbVec2 normal1 = RbMath::mulTMV(xf2.R, normal1World);
    const int index = leastDot(poly2.m_vertices.data(), poly2.m_vertexCount, normal1);
    return RbMath::dot(placed2[index] - placed1[edge1], normal1World);
}

// separationOfPlaced for each of the four faces of poly1 at once (poly1 has four vertices, poly2's
// are held placed): the same operations per face, the least dot's vertex picked by masks.
[[gnu::always_inline]] inline void separationsOfFour(const RbPolygonShape& poly1, const RbTransform& xf1,
                                                     const PlacedVertices& placed1, const RbPolygonShape& poly2,
                                                     const RbTransform& xf2, const PlacedVertices& placed2,
                                                     double separations[4])
{
    const RbVec2* n = poly1.m_normals.data();
    const FaceLanes nx{n[0].x, n[1].x, n[2].x, n[3].x}, ny{n[0].y, n[1].y, n[2].y, n[3].y};
    const RbMat22& R1 = xf1.R;
    const RbMat22& R2 = xf2.R;
    // normal1World = R1 * n, and normal1 = transpose(R2) * normal1World.
    const FaceLanes wx = R1.col1.x * nx + R1.col2.x * ny, wy = R1.col1.y * nx + R1.col2.y * ny;
    const FaceLanes lx = wx * R2.col1.x + wy * R2.col1.y, ly = wx * R2.col2.x + wy * R2.col2.y;
    // leastDot: the first vertex of strictly least dot, vertex 0 when none is less than MAX_VALUE.
    const RbVec2* v2 = poly2.m_vertices.data();
    FaceLanes minDot = FaceLanes{} + RbMath::MAX_VALUE;
    FaceLanes sx = FaceLanes{} + placed2.x[0], sy = FaceLanes{} + placed2.y[0];
    for (int i = 0, count2 = poly2.m_vertexCount; i < count2; ++i) {
        const FaceLanes dot = v2[i].x * lx + v2[i].y * ly;
        const auto less = dot < minDot;
        minDot = less ? dot : minDot;
        sx = less ? FaceLanes{} + placed2.x[i] : sx;
        sy = less ? FaceLanes{} + placed2.y[i] : sy;
    }
    FaceLanes p1x, p1y;
    std::memcpy(&p1x, placed1.x, sizeof p1x);
    std::memcpy(&p1y, placed1.y, sizeof p1y);
    const FaceLanes separation = (sx - p1x) * wx + (sy - p1y) * wy;
    for (int e = 0; e < 4; ++e)
        separations[e] = separation[e];
}

// findMaxSeparation with the vertices and centroids (centre1, centre2) placed beforehand. A four-sided
// poly1 against a polygon whose vertices are held measures its four faces at once, and the climb
// reads them: the same separations, and so the same face.
[[gnu::always_inline]] inline double maxSeparationOfPlaced(int& edgeIndex, const RbPolygonShape& poly1,
                                                           const RbTransform& xf1, const PlacedVertices& placed1,
                                                           const RbVec2& centre1, const RbPolygonShape& poly2,
                                                           const RbTransform& xf2, const PlacedVertices& placed2,
                                                           const RbVec2& centre2)
{
    const int start = centroidEdgeAlong(poly1, xf1, centre2 - centre1);
    if (poly1.m_vertexCount == 4 && placed2.held) {
        double separations[4];
        separationsOfFour(poly1, xf1, placed1, poly2, xf2, placed2, separations);
        return climb(edgeIndex, 4, start, [&](int edge) { return separations[edge]; });
    }
    return climb(edgeIndex, poly1.m_vertexCount, start,
                 [&](int edge) { return separationOfPlaced(poly1, xf1, placed1, edge, poly2, xf2, placed2); });
}

// True when face edge1 of poly1 shows poly2 further than totalRadius from it, and the hill climb from
// poly1's centroid face would measure that face: the climb then returns at least that separation, so
// the whole test would find the pair apart too (the same operations give the same separation).
[[gnu::always_inline]] inline bool apartAlong(int edge1, const RbPolygonShape& poly1, const RbTransform& xf1,
                                              const RbPolygonShape& poly2, const RbTransform& xf2, double totalRadius)
{
    const int count1 = poly1.m_vertexCount;
    if (edge1 >= count1)
        return false;
    const int start = centroidEdge(poly1, xf1, poly2, xf2);
    const int prev = start - 1 >= 0 ? start - 1 : count1 - 1;
    const int next = start + 1 < count1 ? start + 1 : 0;
    if (edge1 != start && edge1 != prev && edge1 != next)
        return false;
    return separationOfEdge(poly1, xf1, edge1, poly2, xf2) > totalRadius;
}

// A point of the incident edge while the polygon test clips it, with the features it stands for
// (the reference face is the test's): ClipVertex's work without its identifier's other fields. Left
// unset where it is made, each field is written before it is read.
struct ClipPoint {
    struct {
        double x, y;
    } v;
    struct {
        int incidentEdge, incidentVertex;
        void set(const auto& other) { *this = other; }
    } id;
    void set(const ClipPoint& other) { *this = other; }
};

// clipSegmentToLine's work on ClipVertex or ClipPoint, kept inline in the polygon test, which clips
// twice per touching pair.
template <class Vertex>
[[gnu::always_inline]] inline int clipToLine(Vertex (&vOut)[2], const Vertex (&vIn)[2], const RbVec2& normal,
                                             double offset)
{
    int numOut = 0;
    const double distance0 = normal.x * vIn[0].v.x + normal.y * vIn[0].v.y - offset;
    const double distance1 = normal.x * vIn[1].v.x + normal.y * vIn[1].v.y - offset;
    if (distance0 <= 0.0)
        vOut[numOut++].set(vIn[0]);
    if (distance1 <= 0.0)
        vOut[numOut++].set(vIn[1]);
    // Both ends inside already filled both slots, so a crossing needs a free one; the product
    // test makes that so, and the bound keeps it so.
    if (distance0 * distance1 < 0.0 && numOut < 2) {
        const double interp = distance0 / (distance0 - distance1);
        Vertex& out = vOut[numOut];
        out.v.x = vIn[0].v.x + interp * (vIn[1].v.x - vIn[0].v.x);
        out.v.y = vIn[0].v.y + interp * (vIn[1].v.y - vIn[0].v.y);
        out.id.set(distance0 > 0.0 ? vIn[0].id : vIn[1].id);
        ++numOut;
    }
    return numOut;
}

} // namespace

void RbCollision::collideCircles(RbManifold& manifold, const RbCircleShape& circle1, const RbTransform& xf1,
                                 const RbCircleShape& circle2, const RbTransform& xf2)
{
    manifold.m_pointCount = 0;
    const RbVec2 p1 = RbMath::mulX(xf1, circle1.m_p);
    const RbVec2 p2 = RbMath::mulX(xf2, circle2.m_p);
    const double dx = p2.x - p1.x, dy = p2.y - p1.y;
    const double distSqr = dx * dx + dy * dy;
    const double radius = circle1.m_radius + circle2.m_radius;
    if (distSqr > radius * radius)
        return;
    manifold.m_type = RbManifold::e_circles;
    manifold.m_localPoint = circle1.m_p;
    manifold.m_localPlaneNormal.setZero();
    manifold.m_pointCount = 1;
    manifold.m_points[0].m_localPoint = circle2.m_p;
    manifold.m_points[0].m_id.setKey(0);
}

void RbCollision::collidePolygonAndCircle(RbManifold& manifold, const RbPolygonShape& polygon, const RbTransform& xf1,
                                          const RbCircleShape& circle, const RbTransform& xf2)
{
    manifold.m_pointCount = 0;
    const int vertexCount = polygon.m_vertexCount;
    if (vertexCount == 0)
        return; // an empty polygon touches nothing
    const RbVec2 c = RbMath::mulX(xf2, circle.m_p);
    const RbVec2 cLocal = RbMath::mulXT(xf1, c);
    const double radius = polygon.m_radius + circle.m_radius;
    double separation = -RbMath::MAX_VALUE;
    int normalIndex = 0;
    const RbVec2* vertices = polygon.m_vertices.data();
    const RbVec2* normals = polygon.m_normals.data();
    for (int i = 0; i < vertexCount; ++i) {
        const double s = RbMath::dot(normals[i], cLocal - vertices[i]);
        if (s > radius)
            return;
        if (s > separation) {
            separation = s;
            normalIndex = i;
        }
    }
    const RbVec2& v1 = vertices[normalIndex];
    const RbVec2& v2 = vertices[normalIndex + 1 < vertexCount ? normalIndex + 1 : 0];

    if (separation < RbMath::MIN_VALUE) {
        // The centre is inside the polygon or on its boundary.
        manifold.m_pointCount = 1;
        manifold.m_type = RbManifold::e_faceA;
        manifold.m_localPlaneNormal = normals[normalIndex];
        manifold.m_localPoint = (v1 + v2) * 0.5;
    } else {
        const double u1 = RbMath::dot(cLocal - v1, v2 - v1);
        const double u2 = RbMath::dot(cLocal - v2, v1 - v2);
        if (u1 <= 0.0) {
            if (RbMath::distanceSquared(cLocal, v1) > radius * radius)
                return;
            manifold.m_pointCount = 1;
            manifold.m_type = RbManifold::e_faceA;
            manifold.m_localPlaneNormal = cLocal - v1;
            manifold.m_localPlaneNormal.normalize();
            manifold.m_localPoint = v1;
        } else if (u2 <= 0.0) {
            if (RbMath::distanceSquared(cLocal, v2) > radius * radius)
                return;
            manifold.m_pointCount = 1;
            manifold.m_type = RbManifold::e_faceA;
            manifold.m_localPlaneNormal = cLocal - v2;
            manifold.m_localPlaneNormal.normalize();
            manifold.m_localPoint = v2;
        } else {
            const RbVec2 faceCenter = (v1 + v2) * 0.5;
            const double s = RbMath::dot(cLocal - faceCenter, normals[normalIndex]);
            if (s > radius)
                return;
            manifold.m_pointCount = 1;
            manifold.m_type = RbManifold::e_faceA;
            manifold.m_localPlaneNormal = normals[normalIndex];
            manifold.m_localPlaneNormal.normalize();
            manifold.m_localPoint = faceCenter;
        }
    }
    manifold.m_points[0].m_localPoint = circle.m_p;
    manifold.m_points[0].m_id.setKey(0);
}

double RbCollision::edgeSeparation(const RbPolygonShape& poly1, const RbTransform& xf1, int edge1,
                                   const RbPolygonShape& poly2, const RbTransform& xf2)
{
    return separationOfEdge(poly1, xf1, edge1, poly2, xf2);
}

// The polygon routines below, the bulk of a pile's collision work, are built for AVX2 as well as
// for the baseline, and the loader picks the build the processor runs: the AVX2 build has shorter
// instruction forms and enables no fused multiply-add, so both give the same numbers. Clang (14) emits the clones'
// dispatcher only for calls within this file, so other files' calls would not link: it builds the baseline alone.
#if defined(__x86_64__) && defined(__linux__) && !defined(__clang__)
[[gnu::target_clones("avx2", "default")]]
#endif
double
RbCollision::findMaxSeparation(int& edgeIndex, const RbPolygonShape& poly1, const RbTransform& xf1,
                               const RbPolygonShape& poly2, const RbTransform& xf2)
{
    return climb(edgeIndex, poly1.m_vertexCount, centroidEdge(poly1, xf1, poly2, xf2),
                 [&](int edge) { return separationOfEdge(poly1, xf1, edge, poly2, xf2); });
}

void RbCollision::findIncidentEdge(ClipVertex (&c)[2], const RbPolygonShape& poly1, const RbTransform& xf1, int edge1,
                                   const RbPolygonShape& poly2, const RbTransform& xf2)
{
    const RbVec2 normal1 = RbMath::mulTMV(xf2.R, RbMath::mulMV(xf1.R, poly1.m_normals[at(edge1)]));
    const int count2 = poly2.m_vertexCount;
    // The product is the same either way round: the least dot of the normals with normal1.
    const int i1 = leastDot(poly2.m_normals.data(), count2, normal1);
    const int i2 = i1 + 1 < count2 ? i1 + 1 : 0;
    c[0].v = RbMath::mulX(xf2, poly2.m_vertices[at(i1)]);
    c[0].id.setReferenceEdge(edge1);
    c[0].id.setIncidentEdge(i1);
    c[0].id.setIncidentVertex(0);
    c[1].v = RbMath::mulX(xf2, poly2.m_vertices[at(i2)]);
    c[1].id.setReferenceEdge(edge1);
    c[1].id.setIncidentEdge(i2);
    c[1].id.setIncidentVertex(1);
}

int RbCollision::clipSegmentToLine(ClipVertex (&vOut)[2], const ClipVertex (&vIn)[2], const RbVec2& normal,
                                   double offset)
{
    return clipToLine(vOut, vIn, normal, offset);
}

void RbCollision::collidePolygons(RbManifold& manifold, const RbPolygonShape& polyA, const RbTransform& xfA,
                                  const RbPolygonShape& polyB, const RbTransform& xfB)
{
    int apartFace = rb_noApartFace;
    collidePolygons(manifold, polyA, xfA, polyB, xfB, apartFace);
}

#if defined(__x86_64__) && defined(__linux__) && !defined(__clang__)
[[gnu::target_clones("avx2", "default")]]
#endif
void RbCollision::collidePolygons(RbManifold& manifold, const RbPolygonShape& polyA, const RbTransform& xfA,
                                  const RbPolygonShape& polyB, const RbTransform& xfB, int& apartFace)
{
    manifold.m_pointCount = 0;
    if (polyA.m_vertexCount == 0 || polyB.m_vertexCount == 0)
        return; // empty polygons touch nothing
    const double totalRadius = polyA.m_radius + polyB.m_radius;

    // A pair found apart last time is most often apart along the same face now: one face measured
    // instead of two hill climbs. The answer is the whole test's (no points), or the test runs.
    if (apartFace != rb_noApartFace) {
        const bool apart = apartFace >= rb_apartFaceOfB
                               ? apartAlong(apartFace - rb_apartFaceOfB, polyB, xfB, polyA, xfA, totalRadius)
                               : apartAlong(apartFace, polyA, xfA, polyB, xfB, totalRadius);
        if (apart)
            return;
    }
    apartFace = rb_noApartFace;

    // Both climbs, the incident edge and the clipping read the polygons' placed vertices: each is
    // placed once.
    const PlacedVertices placedA(polyA, xfA), placedB(polyB, xfB);
    const RbVec2 centreA = RbMath::mulX(xfA, polyA.m_centroid), centreB = RbMath::mulX(xfB, polyB.m_centroid);
    int edgeA = 0;
    const double separationA = maxSeparationOfPlaced(edgeA, polyA, xfA, placedA, centreA, polyB, xfB, placedB, centreB);
    if (separationA > totalRadius) {
        apartFace = edgeA;
        return;
    }
    int edgeB = 0;
    const double separationB = maxSeparationOfPlaced(edgeB, polyB, xfB, placedB, centreB, polyA, xfA, placedA, centreA);
    if (separationB > totalRadius) {
        apartFace = rb_apartFaceOfB + edgeB;
        return;
    }

    const RbPolygonShape* poly1;
    const RbPolygonShape* poly2;
    const RbTransform* xf1;
    const RbTransform* xf2;
    const PlacedVertices* placed1;
    const PlacedVertices* placed2;
    int edge1;
    int flip;
    constexpr double k_relativeTol = 0.98;
    constexpr double k_absoluteTol = 0.001;
    if (separationB > k_relativeTol * separationA + k_absoluteTol) {
        poly1 = &polyB;
        poly2 = &polyA;
        xf1 = &xfB;
        xf2 = &xfA;
        placed1 = &placedB;
        placed2 = &placedA;
        edge1 = edgeB;
        manifold.m_type = RbManifold::e_faceB;
        flip = 1;
    } else {
        poly1 = &polyA;
        poly2 = &polyB;
        xf1 = &xfA;
        xf2 = &xfB;
        placed1 = &placedA;
        placed2 = &placedB;
        edge1 = edgeA;
        manifold.m_type = RbManifold::e_faceA;
        flip = 0;
    }

    // findIncidentEdge's points, from the placed vertices.
    ClipPoint incidentEdge[2];
    {
        const RbVec2 normal1 = RbMath::mulTMV(xf2->R, RbMath::mulMV(xf1->R, poly1->m_normals[at(edge1)]));
        const int count2 = poly2->m_vertexCount;
        const int i1 = leastDot(poly2->m_normals.data(), count2, normal1);
        const int i2 = i1 + 1 < count2 ? i1 + 1 : 0;
        const RbVec2 p1 = (*placed2)[i1], p2 = (*placed2)[i2];
        incidentEdge[0] = {{p1.x, p1.y}, {i1, 0}};
        incidentEdge[1] = {{p2.x, p2.y}, {i2, 1}};
    }

    const int count1 = poly1->m_vertexCount;
    const int edge2 = edge1 + 1 < count1 ? edge1 + 1 : 0;
    const RbVec2& local1 = poly1->m_vertices[at(edge1)];
    const RbVec2& local2 = poly1->m_vertices[at(edge2)];
    RbVec2 localTangent = local2 - local1;
    localTangent.normalize();
    const RbVec2 localNormal{localTangent.y, -localTangent.x};
    const RbVec2 planePoint = (local1 + local2) * 0.5;

    const RbVec2 tangent = RbMath::mulMV(xf1->R, localTangent);
    const RbVec2 tangent2 = -tangent;
    const RbVec2 normal{tangent.y, -tangent.x};
    const RbVec2 v11 = (*placed1)[edge1];
    const RbVec2 v12 = (*placed1)[edge2];
    const double frontOffset = RbMath::dot(normal, v11);
    const double sideOffset1 = -RbMath::dot(tangent, v11) + totalRadius;
    const double sideOffset2 = RbMath::dot(tangent, v12) + totalRadius;

    ClipPoint clipPoints1[2];
    ClipPoint clipPoints2[2];
    if (clipToLine(clipPoints1, incidentEdge, tangent2, sideOffset1) < 2)
        return;
    if (clipToLine(clipPoints2, clipPoints1, tangent, sideOffset2) < 2)
        return;

    manifold.m_localPlaneNormal = localNormal;
    manifold.m_localPoint = planePoint;
    int pointCount = 0;
    for (int i = 0; i < RbSettings::rb_maxManifoldPoints; ++i) {
        const RbVec2 clipped{clipPoints2[i].v.x, clipPoints2[i].v.y};
        const double separation = RbMath::dot(normal, clipped) - frontOffset;
        if (separation <= totalRadius) {
            RbManifoldPoint& cp = manifold.m_points[pointCount];
            cp.m_localPoint = RbMath::mulXT(*xf2, clipped);
            cp.m_id.setFeatures(edge1, clipPoints2[i].id.incidentEdge, clipPoints2[i].id.incidentVertex, flip);
            ++pointCount;
        }
    }
    manifold.m_pointCount = pointCount;
}

} // namespace kestrum::physics

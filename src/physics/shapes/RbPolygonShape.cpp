/*
 * Builds convex polygons and answers support, point, ray, box, mass and buoyancy queries on them.
 * The setters fill parallel vertex and normal arrays, where normal i belongs to the edge from
 * vertex i to the next one, wrapping at the end, and the queries rely on that pairing. The arrays
 * can be longer than the polygon, so m_vertexCount, not their size, bounds the loops. Point, ray
 * and buoyancy queries move their input into the local frame and turn results back to world space,
 * while the box queries transform the vertices instead.
 */
#include "physics/shapes/RbPolygonShape.h"

#include <array>
#include <cmath>


#include "physics/common/RbMath.h"

namespace kestrum::physics {

RbPolygonShape RbPolygonShape::asBox(double hx, double hy)
{
    RbPolygonShape p;
    p.setAsBox(hx, hy);
    return p;
}

RbPolygonShape RbPolygonShape::asOrientedBox(double hx, double hy, const RbVec2& center, double angle)
{
    RbPolygonShape p;
    p.setAsOrientedBox(hx, hy, center, angle);
    return p;
}

RbPolygonShape RbPolygonShape::asEdge(const RbVec2& a, const RbVec2& b)
{
    RbPolygonShape p;
    p.setAsEdge(a, b);
    return p;
}

RbPolygonShape RbPolygonShape::asArray(std::span<const RbVec2> vertices, int vertexCount)
{
    RbPolygonShape p;
    p.setAsArray(vertices, vertexCount);
    return p;
}

RbPolygonShape RbPolygonShape::asVector(std::span<const RbVec2> vertices, int vertexCount)
{
    RbPolygonShape p;
    p.setAsVector(vertices, vertexCount);
    return p;
}

// Splits the outline into triangles that share the local origin and averages their centroids
// weighted by signed area. Because the signs cancel, the origin may lie outside the outline and
// either winding gives the same point. For the unit square with a corner at the origin, the four
// areas are 0, 0.5, 0.5 and 0, and the centroid comes out as (0.5, 0.5).
RbVec2 RbPolygonShape::computeCentroid(std::span<const RbVec2> vs, int count)
{
    // A count beyond the points given would read past the caller's array.
    RbSettings::rbAssert(count <= static_cast<int>(vs.size()));
    double cx = 0.0, cy = 0.0, area = 0.0;
    const double inv3 = 1.0 / 3.0;
    for (int i = 0; i < count; ++i) {
        const RbVec2& p = vs[static_cast<size_t>(i)];
        const RbVec2& q = vs[static_cast<size_t>(i + 1 < count ? i + 1 : 0)];
        const double triangleArea = 0.5 * (p.x * q.y - p.y * q.x);
        area += triangleArea;
        cx += triangleArea * inv3 * (p.x + q.x);
        cy += triangleArea * inv3 * (p.y + q.y);
    }
    if (area == 0.0) {
        // A segment or collinear points have no area to weigh by; their average keeps the
        // centroid finite instead of NaN.
        if (count <= 0)
            return {};
        double ax = 0.0, ay = 0.0;
        for (int i = 0; i < count; ++i) {
            ax += vs[static_cast<size_t>(i)].x;
            ay += vs[static_cast<size_t>(i)].y;
        }
        return {ax / count, ay / count};
    }
    const double inv = 1.0 / area;
    return {cx * inv, cy * inv};
}

// Tries each edge direction as a box axis and keeps the box with the smallest area, within the
// 0.95 margin below. When count is below 1, or all points coincide, obb is left as the caller
// passed it.
void RbPolygonShape::computeOBB(RbOBB& obb, std::span<const RbVec2> vs, int count)
{
    if (count < 1)
        return;
    RbSettings::rbAssert(count <= static_cast<int>(vs.size()));
    std::vector<RbVec2> p(vs.begin(), vs.begin() + count);
    // Repeating the first point at the end lets the loop treat the closing edge like the others.
    // The inner loop stops at count, so the duplicate isn't measured twice.
    p.push_back(p[0]);
    double minArea = RbMath::MAX_VALUE;
    for (int i = 1; i <= count; ++i) {
        const RbVec2 root = p[static_cast<size_t>(i - 1)];
        RbVec2 ux = p[static_cast<size_t>(i)] - root;
        const double length = ux.length();
        // A repeated point gives no axis (its box would be NaN and could never win).
        if (!(length > 0.0))
            continue;
        ux = ux * (1.0 / length);
        const RbVec2 uy{-ux.y, ux.x};
        RbVec2 lower{RbMath::MAX_VALUE, RbMath::MAX_VALUE};
        RbVec2 upper{-RbMath::MAX_VALUE, -RbMath::MAX_VALUE};
        for (int j = 0; j < count; ++j) {
            const RbVec2 d = p[static_cast<size_t>(j)] - root;
            const RbVec2 r{RbMath::dot(ux, d), RbMath::dot(uy, d)};
            lower.minV(r);
            upper.maxV(r);
        }
        const double area = (upper.x - lower.x) * (upper.y - lower.y);
        // A later edge must beat the best box clearly: after an area of 10, only one under 9.5
        // replaces it. Near ties therefore stay with the earlier edge instead of flipping on
        // rounding.
        if (area < 0.95 * minArea) {
            minArea = area;
            obb.R.col1 = ux;
            obb.R.col2 = uy;
            // The bounds are measured from root along ux and uy, so their midpoint has to be
            // rotated back and offset by root to give the centre in the points' own frame. The
            // extents are half sizes.
            const RbVec2 centerLocal = (lower + upper) * 0.5;
            obb.center = root + RbMath::mulMV(obb.R, centerLocal);
            obb.extents = (upper - lower) * 0.5;
        }
    }
}

// hx and hy are half sizes. The corners run counter-clockwise with y up, which makes the signed
// area in computeMass positive, and each normal points outward from the edge that starts at its
// vertex.
void RbPolygonShape::setAsBox(double hx, double hy)
{
    m_vertexCount = 4;
    reserve(4);
    m_vertices[0] = {-hx, -hy};
    m_vertices[1] = {hx, -hy};
    m_vertices[2] = {hx, hy};
    m_vertices[3] = {-hx, hy};
    m_normals[0] = {0.0, -1.0};
    m_normals[1] = {1.0, 0.0};
    m_normals[2] = {0.0, 1.0};
    m_normals[3] = {-1.0, 0.0};
    m_centroid = {};
}

void RbPolygonShape::setAsOrientedBox(double hx, double hy, const RbVec2& center, double angle)
{
    setAsBox(hx, hy);
    // This has to follow setAsBox, which resets the centroid to the origin.
    m_centroid = center;
    RbTransform xf;
    xf.position = center;
    xf.R.set(angle);
    for (int i = 0; i < 4; ++i) {
        m_vertices[static_cast<size_t>(i)] = RbMath::mulX(xf, m_vertices[static_cast<size_t>(i)]);
        // Normals are directions, so they take the rotation without the translation; adding the
        // position would ruin their unit length.
        m_normals[static_cast<size_t>(i)] = RbMath::mulMV(xf.R, m_normals[static_cast<size_t>(i)]);
    }
}

// Makes a two-vertex polygon whose normals face opposite ways, one for each side of the segment.
// computeMass recognises the count of 2 and gives it no mass.
void RbPolygonShape::setAsEdge(const RbVec2& a, const RbVec2& b)
{
    m_vertexCount = 2;
    reserve(2);
    m_vertices[0] = a;
    m_vertices[1] = b;
    m_centroid = {(a.x + b.x) / 2.0, (a.y + b.y) / 2.0};
    m_normals[0] = RbMath::crossVF(b - a, 1.0);
    m_normals[0].normalize();
    m_normals[1] = -m_normals[0];
}

void RbPolygonShape::setAsVector(std::span<const RbVec2> vertices, int vertexCount)
{
    // A vertexCount of 0 means all the points in the span.
    int count = vertexCount == 0 ? static_cast<int>(vertices.size()) : vertexCount;
    RbSettings::rbAssert(count >= 2);
    // A count beyond the points given would read past the caller's array.
    RbSettings::rbAssert(count <= static_cast<int>(vertices.size()));
    // The caller may pass this polygon's own storage, which reserve could move.
    const std::vector<RbVec2> source(vertices.begin(), vertices.begin() + count);
    m_vertexCount = count;
    reserve(count);
    for (int i = 0; i < count; ++i)
        m_vertices[static_cast<size_t>(i)] = source[static_cast<size_t>(i)];
    for (int i = 0; i < count; ++i) {
        const int i2 = i + 1 < count ? i + 1 : 0;
        const RbVec2 edge = m_vertices[static_cast<size_t>(i2)] - m_vertices[static_cast<size_t>(i)];
        // An edge of nearly no length has no usable direction to derive a normal from, so
        // neighbouring points, including the last and first, must be distinct.
        RbSettings::rbAssert(edge.lengthSquared() > RbMath::MIN_VALUE);
        RbVec2& n = m_normals[static_cast<size_t>(i)];
        n = RbMath::crossVF(edge, 1.0);
        n.normalize();
    }
    m_centroid = computeCentroid(m_vertices, m_vertexCount);
}

// Grows both arrays together and never shrinks them, so a polygon reset from eight vertices to
// four keeps four stale entries past m_vertexCount. Growing may move the storage, which
// invalidates references handed out by getSupportVertex.
void RbPolygonShape::reserve(int count)
{
    if (count > static_cast<int>(m_vertices.size())) {
        m_vertices.resize(static_cast<size_t>(count));
        m_normals.resize(static_cast<size_t>(count));
    }
}

std::unique_ptr<RbShape> RbPolygonShape::copy() const
{
    auto polygon = std::make_unique<RbPolygonShape>();
    polygon->set(*this);
    return polygon;
}

void RbPolygonShape::set(const RbShape& other)
{
    RbShape::set(other);
    // The base part has already been copied here, so a shape of another type still passes that on
    // while the outline stays as it was. The type test also guards the cast below.
    if (other.m_type != e_polygonShape || &other == this)
        return;
    const auto& poly = static_cast<const RbPolygonShape&>(other);
    m_centroid = poly.m_centroid;
    m_vertexCount = poly.m_vertexCount;
    reserve(m_vertexCount);
    for (int i = 0; i < m_vertexCount; ++i) {
        m_vertices[static_cast<size_t>(i)] = poly.m_vertices[static_cast<size_t>(i)];
        m_normals[static_cast<size_t>(i)] = poly.m_normals[static_cast<size_t>(i)];
    }
}

// Returns the index of the vertex farthest along d, which needn't be a unit vector. The strict
// comparison keeps the lowest index on a tie, so the same input gives the same vertex.
int RbPolygonShape::getSupport(const RbVec2& d) const
{
    if (m_vertexCount < 2)
        return 0;
    int best = 0;
    double bestValue = RbMath::dot(m_vertices[0], d);
    for (int i = 1; i < m_vertexCount; ++i) {
        const double value = RbMath::dot(m_vertices[static_cast<size_t>(i)], d);
        if (value > bestValue) {
            best = i;
            bestValue = value;
        }
    }
    return best;
}

// The reference points into this polygon's own storage, in local coordinates, and follows later
// changes to the shape.
const RbVec2& RbPolygonShape::getSupportVertex(const RbVec2& d) const
{
    if (m_vertexCount == 0)
        return m_centroid; // nothing else to hand out
    return m_vertices[static_cast<size_t>(getSupport(d))];
}

bool RbPolygonShape::testPoint(const RbTransform& xf, const RbVec2& p) const
{
    // One inverse transform of the point saves transforming each vertex and normal.
    const RbVec2 q = RbMath::mulXT(xf, p);
    for (int i = 0; i < m_vertexCount; ++i) {
        // A positive distance along an outward normal puts the point outside that edge, which
        // settles it for a convex outline. A distance of exactly 0 passes, so the boundary counts
        // as inside.
        if (RbMath::dot(m_normals[static_cast<size_t>(i)], q - m_vertices[static_cast<size_t>(i)]) > 0.0)
            return false;
    }
    return true;
}

// Clips the ray against each edge's half-plane, narrowing the span from lower to upper that is
// still inside. For a box of half size 1 and a ray from (-3, 0) to (1, 0), the left edge gives -2
// / -4, so lower becomes 0.5 with normal (-1, 0). The right edge gives 4 / 4, which doesn't reduce
// an upper of 1.
bool RbPolygonShape::rayCast(RbRayCastOutput& output, const RbRayCastInput& input, const RbTransform& xf) const
{
    const RbVec2 p1 = RbMath::mulXT(xf, input.p1);
    const RbVec2 p2 = RbMath::mulXT(xf, input.p2);
    const RbVec2 d = p2 - p1;
    double lower = 0.0, upper = input.maxFraction;
    int index = -1;
    for (int i = 0; i < m_vertexCount; ++i) {
        const RbVec2& n = m_normals[static_cast<size_t>(i)];
        const double numerator = RbMath::dot(n, m_vertices[static_cast<size_t>(i)] - p1);
        const double denominator = RbMath::dot(n, d);
        // A zero denominator means the ray runs parallel to this edge, so it can't cross it and
        // must not be divided by. The tests below compare products rather than quotients, and
        // multiplying by a negative denominator is why the entering case also uses a less-than
        // sign.
        if (denominator == 0.0) {
            if (numerator < 0.0)
                return false; // parallel and outside this edge
        } else if (denominator < 0.0 && numerator < lower * denominator) {
            lower = numerator / denominator; // the ray enters this half-plane
            index = i;
        } else if (denominator > 0.0 && numerator < upper * denominator) {
            upper = numerator / denominator; // the ray leaves it
        }
        // The ray would leave one half-plane before entering another, so it passes the polygon by.
        if (upper < lower - RbMath::MIN_VALUE)
            return false;
    }
    if (index < 0)
        return false; // starts inside
    output.fraction = lower;
    output.normal = RbMath::mulMV(xf.R, m_normals[static_cast<size_t>(index)]);
    return true;
}

void RbPolygonShape::computeAABB(RbAABB& aabb, const RbTransform& xf) const
{
    if (m_vertexCount == 0) {
        // An empty polygon has no extent; report the point box at its origin.
        aabb.lowerBound = {xf.position.x - m_radius, xf.position.y - m_radius};
        aabb.upperBound = {xf.position.x + m_radius, xf.position.y + m_radius};
        return;
    }
    const RbMat22& R = xf.R;
    const RbVec2* vertices = m_vertices.data();
    const RbVec2& v0 = vertices[0];
    // The first vertex seeds both corners of the box, so the remaining vertices only have to widen
    // it. The radius is added once at the end.
    double lx = xf.position.x + (R.col1.x * v0.x + R.col2.x * v0.y);
    double ly = xf.position.y + (R.col1.y * v0.x + R.col2.y * v0.y);
    double ux = lx, uy = ly;
    auto widen = [&](const RbVec2& v) {
        const double wx = xf.position.x + (R.col1.x * v.x + R.col2.x * v.y);
        const double wy = xf.position.y + (R.col1.y * v.x + R.col2.y * v.y);
        lx = lx < wx ? lx : wx;
        ly = ly < wy ? ly : wy;
        ux = ux > wx ? ux : wx;
        uy = uy > wy ? uy : wy;
    };
    // Boxes, every body of a pile and twice per step each, without the loop's control.
    if (m_vertexCount == 4) {
        widen(vertices[1]);
        widen(vertices[2]);
        widen(vertices[3]);
    } else {
        for (int i = 1; i < m_vertexCount; ++i)
            widen(vertices[i]);
    }
    aabb.lowerBound = {lx - m_radius, ly - m_radius};
    aabb.upperBound = {ux + m_radius, uy + m_radius};
}

namespace {
// Four doubles side by side: x and y of a point under the sweep's first transform, then under its
// second. Lane by lane the arithmetic rounds as the scalar operations it stands for (no fused
// multiply-add is enabled).
typedef double SweepLanes __attribute__((vector_size(4 * sizeof(double))));
// One x, y pair: half of a SweepLanes value, belonging to a single transform.
typedef double PairLanes __attribute__((vector_size(2 * sizeof(double))));

// computeSweptAABB's box of count (at least 1) vertices: each lane meets computeAABB's operations for
// its coordinate under its transform, in the same order, and then combine's. Built for AVX2 as well
// as for the baseline, as the polygon collision routines: there the four lanes are one register,
// and both builds give the same numbers. (The virtual computeSweptAABB cannot be built twice itself.)
#if defined(__x86_64__) && defined(__linux__) && !defined(__clang__)
[[gnu::target_clones("avx2", "default")]]
#endif
void sweptBox(RbAABB& aabb, const RbVec2* vertices, int count, double radius, const RbTransform& xf1,
              const RbTransform& xf2)
{
    // The lanes hold x and y under xf1, then x and y under xf2, so one multiply and add places a
    // vertex under both transforms. vertices[0] is read without a test, which is why count must be
    // at least 1.
    const SweepLanes position{xf1.position.x, xf1.position.y, xf2.position.x, xf2.position.y};
    const SweepLanes col1{xf1.R.col1.x, xf1.R.col1.y, xf2.R.col1.x, xf2.R.col1.y};
    const SweepLanes col2{xf1.R.col2.x, xf1.R.col2.y, xf2.R.col2.x, xf2.R.col2.y};
    SweepLanes lower = position + (col1 * vertices[0].x + col2 * vertices[0].y);
    SweepLanes upper = lower;
    const auto widen = [&](int i) {
        const SweepLanes w = position + (col1 * vertices[i].x + col2 * vertices[i].y);
        // The comparison yields a mask, and the choice is made lane by lane, so each coordinate
        // under each transform keeps its own minimum.
        lower = lower < w ? lower : w;
        upper = upper > w ? upper : w;
    };
    // Boxes, every body of a pile each step, without the loop's control.
    if (count == 4) {
        widen(1);
        widen(2);
        widen(3);
    } else {
        for (int i = 1; i < count; ++i)
            widen(i);
    }
    lower -= radius;
    upper += radius;
    // combine: the sum where either is NaN, else the least (greatest).
    const PairLanes lower1 = __builtin_shufflevector(lower, lower, 0, 1);
    // Lanes 0 and 1 are the box under xf1, and lanes 2 and 3 the box under xf2. Splitting them
    // lets the two boxes be merged coordinate by coordinate.
    const PairLanes lower2 = __builtin_shufflevector(lower, lower, 2, 3);
    const PairLanes upper1 = __builtin_shufflevector(upper, upper, 0, 1);
    const PairLanes upper2 = __builtin_shufflevector(upper, upper, 2, 3);
    // A value differs from itself only when it is NaN, so the mask marks lanes where either
    // operand is NaN. Adding the two then passes the NaN on, where a plain comparison could drop
    // it.
    const auto nan = [](const PairLanes& a, const PairLanes& b) { return (a != a) | (b != b); };
    const PairLanes least = nan(lower1, lower2) ? lower1 + lower2 : (lower1 < lower2 ? lower1 : lower2);
    const PairLanes greatest = nan(upper1, upper2) ? upper1 + upper2 : (upper1 > upper2 ? upper1 : upper2);
    aabb.lowerBound = {least[0], least[1]};
    aabb.upperBound = {greatest[0], greatest[1]};
}
} // namespace

void RbPolygonShape::computeSweptAABB(RbAABB& aabb, const RbTransform& xf1, const RbTransform& xf2) const
{
    // sweptBox reads the first vertex unconditionally, so an empty polygon has to take the base
    // class's route.
    if (m_vertexCount == 0) {
        RbShape::computeSweptAABB(aabb, xf1, xf2);
        return;
    }
    sweptBox(aabb, m_vertices.data(), m_vertexCount, m_radius, xf1, xf2);
}

// Sums signed triangles that share the local origin, as computeCentroid does, and so gives the
// inertia about that origin rather than the centroid. For a box of half size 1 and density 1, each
// of the four edges adds an area of 1 and 2/3 to I, giving mass 4 and inertia 8/3. Clockwise
// vertices would make both negative.
void RbPolygonShape::computeMass(RbMassData& massData, double density) const
{
    if (m_vertexCount == 2) {
        massData.center = (m_vertices[0] + m_vertices[1]) * 0.5;
        massData.mass = 0.0;
        massData.I = 0.0;
        return;
    }
    double cx = 0.0, cy = 0.0, area = 0.0, I = 0.0;
    const double k_inv3 = 1.0 / 3.0;
    for (int i = 0; i < m_vertexCount; ++i) {
        const RbVec2& e = m_vertices[static_cast<size_t>(i)];
        const RbVec2& f = m_vertices[static_cast<size_t>(i + 1 < m_vertexCount ? i + 1 : 0)];
        const double D = e.x * f.y - e.y * f.x;
        const double triangleArea = 0.5 * D;
        area += triangleArea;
        cx += triangleArea * k_inv3 * (e.x + f.x);
        cy += triangleArea * k_inv3 * (e.y + f.y);
        // ix and iy are the x and y parts of a triangle's second moment, (e² + ef + f²) / 12 for
        // each axis. They are multiplied by D, twice the triangle's area.
        const double ix = k_inv3 * (0.25 * (e.x * e.x + f.x * e.x + f.x * f.x));
        const double iy = k_inv3 * (0.25 * (e.y * e.y + f.y * e.y + f.y * f.y));
        I += D * (ix + iy);
    }
    massData.mass = density * area;
    if (area == 0.0) {
        // No area (empty or collinear points): no mass, and the vertices' average as the centre
        // instead of the NaN a division by the zero area gives.
        massData.center = computeCentroid(m_vertices, m_vertexCount);
        massData.I = 0.0;
        return;
    }
    massData.center = {cx * (1.0 / area), cy * (1.0 / area)};
    massData.I = density * I;
}

// Finds the two edges that cross the surface, cuts them there and sums the triangles of the part
// below. It expects a convex outline, which the surface crosses at most twice. c is written only
// when the result isn't 0, so callers must check the area before using it.
double RbPolygonShape::computeSubmergedArea(const RbVec2& normal, double offset, const RbTransform& xf, RbVec2& c) const
{
    const int count = m_vertexCount;
    if (count == 0)
        return 0.0;
    const RbVec2 normalL = RbMath::mulTMV(xf.R, normal);
    // Moves the surface into the local frame, so the vertices can be measured without being
    // transformed.
    const double offsetL = offset - RbMath::dot(normal, xf.position);

    // Depths live on the stack for ordinary polygons; the rare large one spills to the heap.
    std::array<double, 16> depthBuffer{};
    // Declared outside the branch because depths may point into it until the end of the method.
    std::vector<double> depthHeap;
    double* depths = depthBuffer.data();
    if (count > static_cast<int>(depthBuffer.size())) {
        depthHeap.resize(static_cast<size_t>(count));
        depths = depthHeap.data();
    }

    int diveCount = 0;
    int intoIndex = -1, outoIndex = -1;
    bool lastSubmerged = false;
    for (int i = 0; i < count; ++i) {
        depths[i] = RbMath::dot(normalL, m_vertices[static_cast<size_t>(i)]) - offsetL;
        const bool isSubmerged = depths[i] < -RbMath::MIN_VALUE;
        if (i > 0) {
            if (isSubmerged && !lastSubmerged) {
                // intoIndex is the last dry vertex before the outline goes under, and outoIndex
                // the last wet one before it comes up. The crossing lies between that vertex and
                // the next.
                intoIndex = i - 1;
                ++diveCount;
            } else if (!isSubmerged && lastSubmerged) {
                outoIndex = i - 1;
                ++diveCount;
            }
        }
        lastSubmerged = isSubmerged;
    }

    if (diveCount == 0) {
        if (!lastSubmerged)
            return 0.0;
        RbMassData md;
        // With density 1 the mass equals the area, so the fully submerged case can reuse
        // computeMass.
        computeMass(md, 1.0);
        c = RbMath::mulX(xf, md.center);
        return md.mass;
    }
    if (diveCount == 1) {
        // The crossing lies on the closing edge.
        if (intoIndex == -1) {
            // The loop doesn't compare the last vertex with the first. For a box of half size 1
            // and a surface through its middle, the depths are -1, -1, 1, 1: only the exit after
            // vertex 1 is seen, so the entry must be on the edge from 3 to 0.
            intoIndex = count - 1;
        } else {
            outoIndex = count - 1;
        }
    }

    const int intoIndex2 = (intoIndex + 1) % count;
    const int outoIndex2 = (outoIndex + 1) % count;
    // One end is submerged and the other isn't, so the depths differ and the division is defined.
    // Depths 1 and -1 give 0.5, the middle of the edge.
    const double intoLambda = (0.0 - depths[intoIndex]) / (depths[intoIndex2] - depths[intoIndex]);
    const double outoLambda = (0.0 - depths[outoIndex]) / (depths[outoIndex2] - depths[outoIndex]);
    const RbVec2& vIn = m_vertices[static_cast<size_t>(intoIndex)];
    const RbVec2& vIn2 = m_vertices[static_cast<size_t>(intoIndex2)];
    const RbVec2& vOut = m_vertices[static_cast<size_t>(outoIndex)];
    const RbVec2& vOut2 = m_vertices[static_cast<size_t>(outoIndex2)];
    const RbVec2 intoVec{vIn.x * (1.0 - intoLambda) + vIn2.x * intoLambda,
                         vIn.y * (1.0 - intoLambda) + vIn2.y * intoLambda};
    const RbVec2 outoVec{vOut.x * (1.0 - outoLambda) + vOut2.x * outoLambda,
                         vOut.y * (1.0 - outoLambda) + vOut2.y * outoLambda};

    double area = 0.0;
    RbVec2 center;
    // The fan starts at the entry point, walks the submerged vertices and ends at the exit point,
    // which stands in for the first dry vertex. The half-submerged box above gives two triangles
    // of area 1 and a local centre of (0, -0.5).
    RbVec2 p2 = vIn2;
    int i = intoIndex2;
    while (i != outoIndex2) {
        i = (i + 1) % count;
        const RbVec2 p3 = i == outoIndex2 ? outoVec : m_vertices[static_cast<size_t>(i)];
        const double triangleArea =
            0.5 * ((p2.x - intoVec.x) * (p3.y - intoVec.y) - (p2.y - intoVec.y) * (p3.x - intoVec.x));
        area += triangleArea;
        center.x += triangleArea * (intoVec.x + p2.x + p3.x) / 3.0;
        center.y += triangleArea * (intoVec.y + p2.y + p3.y) / 3.0;
        p2 = p3;
    }
    // A sliver with no area has no centroid to report.
    if (area == 0.0)
        return 0.0;
    center.multiply(1.0 / area);
    c = RbMath::mulX(xf, center);
    return area;
}

} // namespace kestrum::physics

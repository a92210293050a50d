/*
 * Collides an edge with a convex polygon by comparing separating axes in the edge body's frame.
 * The main routine moves the polygon into that frame, picks the side of the edge and the range of
 * normals its neighbours allow, and lets two helpers find the best axis of each shape. The better
 * axis gives the reference face, against whose sides the other shape's face is clipped. The steps
 * share members and static vertex arrays, so their order matters and contacts of this kind must be
 * evaluated one at a time.
 */
#include "physics/contacts/RbPolyAndEdgeContact.h"

#include "physics/common/RbMath.h"
#include "physics/dynamics/RbBody.h"
#include "physics/dynamics/RbFixture.h"
#include "physics/shapes/RbEdgeShape.h"
#include "physics/shapes/RbPolygonShape.h"

namespace kestrum::physics {

std::vector<RbVec2> RbPolyAndEdgeContact::s_vertices(32);
std::vector<RbVec2> RbPolyAndEdgeContact::s_normals(32);

namespace {
// The face that clips the other shape: its ends, its outward normal and the side lines through the
// ends. i1 and i2 go into the ids of points created by clipping.
struct ReferenceFace {
    int i1 = 0, i2 = 0;
    RbVec2 v1, v2, normal, sideNormal1, sideNormal2;
    double sideOffset1 = 0.0, sideOffset2 = 0.0;
};
} // namespace

void RbPolyAndEdgeContact::reset(RbFixture* fixtureA, RbFixture* fixtureB)
{
    // The edge must end up first, because evaluate casts m_fixtureA to an edge and m_fixtureB to a
    // polygon without a check.
    if (fixtureA != nullptr && fixtureA->getType() == RbShape::e_polygonShape) {
        RbContact::reset(fixtureB, fixtureA);
        RbSettings::rbAssert(fixtureA->getType() == RbShape::e_polygonShape);
        RbSettings::rbAssert(fixtureB != nullptr && fixtureB->getType() == RbShape::e_edgeShape);
    } else {
        RbContact::reset(fixtureA, fixtureB);
        RbSettings::rbAssert(fixtureA != nullptr && fixtureA->getType() == RbShape::e_edgeShape);
        RbSettings::rbAssert(fixtureB != nullptr && fixtureB->getType() == RbShape::e_polygonShape);
    }
}

void RbPolyAndEdgeContact::evaluate()
{
    rbCollidePolyAndEdge(*m_manifold, static_cast<const RbEdgeShape&>(*m_fixtureA->m_shape), m_fixtureA->m_body->m_xf,
                         static_cast<const RbPolygonShape&>(*m_fixtureB->m_shape), m_fixtureB->m_body->m_xf);
}

void RbPolyAndEdgeContact::rbCollidePolyAndEdge(RbManifold& manifold, const RbEdgeShape& edgeA, const RbTransform& xfA,
                                                const RbPolygonShape& polygonB, const RbTransform& xfB)
{
    // B's placement in A's frame.
    m_xf.R = RbMath::mulTMM(xfA.R, xfB.R);
    m_xf.position = RbMath::mulTMV(xfA.R, xfB.position - xfA.position);
    m_centroidB = m_xf.multiply(polygonB.m_centroid);

    m_v0 = edgeA.m_v0;
    m_v1 = edgeA.m_v1;
    m_v2 = edgeA.m_v2;
    m_v3 = edgeA.m_v3;
    const bool hasVertex0 = edgeA.m_hasVertex0;
    const bool hasVertex3 = edgeA.m_hasVertex3;

    RbVec2 edge1 = m_v2 - m_v1;
    edge1.normalize();
    // The front is the right-hand side of the edge. From (0,0) to (4,0) the normal is (0,-1), so a
    // centroid at (2,-1) has offset1 = 1 and lies in front.
    m_normal1 = {edge1.y, -edge1.x};
    const double offset1 = RbMath::dot(m_normal1, m_centroidB - m_v1);
    double offset0 = 0.0, offset2 = 0.0;
    bool convex1 = false, convex2 = false;

    if (hasVertex0) {
        RbVec2 edge0 = m_v1 - m_v0;
        edge0.normalize();
        m_normal0 = {edge0.y, -edge0.x};
        // A left turn at m_v1 is convex. A straight joint counts as convex here but not at m_v2,
        // where the test is strict.
        convex1 = RbMath::crossVV(edge0, edge1) >= 0.0;
        offset0 = RbMath::dot(m_normal0, m_centroidB - m_v0);
    }
    if (hasVertex3) {
        RbVec2 edge2 = m_v3 - m_v2;
        edge2.normalize();
        m_normal2 = {edge2.y, -edge2.x};
        convex2 = RbMath::crossVV(edge1, edge2) > 0.0;
        offset2 = RbMath::dot(m_normal2, m_centroidB - m_v2);
    }

    // Front or back, the normal and its admissible range.
    auto choose = [&](bool front, const RbVec2& lf, const RbVec2& uf, const RbVec2& lb, const RbVec2& ub) {
        m_front = front;
        m_normal = front ? m_normal1 : -m_normal1;
        m_lowerLimit = front ? lf : lb;
        m_upperLimit = front ? uf : ub;
    };
    // Without a neighbour, m_normal0 or m_normal2 still holds an earlier evaluation's value; the
    // branches below read it only where the neighbour exists.
    const RbVec2 n0 = m_normal0, n1 = m_normal1, n2 = m_normal2;
    // At a convex joint, being in front of either edge is enough and the normal may swing as far
    // as the neighbour's. At a concave one the polygon must be in front of both and the normal
    // stops at this edge's own. From behind the roles are reversed, and a concave joint opens the
    // range.
    if (hasVertex0 && hasVertex3) {
        if (convex1 && convex2)
            choose(offset0 >= 0.0 || offset1 >= 0.0 || offset2 >= 0.0, n0, n2, -n1, -n1);
        else if (convex1)
            choose(offset0 >= 0.0 || (offset1 >= 0.0 && offset2 >= 0.0), n0, n1, -n2, -n1);
        else if (convex2)
            choose(offset2 >= 0.0 || (offset0 >= 0.0 && offset1 >= 0.0), n1, n2, -n1, -n0);
        else
            choose(offset0 >= 0.0 && offset1 >= 0.0 && offset2 >= 0.0, n1, n1, -n2, -n0);
    } else if (hasVertex0) {
        if (convex1)
            choose(offset0 >= 0.0 || offset1 >= 0.0, n0, -n1, n1, -n1);
        else
            choose(offset0 >= 0.0 && offset1 >= 0.0, n1, -n1, n1, -n0);
    } else if (hasVertex3) {
        if (convex2)
            choose(offset1 >= 0.0 || offset2 >= 0.0, -n1, n2, -n1, n1);
        else
            choose(offset1 >= 0.0 && offset2 >= 0.0, -n1, n1, -n2, n1);
    } else {
        // The limits point against m_normal, so the test in computePolygonSeparation becomes
        // dot(n, m_normal) + 1 < -slop, which no unit normal meets: every direction is admitted.
        choose(offset1 >= 0.0, -n1, -n1, n1, n1);
    }

    // The polygon in frame A; the scratch grows with the largest polygon seen.
    m_polyCount = polygonB.m_vertexCount;
    if (static_cast<size_t>(m_polyCount) > s_vertices.size()) {
        s_vertices.resize(static_cast<size_t>(m_polyCount));
        s_normals.resize(static_cast<size_t>(m_polyCount));
    }
    for (int i = 0; i < m_polyCount; ++i) {
        s_vertices[i] = m_xf.multiply(polygonB.m_vertices[i]);
        s_normals[i] = m_xf.R.multiplyV(polygonB.m_normals[i]);
    }

    // Set before the helpers run, since computePolygonSeparation compares against it.
    m_radius = 2.0 * RbSettings::rb_polygonRadius;
    manifold.m_pointCount = 0;

    EPAxis edgeAxis;
    computeEdgeSeparation(edgeAxis);
    // An empty polygon leaves the separation at MAX_VALUE and ends here, before s_normals[0] is
    // read.
    if (edgeAxis.type == Type::UNKNOWN || edgeAxis.separation > m_radius)
        return;
    EPAxis polygonAxis;
    computePolygonSeparation(polygonAxis);
    if (polygonAxis.type != Type::UNKNOWN && polygonAxis.separation > m_radius)
        return;

    // The polygon's axis has to win by a margin, so that near-equal axes do not swap the reference
    // face from step to step. With an edge separation of -0.01 it must exceed -0.0098 + 0.001 =
    // -0.0088.
    const bool polygonPrimary =
        polygonAxis.type != Type::UNKNOWN && polygonAxis.separation > 0.98 * edgeAxis.separation + 0.001;
    const EPAxis& primary = polygonPrimary ? polygonAxis : edgeAxis;

    ClipVertex ie[2];
    ReferenceFace rf;
    if (primary.type == Type::EDGE_A) {
        manifold.m_type = RbManifold::e_faceA;
        int bestIndex = 0;
        // The polygon face to be clipped is the one whose normal is most opposed to m_normal.
        double bestValue = RbMath::dot(m_normal, s_normals[0]);
        for (int i = 1; i < m_polyCount; ++i) {
            const double value = RbMath::dot(m_normal, s_normals[i]);
            if (value < bestValue) {
                bestValue = value;
                bestIndex = i;
            }
        }
        const int i1 = bestIndex;
        const int i2 = i1 + 1 < m_polyCount ? i1 + 1 : 0;
        ie[0].v = s_vertices[i1];
        ie[0].id.indexA = 0;
        ie[0].id.indexB = i1;
        ie[0].id.typeA = RbContactID::FACE;
        ie[0].id.typeB = RbContactID::VERTEX;
        ie[1].v = s_vertices[i2];
        ie[1].id.indexA = 0;
        ie[1].id.indexB = i2;
        ie[1].id.typeA = RbContactID::FACE;
        ie[1].id.typeB = RbContactID::VERTEX;
        if (m_front) {
            rf.i1 = 0;
            rf.i2 = 1;
            rf.v1 = m_v1;
            rf.v2 = m_v2;
            rf.normal = m_normal1;
        } else {
            // From behind, the ends trade places so that the side normals computed below still
            // point outward.
            rf.i1 = 1;
            rf.i2 = 0;
            rf.v1 = m_v2;
            rf.v2 = m_v1;
            rf.normal = -m_normal1;
        }
    } else {
        manifold.m_type = RbManifold::e_faceB;
        ie[0].v = m_v1;
        ie[0].id.indexA = 0;
        ie[0].id.indexB = primary.index;
        ie[0].id.typeA = RbContactID::VERTEX;
        ie[0].id.typeB = RbContactID::FACE;
        ie[1].v = m_v2;
        ie[1].id.indexA = 0;
        ie[1].id.indexB = primary.index;
        ie[1].id.typeA = RbContactID::VERTEX;
        ie[1].id.typeB = RbContactID::FACE;
        rf.i1 = primary.index;
        rf.i2 = rf.i1 + 1 < m_polyCount ? rf.i1 + 1 : 0;
        rf.v1 = s_vertices[rf.i1];
        rf.v2 = s_vertices[rf.i2];
        rf.normal = s_normals[rf.i1];
    }

    // For the front of an edge from (0,0) to (4,0), sideNormal1 is (-1,0) with offset 0 and
    // sideNormal2 is (1,0) with offset 4, which keeps 0 <= x <= 4.
    rf.sideNormal1 = {rf.normal.y, -rf.normal.x};
    rf.sideNormal2 = -rf.sideNormal1;
    rf.sideOffset1 = RbMath::dot(rf.sideNormal1, rf.v1);
    rf.sideOffset2 = RbMath::dot(rf.sideNormal2, rf.v2);

    ClipVertex clipPoints1[2];
    ClipVertex clipPoints2[2];
    int np = clipSegmentToLine(clipPoints1, ie, rf.sideNormal1, rf.sideOffset1, rf.i1);
    if (np < RbSettings::rb_maxManifoldPoints)
        return;
    np = clipSegmentToLine(clipPoints2, clipPoints1, rf.sideNormal2, rf.sideOffset2, rf.i2);
    if (np < RbSettings::rb_maxManifoldPoints)
        return;

    if (primary.type == Type::EDGE_A) {
        manifold.m_localPlaneNormal = rf.normal;
        manifold.m_localPoint = rf.v1;
    } else {
        // The reference plane is stored in the frame of the body that owns it, hence B's
        // untransformed normal and vertex.
        manifold.m_localPlaneNormal = polygonB.m_normals[rf.i1];
        manifold.m_localPoint = polygonB.m_vertices[rf.i1];
    }

    int pointCount = 0;
    for (int i = 0; i < RbSettings::rb_maxManifoldPoints; ++i) {
        const double separation = RbMath::dot(rf.normal, clipPoints2[i].v - rf.v1);
        if (separation > m_radius)
            continue;
        RbManifoldPoint& cp = manifold.m_points[pointCount];
        if (primary.type == Type::EDGE_A) {
            // Points are stored in the frame of the body opposite the reference face, here B. In
            // the other branch they are in A's frame already, and the id halves are swapped to put
            // the reference side first.
            cp.m_localPoint = RbMath::mulXT(m_xf, clipPoints2[i].v);
            cp.m_id.set(clipPoints2[i].id);
        } else {
            cp.m_localPoint = clipPoints2[i].v;
            cp.m_id.typeA = clipPoints2[i].id.typeB;
            cp.m_id.typeB = clipPoints2[i].id.typeA;
            cp.m_id.indexA = clipPoints2[i].id.indexB;
            cp.m_id.indexB = clipPoints2[i].id.indexA;
        }
        ++pointCount;
    }
    manifold.m_pointCount = pointCount;
}

void RbPolyAndEdgeContact::computeEdgeSeparation(EPAxis& axis) const
{
    axis.type = Type::EDGE_A;
    axis.index = m_front ? 0 : 1;
    axis.separation = RbMath::MAX_VALUE;
    for (int i = 0; i < m_polyCount; ++i) {
        const double s = RbMath::dot(m_normal, s_vertices[i] - m_v1);
        if (s < axis.separation)
            axis.separation = s;
    }
}

void RbPolyAndEdgeContact::computePolygonSeparation(EPAxis& axis) const
{
    axis.type = Type::UNKNOWN;
    axis.index = -1;
    axis.separation = -RbMath::MAX_VALUE;
    const RbVec2 perp{-m_normal.y, m_normal.x};
    for (int i = 0; i < m_polyCount; ++i) {
        const RbVec2 n = -s_normals[i];
        // n points into the polygon, so s is how far the nearer edge end lies outside this face.
        const double s1 = RbMath::dot(n, s_vertices[i] - m_v1);
        const double s2 = RbMath::dot(n, s_vertices[i] - m_v2);
        const double s = RbMath::min(s1, s2);
        // A gap wider than m_radius rules out contact whatever the normal limits say, so it is
        // returned before they are tested.
        if (s > m_radius) {
            axis.type = Type::EDGE_B;
            axis.index = i;
            axis.separation = s;
            return;
        }
        // perp is m_normal turned left and tells which limit applies. A limit equal to m_normal
        // admits only faces nearly parallel to the edge.
        if (RbMath::dot(n, perp) >= 0.0) {
            if (RbMath::dot(n - m_upperLimit, m_normal) < -RbSettings::rb_angularSlop)
                continue;
        } else {
            if (RbMath::dot(n - m_lowerLimit, m_normal) < -RbSettings::rb_angularSlop)
                continue;
        }
        if (s > axis.separation) {
            axis.type = Type::EDGE_B;
            axis.index = i;
            axis.separation = s;
        }
    }
}

int RbPolyAndEdgeContact::clipSegmentToLine(ClipVertex vOut[2], const ClipVertex vIn[2], const RbVec2& normal,
                                            double offset, int vertexIndexA)
{
    int numOut = 0;
    const double distance0 = RbMath::dot(normal, vIn[0].v) - offset;
    const double distance1 = RbMath::dot(normal, vIn[1].v) - offset;
    if (distance0 <= 0.0)
        vOut[numOut++].set(vIn[0]);
    if (distance1 <= 0.0)
        vOut[numOut++].set(vIn[1]);
    // An end exactly on the line was already kept, so only strictly opposite signs add a crossing.
    // Distances 1 and -3 give interp = 0.25. One end was kept in this case, so numOut stays within
    // 2.
    if (distance0 * distance1 < 0.0) {
        const double interp = distance0 / (distance0 - distance1);
        ClipVertex& out = vOut[numOut];
        out.v = vIn[0].v + interp * (vIn[1].v - vIn[0].v);
        out.id.indexA = vertexIndexA;
        out.id.indexB = vIn[0].id.indexB;
        out.id.typeA = RbContactID::VERTEX;
        out.id.typeB = RbContactID::FACE;
        ++numOut;
    }
    return numOut;
}

} // namespace kestrum::physics

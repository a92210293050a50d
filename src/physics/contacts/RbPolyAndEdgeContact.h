// The contact of an edge fixture (A) and a polygon fixture (B), whichever order the factory passes
// them in. The edge is two-sided and its neighbour vertices limit the collision normal. Made and
// owned by the contact factory.
#pragma once

#include <vector>

#include "physics/collision/ClipVertex.h"
#include "physics/common/RbTransform.h"
#include "physics/contacts/RbContact.h"
#include "physics/contacts/RbContactFactory.h"

namespace kestrum::physics {

class RbEdgeShape;
class RbPolygonShape;

class RbPolyAndEdgeContact : public RbContact {
public:
    /// The kind of a separating axis.
    enum class Type { UNKNOWN, EDGE_A, EDGE_B };
    struct EPAxis {
        Type type = Type::UNKNOWN;
        int index = 0;
        double separation = 0.0;
    };

    static RbContact* create(RbContactFactory& factory) { return factory.make<RbPolyAndEdgeContact>(); }
    static void destroy(RbContact* contact) {}

    /// Puts the edge in fixture A and the polygon in fixture B.
    void reset(RbFixture* fixtureA, RbFixture* fixtureB) override;
    void evaluate() override;
    /// The manifold of an edge (frame A) and a polygon (frame B).
    void rbCollidePolyAndEdge(RbManifold& manifold, const RbEdgeShape& edgeA, const RbTransform& xfA,
                              const RbPolygonShape& polygonB, const RbTransform& xfB);
    /// Keeps the part of vIn on the inner side of normal.p = offset; returns the points written.
    static int clipSegmentToLine(ClipVertex vOut[2], const ClipVertex vIn[2], const RbVec2& normal, double offset,
                                 int vertexIndexA);

    RbVec2 m_v0;
    RbVec2 m_v1;
    RbVec2 m_v2;
    RbVec2 m_v3;
    bool m_front = false;  ///< the polygon lies in front of the edge (decided per evaluation)
    double m_radius = 0.0; ///< largest separation at which a point is kept

private:
    void computeEdgeSeparation(EPAxis& axis) const;
    void computePolygonSeparation(EPAxis& axis) const;

    // Scratch of the current evaluation (frame A).
    RbTransform m_xf;
    RbVec2 m_centroidB;
    RbVec2 m_normal;
    RbVec2 m_normal0, m_normal1, m_normal2;
    RbVec2 m_lowerLimit, m_upperLimit;
    int m_polyCount = 0;
    // The polygon in frame A; shared by every contact of the kind, grown to the largest polygon.
    static std::vector<RbVec2> s_vertices;
    static std::vector<RbVec2> s_normals;
};

} // namespace kestrum::physics

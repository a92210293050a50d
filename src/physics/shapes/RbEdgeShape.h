// One-sided segment of static scenery outlines, with the chain data its neighbours give it.
// Owned by its creator (a fixture owns its own copy); the neighbour links are non-owning and
// must outlive the edge's use.
#pragma once

#include "physics/shapes/RbShape.h"

namespace kestrum::physics {

class RbEdgeShape : public RbShape {
public:
    /// The segment start -> end (local frame); its normal is the right-hand side of the direction.
    RbEdgeShape(const RbVec2& start, const RbVec2& end);

    const RbVec2& getVertex1() const { return m_v1; }
    const RbVec2& getVertex2() const { return m_v2; }
    [[nodiscard]] double getLength() const { return m_length; }
    const RbVec2& getNormalVector() const { return m_normal; }
    const RbVec2& getDirectionVector() const { return m_direction; }
    const RbVec2& getCoreVertex1() const { return m_coreV1; }
    const RbVec2& getCoreVertex2() const { return m_coreV2; }
    const RbVec2& getCorner1Vector() const { return m_cornerDir1; }
    const RbVec2& getCorner2Vector() const { return m_cornerDir2; }
    [[nodiscard]] bool corner1IsConvex() const { return m_cornerConvex1; }
    [[nodiscard]] bool corner2IsConvex() const { return m_cornerConvex2; }
    RbEdgeShape* getPrevEdge() const { return m_prevEdge; }
    RbEdgeShape* getNextEdge() const { return m_nextEdge; }
    /// Links the preceding edge of the chain with the corner data at this edge's start.
    void setPrevEdge(RbEdgeShape* edge, const RbVec2& core, const RbVec2& cornerDir, bool convex);
    /// Links the following edge of the chain with the corner data at this edge's end.
    void setNextEdge(RbEdgeShape* edge, const RbVec2& core, const RbVec2& cornerDir, bool convex);
    /// World position of the first core vertex under xf.
    [[nodiscard]] RbVec2 getFirstVertex(const RbTransform& xf) const;
    /// The world core vertex farthest along (dX, dY) (ties go to the second); the result lives in
    /// this edge's scratch vector until the next call.
    const RbVec2& support(const RbTransform& xf, double dX, double dY);

    /// A new edge over the same end points with the same ghost vertices; no neighbour links.
    [[nodiscard]] std::unique_ptr<RbShape> copy() const override;
    /// One-sided: rays moving along the normal, or parallel, are not hit.
    bool rayCast(RbRayCastOutput& output, const RbRayCastInput& input, const RbTransform& xf) const override;
    /// The world box of the segment, with no radius margin.
    void computeAABB(RbAABB& aabb, const RbTransform& xf) const override;
    /// Mass 0, inertia 0, centre the start vertex.
    void computeMass(RbMassData& massData, double density) const override;
    /// Signed area of the triangle between offset * normal and the submerged part of the segment.
    double computeSubmergedArea(const RbVec2& normal, double offset, const RbTransform& xf, RbVec2& c) const override;

    RbVec2 s_supportVec;
    RbVec2 m_v1;
    RbVec2 m_v2;
    RbVec2 m_v0; ///< ghost vertex before m_v1 (valid when m_hasVertex0)
    RbVec2 m_v3; ///< ghost vertex after m_v2 (valid when m_hasVertex3)
    bool m_hasVertex0 = false;
    bool m_hasVertex3 = false;
    RbVec2 m_coreV1;
    RbVec2 m_coreV2;
    double m_length = 0.0;
    RbVec2 m_normal;
    RbVec2 m_direction;
    RbVec2 m_cornerDir1;
    RbVec2 m_cornerDir2;
    bool m_cornerConvex1 = false;
    bool m_cornerConvex2 = false;
    RbEdgeShape* m_nextEdge = nullptr;
    RbEdgeShape* m_prevEdge = nullptr;
};

} // namespace kestrum::physics

// The contact of an edge fixture (A) and a circle fixture (B); an end point with a neighbour vertex
// leaves the circle to the neighbouring edge. Made and owned by the contact factory.
#pragma once

#include "physics/common/RbTransform.h"
#include "physics/contacts/RbContact.h"
#include "physics/contacts/RbContactFactory.h"

namespace kestrum::physics {

class RbCircleShape;
class RbEdgeShape;

class RbEdgeAndCircleContact : public RbContact {
public:
    static RbContact* create(RbContactFactory& factory) { return factory.make<RbEdgeAndCircleContact>(); }
    static void destroy(RbContact* contact) {}

    void evaluate() override;
    /// The manifold of an edge (frame A) and a circle (frame B).
    void rbCollideEdgeAndCircle(RbManifold& manifold, const RbEdgeShape& edgeA, const RbTransform& xfA,
                                const RbCircleShape& circleB, const RbTransform& xfB);

    // The edge's vertices (A's frame) as of the last evaluation.
    RbVec2 m_v0;
    RbVec2 m_v1;
    RbVec2 m_v2;
    RbVec2 m_v3;
};

} // namespace kestrum::physics

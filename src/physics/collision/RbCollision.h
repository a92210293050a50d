// Narrow-phase manifolds between convex shapes (static routines; nothing is allocated or kept
// between calls). The first transform always belongs to the first shape.
#pragma once

#include "physics/collision/ClipVertex.h"
#include "physics/collision/RbAABB.h"
#include "physics/collision/RbManifold.h"
#include "physics/common/RbTransform.h"

namespace kestrum::physics {

class RbCircleShape;
class RbPolygonShape;

class RbCollision {
public:
    /// A feature byte that names no feature.
    static constexpr int rb_nullFeature = 255;

    /// Circle against circle: one e_circles point when they touch or overlap.
    static void collideCircles(RbManifold& manifold, const RbCircleShape& circle1, const RbTransform& xf1,
                               const RbCircleShape& circle2, const RbTransform& xf2);
    /// Polygon against circle: one e_faceA point when they touch or overlap.
    static void collidePolygonAndCircle(RbManifold& manifold, const RbPolygonShape& polygon, const RbTransform& xf1,
                                        const RbCircleShape& circle, const RbTransform& xf2);
    /// apartFace when no face is known to part a pair; faces of polyB are numbered from rb_apartFaceOfB.
    static constexpr int rb_noApartFace = -1;
    static constexpr int rb_apartFaceOfB = 1 << 16;

    /// Polygon against polygon: up to two e_faceA or e_faceB points.
    static void collidePolygons(RbManifold& manifold, const RbPolygonShape& polyA, const RbTransform& xfA,
                                const RbPolygonShape& polyB, const RbTransform& xfB);
    /// The same, for a pair tested again and again: apartFace is the face found to part the pair by
    /// the last call (rb_noApartFace at first), tried first; the manifold is the one the call above
    /// makes, and apartFace is updated.
    static void collidePolygons(RbManifold& manifold, const RbPolygonShape& polyA, const RbTransform& xfA,
                                const RbPolygonShape& polyB, const RbTransform& xfB, int& apartFace);
    /// The largest separation of poly2 from a face of poly1 (hill climb); its face in edgeIndex.
    static double findMaxSeparation(int& edgeIndex, const RbPolygonShape& poly1, const RbTransform& xf1,
                                    const RbPolygonShape& poly2, const RbTransform& xf2);
    /// Separation of poly2 from face edge1 of poly1.
    static double edgeSeparation(const RbPolygonShape& poly1, const RbTransform& xf1, int edge1,
                                 const RbPolygonShape& poly2, const RbTransform& xf2);
    /// The face of poly2 most anti-parallel to face edge1 of poly1, as two world clip vertices.
    static void findIncidentEdge(ClipVertex (&c)[2], const RbPolygonShape& poly1, const RbTransform& xf1, int edge1,
                                 const RbPolygonShape& poly2, const RbTransform& xf2);
    /// Keeps the part of segment vIn with dot(normal, p) <= offset; returns the points written.
    static int clipSegmentToLine(ClipVertex (&vOut)[2], const ClipVertex (&vIn)[2], const RbVec2& normal,
                                 double offset);
    /// Box overlap, touching included.
    static bool testOverlap(const RbAABB& a, const RbAABB& b) { return a.testOverlap(b); }
};

} // namespace kestrum::physics

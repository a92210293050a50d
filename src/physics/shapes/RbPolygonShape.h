// Convex polygon (counter-clockwise, in the body's frame); every box, polygon and tile shape is
// one. Owned by its creator (a fixture owns its own copy). Vertex storage grows and never shrinks;
// only the first m_vertexCount entries are in use.
#pragma once

#include <span>
#include <vector>

#include "physics/collision/RbOBB.h"
#include "physics/shapes/RbShape.h"

namespace kestrum::physics {

class RbPolygonShape : public RbShape {
public:
    /// An empty polygon; usable after one of the setAs operations.
    RbPolygonShape() { m_type = e_polygonShape; }

    /// A new box of half-widths hx, hy centred at the origin.
    static RbPolygonShape asBox(double hx, double hy);
    /// A new box of half-widths hx, hy rotated by angle (radians) about center.
    static RbPolygonShape asOrientedBox(double hx, double hy, const RbVec2& center, double angle = 0.0);
    /// A new two-vertex polygon a -> b.
    static RbPolygonShape asEdge(const RbVec2& a, const RbVec2& b);
    /// A new polygon of the first vertexCount points (0: all of them).
    static RbPolygonShape asArray(std::span<const RbVec2> vertices, int vertexCount = 0);
    static RbPolygonShape asVector(std::span<const RbVec2> vertices, int vertexCount = 0);
    /// The area-weighted centroid of the first count points; their plain average when the area is 0.
    /// "Assertion Failed" when count exceeds the points given (likewise computeOBB).
    static RbVec2 computeCentroid(std::span<const RbVec2> vs, int count);
    /// Writes the oriented box of smallest area around the first count points into obb.
    static void computeOBB(RbOBB& obb, std::span<const RbVec2> vs, int count);

    /// An axis-aligned box of half-widths hx, hy centred at the origin.
    void setAsBox(double hx, double hy);
    /// A box of half-widths hx, hy rotated by angle about center (copied).
    void setAsOrientedBox(double hx, double hy, const RbVec2& center = {}, double angle = 0.0);
    /// A two-vertex polygon (a segment) with its centroid at the midpoint.
    void setAsEdge(const RbVec2& a, const RbVec2& b);
    /// Same as setAsVector.
    void setAsArray(std::span<const RbVec2> vertices, int vertexCount = 0) { setAsVector(vertices, vertexCount); }
    /// A general convex polygon of the first vertexCount points (0: all). Throws "Assertion Failed"
    /// for fewer than 2 points, more points than given, or two equal consecutive points.
    void setAsVector(std::span<const RbVec2> vertices, int vertexCount = 0);
    /// Grows both arrays to at least count entries.
    void reserve(int count);

    [[nodiscard]] std::unique_ptr<RbShape> copy() const override;
    /// Copies the radius, and all geometry when other is a polygon.
    void set(const RbShape& other) override;
    [[nodiscard]] int getVertexCount() const { return m_vertexCount; }
    /// The polygon's own arrays (only the first m_vertexCount entries are in use).
    std::vector<RbVec2>& getVertices() { return m_vertices; }
    const std::vector<RbVec2>& getVertices() const { return m_vertices; }
    std::vector<RbVec2>& getNormals() { return m_normals; }
    const std::vector<RbVec2>& getNormals() const { return m_normals; }
    /// Index of the vertex farthest along d; the lowest index of equal ones.
    [[nodiscard]] int getSupport(const RbVec2& d) const;
    /// That vertex (the polygon's own; the centroid for an empty polygon).
    [[nodiscard]] const RbVec2& getSupportVertex(const RbVec2& d) const;
    /// Always false: convexity is not verified.
    [[nodiscard]] bool validate() const { return false; }

    /// True on or inside the polygon.
    [[nodiscard]] bool testPoint(const RbTransform& xf, const RbVec2& p) const override;
    /// A ray starting inside reports no hit.
    bool rayCast(RbRayCastOutput& output, const RbRayCastInput& input, const RbTransform& xf) const override;
    /// The world box grown by m_radius on every side.
    void computeAABB(RbAABB& aabb, const RbTransform& xf) const override;
    /// Both transforms' boxes worked out side by side, with computeAABB's operations.
    void computeSweptAABB(RbAABB& aabb, const RbTransform& xf1, const RbTransform& xf2) const override;
    void computeMass(RbMassData& massData, double density) const override;
    double computeSubmergedArea(const RbVec2& normal, double offset, const RbTransform& xf, RbVec2& c) const override;

    RbVec2 m_centroid;              ///< centroid, local frame
    std::vector<RbVec2> m_vertices; ///< vertex storage (first m_vertexCount in use)
    std::vector<RbVec2> m_normals;  ///< outward unit normal of the edge i -> i + 1
    int m_vertexCount = 0;
};

} // namespace kestrum::physics

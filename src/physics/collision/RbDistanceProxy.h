// A convex vertex set with a radius, seen by the distance and time-of-impact routines. It refers
// to the shape's own vertices (a circle's centre, a polygon's array) and copies an edge's two end
// points, so it is valid while the shape it was set from is alive and unchanged.
#pragma once

#include "physics/common/RbVec2.h"

namespace kestrum::physics {

class RbShape;

class RbDistanceProxy {
public:
    RbDistanceProxy() = default;
    RbDistanceProxy(const RbDistanceProxy& other) { *this = other; }
    RbDistanceProxy& operator=(const RbDistanceProxy& other);

    /// Takes the vertices and radius of a circle, polygon or edge; "Assertion Failed" for any other
    /// shape type and for a polygon with no vertices (the proxy is then unchanged).
    void set(const RbShape& shape);
    /// Points the proxy at count (at least 1) caller-owned vertices, which must outlive its use.
    void setVertices(const RbVec2* vertices, int count, double radius);
    /// Index of the vertex farthest along d; the lowest index of equal ones.
    [[nodiscard]] int getSupport(const RbVec2& d) const
    {
        int best = 0;
        double bestValue = m_vertices[0].x * d.x + m_vertices[0].y * d.y;
        for (int i = 1; i < m_count; ++i) {
            const double value = m_vertices[i].x * d.x + m_vertices[i].y * d.y;
            if (value > bestValue) {
                best = i;
                bestValue = value;
            }
        }
        return best;
    }
    /// That vertex (the shape's own).
    [[nodiscard]] const RbVec2& getSupportVertex(const RbVec2& d) const { return m_vertices[getSupport(d)]; }
    /// The vertex at index; "Assertion Failed" outside 0 .. m_count - 1.
    [[nodiscard]] const RbVec2& getVertex(int index) const;
    [[nodiscard]] int getVertexCount() const { return m_count; }

    const RbVec2* m_vertices = m_buffer;
    int m_count = 0;
    double m_radius = 0.0;

private:
    RbVec2 m_buffer[2];
};

} // namespace kestrum::physics

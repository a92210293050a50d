/*
 * Presents circles, polygons and edges to the distance search as one form, a vertex pointer with a
 * count and a radius. Circle and polygon vertices are read in place, while an edge's end points
 * are copied into the proxy's own buffer. That buffer makes a plain member-by-member copy wrong,
 * so copying goes through the assignment below.
 */
#include "physics/collision/RbDistanceProxy.h"

#include "physics/common/RbSettings.h"
#include "physics/shapes/RbCircleShape.h"
#include "physics/shapes/RbEdgeShape.h"
#include "physics/shapes/RbPolygonShape.h"

namespace kestrum::physics {

RbDistanceProxy& RbDistanceProxy::operator=(const RbDistanceProxy& other)
{
    if (this == &other)
        return *this;
    m_buffer[0] = other.m_buffer[0];
    m_buffer[1] = other.m_buffer[1];
    // A proxy that holds its own copies must point at this object's copies, not the other's.
    m_vertices = other.m_vertices == other.m_buffer ? m_buffer : other.m_vertices;
    m_count = other.m_count;
    m_radius = other.m_radius;
    return *this;
}

void RbDistanceProxy::set(const RbShape& shape)
{
    switch (shape.m_type) {
    case RbShape::e_circleShape: {
        const auto& circle = static_cast<const RbCircleShape&>(shape);
        // A circle is a single vertex, its centre; its whole extent lies in the radius, which the
        // vertex search itself does not see.
        m_vertices = &circle.m_p;
        m_count = 1;
        m_radius = circle.m_radius;
        break;
    }
    case RbShape::e_polygonShape: {
        const auto& polygon = static_cast<const RbPolygonShape&>(shape);
        // The support search reads vertex 0, which an empty polygon does not have.
        RbSettings::rbAssert(polygon.m_vertexCount > 0);
        m_vertices = polygon.m_vertices.data();
        m_count = polygon.m_vertexCount;
        m_radius = polygon.m_radius;
        break;
    }
    case RbShape::e_edgeShape: {
        const auto& edge = static_cast<const RbEdgeShape&>(shape);
        // The edge keeps its end points as two separate members, so they are gathered here into an
        // array that can be read by index.
        m_buffer[0] = edge.m_v1;
        m_buffer[1] = edge.m_v2;
        m_vertices = m_buffer;
        m_count = 2;
        m_radius = edge.m_radius;
        break;
    }
    default:
        RbSettings::rbAssert(false);
    }
}

void RbDistanceProxy::setVertices(const RbVec2* vertices, int count, double radius)
{
    // The support search reads vertex 0 unconditionally.
    RbSettings::rbAssert(vertices != nullptr && count > 0);
    m_vertices = vertices;
    m_count = count;
    m_radius = radius;
}

const RbVec2& RbDistanceProxy::getVertex(int index) const
{
    RbSettings::rbAssert(0 <= index && index < m_count);
    return m_vertices[index];
}

} // namespace kestrum::physics

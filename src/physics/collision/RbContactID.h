// Identity of one manifold point: a 32-bit key packed from four feature bytes, so a contact can
// match this step's points with the last step's. A plain value.
#pragma once

#include <cstdint>

namespace kestrum::physics {

class RbContactID {
public:
    static constexpr int VERTEX = 0;
    static constexpr int FACE = 1;

    /// The unpacked features; each holds the whole value written, the key only its low 8 bits.
    struct Features {
        int referenceEdge = 0;  ///< key bits 0-7: reference face on the reference polygon
        int incidentEdge = 0;   ///< key bits 8-15: incident vertex or edge on the other polygon
        int incidentVertex = 0; ///< key bits 16-23: which end of the incident edge
        int flip = 0;           ///< key bits 24-31: 1 when shape B holds the reference face
    };

    /// The packed key.
    [[nodiscard]] int32_t key() const { return m_key; }
    [[nodiscard]] int32_t get_key() const { return m_key; }
    /// Stores k and unpacks its four bytes into the features; returns k.
    int32_t setKey(int32_t k)
    {
        m_key = k;
        const auto u = static_cast<uint32_t>(k);
        m_features.referenceEdge = static_cast<int>(u & 0xFFu);
        m_features.incidentEdge = static_cast<int>((u >> 8) & 0xFFu);
        m_features.incidentVertex = static_cast<int>((u >> 16) & 0xFFu);
        m_features.flip = static_cast<int>((u >> 24) & 0xFFu);
        return k;
    }
    int32_t set_key(int32_t k) { return setKey(k); }
    /// Copies id's key and features (not indexA, indexB, typeA, typeB).
    void set(const RbContactID& id)
    {
        m_key = id.m_key;
        m_features = id.m_features;
    }
    /// A new identifier with this key (its index and type fields 0).
    [[nodiscard]] RbContactID copy() const
    {
        RbContactID id;
        id.setKey(m_key);
        return id;
    }

    [[nodiscard]] const Features& features() const { return m_features; }
    /// Each setter stores the whole value and writes its low 8 bits into the matching key byte.
    void setReferenceEdge(int v) { m_features.referenceEdge = writeByte(v, 0); }
    void setIncidentEdge(int v) { m_features.incidentEdge = writeByte(v, 8); }
    void setIncidentVertex(int v) { m_features.incidentVertex = writeByte(v, 16); }
    void setFlip(int v) { m_features.flip = writeByte(v, 24); }
    /// The key and features as the four setters above write them into an identifier of key 0 (its
    /// index and type fields kept).
    void setFeatures(int referenceEdge, int incidentEdge, int incidentVertex, int flip)
    {
        m_key = 0;
        setReferenceEdge(referenceEdge);
        setIncidentEdge(incidentEdge);
        setIncidentVertex(incidentVertex);
        setFlip(flip);
    }

    int indexA = 0; ///< feature index on shape A (edge contacts)
    int indexB = 0; ///< feature index on shape B
    int typeA = 0;  ///< VERTEX or FACE on shape A
    int typeB = 0;  ///< VERTEX or FACE on shape B

private:
    int writeByte(int v, int shift)
    {
        const uint32_t mask = 0xFFu << shift;
        const uint32_t u = (static_cast<uint32_t>(m_key) & ~mask) | ((static_cast<uint32_t>(v) & 0xFFu) << shift);
        m_key = static_cast<int32_t>(u);
        return v;
    }

    int32_t m_key = 0;
    Features m_features;
};

} // namespace kestrum::physics

// Draws the physics world as outlines and translucent fills for diagnosis. The world borrows its
// drawer; the drawer borrows its graphics surface. Coordinates are physics units times m_drawScale.
#pragma once

#include <cstdint>

#include "physics/common/RbColor.h"
#include "physics/common/RbTransform.h"

namespace kestrum::physics {

class RbDebugGraphics;

class RbDebugDraw {
public:
    static constexpr int e_shapeBit = 1;
    static constexpr int e_jointBit = 2;
    static constexpr int e_aabbBit = 4;
    static constexpr int e_pairBit = 8;
    static constexpr int e_centerOfMassBit = 16;
    static constexpr int e_controllerBit = 32;

    virtual ~RbDebugDraw() = default;

    void setFlags(int flags) { m_drawFlags = flags; }
    [[nodiscard]] int getFlags() const { return m_drawFlags; }
    void appendFlags(int flags) { m_drawFlags |= flags; }
    void clearFlags(int flags) { m_drawFlags &= ~flags; }
    /// The surface to draw into (borrowed; must be set before the world draws).
    void setSprite(RbDebugGraphics* sprite) { m_sprite = sprite; }
    [[nodiscard]] RbDebugGraphics* getSprite() const { return m_sprite; }
    void setDrawScale(double scale) { m_drawScale = scale; }
    [[nodiscard]] double getDrawScale() const { return m_drawScale; }
    void setLineThickness(double thickness) { m_lineThickness = thickness; }
    [[nodiscard]] double getLineThickness() const { return m_lineThickness; }
    void setAlpha(double alpha) { m_alpha = alpha; }
    [[nodiscard]] double getAlpha() const { return m_alpha; }
    void setFillAlpha(double alpha) { m_fillAlpha = alpha; }
    [[nodiscard]] double getFillAlpha() const { return m_fillAlpha; }
    void setXFormScale(double scale) { m_xformScale = scale; }
    [[nodiscard]] double getXFormScale() const { return m_xformScale; }

    /// An outline through the vertices, closed back to the first.
    virtual void drawPolygon(const RbVec2* vertices, int vertexCount, const RbColor& color);
    /// A filled polygon (fill alpha m_fillAlpha) with its outline.
    virtual void drawSolidPolygon(const RbVec2* vertices, int vertexCount, const RbColor& color);
    virtual void drawCircle(const RbVec2& center, double radius, const RbColor& color);
    /// A filled circle with a radius line along axis.
    virtual void drawSolidCircle(const RbVec2& center, double radius, const RbVec2& axis, const RbColor& color);
    virtual void drawSegment(const RbVec2& p1, const RbVec2& p2, const RbColor& color);
    /// The transform's axes: x in red, y in green, m_xformScale long.
    virtual void drawTransform(const RbTransform& xf);

    int m_drawFlags = 0;
    RbDebugGraphics* m_sprite = nullptr;
    double m_drawScale = 1.0;
    double m_lineThickness = 1.0;
    double m_alpha = 1.0;
    double m_fillAlpha = 1.0;
    double m_xformScale = 1.0;
};

} // namespace kestrum::physics

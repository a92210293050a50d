/*
 * Turns physics primitives into line and fill commands on the borrowed surface. Points and radii
 * are multiplied by m_drawScale on the way out, and each method sets its own line style, so none
 * depends on what an earlier call left behind. Without a surface the methods draw nothing.
 */
#include "physics/dynamics/RbDebugDraw.h"

#include "physics/dynamics/RbDebugGraphics.h"

namespace kestrum::physics {

void RbDebugDraw::drawPolygon(const RbVec2* vertices, int vertexCount, const RbColor& color)
{
    // vertices[0] is read outside the loop, so an empty list has to stop here.
    if (m_sprite == nullptr || vertexCount <= 0)
        return;
    const double s = m_drawScale;
    m_sprite->lineStyle(m_lineThickness, color.color(), m_alpha);
    m_sprite->moveTo(vertices[0].x * s, vertices[0].y * s);
    // The pen already stands on vertex 0, so the first line has no length. A triangle gives four
    // line commands: to 0, 1, 2 and back to 0.
    for (int i = 0; i < vertexCount; ++i)
        m_sprite->lineTo(vertices[i].x * s, vertices[i].y * s);
    m_sprite->lineTo(vertices[0].x * s, vertices[0].y * s);
}

void RbDebugDraw::drawSolidPolygon(const RbVec2* vertices, int vertexCount, const RbColor& color)
{
    if (m_sprite == nullptr || vertexCount <= 0)
        return;
    const double s = m_drawScale;
    m_sprite->lineStyle(m_lineThickness, color.color(), m_alpha);
    m_sprite->moveTo(vertices[0].x * s, vertices[0].y * s);
    m_sprite->beginFill(color.color(), m_fillAlpha);
    for (int i = 0; i < vertexCount; ++i)
        m_sprite->lineTo(vertices[i].x * s, vertices[i].y * s);
    // The closing line comes before endFill so that the filled path is complete.
    m_sprite->lineTo(vertices[0].x * s, vertices[0].y * s);
    m_sprite->endFill();
}

void RbDebugDraw::drawCircle(const RbVec2& center, double radius, const RbColor& color)
{
    if (m_sprite == nullptr)
        return;
    m_sprite->lineStyle(m_lineThickness, color.color(), m_alpha);
    m_sprite->drawCircle(center.x * m_drawScale, center.y * m_drawScale, radius * m_drawScale);
}

void RbDebugDraw::drawSolidCircle(const RbVec2& center, double radius, const RbVec2& axis, const RbColor& color)
{
    if (m_sprite == nullptr)
        return;
    const double s = m_drawScale;
    m_sprite->lineStyle(m_lineThickness, color.color(), m_alpha);
    m_sprite->moveTo(0.0, 0.0);
    m_sprite->beginFill(color.color(), m_fillAlpha);
    m_sprite->drawCircle(center.x * s, center.y * s, radius * s);
    m_sprite->endFill();
    // Drawn after endFill, so the radius line is no part of the fill. It reaches the rim only for
    // an axis of length 1: centre (2, 0), radius 3, axis (0, 1) and scale 10 give a line from (20,
    // 0) to (20, 30).
    m_sprite->moveTo(center.x * s, center.y * s);
    m_sprite->lineTo((center.x + axis.x * radius) * s, (center.y + axis.y * radius) * s);
}

void RbDebugDraw::drawSegment(const RbVec2& p1, const RbVec2& p2, const RbColor& color)
{
    if (m_sprite == nullptr)
        return;
    m_sprite->lineStyle(m_lineThickness, color.color(), m_alpha);
    m_sprite->moveTo(p1.x * m_drawScale, p1.y * m_drawScale);
    m_sprite->lineTo(p2.x * m_drawScale, p2.y * m_drawScale);
}

void RbDebugDraw::drawTransform(const RbTransform& xf)
{
    if (m_sprite == nullptr)
        return;
    const double s = m_drawScale;
    const RbVec2& p = xf.position;
    m_sprite->lineStyle(m_lineThickness, 0xFF0000, m_alpha);
    m_sprite->moveTo(p.x * s, p.y * s);
    // m_xformScale counts in physics units, so the draw scale applies to it too: an unrotated
    // transform at (1, 0) with 0.5 and a draw scale of 10 gets an x axis from (10, 0) to (15, 0).
    m_sprite->lineTo((p.x + m_xformScale * xf.R.col1.x) * s, (p.y + m_xformScale * xf.R.col1.y) * s);
    m_sprite->lineStyle(m_lineThickness, 0x00FF00, m_alpha);
    m_sprite->moveTo(p.x * s, p.y * s);
    m_sprite->lineTo((p.x + m_xformScale * xf.R.col2.x) * s, (p.y + m_xformScale * xf.R.col2.y) * s);
}

} // namespace kestrum::physics

/*
 * Answers bounds, hit tests and drawing from the shape's one Graphics, so what is measured, hit
 * and shown is the same vector layer.
 */
#include "platform/display/Shape.h"

namespace kestrum::display {

Shape::Shape() = default;
Shape::~Shape() = default;

Rectangle Shape::contentBounds() const
{
    return graphics_.bounds();
}

bool Shape::hitTestContent(double localX, double localY) const
{
    return graphics_.hitTest(localX, localY);
}

void Shape::renderContent(RenderSession& session, const RenderState& state)
{
    graphics_.render(session, state);
}

} // namespace kestrum::display

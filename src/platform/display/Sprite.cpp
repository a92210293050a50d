/*
 * Answers for the sprite's own vector layer alone: children are not asked in these overrides, so
 * container code must deal with them.
 */
#include "platform/display/Sprite.h"

namespace kestrum::display {

Sprite::Sprite() = default;
Sprite::~Sprite() = default;

Rectangle Sprite::contentBounds() const
{
    return graphics_.bounds();
}

bool Sprite::hitTestContent(double localX, double localY) const
{
    return graphics_.hitTest(localX, localY);
}

void Sprite::renderContent(RenderSession& session, const RenderState& state)
{
    graphics_.render(session, state);
}

} // namespace kestrum::display

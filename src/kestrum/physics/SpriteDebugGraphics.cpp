/*
 * Forwards each debug drawing call to the vector graphics of one borrowed sprite and keeps no
 * drawing state of its own. With a null sprite every call does nothing, so callers need no check.
 */
#include "kestrum/physics/SpriteDebugGraphics.h"

#include "platform/display/Graphics.h"
#include "platform/display/Sprite.h"

namespace kestrum {

void SpriteDebugGraphics::clear()
{
    if (sprite_) {
        sprite_->graphics().clear();
    }
}

void SpriteDebugGraphics::lineStyle(double thickness, int32_t color, double alpha)
{
    if (sprite_) {
        // The mask drops the top byte, so a colour of 0xFF00FF00 arrives as 0x00FF00 and the
        // opacity comes from `alpha` alone.
        sprite_->graphics().lineStyle(thickness, static_cast<uint32_t>(color) & 0xFFFFFFu, alpha);
    }
}

void SpriteDebugGraphics::moveTo(double x, double y)
{
    if (sprite_) {
        sprite_->graphics().moveTo(x, y);
    }
}

void SpriteDebugGraphics::lineTo(double x, double y)
{
    if (sprite_) {
        sprite_->graphics().lineTo(x, y);
    }
}

void SpriteDebugGraphics::beginFill(int32_t color, double alpha)
{
    if (sprite_) {
        sprite_->graphics().beginFill(static_cast<uint32_t>(color) & 0xFFFFFFu, alpha);
    }
}

void SpriteDebugGraphics::endFill()
{
    if (sprite_) {
        sprite_->graphics().endFill();
    }
}

void SpriteDebugGraphics::drawCircle(double x, double y, double radius)
{
    if (sprite_) {
        sprite_->graphics().drawCircle(x, y, radius);
    }
}

} // namespace kestrum

/*
 * Draws a BitmapData through the render session and decides at each draw whether its position
 * snaps to whole pixels. Without a surface the bounds are empty and nothing is drawn.
 */
#include "platform/display/Bitmap.h"

#include "platform/display/RenderSession.h"
#include "platform/display/Shader.h"

#include <cmath>

namespace kestrum::display {

Bitmap::Bitmap(BitmapDataPtr bitmapData, PixelSnapping snapping, bool smoothing)
    : bitmapData_(std::move(bitmapData)), snapping_(snapping), smoothing_(smoothing)
{
}

Bitmap::~Bitmap() = default;

Rectangle Bitmap::contentBounds() const
{
    return bitmapData_ ? bitmapData_->rect() : Rectangle();
}

void Bitmap::renderContent(RenderSession& session, const RenderState& state)
{
    if (!bitmapData_) {
        return;
    }
    gl::Texture* texture = bitmapData_->texture();
    if (!texture) {
        return;
    }
    const Matrix& m = state.matrix;
    // Mirroring still counts as unscaled: a = -1, d = 1 is plain, while a = 1.5 or a nonzero b or
    // c is not. The comparison is exact, so a scale of 1.0001 already turns Auto snapping off.
    const bool plain = m.b == 0.0 && m.c == 0.0 && std::abs(m.a) == 1.0 && std::abs(m.d) == 1.0;
    const bool snap = snapping_ == PixelSnapping::Always || (snapping_ == PixelSnapping::Auto && plain);
    session.drawTexture(*texture, bitmapData_->textureRect(), bitmapData_->rect(), state, smoothing_, shader_.get(),
                        snap);
}

} // namespace kestrum::display

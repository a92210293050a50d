// One walk of a display subtree into the render device: accumulates transforms, colour, blend mode,
// clip and colour-matrix filters, and turns every visible object's content into batched quads.
// Lifetime: a short-lived helper on the stack of Stage::render or BitmapData::draw; the device is borrowed.
#pragma once

#include "platform/display/ColorTransform.h"
#include "platform/display/Matrix.h"
#include "platform/display/Rectangle.h"
#include "platform/gl/RenderDevice.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

namespace kestrum::display {

class DisplayObject;
class DisplayObjectContainer;

/// What a parent passes down to the objects it draws.
struct RenderState {
    Matrix matrix;                              ///< Object space to target pixels.
    ColorTransform color;                       ///< Used when there is no colour matrix.
    std::optional<gl::ColorMatrix> colorMatrix; ///< The whole colour operation when a filter is involved.
    gl::BlendMode blend = gl::BlendMode::Normal;
    std::optional<gl::ClipRect> clip; ///< Target pixels.
};

class RenderSession {
public:
    /// With `notesDrawnArea`, the session keeps the area its quads may change (see `drawnArea`).
    explicit RenderSession(gl::RenderDevice& device, bool notesDrawnArea = false)
        : device_(device), notesDrawnArea_(notesDrawnArea)
    {
    }

    /// Draws `object` and its children with `base` as the starting state (the object's own transform,
    /// colour, blend mode, filters and clip are applied on top of it).
    void render(DisplayObject& object, const RenderState& base);

    /// Draws the texel rectangle `source` of `texture` onto the rectangle `target` of the object's space.
    /// Inline: the path of every sprite and tile, whose quad mostly goes straight into the pending batch.
    void drawTexture(gl::Texture& texture, const Rectangle& source, const Rectangle& target, const RenderState& state,
                     bool smoothing, gl::ShaderBinding* shader = nullptr, bool snapToPixels = false,
                     bool repeat = false);
    /// Same, with an arbitrary texture-space quad: `uv` gives the four corners' coordinates in 0..1.
    void drawTextureQuad(gl::Texture& texture, const Point corners[4], const float uv[8], const RenderState& state,
                         bool smoothing, gl::ShaderBinding* shader = nullptr, bool repeat = false);

    gl::RenderDevice& device() { return device_; }

    /// Draws `object` as if its own transform were the identity (its scroll rectangle, colour and the rest still
    /// apply): a picture of what it shows in its own space, whatever scale and place it has in its parent.
    void leaveOutTransformOf(const DisplayObject* object) { transformLeftOut_ = object; }

    /// The target pixels that the quads handed to the device so far may have changed, rounded outward with a
    /// pixel to spare (it may reach beyond the target); empty when no quad was. A quad with a corner that is no
    /// number counts as the whole plane. Kept only by a session made to note it.
    gl::ClipRect drawnArea() const;

private:
    /// Draws a "layer" object: its subtree is composited alone off-screen first, then drawn as one picture.
    void renderLayer(DisplayObject& object, const RenderState& state, gl::BlendMode parentBlend);
    /// Draws a container's children over `state`, the container's own.
    void renderChildren(DisplayObjectContainer& container, const RenderState& state);
    void fillVertexColor(gl::Vertex* corners, const RenderState& state, gl::DrawState& draw) const;
    /// Hands one textured quad, its corners placed, to the device with the state's blend, clip and colour.
    void submitQuad(gl::Texture& texture, const gl::QuadCorner corners[4], const RenderState& state, bool smoothing,
                    gl::ShaderBinding* shader, bool repeat);

    /// True when `c` holds exactly the identity's bits: a cheap, conservative isIdentity for the per-object and
    /// per-quad paths (a transform that is the identity only up to signed zeros takes the general path, which
    /// gives the same result).
    static bool bitwiseIdentity(const ColorTransform& c)
    {
        static constexpr ColorTransform identity;
        return std::memcmp(&c, &identity, sizeof c) == 0;
    }
    /// True when quads drawn with `state` keep their texels' colours.
    static bool isUntinted(const RenderState& state) { return !state.colorMatrix && bitwiseIdentity(state.color); }
    /// std::round, without the library call that every snapped quad would otherwise make.
    static double roundHalfAway(double x)
    {
        // Beyond 2^52 (and for NaN and infinities) every double is already whole.
        if (!(std::abs(x) < 4503599627370496.0)) {
            return x;
        }
        double whole = static_cast<double>(static_cast<int64_t>(x));
        if (whole == x) {
            return x; // already whole (a sprite placed at a pixel), -0 kept
        }
        if (std::abs(x - whole) >= 0.5) {
            whole += x < 0 ? -1.0 : 1.0;
        }
        return std::copysign(whole, x);
    }

    /// A quad's draw state from its texture, its node's state and its sampling.
    static void setQuadState(gl::DrawState& draw, gl::Texture& texture, const RenderState& state, bool smoothing,
                             gl::ShaderBinding* shader, bool repeat);
    /// Clips a quad to the part of the target it can change and notes that area; false when it changes nothing.
    bool limitToChange(gl::DrawState& draw, gl::Texture& texture, const gl::QuadCorner corners[4],
                       const RenderState& state);

    /// Notes the area a quad may change: its corners' box within its clip.
    void noteDrawn(const gl::QuadCorner corners[4], const std::optional<gl::ClipRect>& clip);

    /// The object's transform as this walk applies it (the identity for the one left out).
    const Matrix& ownMatrix(const DisplayObject& object) const;

    gl::RenderDevice& device_;
    bool notesDrawnArea_ = false;
    const DisplayObject* transformLeftOut_ = nullptr;
    double drawnLeft_ = std::numeric_limits<double>::infinity();
    double drawnTop_ = std::numeric_limits<double>::infinity();
    double drawnRight_ = -std::numeric_limits<double>::infinity();
    double drawnBottom_ = -std::numeric_limits<double>::infinity();
    /// The state of the quads without colour, kept from quad to quad (most of a walk's quads): no colour
    /// matrix, no offsets.
    gl::DrawState untinted_;
};

[[gnu::always_inline]] inline void RenderSession::drawTexture(gl::Texture& texture, const Rectangle& source,
                                                              const Rectangle& target, const RenderState& state,
                                                              bool smoothing, gl::ShaderBinding* shader,
                                                              bool snapToPixels, bool repeat)
{
    // An empty texture draws nothing; one of no current context is refused by the device.
    if (texture.width() <= 0 || texture.height() <= 0) {
        return;
    }
    const Matrix& m = state.matrix;
    double tx = m.tx;
    double ty = m.ty;
    if (snapToPixels) {
        tx = roundHalfAway(tx);
        ty = roundHalfAway(ty);
    }
    const double x0 = target.x, y0 = target.y, x1 = target.right(), y1 = target.bottom();
    const float invW = 1.0f / static_cast<float>(texture.width());
    const float invH = 1.0f / static_cast<float>(texture.height());
    const float u0 = static_cast<float>(source.x) * invW;
    const float v0 = static_cast<float>(source.y) * invH;
    const float u1 = static_cast<float>(source.right()) * invW;
    const float v1 = static_cast<float>(source.bottom()) * invH;
    gl::QuadCorner v[4];
    auto put = [&](gl::QuadCorner& out, double px, double py, float u, float vv) {
        out.x = static_cast<float>(m.a * px + m.c * py + tx);
        out.y = static_cast<float>(m.b * px + m.d * py + ty);
        out.u = u;
        out.v = vv;
    };
    if (m.b == 0.0 && m.c == 0.0) {
        // Unrotated and unskewed (nearly every sprite): two distinct x and two distinct y for the four corners.
        const auto left = static_cast<float>(m.a * x0 + tx), right = static_cast<float>(m.a * x1 + tx);
        const auto top = static_cast<float>(m.d * y0 + ty), bottom = static_cast<float>(m.d * y1 + ty);
        v[0] = {left, top, u0, v0};
        v[1] = {right, top, u1, v0};
        v[2] = {right, bottom, u1, v1};
        v[3] = {left, bottom, u0, v1};
    } else {
        put(v[0], x0, y0, u0, v0);
        put(v[1], x1, y0, u1, v0);
        put(v[2], x1, y1, u1, v1);
        put(v[3], x0, y1, u0, v1);
    }
    if (isUntinted(state) && !texture.holdsLessThanAll()) {
        // A quad nothing limits, joining the pending batch: its corners go straight there.
        if (gl::QuadCorner* out =
                device_.roomInPendingBatch(texture, smoothing, repeat, state.blend, state.clip, shader)) {
            gl::RenderDevice::copyCorners(v, out);
            if (notesDrawnArea_) {
                noteDrawn(v, state.clip);
            }
            return;
        }
    }
    submitQuad(texture, v, state, smoothing, shader, repeat);
}

} // namespace kestrum::display

// One walk of a display subtree into the render device: accumulates transforms, colour, blend mode,
// clip and colour-matrix filters, and turns every visible object's content into batched quads.
// Lifetime: a short-lived helper on the stack of Stage::render or BitmapData::draw; the device is borrowed.
#pragma once

#include "platform/display/ColorTransform.h"
#include "platform/display/Matrix.h"
#include "platform/display/Rectangle.h"
#include "platform/gl/RenderDevice.h"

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

} // namespace kestrum::display

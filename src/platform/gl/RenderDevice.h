// The batching quad renderer over OpenGL: every draw of the kit is a textured quad pushed here, and a new draw
// call is issued only when texture, program, blend mode, clip or colour matrix changes.
// Lifetime: one per GL context, owned by whoever renders (the stage); it owns its programs and buffers.
#pragma once

#include "platform/gl/BlendMode.h"
#include "platform/gl/RenderTarget.h"
#include "platform/gl/ShaderProgram.h"
#include "platform/gl/Texture.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace kestrum::gl {

/// One corner of a quad: position in target pixels, texture coordinate, premultiplied colour multiplier and
/// colour offset (-255..255 per channel scaled to -32767..32767).
struct Vertex {
    float x, y;
    float u, v;
    uint8_t mul[4]; ///< r, g, b, a, premultiplied by a.
    int16_t off[4]; ///< r, g, b, a offsets.
};

/// One corner of a quad whose texels keep their colour: position in target pixels and texture coordinate.
struct QuadCorner {
    float x, y;
    float u, v;
};

/// A pixel rectangle of the render target, top-left origin.
struct ClipRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const ClipRect&) const = default;
};

/// A user program drawn in place of the kit's own: it supplies the program and sets its own uniforms.
class ShaderBinding {
public:
    virtual ~ShaderBinding() = default;
    /// The linked program, or null when it failed (the draw then falls back to the kit's program).
    virtual ShaderProgram* program() = 0;
    /// Sets the binding's own uniforms; called after the kit set kit_Matrix, kit_Texture and kit_TextureSize.
    virtual void applyUniforms(ShaderProgram& program) = 0;
    /// True when the program computes the final pixel itself (blending off).
    virtual bool replacesDestination() const { return false; }
};

/// A 4x5 colour matrix over straight (not premultiplied) colour, offsets in 0..1 units.
using ColorMatrix = std::array<float, 20>;

/// Everything that, when it changes, needs a new draw call.
struct DrawState {
    Texture* texture = nullptr;
    bool smoothing = false;
    bool repeat = false;
    BlendMode blend = BlendMode::Normal;
    std::optional<ClipRect> clip;
    ShaderBinding* shader = nullptr;
    bool offsets = false;                   ///< Some vertex carries a colour offset.
    std::optional<ColorMatrix> colorMatrix; ///< A colour-matrix filter applied at draw time.

    /// True when quads drawn with `other` go in the same draw call as quads drawn with this state.
    bool sameBatch(const DrawState& other) const
    {
        return sameDrawing(other.texture, other.smoothing, other.repeat, other.blend, other.shader, other.clip) &&
               colorMatrix.has_value() == other.colorMatrix.has_value() &&
               (!colorMatrix || *colorMatrix == *other.colorMatrix);
    }
    /// sameBatch's test of everything but the colour matrix, for values a caller holds apart: compared one by one
    /// as they are held, they are not first written into a state that would be read back in other pieces.
    [[gnu::always_inline]] bool sameDrawing(const Texture* otherTexture, bool otherSmoothing, bool otherRepeat,
                                            BlendMode otherBlend, const ShaderBinding* otherShader,
                                            const std::optional<ClipRect>& otherClip) const
    {
        return texture == otherTexture && smoothing == otherSmoothing && repeat == otherRepeat && blend == otherBlend &&
               shader == otherShader && clip == otherClip;
    }
};

/// A picture drawn at one target pixel per square cell: target pixel (i, j) holds what the full-size picture
/// shows at its point (i * cell + sampleX, j * cell + sampleY) (top-left origin, rows counted down). Every
/// position stays in the full picture's pixels; only the projection and the clips map them onto the cells.
struct CellGrid {
    int cell = 1;
    float sampleX = 0.5f;
    float sampleY = 0.5f;
    /// The cells stand for an opaque picture (a window's): drawing leaves their alpha at 1, as a target of
    /// no alpha would, although the texture holding them has alpha.
    bool opaque = false;
    bool operator==(const CellGrid&) const = default;
};

/// Per-frame counters.
struct FrameStats {
    int drawCalls = 0;
    int quads = 0;
};

class RenderDevice {
public:
    /// The vertex stage of the passes that only copy texels: the position through `kit_Matrix`, the texture
    /// coordinate handed on as `kit_TextureCoordv`.
    static constexpr const char* copyVertexSource = R"(
attribute vec4 kit_Position;
attribute vec2 kit_TextureCoord;
varying vec2 kit_TextureCoordv;
uniform mat4 kit_Matrix;
void main() {
    kit_TextureCoordv = kit_TextureCoord;
    gl_Position = kit_Matrix * kit_Position;
}
)";

    RenderDevice();
    ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    /// Starts drawing into the bound framebuffer of width x height pixels. `targetIsTexture` puts row 0 of the
    /// drawing at the framebuffer's row 0 (textures and read-back) instead of the window's top. `originY` is
    /// the framebuffer row where the drawing area starts (for a window taller than the drawing).
    /// With `grid` the width x height picture is drawn at one pixel per cell into a framebuffer of
    /// width / cell x height / cell pixels (both divisible); `width()` and `height()` stay the picture's.
    void begin(int width, int height, bool targetIsTexture, int originY = 0,
               const std::optional<CellGrid>& grid = std::nullopt);
    /// Flushes what is pending and leaves GL in a plain state (for callers that draw GL themselves).
    void end();

    /// Adds a quad (4 corners: top-left, top-right, bottom-right, bottom-left) drawn with `state`.
    void drawQuad(const DrawState& state, const Vertex* corners);
    /// The same for a quad without colour change (multipliers 1, no offsets), which carries no colour: most
    /// sprites.
    void drawQuad(const DrawState& state, const QuadCorner* corners)
    {
        QuadCorner* out = !state.texture || state.offsets || state.colorMatrix
                              ? nullptr
                              : roomInPendingBatch(*state.texture, state.smoothing, state.repeat, state.blend,
                                                   state.clip, state.shader);
        if (!out) {
            drawUntintedQuad(state, corners);
            return;
        }
        copyCorners(corners, out);
    }
    /// The place of one more quad's 4 corners in the pending batch, taken, when an untinted quad of `texture`
    /// drawn so (no colour matrix) joins that batch with nothing to trim and there is room for it: the path of
    /// every sprite after the first of a batch, whose corners are then written straight to where they are
    /// uploaded from. Null otherwise, and the quad goes through `drawQuad`.
    [[gnu::always_inline]] QuadCorner* roomInPendingBatch(Texture& texture, bool smoothing, bool repeat,
                                                          BlendMode blend, const std::optional<ClipRect>& clip,
                                                          ShaderBinding* shader)
    {
        if (hasPending_ && !tintsWritten_ && pending_.sameDrawing(&texture, smoothing, repeat, blend, shader, clip) &&
            !pending_.colorMatrix && pendingCorners_ + 4 <= corners_.size() && texture.valid() &&
            !texture.hasTransparentMargin()) {
            QuadCorner* out = corners_.data() + pendingCorners_;
            pendingCorners_ += 4;
            return out;
        }
        return nullptr;
    }
    /// Copies a quad's 4 corners one by one: four moves, where a memcpy of them may become a slow string move.
    [[gnu::always_inline]] static void copyCorners(const QuadCorner* from, QuadCorner* to)
    {
        to[0] = from[0];
        to[1] = from[1];
        to[2] = from[2];
        to[3] = from[3];
    }
    /// Draws what is pending.
    void flush();
    /// Tells the device that someone else touched GL state; it sets everything again before the next draw.
    void invalidateState() { stateValid_ = false; }

    /// Clears the bound target to a premultiplied colour.
    void clear(float r, float g, float b, float a);

    /// A 1x1 opaque white texture for solid fills.
    Texture& whiteTexture();

    /// A render target of width x height pixels for a picture drawn off screen within this frame, or null when
    /// none can be made. Targets are kept for reuse, so a picture of the same size every frame makes no GL
    /// objects; the caller gives it back with `releaseScratchTarget` before the frame ends.
    [[nodiscard]] RenderTarget* acquireScratchTarget(int width, int height);
    void releaseScratchTarget(RenderTarget* target);

    /// True between `begin` and `end`.
    bool inFrame() const { return inFrame_; }
    int originY() const { return originY_; }
    int width() const { return width_; }
    int height() const { return height_; }
    bool targetIsTexture() const { return targetIsTexture_; }
    /// The cells the drawing goes to, when it is drawn at one pixel per cell.
    const std::optional<CellGrid>& grid() const { return grid_; }

    /// The grid the stage's next frame is drawn at (set by whoever bound that frame's target, which is then of
    /// the grid's size); the stage takes it, so a frame nobody set it for is drawn at full size.
    void setStageGrid(const std::optional<CellGrid>& grid) { stageGrid_ = grid; }
    std::optional<CellGrid> takeStageGrid()
    {
        std::optional<CellGrid> grid = stageGrid_;
        stageGrid_.reset();
        return grid;
    }

    /// Counters of the frame so far; `resetStats` starts a new frame.
    const FrameStats& stats() const { return stats_; }
    void resetStats()
    {
        lastStats_ = stats_;
        stats_ = {};
    }
    /// Counters of the previous frame.
    const FrameStats& lastFrameStats() const { return lastStats_; }

private:
    bool ensurePrograms();
    /// `drawQuad` of an untinted quad that starts a batch, joins a tinted one or may need trimming.
    void drawUntintedQuad(const DrawState& state, const QuadCorner* corners);
    void applyState(const DrawState& state, ShaderProgram& program);
    void applyBlend(BlendMode mode, bool straightAlpha);
    /// The clip in framebuffer pixels (GL's bottom-left origin): x, y, width, height.
    std::array<int, 4> scissorOf(const ClipRect& clip) const;

    struct Scratch {
        std::unique_ptr<RenderTarget> target;
        bool inUse = false;
        uint64_t lastUse = 0; ///< When it was last acquired (a count of acquisitions).
    };

    /// The colour part of a vertex, read only by the programs that tint.
    struct Tint {
        uint8_t mul[4];
        int16_t off[4];
    };
    /// Joins `state`'s batch (a new one when it differs from the pending batch) and returns the room for one
    /// quad's corners; with `tinted`, the quad's colours follow in `tints_` at the same place.
    QuadCorner* appendQuad(const DrawState& state, bool tinted);
    /// Sets the colours of pending corners [from, to) to none (multipliers 1, no offsets).
    void clearTints(size_t from, size_t to);

    // The pending quads' corners and colours in two streams: an untinted batch (the common case) uploads and
    // fetches only the corners, as a bare GL batch would, and writes no colours at all. Both only grow; the
    // first `pendingCorners_` entries are the pending quads'. The colours are written only from the first
    // tinted quad of a batch on (`tintsWritten_`), those of the untinted quads before it then filled in.
    std::vector<QuadCorner> corners_;
    std::vector<Tint> tints_;
    size_t pendingCorners_ = 0;
    bool tintsWritten_ = false;
    std::vector<Scratch> scratch_;
    uint64_t scratchUses_ = 0;
    DrawState pending_;
    bool hasPending_ = false;
    unsigned vbo_ = 0;
    unsigned tintVbo_ = 0;
    unsigned ibo_ = 0;
    size_t indexCapacity_ = 0;
    bool programsTried_ = false;
    bool pendingUntinted_ = true;
    ShaderProgram copy_;
    ShaderProgram plain_;
    ShaderProgram withOffsets_;
    ShaderProgram withMatrix_;
    ShaderProgram tint_;
    Texture white_;
    int width_ = 0;
    int height_ = 0;
    int originY_ = 0;
    bool inFrame_ = false;
    bool targetIsTexture_ = false;
    std::optional<CellGrid> grid_;
    std::optional<CellGrid> stageGrid_;
    bool stateValid_ = false;
    std::array<float, 16> projection_{};
    FrameStats stats_;
    FrameStats lastStats_;
};

} // namespace kestrum::gl

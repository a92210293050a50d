#include "platform/gl/RenderDevice.h"

#include "platform/gl/GlContext.h"

#include "platform/runtime/Trace.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace kestrum::gl {

namespace {

constexpr const char* vertexSource = R"(
attribute vec4 kit_Position;
attribute vec2 kit_TextureCoord;
attribute vec4 kit_ColorMultiplier;
attribute vec4 kit_ColorOffset;
varying vec2 kit_TextureCoordv;
varying vec4 vMul;
varying vec4 vOff;
uniform mat4 kit_Matrix;
void main() {
    kit_TextureCoordv = kit_TextureCoord;
    vMul = kit_ColorMultiplier;
    vOff = kit_ColorOffset;
    gl_Position = kit_Matrix * kit_Position;
}
)";

// Most quads carry no colour change at all: the texture alone is the cheapest per pixel.
constexpr const char* copyFragment = R"(
varying vec2 kit_TextureCoordv;
uniform sampler2D kit_Texture;
void main() {
    gl_FragColor = texture2D(kit_Texture, kit_TextureCoordv);
}
)";

// Textures hold premultiplied colour; a multiplier-only colour transform is then one multiply per pixel.
constexpr const char* plainFragment = R"(
varying vec2 kit_TextureCoordv;
varying vec4 vMul;
uniform sampler2D kit_Texture;
uniform float uWhiten;
void main() {
    gl_FragColor = texture2D(kit_Texture, kit_TextureCoordv) * vMul;
    gl_FragColor.rgb += uWhiten * (1.0 - gl_FragColor.a);
}
)";

// Offsets act on straight colour, so the sample is unpremultiplied first. vMul arrives premultiplied by its
// alpha; undo that to get the straight multipliers back.
constexpr const char* offsetFragment = R"(
varying vec2 kit_TextureCoordv;
varying vec4 vMul;
varying vec4 vOff;
uniform sampler2D kit_Texture;
uniform float uWhiten;
void main() {
    vec4 c = texture2D(kit_Texture, kit_TextureCoordv);
    vec3 rgb = c.a > 0.0 ? c.rgb / c.a : vec3(0.0);
    vec3 mul = vMul.a > 0.0 ? vMul.rgb / vMul.a : vec3(1.0);
    vec4 s = clamp(vec4(rgb * mul, c.a * vMul.a) + vOff, 0.0, 1.0);
    gl_FragColor = vec4(s.rgb * s.a + uWhiten * (1.0 - s.a), s.a);
}
)";

constexpr const char* matrixFragment = R"(
varying vec2 kit_TextureCoordv;
uniform sampler2D kit_Texture;
uniform mat4 uColorMatrix;
uniform vec4 uColorOffset;
uniform float uWhiten;
void main() {
    vec4 c = texture2D(kit_Texture, kit_TextureCoordv);
    vec4 straight = vec4(c.a > 0.0 ? c.rgb / c.a : vec3(0.0), c.a);
    vec4 s = clamp(uColorMatrix * straight + uColorOffset, 0.0, 1.0);
    gl_FragColor = vec4(s.rgb * s.a + uWhiten * (1.0 - s.a), s.a);
}
)";

// A colour matrix that paints one straight colour (red, green and blue take only their offsets) and scales and
// shifts alpha alone: a solid fill of the texture's silhouette. The colour is the same at every texel, so no
// texel needs unpremultiplying; each pixel costs one multiply-add on its alpha.
constexpr const char* tintFragment = R"(
varying vec2 kit_TextureCoordv;
uniform sampler2D kit_Texture;
uniform vec3 uTint;
uniform vec2 uAlpha;
uniform float uWhiten;
void main() {
    float a = clamp(texture2D(kit_Texture, kit_TextureCoordv).a * uAlpha.x + uAlpha.y, 0.0, 1.0);
    gl_FragColor = vec4(uTint * a + uWhiten * (1.0 - a), a);
}
)";

// True when the tint program draws `m` to the bit as the matrix program does. Its red, green and blue rows are
// their offsets alone and its alpha row reads alpha alone, every entry finite. The matrix program's alpha is
// the product rounded and then the offset added; the tint program's one multiply-add may be fused into a single
// rounding, so it takes only the alphas where both agree: no offset, or a multiplier of 0 or 1.
bool isSolidTint(const ColorMatrix& m)
{
    for (float v : m) {
        if (!std::isfinite(v)) {
            return false;
        }
    }
    for (int i = 0; i < 18; ++i) {
        const bool offset = i % 5 == 4;
        if (!offset && m[i] != 0.0f) {
            return false;
        }
    }
    return m[19] == 0.0f || m[18] == 0.0f || m[18] == 1.0f;
}

// True when a texel of 0 drawn with `state` leaves the target as it is: the colour transforms that can only
// scale a texel, with a blend that then adds nothing and takes nothing away.
bool blankTexelsLeaveTarget(const DrawState& state)
{
    return !state.repeat && !state.shader && !state.offsets && !state.colorMatrix && state.blend != BlendMode::Darken &&
           state.blend != BlendMode::Alpha && state.blend != BlendMode::Shader;
}

enum class Trim { Whole, Trimmed, Nothing };

// The range of a quad's texture coordinates.
struct UvSpan {
    float uMin, uMax, vMin, vMax;
};
template <class Corner> UvSpan uvSpanOf(const Corner* c)
{
    const auto [uMin, uMax] = std::minmax({c[0].u, c[1].u, c[2].u, c[3].u});
    const auto [vMin, vMax] = std::minmax({c[0].v, c[1].v, c[2].v, c[3].v});
    return {uMin, uMax, vMin, vMax};
}

// True when a quad sampling `span` reads the visible texels' box alone, so that trimming leaves it whole.
bool withinVisibleUv(const Texture::UvBox& box, const UvSpan& span)
{
    return span.uMin >= box.uLow && span.uMax <= box.uHigh && span.vMin >= box.vLow && span.vMax <= box.vHigh;
}

// Trims a quad to the part of its texture that holds something, plus one texel of transparent margin on each
// side, which keeps the result exact with nearest and linear filtering alike: everything cut away would only
// have shaded pixels that stay as they are. Software GL shades every covered pixel, so a full-screen picture
// holding a horizon strip then costs the strip alone. A quad that needs trimming but is not an axis-aligned
// texture rectangle on a parallelogram of one colour is drawn whole.
Trim trimToVisibleTexels(const Texture& texture, const Vertex* c, Vertex* out)
{
    const Texture::UvBox& box = texture.visibleUv();
    const UvSpan span = uvSpanOf(c);
    if (withinVisibleUv(box, span)) {
        return Trim::Whole;
    }
    if (span.uMax <= box.uLow || span.uMin >= box.uHigh || span.vMax <= box.vLow || span.vMin >= box.vHigh) {
        return Trim::Nothing;
    }
    const float u0 = c[0].u, u1 = c[1].u, v0 = c[0].v, v1 = c[3].v;
    const bool rectangle =
        c[0].v == c[1].v && c[1].u == c[2].u && c[2].v == c[3].v && c[3].u == c[0].u && u0 != u1 && v0 != v1;
    const bool oneColour = std::memcmp(c[0].mul, c[1].mul, sizeof c[0].mul) == 0 &&
                           std::memcmp(c[0].mul, c[2].mul, sizeof c[0].mul) == 0 &&
                           std::memcmp(c[0].mul, c[3].mul, sizeof c[0].mul) == 0;
    const bool parallelogram =
        std::abs(c[0].x + c[2].x - c[1].x - c[3].x) <= 1e-3f && std::abs(c[0].y + c[2].y - c[1].y - c[3].y) <= 1e-3f;
    if (!rectangle || !oneColour || !parallelogram) {
        return Trim::Whole;
    }
    // The corners at the clamped texture coordinates, along the quad's two edges from its first corner.
    const float a0 = std::clamp(u0, box.uLow, box.uHigh), a1 = std::clamp(u1, box.uLow, box.uHigh);
    const float b0 = std::clamp(v0, box.vLow, box.vHigh), b1 = std::clamp(v1, box.vLow, box.vHigh);
    const float s0 = (a0 - u0) / (u1 - u0), s1 = (a1 - u0) / (u1 - u0);
    const float t0 = (b0 - v0) / (v1 - v0), t1 = (b1 - v0) / (v1 - v0);
    const float ex = c[1].x - c[0].x, ey = c[1].y - c[0].y;
    const float fx = c[3].x - c[0].x, fy = c[3].y - c[0].y;
    const auto corner = [&](int i, float s, float t, float u, float v) {
        out[i] = c[i];
        out[i].x = c[0].x + s * ex + t * fx;
        out[i].y = c[0].y + s * ey + t * fy;
        out[i].u = u;
        out[i].v = v;
    };
    corner(0, s0, t0, a0, b0);
    corner(1, s1, t0, a1, b0);
    corner(2, s1, t1, a1, b1);
    corner(3, s0, t1, a0, b1);
    return Trim::Trimmed;
}

} // namespace

RenderDevice::RenderDevice() = default;

RenderDevice::~RenderDevice()
{
    if (vbo_) {
        glDeleteBuffers(1, &vbo_);
    }
    if (tintVbo_) {
        glDeleteBuffers(1, &tintVbo_);
    }
    if (ibo_) {
        glDeleteBuffers(1, &ibo_);
    }
}

bool RenderDevice::ensurePrograms()
{
    if (programsTried_) {
        return plain_.valid();
    }
    programsTried_ = true;
    if (!copy_.build(copyVertexSource, copyFragment) || !plain_.build(vertexSource, plainFragment) ||
        !withOffsets_.build(vertexSource, offsetFragment) || !withMatrix_.build(vertexSource, matrixFragment) ||
        !tint_.build(copyVertexSource, tintFragment)) {
        rt::trace("The renderer's own programs failed to build: " + copy_.log() + plain_.log() + withOffsets_.log() +
                  withMatrix_.log() + tint_.log());
        return false;
    }
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &tintVbo_);
    glGenBuffers(1, &ibo_);
    objectCounts().buffers += 3;
    const uint32_t white = 0xFFFFFFFFu;
    white_.upload(&white, 1, 1);
    return true;
}

Texture& RenderDevice::whiteTexture()
{
    ensurePrograms();
    return white_;
}

void RenderDevice::begin(int width, int height, bool targetIsTexture, int originY, const std::optional<CellGrid>& grid)
{
    flush();
    inFrame_ = true;
    originY_ = originY;
    width_ = width;
    height_ = height;
    targetIsTexture_ = targetIsTexture;
    grid_ = grid && grid->cell > 1 ? grid : std::nullopt;
    ensurePrograms();
    projection_ = {};
    projection_[10] = 1.0f;
    projection_[15] = 1.0f;
    if (grid_) {
        // Picture point p lands at cell pixel (p - sample) / cell + 0.5: each cell's pixel centre is its sample.
        const auto cell = static_cast<float>(grid_->cell);
        const int columns = width / grid_->cell, rows = height / grid_->cell;
        const float sx = columns > 0 ? 2.0f / static_cast<float>(columns) : 0.0f;
        const float sy = rows > 0 ? 2.0f / static_cast<float>(rows) : 0.0f;
        projection_[0] = sx / cell;
        projection_[12] = (0.5f - grid_->sampleX / cell) * sx - 1.0f;
        if (targetIsTexture) {
            projection_[5] = sy / cell;
            projection_[13] = (0.5f - grid_->sampleY / cell) * sy - 1.0f;
        } else {
            projection_[5] = -sy / cell;
            projection_[13] = 1.0f - (0.5f - grid_->sampleY / cell) * sy;
        }
        glViewport(0, originY, columns, rows);
        stateValid_ = false;
        return;
    }
    projection_[0] = width > 0 ? 2.0f / static_cast<float>(width) : 0.0f;
    projection_[5] = height > 0 ? (targetIsTexture ? 2.0f : -2.0f) / static_cast<float>(height) : 0.0f;
    projection_[12] = -1.0f;
    projection_[13] = targetIsTexture ? -1.0f : 1.0f;
    glViewport(0, originY, width, height);
    stateValid_ = false;
}

std::array<int, 4> RenderDevice::scissorOf(const ClipRect& c) const
{
    const int w = c.width < 0 ? 0 : c.width, h = c.height < 0 ? 0 : c.height;
    if (!grid_) {
        return {c.x, originY_ + (targetIsTexture_ ? c.y : height_ - c.y - h), w, h};
    }
    // The cells whose sample point lies inside the clip: i with x <= i * cell + sample < x + width.
    const double cell = grid_->cell;
    auto firstCell = [cell](double edge, double sample) {
        return static_cast<int>(std::clamp(std::ceil((edge - sample) / cell), -1e9, 1e9));
    };
    const int x0 = firstCell(c.x, grid_->sampleX), x1 = firstCell(static_cast<double>(c.x) + w, grid_->sampleX);
    const int y0 = firstCell(c.y, grid_->sampleY), y1 = firstCell(static_cast<double>(c.y) + h, grid_->sampleY);
    const int rows = height_ / grid_->cell;
    return {x0, originY_ + (targetIsTexture_ ? y0 : rows - y1), std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

void RenderDevice::end()
{
    flush();
    inFrame_ = false;
    glDisable(GL_SCISSOR_TEST);
    glUseProgram(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    for (unsigned slot = 0; slot < 4; ++slot) {
        glDisableVertexAttribArray(slot);
    }
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void RenderDevice::clear(float r, float g, float b, float a)
{
    flush();
    // Only the drawing area: the rest of a larger framebuffer keeps what it has.
    glEnable(GL_SCISSOR_TEST);
    const auto area = scissorOf(ClipRect{0, 0, width_, height_});
    glScissor(area[0], area[1], area[2], area[3]);
    glClearColor(r, g, b, grid_ && grid_->opaque ? 1.0f : a);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

void RenderDevice::drawQuad(const DrawState& state, const Vertex* corners)
{
    if (!state.texture || !state.texture->valid()) {
        return;
    }
    Vertex trimmed[4];
    if (state.texture->hasTransparentMargin() && blankTexelsLeaveTarget(state)) {
        switch (trimToVisibleTexels(*state.texture, corners, trimmed)) {
        case Trim::Nothing:
            return;
        case Trim::Trimmed:
            corners = trimmed;
            break;
        case Trim::Whole:
            break;
        }
    }
    uint8_t allMul = 255;
    bool offsets = false;
    for (int i = 0; i < 4; ++i) {
        const uint8_t* m = corners[i].mul;
        const int16_t* o = corners[i].off;
        allMul &= m[0] & m[1] & m[2] & m[3];
        offsets = offsets || (o[0] | o[1] | o[2] | o[3]) != 0;
    }
    QuadCorner* corner = appendQuad(state, allMul != 255 || offsets);
    pendingUntinted_ = pendingUntinted_ && allMul == 255;
    for (int i = 0; i < 4; ++i) {
        const Vertex& v = corners[i];
        corner[i] = {v.x, v.y, v.u, v.v};
    }
    if (tintsWritten_) {
        Tint* tint = tints_.data() + (pendingCorners_ - 4);
        for (int i = 0; i < 4; ++i) {
            std::memcpy(tint[i].mul, corners[i].mul, sizeof tint[i].mul);
            std::memcpy(tint[i].off, corners[i].off, sizeof tint[i].off);
        }
    }
}

void RenderDevice::drawUntintedQuad(const DrawState& state, const QuadCorner* corners)
{
    if (!state.texture || !state.texture->valid()) {
        return;
    }
    if (state.texture->hasTransparentMargin() && blankTexelsLeaveTarget(state) &&
        !withinVisibleUv(state.texture->visibleUv(), uvSpanOf(corners))) {
        // To be trimmed: the general path, with the colour spelled out.
        Vertex full[4];
        for (int i = 0; i < 4; ++i) {
            full[i] = {corners[i].x, corners[i].y, corners[i].u, corners[i].v, {255, 255, 255, 255}, {0, 0, 0, 0}};
        }
        drawQuad(state, full);
        return;
    }
    std::memcpy(appendQuad(state, false), corners, 4 * sizeof(QuadCorner));
    if (tintsWritten_) {
        clearTints(pendingCorners_ - 4, pendingCorners_);
    }
}

QuadCorner* RenderDevice::appendQuad(const DrawState& state, bool tinted)
{
    if (hasPending_ && !pending_.sameBatch(state)) {
        flush();
    }
    if (!hasPending_) {
        pending_ = state;
        hasPending_ = true;
        pendingUntinted_ = true;
        tintsWritten_ = false;
    }
    // The offset program also draws plain quads exactly, so a batch only ever upgrades to it.
    pending_.offsets = pending_.offsets || state.offsets;
    const size_t n = pendingCorners_;
    if (n + 4 > corners_.size()) {
        corners_.resize(std::max<size_t>(4096, 2 * corners_.size()));
        tints_.resize(corners_.size());
    }
    pendingCorners_ = n + 4;
    if (tinted && !tintsWritten_) {
        clearTints(0, n);
        tintsWritten_ = true;
    }
    return corners_.data() + n;
}

void RenderDevice::clearTints(size_t from, size_t to)
{
    std::fill(tints_.begin() + static_cast<std::ptrdiff_t>(from), tints_.begin() + static_cast<std::ptrdiff_t>(to),
              Tint{{255, 255, 255, 255}, {0, 0, 0, 0}});
}

RenderTarget* RenderDevice::acquireScratchTarget(int width, int height)
{
    // A free target of the same size first; then a new one, so that pictures of a few sizes each keep theirs;
    // once the pool is full, the free one unused the longest made over (a size still drawn every frame keeps
    // its target; sizes drawn once give theirs up).
    constexpr size_t kPoolSize = 8;
    Scratch* chosen = nullptr;
    for (Scratch& s : scratch_) {
        if (!s.inUse && s.target->width() == width && s.target->height() == height && s.target->valid()) {
            chosen = &s;
            break;
        }
    }
    if (!chosen && scratch_.size() >= kPoolSize) {
        for (Scratch& s : scratch_) {
            if (!s.inUse && (!chosen || s.lastUse < chosen->lastUse)) {
                chosen = &s;
            }
        }
    }
    if (!chosen) {
        chosen = &scratch_.emplace_back(Scratch{std::make_unique<RenderTarget>(), false});
    }
    if ((chosen->target->width() != width || chosen->target->height() != height || !chosen->target->valid()) &&
        !chosen->target->create(width, height)) {
        return nullptr;
    }
    chosen->inUse = true;
    chosen->lastUse = ++scratchUses_;
    return chosen->target.get();
}

void RenderDevice::releaseScratchTarget(RenderTarget* target)
{
    for (Scratch& s : scratch_) {
        if (s.target.get() == target) {
            s.inUse = false;
        }
    }
}

void RenderDevice::applyBlend(BlendMode mode, bool straightAlpha)
{
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    switch (mode) {
    case BlendMode::Add:
        glBlendFunc(GL_ONE, GL_ONE);
        break;
    case BlendMode::Multiply:
        glBlendFunc(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case BlendMode::Screen:
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR);
        break;
    case BlendMode::Subtract:
        glBlendEquationSeparate(GL_FUNC_REVERSE_SUBTRACT, GL_FUNC_ADD);
        glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
        break;
    case BlendMode::Lighten:
        glBlendEquationSeparate(GL_MAX, GL_FUNC_ADD);
        glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case BlendMode::Darken:
        glBlendEquationSeparate(GL_MIN, GL_FUNC_ADD);
        glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case BlendMode::Erase:
        glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case BlendMode::Alpha:
        glBlendFunc(GL_ZERO, GL_SRC_ALPHA);
        break;
    default:
        // normal; difference, hardlight, overlay, invert and layer are composited by the display kit through
        // an off-screen picture and reach here only as normal.
        if (straightAlpha) {
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        } else {
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        }
        break;
    }
}

void RenderDevice::applyState(const DrawState& state, ShaderProgram& program)
{
    glUseProgram(program.id());
    glUniformMatrix4fv(program.uniform("kit_Matrix"), 1, GL_FALSE, projection_.data());
    glUniform1i(program.uniform("kit_Texture"), 0);
    const int sizeLocation = program.uniform("kit_TextureSize");
    if (sizeLocation >= 0) {
        glUniform2f(sizeLocation, static_cast<float>(state.texture->width()),
                    static_cast<float>(state.texture->height()));
    }
    glActiveTexture(GL_TEXTURE0);
    state.texture->setSmoothing(state.smoothing);
    state.texture->setRepeat(state.repeat);
    glBindTexture(GL_TEXTURE_2D, state.texture->id());
    // Darken takes the minimum of source and destination: uncovered parts of the source must count as white
    // there, or they would darken everything to black.
    const int whiten = program.uniform("uWhiten");
    if (whiten >= 0) {
        glUniform1f(whiten, state.blend == BlendMode::Darken ? 1.0f : 0.0f);
    }
    // A user program writes straight colour the way old-style shaders do; blend it as such.
    if (state.shader && state.shader->replacesDestination()) {
        glDisable(GL_BLEND);
    } else {
        applyBlend(state.blend, state.shader != nullptr && state.shader->program() == &program);
    }
    if (state.clip) {
        glEnable(GL_SCISSOR_TEST);
        const auto area = scissorOf(*state.clip);
        glScissor(area[0], area[1], area[2], area[3]);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    if (state.colorMatrix && &program == &withMatrix_) {
        const ColorMatrix& m = *state.colorMatrix;
        // Row-major 4x5 (r, g, b, a rows; last column the offset) into a column-major mat4.
        const float columns[16] = {m[0], m[5], m[10], m[15], m[1], m[6], m[11], m[16],
                                   m[2], m[7], m[12], m[17], m[3], m[8], m[13], m[18]};
        glUniformMatrix4fv(program.uniform("uColorMatrix"), 1, GL_FALSE, columns);
        glUniform4f(program.uniform("uColorOffset"), m[4], m[9], m[14], m[19]);
    }
    if (state.colorMatrix && &program == &tint_) {
        const ColorMatrix& m = *state.colorMatrix;
        // The matrix program's clamp of each colour offset, done once here.
        glUniform3f(program.uniform("uTint"), std::clamp(m[4], 0.0f, 1.0f), std::clamp(m[9], 0.0f, 1.0f),
                    std::clamp(m[14], 0.0f, 1.0f));
        glUniform2f(program.uniform("uAlpha"), m[18], m[19]);
    }
    if (state.shader) {
        state.shader->applyUniforms(program);
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    stateValid_ = true;
}

void RenderDevice::flush()
{
    if (!hasPending_) {
        return;
    }
    hasPending_ = false;
    if (pendingCorners_ == 0 || !plain_.valid()) {
        pendingCorners_ = 0;
        return;
    }
    ShaderProgram* program = &plain_;
    if (pending_.shader && pending_.shader->program()) {
        program = pending_.shader->program();
    } else if (pending_.colorMatrix) {
        program = isSolidTint(*pending_.colorMatrix) ? &tint_ : &withMatrix_;
    } else if (pending_.offsets) {
        program = &withOffsets_;
    } else if (pendingUntinted_ && pending_.blend != BlendMode::Darken) {
        program = &copy_;
    }
    applyState(pending_, *program);

    const size_t quads = pendingCorners_ / 4;
    if (quads * 6 > indexCapacity_) {
        size_t capacity = indexCapacity_ ? indexCapacity_ : 6 * 1024;
        while (capacity < quads * 6) {
            capacity *= 2;
        }
        std::vector<uint32_t> indices(capacity);
        for (size_t q = 0; q < capacity / 6; ++q) {
            const auto base = static_cast<uint32_t>(q * 4);
            uint32_t* out = &indices[q * 6];
            out[0] = base;
            out[1] = base + 1;
            out[2] = base + 2;
            out[3] = base;
            out[4] = base + 2;
            out[5] = base + 3;
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity * sizeof(uint32_t)), indices.data(),
                     GL_STATIC_DRAW);
        indexCapacity_ = capacity;
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(pendingCorners_ * sizeof(QuadCorner)), corners_.data(),
                 GL_STREAM_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(QuadCorner));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(QuadCorner, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(QuadCorner, u)));
    // Colour attributes only for programs that read them: uploading and fetching unused ones costs on
    // software GL.
    if (program != &copy_ && program != &tint_) {
        if (!tintsWritten_) {
            clearTints(0, pendingCorners_);
        }
        glBindBuffer(GL_ARRAY_BUFFER, tintVbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(pendingCorners_ * sizeof(Tint)), tints_.data(),
                     GL_STREAM_DRAW);
        const auto tintStride = static_cast<GLsizei>(sizeof(Tint));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, tintStride,
                              reinterpret_cast<void*>(offsetof(Tint, mul)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_SHORT, GL_TRUE, tintStride, reinterpret_cast<void*>(offsetof(Tint, off)));
    } else {
        glDisableVertexAttribArray(2);
        glDisableVertexAttribArray(3);
    }
    // Opaque cells keep their alpha; the mask holds for this draw only, so that GL outside the device's own
    // draws (a surface cleared in the middle of a frame) writes all four channels.
    const bool keepAlpha = grid_ && grid_->opaque;
    if (keepAlpha) {
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    }
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
    if (keepAlpha) {
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
    stats_.drawCalls += 1;
    stats_.quads += static_cast<int>(quads);
    pendingCorners_ = 0;
}

} // namespace kestrum::gl

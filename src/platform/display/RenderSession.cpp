#include "platform/display/RenderSession.h"

#include "platform/display/ColorMatrixFilter.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/PixelInt.h"
#include "platform/display/Shader.h"
#include "platform/gl/RenderTarget.h"
#include "platform/runtime/Trace.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace kestrum::display {

namespace {

// The blend modes fixed-function blending cannot express, computed per pixel from the drawn picture and a copy
// of what lies below it (the separable blend formula over premultiplied colour).
class DestinationBlend : public gl::ShaderBinding {
public:
    static DestinationBlend& instance()
    {
        static DestinationBlend blend;
        return blend;
    }

    /// `map` takes the picture's texture coordinate to the copy's: scale x, y, then offset x, y.
    void prepare(gl::BlendMode mode, gl::Texture* destination, const std::array<float, 4>& map)
    {
        mode_ = mode == gl::BlendMode::Difference  ? 0.0f
                : mode == gl::BlendMode::Hardlight ? 1.0f
                : mode == gl::BlendMode::Overlay   ? 2.0f
                                                   : 3.0f;
        destination_ = destination;
        map_ = map;
    }

    gl::ShaderProgram* program() override
    {
        if (!program_.valid() && !program_.build(gl::RenderDevice::copyVertexSource, fragment)) {
            rt::trace("The blend-mode program failed to build: " + program_.log());
            return nullptr;
        }
        return &program_;
    }

    void applyUniforms(gl::ShaderProgram& program) override
    {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, destination_ ? destination_->id() : 0);
        glActiveTexture(GL_TEXTURE0);
        glUniform1i(program.uniform("uDest"), 1);
        glUniform1f(program.uniform("uMode"), mode_);
        glUniform4f(program.uniform("uDestMap"), map_[0], map_[1], map_[2], map_[3]);
    }

    bool replacesDestination() const override { return true; }

private:
    static constexpr const char* fragment = R"(
varying vec2 kit_TextureCoordv;
uniform sampler2D kit_Texture;
uniform sampler2D uDest;
uniform float uMode;
uniform vec4 uDestMap;
vec3 hardlight(vec3 b, vec3 s) {
    return mix(2.0 * b * s, 1.0 - 2.0 * (1.0 - b) * (1.0 - s), step(0.5, s));
}
void main() {
    vec4 s = texture2D(kit_Texture, kit_TextureCoordv);
    vec2 duv = kit_TextureCoordv * uDestMap.xy + uDestMap.zw;
    vec4 d = texture2D(uDest, duv);
    vec3 cs = s.a > 0.0 ? s.rgb / s.a : vec3(0.0);
    vec3 cb = d.a > 0.0 ? d.rgb / d.a : vec3(0.0);
    vec3 b;
    if (uMode < 0.5) {
        b = abs(cb - cs);
    } else if (uMode < 1.5) {
        b = hardlight(cb, cs);
    } else if (uMode < 2.5) {
        b = hardlight(cs, cb);
    } else {
        b = 1.0 - cb;
    }
    vec3 rgb = (1.0 - s.a) * d.rgb + (1.0 - d.a) * s.rgb + s.a * d.a * b;
    gl_FragColor = vec4(rgb, s.a + d.a - s.a * d.a);
}
)";

    gl::ShaderProgram program_;
    float mode_ = 0.0f;
    gl::Texture* destination_ = nullptr;
    std::array<float, 4> map_{1.0f, 1.0f, 0.0f, 0.0f};
};

bool needsDestination(gl::BlendMode mode)
{
    return mode == gl::BlendMode::Difference || mode == gl::BlendMode::Hardlight || mode == gl::BlendMode::Overlay ||
           mode == gl::BlendMode::Invert;
}

// Row-major 4x5 colour matrices, offsets in 0..1 units.
gl::ColorMatrix toMatrix(const ColorTransform& ct)
{
    gl::ColorMatrix m{};
    m[0] = static_cast<float>(ct.redMultiplier);
    m[4] = static_cast<float>(ct.redOffset / 255.0);
    m[6] = static_cast<float>(ct.greenMultiplier);
    m[9] = static_cast<float>(ct.greenOffset / 255.0);
    m[12] = static_cast<float>(ct.blueMultiplier);
    m[14] = static_cast<float>(ct.blueOffset / 255.0);
    m[18] = static_cast<float>(ct.alphaMultiplier);
    m[19] = static_cast<float>(ct.alphaOffset / 255.0);
    return m;
}

// The matrix doing `first`, then `second`.
gl::ColorMatrix compose(const gl::ColorMatrix& second, const gl::ColorMatrix& first)
{
    gl::ColorMatrix r{};
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 5; ++col) {
            float v = col == 4 ? second[row * 5 + 4] : 0.0f;
            for (int k = 0; k < 4; ++k) {
                v += second[row * 5 + k] * first[k * 5 + col];
            }
            r[row * 5 + col] = v;
        }
    }
    return r;
}

bool multipliersFitVertex(const ColorTransform& ct)
{
    auto in01 = [](double v) { return v >= 0.0 && v <= 1.0; };
    return in01(ct.redMultiplier) && in01(ct.greenMultiplier) && in01(ct.blueMultiplier) && in01(ct.alphaMultiplier) &&
           std::abs(ct.redOffset) <= 255 && std::abs(ct.greenOffset) <= 255 && std::abs(ct.blueOffset) <= 255 &&
           std::abs(ct.alphaOffset) <= 255;
}

std::optional<gl::ClipRect> intersect(const std::optional<gl::ClipRect>& a, const gl::ClipRect& b)
{
    if (!a) {
        return b;
    }
    const int l = std::max(a->x, b.x);
    const int t = std::max(a->y, b.y);
    const int r = std::min(a->x + a->width, b.x + b.width);
    const int bt = std::min(a->y + a->height, b.y + b.height);
    return gl::ClipRect{l, t, std::max(0, r - l), std::max(0, bt - t)};
}

// How far, in texels, beyond a texture's texels that are not 0 (its held texels) a quad drawn with `state` may
// still change the target; none when it may change it anywhere, or when the device trims the quad to the texels
// its upload showed. Outside that reach each pixel comes out as 0 in all four channels, which the blend modes
// other than darken, alpha and shader leave the target as it is: the user programs that say how far they read,
// and the kit's own programs unless a colour offset adds alpha to a texel of none.
std::optional<double> blankReach(const gl::DrawState& state, const RenderState& from, const gl::Texture& texture)
{
    if (state.repeat || state.blend == gl::BlendMode::Darken || state.blend == gl::BlendMode::Alpha ||
        state.blend == gl::BlendMode::Shader) {
        return std::nullopt;
    }
    if (state.shader) {
        const auto* shader = dynamic_cast<const Shader*>(state.shader);
        if (!shader || shader->replacesDestination()) {
            return std::nullopt;
        }
        return shader->blankReach();
    }
    if (from.colorMatrix) {
        const gl::ColorMatrix& m = *from.colorMatrix;
        const bool finite = std::all_of(m.begin(), m.end(), [](float v) { return std::isfinite(v); });
        return finite && m[19] <= 0.0f ? std::optional<double>(0.0) : std::nullopt;
    }
    if (from.color.hasOffsets()) {
        return from.color.alphaOffset <= 0.0 ? std::optional<double>(0.0) : std::nullopt;
    }
    // Multipliers alone: the device trims the quad's corners itself when the upload showed a margin.
    return texture.hasTransparentMargin() ? std::nullopt : std::optional<double>(0.0);
}

enum class Reached { Whole, Part, Nothing };

// The target area, rounded outward with a pixel to spare, that a quad can change when it changes nothing
// beyond `reach` texels of the texture's held ones (heldUv, which has a texel of margin already): the box
// of that texture rectangle mapped through the quad. A quad that is not a texture rectangle laid on a
// parallelogram counts whole.
Reached reachedArea(const gl::Texture& texture, const gl::QuadCorner* c, double reach, gl::ClipRect& area)
{
    const gl::Texture::UvBox& box = texture.heldUv();
    const double du = reach / texture.width(), dv = reach / texture.height();
    const double uLow = box.uLow - du, uHigh = box.uHigh + du, vLow = box.vLow - dv, vHigh = box.vHigh + dv;
    const double u0 = c[0].u, u1 = c[1].u, v0 = c[0].v, v1 = c[3].v;
    const bool rectangle =
        c[0].v == c[1].v && c[1].u == c[2].u && c[2].v == c[3].v && c[3].u == c[0].u && u0 != u1 && v0 != v1;
    const bool parallelogram =
        std::abs(c[0].x + c[2].x - c[1].x - c[3].x) <= 1e-3f && std::abs(c[0].y + c[2].y - c[1].y - c[3].y) <= 1e-3f;
    if (!rectangle || !parallelogram || !std::isfinite(u0 + u1 + v0 + v1)) {
        return Reached::Whole;
    }
    if (std::max(u0, u1) <= uLow || std::min(u0, u1) >= uHigh || std::max(v0, v1) <= vLow ||
        std::min(v0, v1) >= vHigh) {
        return Reached::Nothing;
    }
    // The reached part along the quad's two edges from its first corner, 0..1.
    const double s0 = (std::clamp(u0, uLow, uHigh) - u0) / (u1 - u0);
    const double s1 = (std::clamp(u1, uLow, uHigh) - u0) / (u1 - u0);
    const double t0 = (std::clamp(v0, vLow, vHigh) - v0) / (v1 - v0);
    const double t1 = (std::clamp(v1, vLow, vHigh) - v0) / (v1 - v0);
    if (s0 == 0.0 && s1 == 1.0 && t0 == 0.0 && t1 == 1.0) {
        return Reached::Whole;
    }
    const double ex = c[1].x - c[0].x, ey = c[1].y - c[0].y, fx = c[3].x - c[0].x, fy = c[3].y - c[0].y;
    double left = std::numeric_limits<double>::infinity(), right = -left, top = left, bottom = -left;
    for (double s : {s0, s1}) {
        for (double t : {t0, t1}) {
            const double x = c[0].x + s * ex + t * fx, y = c[0].y + s * ey + t * fy;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    if (!std::isfinite(left + right + top + bottom)) {
        return Reached::Whole;
    }
    const int l = pixelInt(std::floor(left) - 1), t = pixelInt(std::floor(top) - 1);
    const int r = pixelInt(std::ceil(right) + 1), b = pixelInt(std::ceil(bottom) + 1);
    area = gl::ClipRect{l, t, r - l, b - t};
    return Reached::Part;
}

// Copies the target's pixels under `area` (target pixels) into `below`, of the area's size, and gives the map
// from the picture's texture coordinates to the copy's (scale x, y, then offset x, y); none when no cell of a
// target drawn at one pixel per cell lies under it. A window-oriented target stores rows bottom-up.
std::optional<std::array<float, 4>> copyBelow(gl::Texture& below, const gl::ClipRect& area, int outerH, int outerOrigin,
                                              bool outerTexture, const std::optional<gl::CellGrid>& outerGrid)
{
    const int x0 = area.x, y0 = area.y, w = area.width, h = area.height;
    glBindTexture(GL_TEXTURE_2D, below.id());
    std::array<float, 4> map{1.0f, 1.0f, 0.0f, 0.0f};
    if (!outerGrid) {
        const int copyY = outerTexture ? y0 : outerOrigin + outerH - y0 - h;
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x0, copyY, w, h);
        if (!outerTexture) {
            map = {1.0f, -1.0f, 0.0f, 1.0f};
        }
        return map;
    }
    // Below lie cells: copy those whose sample points the picture covers, and read the one under each point
    // (picture point p is cell (p - sample) / cell).
    const gl::CellGrid& g = *outerGrid;
    const double cell = g.cell;
    const int cx0 = static_cast<int>(std::ceil((x0 - g.sampleX) / cell));
    const int cx1 = static_cast<int>(std::ceil((x0 + w - g.sampleX) / cell));
    const int cy0 = static_cast<int>(std::ceil((y0 - g.sampleY) / cell));
    const int cy1 = static_cast<int>(std::ceil((y0 + h - g.sampleY) / cell));
    const int rows = outerH / g.cell;
    if (cx1 <= cx0 || cy1 <= cy0) {
        return std::nullopt;
    }
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, cx0, outerTexture ? outerOrigin + cy0 : outerOrigin + rows - cy1,
                        cx1 - cx0, cy1 - cy0);
    const double bw = below.width(), bh = below.height();
    map[0] = static_cast<float>(w / (cell * bw));
    map[2] = static_cast<float>(((x0 - g.sampleX) / cell - cx0 + 0.5) / bw);
    if (outerTexture) {
        map[1] = static_cast<float>(h / (cell * bh));
        map[3] = static_cast<float>(((y0 - g.sampleY) / cell - cy0 + 0.5) / bh);
    } else {
        map[1] = static_cast<float>(-h / (cell * bh));
        map[3] = static_cast<float>((cy1 - 0.5 - (y0 - g.sampleY) / cell) / bh);
    }
    return map;
}

} // namespace

void RenderSession::render(DisplayObject& object, const RenderState& base)
{
    if (!object.visible()) {
        return;
    }
    const ColorTransform& own = object.colorTransform();
    // An alpha that is not a number shows nothing, as 0 does.
    if (!(object.alpha() > 0.0) && own.alphaOffset <= 0.0) {
        return;
    }
    RenderState state;
    state.matrix = ownMatrix(object).then(base.matrix);
    state.blend = object.blendMode() == gl::BlendMode::Normal ? base.blend : object.blendMode();
    state.clip = base.clip;

    const double alpha = object.alpha() > 0.0 ? std::min(object.alpha(), 1.0) : 0.0;
    const auto& filters = object.filterList();
    if (filters.empty() && alpha == 1.0 && (bitwiseIdentity(own) || own.isIdentity())) {
        // The common case: nothing of its own to add to the colour.
        state.color = base.color;
        state.colorMatrix = base.colorMatrix;
        if (!state.colorMatrix && !bitwiseIdentity(state.color) && !multipliersFitVertex(state.color)) {
            state.colorMatrix = toMatrix(state.color);
        }
    } else {
        ColorTransform mine = own;
        mine.alphaMultiplier *= alpha;
        std::optional<gl::ColorMatrix> filterMatrix;
        for (const auto& f : filters) {
            if (const auto* cm = dynamic_cast<const ColorMatrixFilter*>(f.get())) {
                const gl::ColorMatrix m = cm->toGlMatrix();
                filterMatrix = filterMatrix ? compose(m, *filterMatrix) : m;
            }
        }
        if (filterMatrix || base.colorMatrix) {
            gl::ColorMatrix m = toMatrix(mine);
            if (filterMatrix) {
                m = compose(*filterMatrix, m);
            }
            m = compose(base.colorMatrix ? *base.colorMatrix : toMatrix(base.color), m);
            state.colorMatrix = m;
        } else {
            state.color = mine;
            state.color.concat(base.color);
            if (!multipliersFitVertex(state.color)) {
                state.colorMatrix = toMatrix(state.color);
            }
        }
    }

    if (object.scrollRect()) {
        const Rectangle& s = *object.scrollRect();
        const Rectangle box = state.matrix.transformRect({0, 0, s.width, s.height});
        // Edges in whole target pixels (pixelInt): the sides of a huge or NaN clip neither overflow nor wrap.
        const int l = pixelInt(std::round(box.x));
        const int t = pixelInt(std::round(box.y));
        const int r = pixelInt(std::round(box.right()));
        const int b = pixelInt(std::round(box.bottom()));
        state.clip = intersect(state.clip, gl::ClipRect{l, t, r - l, b - t});
        Matrix shift(1, 0, 0, 1, -s.x, -s.y);
        state.matrix = shift.then(state.matrix);
    }
    if (state.clip && (state.clip->width <= 0 || state.clip->height <= 0)) {
        return;
    }

    if ((object.blendMode() == gl::BlendMode::Layer && object.asContainer()) || needsDestination(object.blendMode())) {
        renderLayer(object, state, base.blend);
        return;
    }
    object.renderContent(*this, state);
    if (auto* container = object.asContainer()) {
        renderChildren(*container, state);
    }
}

const Matrix& RenderSession::ownMatrix(const DisplayObject& object) const
{
    static const Matrix identity;
    return &object == transformLeftOut_ ? identity : object.transformMatrix();
}

void RenderSession::renderChildren(DisplayObjectContainer& container, const RenderState& state)
{
    // How many children ahead the walk asks for the lines of the one it will reach: enough to cover a fetch from
    // memory while the children between are drawn.
    constexpr int kPrefetchDistance = 8;
    // A child that adds nothing but its transform draws with the container's state and its own matrix: one
    // copy of the state serves every such child, where the general walk builds a state for each.
    std::optional<RenderState> shared;
    for (int i = 0; i < container.numChildren(); ++i) {
        DisplayObject& child = *container.getChildAt(i);
        // The children lie scattered over the heap: ask for a later one's lines while this one is drawn.
        if (const DisplayObject* ahead = container.getChildAt(i + kPrefetchDistance)) {
            ahead->prefetchForWalk();
        }
        if (!child.drawsWithParentState()) {
            render(child, state);
            continue;
        }
        if (!child.visible()) {
            continue;
        }
        if (!shared) {
            shared = state;
        }
        shared->matrix = ownMatrix(child).then(state.matrix);
        child.renderContent(*this, *shared);
        if (auto* inner = child.asContainer()) {
            renderChildren(*inner, *shared);
        }
    }
}

void RenderSession::renderLayer(DisplayObject& object, const RenderState& state, gl::BlendMode parentBlend)
{
    // The picture's area in target pixels, clipped to the target.
    const Rectangle local = object.getBounds(&object);
    Rectangle area = state.matrix.transformRect(local).intersection(Rectangle(0, 0, device_.width(), device_.height()));
    if (state.clip) {
        area = area.intersection(Rectangle(state.clip->x, state.clip->y, state.clip->width, state.clip->height));
    }
    const int x0 = static_cast<int>(std::floor(area.x));
    const int y0 = static_cast<int>(std::floor(area.y));
    const int w = static_cast<int>(std::ceil(area.right())) - x0;
    const int h = static_cast<int>(std::ceil(area.bottom())) - y0;
    if (area.isEmpty() || w <= 0 || h <= 0) {
        return;
    }
    // The pictures come from the device's reusable targets: an object drawn this way every frame makes no new
    // GL objects.
    struct Lease {
        gl::RenderDevice& device;
        gl::RenderTarget* target;
        ~Lease()
        {
            if (target) {
                device.releaseScratchTarget(target);
            }
        }
    };
    Lease picture{device_, device_.acquireScratchTarget(w, h)};
    if (!picture.target) {
        return;
    }
    gl::RenderTarget& layer = *picture.target;
    const int outerW = device_.width(), outerH = device_.height(), outerOrigin = device_.originY();
    const bool outerTexture = device_.targetIsTexture();
    const std::optional<gl::CellGrid> outerGrid = device_.grid();
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    const unsigned previous = gl::RenderTarget::boundFramebuffer();
    device_.flush();
    layer.bind();
    device_.begin(w, h, true);
    device_.clear(0, 0, 0, 0);
    // Inside the layer everything blends normally among itself; the object's colour and alpha, and its
    // parent's blend mode, apply when the finished picture is drawn. A mode computed against the destination
    // takes the colour inside, since its program composites the picture as it is.
    const bool destinationMode = needsDestination(object.blendMode());
    RenderState inner;
    inner.matrix = state.matrix.then(Matrix(1, 0, 0, 1, -x0, -y0));
    if (destinationMode) {
        inner.color = state.color;
        inner.colorMatrix = state.colorMatrix;
    }
    object.renderContent(*this, inner);
    if (auto* container = object.asContainer()) {
        renderChildren(*container, inner);
    }
    device_.end();
    gl::RenderTarget::bindFramebuffer(previous);
    device_.begin(outerW, outerH, outerTexture, outerOrigin, outerGrid);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    RenderState composite = state;
    composite.matrix = Matrix();
    composite.blend = parentBlend;
    if (!destinationMode) {
        drawTexture(layer.texture(), Rectangle(0, 0, w, h), Rectangle(x0, y0, w, h), composite, false);
        device_.flush(); // the layer's target goes back to the pool with this call: draw it now
        return;
    }
    // Copy what lies below the picture.
    Lease copy{device_, device_.acquireScratchTarget(w, h)};
    if (!copy.target) {
        return;
    }
    gl::Texture& below = copy.target->texture();
    const std::optional<std::array<float, 4>> map =
        copyBelow(below, {x0, y0, w, h}, outerH, outerOrigin, outerTexture, outerGrid);
    if (!map) {
        return;
    }
    DestinationBlend& blend = DestinationBlend::instance();
    blend.prepare(object.blendMode(), &below, *map);
    composite.color = ColorTransform();
    composite.colorMatrix.reset();
    composite.blend = gl::BlendMode::Normal;
    drawTexture(layer.texture(), Rectangle(0, 0, w, h), Rectangle(x0, y0, w, h), composite, false, &blend);
    device_.flush();
}

void RenderSession::fillVertexColor(gl::Vertex* corners, const RenderState& state, gl::DrawState& draw) const
{
    uint8_t mul[4] = {255, 255, 255, 255};
    int16_t off[4] = {0, 0, 0, 0};
    if (state.colorMatrix) {
        draw.colorMatrix = state.colorMatrix;
    } else if (!bitwiseIdentity(state.color)) {
        const ColorTransform& c = state.color;
        const double a = c.alphaMultiplier;
        // NaN (an alpha or a multiplier that is not a number) counts as 0.
        auto byte = [](double v) {
            return v > 0.0 ? static_cast<uint8_t>(std::min(v, 1.0) * 255.0 + 0.5) : uint8_t{0};
        };
        mul[0] = byte(c.redMultiplier * a);
        mul[1] = byte(c.greenMultiplier * a);
        mul[2] = byte(c.blueMultiplier * a);
        mul[3] = byte(a);
        if (c.hasOffsets()) {
            draw.offsets = true;
            auto s16 = [](double v) {
                return static_cast<int16_t>(std::lround(std::clamp(v, -255.0, 255.0) / 255.0 * 32767.0));
            };
            off[0] = s16(c.redOffset);
            off[1] = s16(c.greenOffset);
            off[2] = s16(c.blueOffset);
            off[3] = s16(c.alphaOffset);
        }
    }
    for (int i = 0; i < 4; ++i) {
        std::memcpy(corners[i].mul, mul, sizeof mul);
        std::memcpy(corners[i].off, off, sizeof off);
    }
}

inline void RenderSession::submitQuad(gl::Texture& texture, const gl::QuadCorner corners[4], const RenderState& state,
                                      bool smoothing, gl::ShaderBinding* shader, bool repeat)
{
    if (isUntinted(state)) {
        // Nothing to tint: the quad goes without colours, with a state that only ever changes these fields.
        gl::DrawState& draw = untinted_;
        setQuadState(draw, texture, state, smoothing, shader, repeat);
        if (limitToChange(draw, texture, corners, state)) {
            device_.drawQuad(draw, corners);
        }
        return;
    }
    gl::DrawState draw;
    setQuadState(draw, texture, state, smoothing, shader, repeat);
    if (!limitToChange(draw, texture, corners, state)) {
        return;
    }
    gl::Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        v[i].x = corners[i].x;
        v[i].y = corners[i].y;
        v[i].u = corners[i].u;
        v[i].v = corners[i].v;
    }
    fillVertexColor(v, state, draw);
    device_.drawQuad(draw, v);
}

inline void RenderSession::setQuadState(gl::DrawState& draw, gl::Texture& texture, const RenderState& state,
                                        bool smoothing, gl::ShaderBinding* shader, bool repeat)
{
    draw.texture = &texture;
    draw.smoothing = smoothing;
    draw.repeat = repeat;
    draw.blend = state.blend;
    draw.clip = state.clip;
    draw.shader = shader;
}

inline bool RenderSession::limitToChange(gl::DrawState& draw, gl::Texture& texture, const gl::QuadCorner corners[4],
                                         const RenderState& state)
{
    // A quad the device does not trim is clipped to what it can change, when that is known: the rasteriser then
    // shades only that part (a clip, unlike trimmed corners, leaves every pixel's coordinates as they were).
    if (texture.holdsLessThanAll()) {
        if (const std::optional<double> reach = blankReach(draw, state, texture)) {
            gl::ClipRect area;
            switch (reachedArea(texture, corners, *reach, area)) {
            case Reached::Nothing:
                return false;
            case Reached::Part:
                draw.clip = intersect(draw.clip, area);
                if (draw.clip->width <= 0 || draw.clip->height <= 0) {
                    return false;
                }
                break;
            case Reached::Whole:
                break;
            }
        }
    }
    if (notesDrawnArea_) {
        noteDrawn(corners, draw.clip);
    }
    return true;
}

void RenderSession::noteDrawn(const gl::QuadCorner corners[4], const std::optional<gl::ClipRect>& clip)
{
    double left = std::numeric_limits<double>::infinity(), right = -left, top = left, bottom = -left;
    for (int i = 0; i < 4; ++i) {
        left = std::min<double>(left, corners[i].x), right = std::max<double>(right, corners[i].x);
        top = std::min<double>(top, corners[i].y), bottom = std::max<double>(bottom, corners[i].y);
    }
    for (int i = 0; i < 4; ++i) {
        if (!std::isfinite(corners[i].x) || !std::isfinite(corners[i].y)) {
            left = top = -std::numeric_limits<double>::infinity();
            right = bottom = std::numeric_limits<double>::infinity();
        }
    }
    if (clip) {
        left = std::max<double>(left, clip->x);
        right = std::min<double>(right, static_cast<double>(clip->x) + clip->width);
        top = std::max<double>(top, clip->y);
        bottom = std::min<double>(bottom, static_cast<double>(clip->y) + clip->height);
        if (left >= right || top >= bottom) {
            return;
        }
    }
    drawnLeft_ = std::min(drawnLeft_, left), drawnRight_ = std::max(drawnRight_, right);
    drawnTop_ = std::min(drawnTop_, top), drawnBottom_ = std::max(drawnBottom_, bottom);
}

gl::ClipRect RenderSession::drawnArea() const
{
    if (!(drawnLeft_ <= drawnRight_) || !(drawnTop_ <= drawnBottom_)) {
        return {};
    }
    const int l = pixelInt(std::floor(drawnLeft_) - 1), t = pixelInt(std::floor(drawnTop_) - 1);
    const int r = pixelInt(std::ceil(drawnRight_) + 1), b = pixelInt(std::ceil(drawnBottom_) + 1);
    return {l, t, r - l, b - t};
}

void RenderSession::drawTextureQuad(gl::Texture& texture, const Point corners[4], const float uv[8],
                                    const RenderState& state, bool smoothing, gl::ShaderBinding* shader, bool repeat)
{
    if (!texture.valid()) {
        return;
    }
    const Matrix& m = state.matrix;
    gl::QuadCorner v[4];
    for (int i = 0; i < 4; ++i) {
        const Point p = m.transformPoint(corners[i]);
        v[i] = {static_cast<float>(p.x), static_cast<float>(p.y), uv[i * 2], uv[i * 2 + 1]};
    }
    submitQuad(texture, v, state, smoothing, shader, repeat);
}

} // namespace kestrum::display

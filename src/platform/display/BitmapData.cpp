#include "platform/display/BitmapData.h"

#include "platform/display/Bitmap.h"
#include "platform/display/ColorMatrixFilter.h"
#include "platform/display/PngCodec.h"
#include "platform/display/RenderSession.h"
#include "platform/display/Shape.h"
#include "platform/gl/GlContext.h"
#include "platform/gl/RenderDevice.h"
#include "platform/gl/RenderTarget.h"
#include "platform/runtime/Trace.h"

#include <cairo.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace kestrum::display {

namespace {

constexpr int maxSide = PngCodec::kMaxSide;
constexpr long long maxPixels = PngCodec::kMaxPixels; // 64 MB of pixels: more is a mistake in the data, not a picture

// The stamps of surfaces' pixels: never reused, so a stamp names one content of one surface.
uint64_t nextStamp()
{
    static uint64_t last = 0;
    return ++last;
}

// Surfaces holding back a repeated painting (few: the pictures painted every frame). Never destroyed, so that
// surfaces that outlive the other statics can still look at it.
std::vector<const BitmapData*>& openPasses()
{
    static auto* open = new std::vector<const BitmapData*>();
    return *open;
}

// A surface being destroyed, which a settling painting may still draw from.
const BitmapData* dyingSurface = nullptr;

// Beyond this many drawings since its last whole fill, a surface stops keeping how it was painted.
constexpr size_t maxRecipeSteps = 256;

int toInt(double v)
{
    if (!std::isfinite(v)) {
        return 0;
    }
    return static_cast<int>(std::clamp(std::floor(v), -1.0e9, 1.0e9));
}

// A copy of a w x h block from (sx, sy) of a source to (dx, dy) of a target, in whole pixels.
struct CopyArea {
    int sx, sy, dx, dy, w, h;
};

// The copy of `sourceRect` of a sw x sh source to `destPoint` of a tw x th target, clipped to both; none when
// nothing of it is left.
std::optional<CopyArea> clippedCopy(const Rectangle& sourceRect, const Point& destPoint, int sw, int sh, int tw, int th)
{
    int sx = toInt(sourceRect.x), sy = toInt(sourceRect.y);
    int dx = toInt(destPoint.x), dy = toInt(destPoint.y);
    int w = toInt(sourceRect.width), h = toInt(sourceRect.height);
    if (sx < 0) {
        dx -= sx;
        w += sx;
        sx = 0;
    }
    if (sy < 0) {
        dy -= sy;
        h += sy;
        sy = 0;
    }
    if (dx < 0) {
        sx -= dx;
        w += dx;
        dx = 0;
    }
    if (dy < 0) {
        sy -= dy;
        h += dy;
        dy = 0;
    }
    w = std::min({w, sw - sx, tw - dx});
    h = std::min({h, sh - sy, th - dy});
    if (w <= 0 || h <= 0) {
        return std::nullopt;
    }
    return CopyArea{sx, sy, dx, dy, w, h};
}

// The pixels [x0, x1) x [y0, y1) of a width x height surface that `rect` covers.
struct PixelArea {
    int x0, y0, x1, y1;
};

PixelArea pixelArea(const Rectangle& rect, int width, int height)
{
    const Rectangle r = rect.intersection(Rectangle(0, 0, width, height));
    return {toInt(r.x), toInt(r.y), std::min(width, toInt(std::ceil(r.right()))),
            std::min(height, toInt(std::ceil(r.bottom())))};
}

uint32_t channelValue(uint32_t argb, BitmapChannel c)
{
    switch (c) {
    case BitmapChannel::Red:
        return (argb >> 16) & 0xFF;
    case BitmapChannel::Green:
        return (argb >> 8) & 0xFF;
    case BitmapChannel::Blue:
        return argb & 0xFF;
    default:
        return argb >> 24;
    }
}

uint32_t withChannel(uint32_t argb, BitmapChannel c, uint32_t v)
{
    switch (c) {
    case BitmapChannel::Red:
        return (argb & 0xFF00FFFFu) | (v << 16);
    case BitmapChannel::Green:
        return (argb & 0xFFFF00FFu) | (v << 8);
    case BitmapChannel::Blue:
        return (argb & 0xFFFFFF00u) | v;
    default:
        return (argb & 0x00FFFFFFu) | (v << 24);
    }
}

uint32_t scaleAll(uint32_t p, uint32_t factor)
{
    auto s = [&](uint32_t v) { return (v * factor + 127) / 255; };
    return (s(p >> 24) << 24) | (s((p >> 16) & 0xFF) << 16) | (s((p >> 8) & 0xFF) << 8) | s(p & 0xFF);
}

uint32_t over(uint32_t src, uint32_t dst)
{
    const uint32_t inv = 255 - (src >> 24);
    auto ch = [&](int shift) {
        const uint32_t v = ((src >> shift) & 0xFF) + ((((dst >> shift) & 0xFF) * inv + 127) / 255);
        return std::min<uint32_t>(v, 255) << shift;
    };
    return ch(24) | ch(16) | ch(8) | ch(0);
}

// The smallest rectangle holding both (an empty one holds nothing).
gl::TexelRect unite(const gl::TexelRect& a, const gl::TexelRect& b)
{
    if (a.width <= 0 || a.height <= 0) {
        return b;
    }
    if (b.width <= 0 || b.height <= 0) {
        return a;
    }
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

} // namespace

uint32_t premultiply(uint32_t argb)
{
    const uint32_t a = argb >> 24;
    if (a == 255) {
        return argb;
    }
    if (a == 0) {
        return 0;
    }
    auto m = [&](uint32_t v) { return (v * a + 127) / 255; };
    return (a << 24) | (m((argb >> 16) & 0xFF) << 16) | (m((argb >> 8) & 0xFF) << 8) | m(argb & 0xFF);
}

uint32_t unpremultiply(uint32_t argb)
{
    const uint32_t a = argb >> 24;
    if (a == 255) {
        return argb;
    }
    if (a == 0) {
        return 0;
    }
    auto u = [&](uint32_t v) { return std::min<uint32_t>(255, (v * 255 + a / 2) / a); };
    return (a << 24) | (u((argb >> 16) & 0xFF) << 16) | (u((argb >> 8) & 0xFF) << 8) | u(argb & 0xFF);
}

BitmapData::BitmapData(int width, int height, bool transparent, uint32_t fillColor)
    : width_(std::clamp(width, 0, maxSide)), height_(std::clamp(height, 0, maxSide)), transparent_(transparent)
{
    if (width > maxSide || height > maxSide || static_cast<long long>(width_) * height_ > maxPixels) {
        rt::trace("BitmapData: " + std::to_string(width) + " x " + std::to_string(height) +
                  " is too large; made empty");
        width_ = height_ = 0;
    }
    if (!transparent_) {
        fillColor |= 0xFF000000u;
    }
    // The pixels are made when they are first needed: a surface drawn on the GPU and only shown never needs them.
    uniform_ = true;
    uniformValue_ = premultiply(fillColor);
    pixelsPending_ = width_ > 0 && height_ > 0;
    pendingValue_ = uniformValue_;
    stamp_ = nextStamp();
}

BitmapData::~BitmapData()
{
    if (!openPasses().empty()) {
        std::erase(openPasses(), this);
        const BitmapData* outer = dyingSurface;
        dyingSurface = this;
        releaseDependents();
        dyingSurface = outer;
    }
    if (surface_) {
        cairo_surface_destroy(surface_);
    }
    // A surface made anew every frame (a picture sized to what it shows) takes these again: no new GL objects.
    target_.recycle();
    texture_.recycle();
}

std::shared_ptr<BitmapData> BitmapData::fromPixels(const uint32_t* straightArgb, int width, int height,
                                                   bool transparent)
{
    auto data = std::make_shared<BitmapData>(width, height, transparent, 0);
    data->uniform_ = false;
    data->makePixels();
    for (size_t i = 0; i < data->pixels_.size(); ++i) {
        const uint32_t p = transparent ? straightArgb[i] : (straightArgb[i] | 0xFF000000u);
        data->pixels_[i] = premultiply(p);
    }
    return data;
}

std::shared_ptr<BitmapData> BitmapData::fromPngBytes(const std::vector<uint8_t>& bytes, std::string* error)
{
    auto image = PngCodec::decode(bytes, error);
    if (!image) {
        return nullptr;
    }
    return fromPixels(image->pixels.data(), image->width, image->height, true);
}

std::shared_ptr<BitmapData> BitmapData::fromFile(const std::string& path, std::string* error)
{
    auto image = PngCodec::load(path, error);
    if (!image) {
        return nullptr;
    }
    return fromPixels(image->pixels.data(), image->width, image->height, true);
}

std::shared_ptr<BitmapData> BitmapData::region(std::shared_ptr<BitmapData> sheet, const Rectangle& rect)
{
    if (!sheet) {
        return nullptr;
    }
    const Rectangle r = rect.intersection(sheet->rect());
    auto view = std::make_shared<BitmapData>(0, 0, sheet->transparent(), 0);
    view->width_ = toInt(r.width);
    view->height_ = toInt(r.height);
    view->region_ = Rectangle(toInt(r.x), toInt(r.y), view->width_, view->height_);
    view->sheet_ = std::move(sheet);
    view->readable_ = false;
    return view;
}

std::shared_ptr<BitmapData> BitmapData::fromTexture(gl::Texture texture, bool transparent)
{
    auto data = std::make_shared<BitmapData>(0, 0, transparent, 0);
    data->width_ = texture.width();
    data->height_ = texture.height();
    data->texture_ = std::move(texture);
    data->textureDirty_ = false;
    data->readable_ = false;
    return data;
}

uint32_t BitmapData::getPixel32(int x, int y) const
{
    if (!cpuReady() || x < 0 || y < 0 || x >= width_ || y >= height_) {
        return 0;
    }
    return unpremultiply(*at(x, y));
}

uint32_t BitmapData::getPixel(int x, int y) const
{
    return getPixel32(x, y) & 0xFFFFFF;
}

void BitmapData::setPixel32(int x, int y, uint32_t argb)
{
    beforeChange();
    if (!cpuReady() || x < 0 || y < 0 || x >= width_ || y >= height_) {
        return;
    }
    *at(x, y) = premultiply(transparent_ ? argb : (argb | 0xFF000000u));
    textureDirty_ = true;
}

void BitmapData::setPixel(int x, int y, uint32_t rgb)
{
    if (!cpuReady() || x < 0 || y < 0 || x >= width_ || y >= height_) {
        return;
    }
    setPixel32(x, y, (getPixel32(x, y) & 0xFF000000u) | (rgb & 0xFFFFFF));
}

void BitmapData::fillRect(const Rectangle& rect, uint32_t argb)
{
    if (!readable_) {
        return;
    }
    const auto [x0, y0, x1, y1] = pixelArea(rect, width_, height_);
    const uint32_t value = premultiply(transparent_ ? argb : (argb | 0xFF000000u));
    const bool whole = width_ > 0 && height_ > 0 && x0 == 0 && y0 == 0 && x1 == width_ && y1 == height_;
    if (!whole) {
        beforeChange();
        fillArea(x0, y0, x1, y1, value);
        return;
    }
    if (passOpen_) {
        // The held-back painting is covered whole before anyone saw it: the texture keeps the last full one.
        passOpen_ = false;
        std::erase(openPasses(), this);
    }
    // A picture painted anew every frame: the fill and the drawings that follow are held back as long as they
    // repeat those that made the present pixels, which the texture already shows.
    if (recipeKnown_ && recipeFill_ == value && textureCurrent() && gl::GlContext::current()) {
        passOpen_ = true;
        passLength_ = 0;
        openPasses().push_back(this);
        return;
    }
    beforeChange();
    fillArea(x0, y0, x1, y1, value);
    recipe_.clear();
    recipeFill_ = value;
    recipeKnown_ = true;
}

void BitmapData::fillArea(int x0, int y0, int x1, int y1, uint32_t value)
{
    const bool whole = x0 == 0 && y0 == 0 && x1 == width_ && y1 == height_;
    if (whole && x1 > x0 && y1 > y0 && texture_.valid() && texture_.width() == width_ && texture_.height() == height_ &&
        gl::GlContext::current()) {
        // A whole fill over a texture is only noted: the CPU pixels are made from it when they are needed, and
        // the texture is filled on the GPU when it is next shown or drawn into. A picture painted on the CPU
        // after the fill is then uploaded whole into a texture that no queued GPU work writes, instead of over
        // a GPU fill that the upload would wait for.
        becomeUniform(value);
        heldFill_ = value;
        return;
    }
    // A surface drawn on the GPU is filled where its newest pixels are: the texture. It is then neither read
    // back before the fill nor uploaded after it.
    if (x1 > x0 && y1 > y0 && textureCurrent() && fillTexture(x0, y0, x1 - x0, y1 - y0, value)) {
        if (whole && readable_) {
            // The texture shows it.
            becomeUniform(value);
        } else if (!cpuStale_ && readable_) {
            // The CPU copy was current too: it keeps matching the texture.
            makePixels();
            for (int y = y0; y < y1; ++y) {
                std::fill(at(x0, y), at(x0, y) + (x1 - x0), value);
            }
            uniform_ = false;
        }
        return;
    }
    if (!cpuReady()) {
        return;
    }
    for (int y = y0; y < y1; ++y) {
        std::fill(at(x0, y), at(x0, y) + (x1 - x0), value);
    }
    textureDirty_ = true;
    uniform_ = whole;
    uniformValue_ = value;
}

void BitmapData::becomeUniform(uint32_t value)
{
    cpuStale_ = false;
    pixelsPending_ = true;
    pendingValue_ = value;
    textureDirty_ = false;
    dirtyPart_.reset();
    uniform_ = true;
    uniformValue_ = value;
}

bool BitmapData::PaintStep::repeats(const PaintStep& other) const
{
    return sourceAddress == other.sourceAddress && sourceStamp == other.sourceStamp && sheetStamp == other.sheetStamp &&
           matrix == other.matrix && colorTransform == other.colorTransform && blendMode == other.blendMode &&
           clipRect == other.clipRect && smoothing == other.smoothing;
}

void BitmapData::beforeChange()
{
    settle();
    uniform_ = false;
    releaseDependents();
    stamp_ = nextStamp();
    recipeKnown_ = false;
    recipe_.clear();
}

void BitmapData::settle() const
{
    if (!passOpen_) {
        return;
    }
    passOpen_ = false;
    std::erase(openPasses(), this);
    if (passLength_ == recipe_.size()) {
        return; // painted as the last time: the texture shows it already
    }
    // The painting departed from the last one: the fill and the steps held back are drawn now.
    auto* self = const_cast<BitmapData*>(this);
    releaseDependents();
    self->stamp_ = nextStamp();
    self->recipe_.resize(passLength_);
    self->fillArea(0, 0, width_, height_, recipeFill_);
    for (const PaintStep& step : recipe_) {
        self->paint(step);
    }
}

uint64_t BitmapData::settledStamp() const
{
    const BitmapData& owner = sheet_ ? *sheet_ : *this;
    owner.settle();
    return owner.stamp_;
}

void BitmapData::releaseDependents() const
{
    auto& open = openPasses();
    for (size_t i = 0; i < open.size();) {
        const BitmapData* other = open[i];
        bool uses = false;
        for (size_t k = 0; k < other->passLength_ && !uses; ++k) {
            const PaintStep& step = other->recipe_[k];
            uses = step.sourceStamp == stamp_ || step.sheetStamp == stamp_;
        }
        if (uses) {
            other->settle(); // leaves the list; it may have settled others too
            i = 0;
        } else {
            ++i;
        }
    }
}

bool BitmapData::fillTexture(int x, int y, int width, int height, uint32_t premultiplied)
{
    gl::GlContext* context = gl::GlContext::current();
    if (!context || !target_.attach(texture_)) {
        return false;
    }
    const bool whole = x <= 0 && y <= 0 && x + width >= texture_.width() && y + height >= texture_.height();
    if (premultiplied == 0 && whole && texture_.heldTexels().width <= 0) {
        return true; // cleared whole, and every texel is 0 already
    }
    // Quads already batched may show the old pixels: they are drawn first.
    context->renderDevice().flush();
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLint scissorBox[4];
    glGetIntegerv(GL_SCISSOR_BOX, scissorBox);
    const GLboolean scissorOn = glIsEnabled(GL_SCISSOR_TEST);
    GLfloat clearColor[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor);
    const unsigned previous = gl::RenderTarget::boundFramebuffer();
    target_.bind();
    // The texture's row 0 is the surface's top row, so the rectangle needs no flip. c / 255 converts back to
    // exactly the byte c.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, width, height);
    auto channel = [&](int shift) { return static_cast<float>((premultiplied >> shift) & 0xFF) / 255.0f; };
    glClearColor(channel(16), channel(8), channel(0), channel(24));
    glClear(GL_COLOR_BUFFER_BIT);
    // What holds something now: a fill of 0 over the whole texture leaves nothing; one of 0 over a part leaves
    // the bounds as they were, which still hold everything.
    if (premultiplied != 0) {
        texture_.setHeldTexels(unite(texture_.heldTexels(), {x, y, width, height}));
    } else if (whole) {
        texture_.setHeldTexels({});
    }
    glClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
    glScissor(scissorBox[0], scissorBox[1], scissorBox[2], scissorBox[3]);
    if (!scissorOn) {
        glDisable(GL_SCISSOR_TEST);
    }
    gl::RenderTarget::bindFramebuffer(previous);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    return true;
}

void BitmapData::copyPixels(const BitmapData& source, const Rectangle& sourceRect, const Point& destPoint,
                            const BitmapData* alphaBitmap, std::optional<Point> alphaPoint, bool mergeAlpha)
{
    beforeChange();
    if (!cpuReady() || !source.cpuReady()) {
        return;
    }
    const std::optional<CopyArea> area =
        clippedCopy(sourceRect, destPoint, source.width_, source.height_, width_, height_);
    if (!area) {
        return;
    }
    const auto [sx, sy, dx, dy, w, h] = *area;
    // A source pixel's mask pixel lies as far from `alphaPoint` as it lies from the rectangle's corner.
    const int originX = toInt(sourceRect.x), originY = toInt(sourceRect.y);
    const bool useMask = alphaBitmap && alphaBitmap->cpuReady();
    const Point ap = alphaPoint.value_or(Point());
    // Copying within one surface: read from a snapshot so overlapping areas come out right.
    std::vector<uint32_t> snapshot;
    const std::vector<uint32_t>* src = &source.pixels_;
    if (&source == this) {
        snapshot = pixels_;
        src = &snapshot;
    }
    for (int row = 0; row < h; ++row) {
        for (int col = 0; col < w; ++col) {
            uint32_t p = (*src)[static_cast<size_t>(sy + row) * source.width_ + sx + col];
            if (useMask) {
                const int mx = toInt(ap.x) + (sx + col - originX);
                const int my = toInt(ap.y) + (sy + row - originY);
                const uint32_t m = (mx >= 0 && my >= 0 && mx < alphaBitmap->width_ && my < alphaBitmap->height_)
                                       ? (*alphaBitmap->at(mx, my) >> 24)
                                       : 0;
                p = scaleAll(p, m);
            }
            uint32_t& d = *at(dx + col, dy + row);
            if (mergeAlpha) {
                d = over(p, d);
            } else {
                d = p;
            }
            if (!transparent_) {
                d = unpremultiply(d) | 0xFF000000u;
            }
        }
    }
    textureDirty_ = true;
}

void BitmapData::copyChannel(const BitmapData& source, const Rectangle& sourceRect, const Point& destPoint,
                             BitmapChannel sourceChannel, BitmapChannel destChannel)
{
    beforeChange();
    if (!cpuReady() || !source.cpuReady()) {
        return;
    }
    const std::optional<CopyArea> area =
        clippedCopy(sourceRect, destPoint, source.width_, source.height_, width_, height_);
    if (!area) {
        return;
    }
    const auto [sx, sy, dx, dy, w, h] = *area;
    const std::vector<uint32_t> src = source.pixels_;
    for (int row = 0; row < h; ++row) {
        for (int col = 0; col < w; ++col) {
            const uint32_t s = unpremultiply(src[static_cast<size_t>(sy + row) * source.width_ + sx + col]);
            uint32_t& d = *at(dx + col, dy + row);
            uint32_t out = withChannel(unpremultiply(d), destChannel, channelValue(s, sourceChannel));
            if (!transparent_) {
                out |= 0xFF000000u;
            }
            d = premultiply(out);
        }
    }
    textureDirty_ = true;
}

void BitmapData::colorTransform(const Rectangle& rect, const ColorTransform& transform)
{
    beforeChange();
    if (!cpuReady()) {
        return;
    }
    const auto [x0, y0, x1, y1] = pixelArea(rect, width_, height_);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            uint32_t out = transform.apply(unpremultiply(*at(x, y)));
            if (!transparent_) {
                out |= 0xFF000000u;
            }
            *at(x, y) = premultiply(out);
        }
    }
    textureDirty_ = true;
}

void BitmapData::applyFilter(const BitmapData& source, const Rectangle& sourceRect, const Point& destPoint,
                             const BitmapFilter& filter)
{
    beforeChange();
    if (!cpuReady() || !source.cpuReady()) {
        return;
    }
    const auto* matrix = dynamic_cast<const ColorMatrixFilter*>(&filter);
    if (!matrix) {
        rt::trace("applyFilter: only colour-matrix filters change pixels; copying unchanged");
    }
    const std::optional<CopyArea> area =
        clippedCopy(sourceRect, destPoint, source.width_, source.height_, width_, height_);
    if (!area) {
        return;
    }
    const auto [sx, sy, dx, dy, w, h] = *area;
    const std::vector<uint32_t> src = source.pixels_;
    for (int row = 0; row < h; ++row) {
        for (int col = 0; col < w; ++col) {
            uint32_t s = unpremultiply(src[static_cast<size_t>(sy + row) * source.width_ + sx + col]);
            if (matrix) {
                s = matrix->apply(s);
            }
            if (!transparent_) {
                s |= 0xFF000000u;
            }
            *at(dx + col, dy + row) = premultiply(s);
        }
    }
    textureDirty_ = true;
}

int BitmapData::threshold(const BitmapData& source, const Rectangle& sourceRect, const Point& destPoint,
                          const std::string& operation, uint32_t thresholdValue, uint32_t color, uint32_t mask,
                          bool copySource)
{
    beforeChange();
    if (!cpuReady() || !source.cpuReady()) {
        return 0;
    }
    const std::optional<CopyArea> area =
        clippedCopy(sourceRect, destPoint, source.width_, source.height_, width_, height_);
    if (!area) {
        return 0;
    }
    const auto [sx, sy, dx, dy, w, h] = *area;
    auto test = [&](uint32_t v) {
        const uint32_t a = v & mask;
        const uint32_t b = thresholdValue & mask;
        if (operation == "<")
            return a < b;
        if (operation == "<=")
            return a <= b;
        if (operation == ">")
            return a > b;
        if (operation == ">=")
            return a >= b;
        if (operation == "==")
            return a == b;
        if (operation == "!=")
            return a != b;
        return false;
    };
    const std::vector<uint32_t> src = source.pixels_;
    int changed = 0;
    for (int row = 0; row < h; ++row) {
        for (int col = 0; col < w; ++col) {
            const uint32_t sp = src[static_cast<size_t>(sy + row) * source.width_ + sx + col];
            uint32_t& d = *at(dx + col, dy + row);
            if (test(unpremultiply(sp))) {
                d = premultiply(transparent_ ? color : (color | 0xFF000000u));
                ++changed;
            } else if (copySource) {
                d = sp;
            }
        }
    }
    textureDirty_ = true;
    return changed;
}

std::vector<uint8_t> BitmapData::getPixels(const Rectangle& rect) const
{
    std::vector<uint8_t> out;
    if (!cpuReady()) {
        return out;
    }
    const auto [x0, y0, x1, y1] = pixelArea(rect, width_, height_);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const uint32_t p = unpremultiply(*at(x, y));
            out.push_back(static_cast<uint8_t>(p >> 24));
            out.push_back(static_cast<uint8_t>(p >> 16));
            out.push_back(static_cast<uint8_t>(p >> 8));
            out.push_back(static_cast<uint8_t>(p));
        }
    }
    return out;
}

void BitmapData::setPixels(const Rectangle& rect, const std::vector<uint8_t>& bytes)
{
    beforeChange();
    if (!cpuReady()) {
        return;
    }
    const auto [x0, y0, x1, y1] = pixelArea(rect, width_, height_);
    size_t i = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (i + 4 > bytes.size()) {
                textureDirty_ = true;
                return;
            }
            uint32_t p = (uint32_t(bytes[i]) << 24) | (uint32_t(bytes[i + 1]) << 16) | (uint32_t(bytes[i + 2]) << 8) |
                         bytes[i + 3];
            i += 4;
            if (!transparent_) {
                p |= 0xFF000000u;
            }
            *at(x, y) = premultiply(p);
        }
    }
    textureDirty_ = true;
}

std::shared_ptr<BitmapData> BitmapData::readableCopy(const std::shared_ptr<BitmapData>& source)
{
    if (!source || source->readable()) {
        return source;
    }
    auto copy = std::make_shared<BitmapData>(source->width(), source->height(), source->transparent(), 0);
    copy->draw(source);
    return copy;
}

std::shared_ptr<BitmapData> BitmapData::clone() const
{
    auto copy = std::make_shared<BitmapData>(0, 0, transparent_, 0);
    copy->width_ = width_;
    copy->height_ = height_;
    copy->disposed_ = disposed_;
    cpuReady();
    if (sheet_) {
        copy->sheet_ = sheet_;
        copy->region_ = region_;
        copy->readable_ = false;
        return copy;
    }
    if (readable_) {
        copy->pixels_ = pixels_;
        copy->uniform_ = uniform_ && !cpuStale_;
        copy->uniformValue_ = uniformValue_;
        return copy;
    }
    // Only a texture: copy it through a render target.
    copy->uniform_ = false;
    auto* self = const_cast<BitmapData*>(this);
    if (gl::Texture* t = self->texture(); t && gl::GlContext::current()) {
        copy->readable_ = false;
        copy->texture_.allocate(width_, height_);
        copy->textureDirty_ = false;
        copy->draw(std::shared_ptr<BitmapData>(self, [](BitmapData*) {}));
    }
    return copy;
}

void BitmapData::makePixels() const
{
    if (pixelsPending_) {
        pixelsPending_ = false;
        pixels_.assign(static_cast<size_t>(width_) * height_, pendingValue_);
    }
}

bool BitmapData::cpuReady() const
{
    if (!readable_) {
        return false;
    }
    settle();
    makePixels();
    if (cpuStale_) {
        cpuStale_ = false;
        if (texture_.valid() && target_.attach(const_cast<gl::Texture&>(texture_))) {
            // Copied into the existing buffer: a cairo surface may point at it.
            const auto drawn = target_.readPixels();
            if (drawn.size() == pixels_.size()) {
                std::copy(drawn.begin(), drawn.end(), pixels_.begin());
                // Read whole: the texture now knows exactly which texels hold something.
                if (texture_.width() == width_ && texture_.height() == height_) {
                    const_cast<gl::Texture&>(texture_).learnTexels(pixels_.data());
                }
            }
        }
    }
    return true;
}

void BitmapData::dispose()
{
    beforeChange();
    cpuStale_ = false;
    if (surface_) {
        cairo_surface_destroy(surface_);
        surface_ = nullptr;
    }
    pixelsPending_ = false;
    pixels_.clear();
    pixels_.shrink_to_fit();
    dirtyPart_.reset();
    heldFill_.reset();
    target_.release();
    texture_.release();
    width_ = height_ = 0;
    readable_ = false;
    disposed_ = true;
}

std::vector<uint8_t> BitmapData::encodePng(const std::optional<Rectangle>& rect) const
{
    if (!cpuReady()) {
        return {};
    }
    const Rectangle r = rect.value_or(this->rect()).intersection(this->rect());
    const int x0 = toInt(r.x), y0 = toInt(r.y);
    const int w = toInt(std::ceil(r.right())) - x0, h = toInt(std::ceil(r.bottom())) - y0;
    if (w <= 0 || h <= 0) {
        return {};
    }
    std::vector<uint32_t> straight(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            straight[static_cast<size_t>(y) * w + x] = unpremultiply(*at(x0 + x, y0 + y));
        }
    }
    return PngCodec::encode(straight.data(), w, h);
}

cairo_surface_t* BitmapData::cairoSurface() const
{
    if (!cpuReady() || width_ <= 0 || height_ <= 0) {
        return nullptr;
    }
    if (!surface_) {
        surface_ = cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(pixels_.data())),
            transparent_ ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, width_, height_, width_ * 4);
    }
    return surface_;
}

void BitmapData::withCairo(const std::function<void(cairo_t*)>& paint)
{
    // Painted over one colour that the texture shows too: only the texels that now differ are uploaded.
    settle();
    const bool overUniform = uniform_ && transparent_ && textureCurrent() && !cpuStale_;
    const uint32_t under = uniformValue_;
    beforeChange();
    cairo_surface_t* surface = cairoSurface();
    if (!surface) {
        return;
    }
    cairo_surface_flush(surface);
    cairo_t* cr = cairo_create(surface);
    paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    if (!transparent_) {
        for (uint32_t& p : pixels_) {
            p |= 0xFF000000u;
        }
    }
    if (!overUniform || !texture_.valid() || cpuStale_ || textureDirty_) {
        textureDirty_ = true;
        return;
    }
    int left = width_, right = -1, top = height_, bottom = -1;
    for (int y = 0; y < height_; ++y) {
        const uint32_t* row = at(0, y);
        int x = 0;
        while (x < width_ && row[x] == under) {
            ++x;
        }
        if (x == width_) {
            continue;
        }
        int last = width_ - 1;
        while (row[last] == under) {
            --last;
        }
        left = std::min(left, x);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y;
    }
    if (right < 0) {
        return; // nothing painted: the texture still shows the pixels
    }
    const gl::TexelRect part{left, top, right - left + 1, bottom - top + 1};
    dirtyPart_ = dirtyPart_ ? unite(*dirtyPart_, part) : part;
}

gl::Texture* BitmapData::textureToDrawInto()
{
    if (!sheet_ && readable_ && !cpuStale_ && uniform_ && (textureDirty_ || !texture_.valid()) && width_ > 0 &&
        height_ > 0 && gl::GlContext::current()) {
        if (!texture_.valid() || texture_.width() != width_ || texture_.height() != height_) {
            texture_.allocate(width_, height_);
        }
        if (texture_.valid() && fillTexture(0, 0, width_, height_, uniformValue_)) {
            textureDirty_ = false;
            dirtyPart_.reset();
        }
    }
    return texture();
}

gl::Texture* BitmapData::prepareTexture()
{
    if (sheet_) {
        return disposed_ ? nullptr : sheet_->texture();
    }
    if (disposed_ || width_ <= 0 || height_ <= 0 || !gl::GlContext::current()) {
        return nullptr;
    }
    settle();
    if (const std::optional<uint32_t> fill = std::exchange(heldFill_, std::nullopt)) {
        // The whole fill held back: done now on the GPU, unless the CPU pixels painted since replace it whole.
        if (!textureDirty_ && !(texture_.valid() && fillTexture(0, 0, width_, height_, *fill))) {
            textureDirty_ = true;
        }
    }
    // While the CPU copy is stale the texture holds the newest pixels: nothing to upload.
    if (readable_ && !cpuStale_ && (textureDirty_ || !texture_.valid())) {
        makePixels();
        if (texture_.valid() && texture_.width() == width_ && texture_.height() == height_) {
            texture_.update(pixels_.data());
        } else {
            texture_.upload(pixels_.data(), width_, height_);
        }
        textureDirty_ = false;
    } else if (readable_ && !cpuStale_ && dirtyPart_) {
        texture_.update(pixels_.data(), *dirtyPart_);
    }
    dirtyPart_.reset();
    return texture_.valid() ? &texture_ : nullptr;
}

void BitmapData::uploadTexture(bool dropPixels)
{
    if (!texture() || !dropPixels) {
        return;
    }
    cpuStale_ = false;
    if (surface_) {
        cairo_surface_destroy(surface_);
        surface_ = nullptr;
    }
    pixelsPending_ = false;
    pixels_.clear();
    pixels_.shrink_to_fit();
    readable_ = false;
}

std::vector<uint32_t>& BitmapData::mutablePixels()
{
    beforeChange();
    cpuReady();
    return pixels_;
}

void BitmapData::markChanged()
{
    beforeChange();
    textureDirty_ = true;
}

void BitmapData::draw(const std::shared_ptr<BitmapData>& source, const std::optional<Matrix>& matrix,
                      const std::optional<ColorTransform>& colorTransform, std::optional<gl::BlendMode> blendMode,
                      const std::optional<Rectangle>& clipRect, bool smoothing)
{
    if (!source) {
        return;
    }
    if (source.get() == this) {
        beforeChange();
        Bitmap bitmap(source->clone(), PixelSnapping::Never, smoothing);
        drawWithGl(bitmap, matrix, colorTransform, blendMode, clipRect);
        return;
    }
    // The source's pixels as they are now name the step.
    source->settle();
    if (source->sheet_) {
        source->sheet_->settle();
    }
    PaintStep step{source,   source.get(),   source->stamp_, source->sheet_ ? source->sheet_->stamp_ : 0,
                   matrix,   colorTransform, blendMode,      clipRect,
                   smoothing};
    if (passOpen_) {
        if (passLength_ < recipe_.size() && recipe_[passLength_].repeats(step)) {
            ++passLength_;
            return;
        }
        settle();
    }
    const bool known = recipeKnown_ && recipe_.size() < maxRecipeSteps && gl::GlContext::current();
    std::vector<PaintStep> recipe = std::move(recipe_);
    beforeChange();
    paint(step);
    if (known) {
        recipe_ = std::move(recipe);
        recipe_.push_back(std::move(step));
        recipeKnown_ = true;
    }
}

void BitmapData::paint(const PaintStep& step)
{
    std::shared_ptr<BitmapData> source = step.source.lock();
    if (!source && step.sourceAddress == dyingSurface && dyingSurface) {
        // Drawn from inside its destructor: its pixels are still there.
        source = std::shared_ptr<BitmapData>(const_cast<BitmapData*>(dyingSurface), [](BitmapData*) {});
    }
    if (!source) {
        return;
    }
    Bitmap bitmap(source, PixelSnapping::Never, step.smoothing);
    drawWithGl(bitmap, step.matrix, step.colorTransform, step.blendMode, step.clipRect);
}

void BitmapData::draw(DisplayObject& source, const std::optional<Matrix>& matrix,
                      const std::optional<ColorTransform>& colorTransform, std::optional<gl::BlendMode> blendMode,
                      const std::optional<Rectangle>& clipRect, bool smoothing)
{
    settle();
    // A shape drawn plainly into a cleared surface is painted straight into its pixels: the same pixels the GPU
    // draw of its raster leaves, without the raster's texture and the draw into this one.
    Shape* shape = dynamic_cast<Shape*>(&source);
    const bool plain = shape && !disposed_ && readable_ && transparent_ && !sheet_ && width_ > 0 && height_ > 0 &&
                       uniform_ && uniformValue_ == 0 && !cpuStale_ && gl::GlContext::current() &&
                       (!matrix || (matrix->a == 1.0 && matrix->b == 0.0 && matrix->c == 0.0 && matrix->d == 1.0)) &&
                       (!colorTransform || colorTransform->isIdentity()) &&
                       (!blendMode || *blendMode == gl::BlendMode::Normal) && !clipRect &&
                       shape->transformMatrix().isIdentity() && shape->filterList().empty() && !shape->scrollRect();
    // The texture shows the cleared pixels: only what the painting changes is uploaded.
    const bool textureShowsClear = plain && textureCurrent();
    beforeChange();
    if (plain) {
        makePixels();
        const std::optional<gl::TexelRect> part = shape->graphics().paintOverClear(
            pixels_.data(), width_, height_, matrix ? matrix->tx : 0.0, matrix ? matrix->ty : 0.0);
        if (part) {
            if (part->width > 0 && part->height > 0) {
                if (textureShowsClear) {
                    dirtyPart_ = dirtyPart_ ? unite(*dirtyPart_, *part) : *part;
                } else {
                    textureDirty_ = true;
                }
            }
            // As after a draw on the GPU, the texture shows the pixels now (quads already batched are drawn
            // with what it showed before), and a new surface has the framebuffer later draws into it use.
            gl::GlContext::current()->renderDevice().flush();
            const bool first = !texture_.valid();
            if (gl::Texture* made = texture(); made && first && !target_.valid()) {
                (void)target_.attach(*made);
            }
            return;
        }
    }
    drawWithGl(source, matrix, colorTransform, blendMode, clipRect);
}

void BitmapData::drawWithGl(DisplayObject& source, const std::optional<Matrix>& matrix,
                            const std::optional<ColorTransform>& colorTransform, std::optional<gl::BlendMode> blendMode,
                            const std::optional<Rectangle>& clipRect)
{
    if (disposed_ || width_ <= 0 || height_ <= 0) {
        return;
    }
    gl::GlContext* context = gl::GlContext::current();
    gl::Texture* target = textureToDrawInto();
    uniform_ = false;
    if (!context || !target) {
        rt::trace("BitmapData.draw needs a GL context; nothing drawn");
        return;
    }
    gl::RenderDevice& device = context->renderDevice();
    device.flush();
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    const unsigned previous = gl::RenderTarget::boundFramebuffer();
    gl::RenderTarget& fbo = target_;
    // The texels that held something before: with the area drawn now, they bound what the texture holds after.
    const gl::TexelRect held = target->heldTexels();
    if (!fbo.attach(*target)) {
        rt::trace("BitmapData.draw: the surface cannot be a render target");
        return;
    }
    fbo.bind();
    // A nested draw (from inside a stage render) must not disturb the outer frame's batching.
    const bool outerFrame = device.inFrame();
    const int outerW = device.width(), outerH = device.height(), outerOrigin = device.originY();
    const bool outerTexture = device.targetIsTexture();
    const std::optional<gl::CellGrid> outerGrid = device.grid();
    device.begin(width_, height_, true);
    RenderState base;
    // The source's own transform, colour and blend mode are replaced by the arguments.
    Matrix own = source.transformMatrix();
    own.invert();
    base.matrix = own.then(matrix.value_or(Matrix()));
    ColorTransform ownColor = source.colorTransform();
    ownColor.alphaMultiplier *= std::clamp(source.alpha(), 0.0, 1.0);
    const bool visible = source.visible();
    const double alpha = source.alpha();
    const ColorTransform savedColor = source.colorTransform();
    const gl::BlendMode savedBlend = source.blendMode();
    source.setVisible(true);
    source.setAlpha(1.0);
    source.setColorTransform(ColorTransform());
    source.setBlendMode(gl::BlendMode::Normal);
    base.color = colorTransform.value_or(ColorTransform());
    base.blend = blendMode.value_or(gl::BlendMode::Normal);
    if (clipRect) {
        const Rectangle c = clipRect->intersection(rect());
        base.clip = gl::ClipRect{toInt(c.x), toInt(c.y), toInt(std::ceil(c.right())) - toInt(c.x),
                                 toInt(std::ceil(c.bottom())) - toInt(c.y)};
    }
    {
        WalkGuard guard;
        RenderSession session(device, true);
        session.render(source, base);
        device.end();
        const gl::ClipRect drawn = session.drawnArea();
        target->setHeldTexels(unite(held, {drawn.x, drawn.y, drawn.width, drawn.height}));
    }
    source.setVisible(visible);
    source.setAlpha(alpha);
    source.setColorTransform(savedColor);
    source.setBlendMode(savedBlend);
    if (readable_) {
        if (transparent_) {
            // Read back only when someone asks for the pixels: a drawn surface is often only shown.
            cpuStale_ = true;
        } else {
            // An opaque surface must stay opaque on the GPU too: read back now and force alpha.
            makePixels();
            const auto drawn = fbo.readPixels();
            std::copy(drawn.begin(), drawn.end(), pixels_.begin());
            for (uint32_t& p : pixels_) {
                p |= 0xFF000000u;
            }
            textureDirty_ = true;
        }
    }
    gl::RenderTarget::bindFramebuffer(previous);
    if (outerFrame) {
        device.begin(outerW, outerH, outerTexture, outerOrigin, outerGrid);
    }
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

} // namespace kestrum::display

/*
 * Keeps a GL texture together with what is known of its transparent texels, so that drawing can
 * skip them. `upload` and `update` scan the pixels, send them to GL and record the bounds; texels
 * changed on the GPU are described afterwards through `setHeldTexels` or `learnTexels`. The
 * rectangles and their texture-coordinate boxes are derived from the current size, so the size
 * must be set first. Each GL id goes with the context generation it was made in, and an id from a
 * lost context is dropped without a GL call.
 */
#include "platform/gl/Texture.h"

#include "platform/gl/GlContext.h"
#include "platform/gl/GlNamePool.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <utility>
#include <vector>

namespace kestrum::gl {

namespace {

// Textures let go of by `recycle`.
GlNamePool& recycledTextures()
{
    // Never destroyed, so textures let go during static destruction still find the pool.
    static auto* kept = new GlNamePool(16, [](unsigned id) { glDeleteTextures(1, &id); });
    return *kept;
}
// Larger textures are deleted: the pool would hold their storage, and pictures that large are seldom remade.
constexpr int64_t maxRecycledTexels = 512 * 512;

} // namespace

// Each row is scanned from both ends only until it reaches the bounds found so far, so an opaque picture costs a
// few texels per row; a mostly transparent one is read once.
TexelRect Texture::visibleBounds(const uint32_t* pixels, int width, int height)
{
    if (!pixels || width <= 0 || height <= 0) {
        return {0, 0, width, height};
    }
    const auto row = [&](int y) { return pixels + static_cast<size_t>(y) * static_cast<size_t>(width); };
    const auto blank = [&](int y) {
        const uint32_t* r = row(y);
        return std::all_of(r, r + width, [](uint32_t p) { return p == 0; });
    };
    int top = 0;
    while (top < height && blank(top)) {
        ++top;
    }
    if (top == height) {
        return {};
    }
    int bottom = height - 1;
    // Needs no lower limit: row `top` is known to hold a texel that is not 0.
    while (blank(bottom)) {
        --bottom;
    }
    int left = width;
    int right = -1;
    // Example, 5 x 3 texels with only (1,1) and (3,2) set: top is 1 and bottom 2. Row 1 gives left
    // 1 and right 1; row 2 checks x = 0, then 4 and 3, and moves right to 3. The result is {1, 1,
    // 3, 2}.
    for (int y = top; y <= bottom; ++y) {
        const uint32_t* r = row(y);
        for (int x = 0; x < left; ++x) {
            if (r[x] != 0) {
                left = x;
                break;
            }
        }
        for (int x = width - 1; x > right; --x) {
            if (r[x] != 0) {
                right = x;
                break;
            }
        }
    }
    return {left, top, right - left + 1, bottom - top + 1};
}

Texture::~Texture()
{
    release();
}

// Only the id is taken away from `other`. It keeps its size and rectangles, but with id 0 it is
// not valid and its destructor deletes nothing.
Texture::Texture(Texture&& other) noexcept
    : id_(std::exchange(other.id_, 0)), generation_(other.generation_), width_(other.width_), height_(other.height_),
      visible_(other.visible_), visibleUv_(other.visibleUv_), held_(other.held_), heldUv_(other.heldUv_),
      margin_(other.margin_), holdsLess_(other.holdsLess_), smooth_(other.smooth_), repeat_(other.repeat_)
{
}

Texture& Texture::operator=(Texture&& other) noexcept
{
    if (this != &other) {
        release();
        id_ = std::exchange(other.id_, 0);
        generation_ = other.generation_;
        width_ = other.width_;
        height_ = other.height_;
        visible_ = other.visible_;
        visibleUv_ = other.visibleUv_;
        held_ = other.held_;
        heldUv_ = other.heldUv_;
        margin_ = other.margin_;
        holdsLess_ = other.holdsLess_;
        smooth_ = other.smooth_;
        repeat_ = other.repeat_;
    }
    return *this;
}

void Texture::upload(const uint32_t* pixels, int width, int height)
{
    if (id_ && generation_ != GlContext::generation()) {
        id_ = 0; // made by a context that is gone
    }
    if (!id_) {
        if (!GlContext::generation()) {
            return;
        }
        id_ = recycledTextures().take();
        if (!id_) {
            glGenTextures(1, &id_);
            ++objectCounts().textures;
        }
        generation_ = GlContext::generation();
        // A recycled texture still has the filter and wrapping of its last user. With -1 neither
        // setter below can take its early return, so both states really reach GL.
        smooth_ = -1;
        repeat_ = -1;
    }
    // The size comes before `setVisible`, which measures against it.
    width_ = width;
    height_ = height;
    setVisible(visibleBounds(pixels, width, height));
    glBindTexture(GL_TEXTURE_2D, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // BGRA with the reversed packed type reads a native 0xAARRGGBB word on every byte order.
    ++objectCounts().textureStorage;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels);
    setSmoothing(false);
    setRepeat(false);
}

void Texture::update(const uint32_t* pixels)
{
    if (!id_) {
        return;
    }
    setVisible(visibleBounds(pixels, width_, height_));
    glBindTexture(GL_TEXTURE_2D, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    ++objectCounts().textureUpdates;
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width_, height_, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels);
}

void Texture::update(const uint32_t* pixels, const TexelRect& part)
{
    const int x0 = std::max(part.x, 0), y0 = std::max(part.y, 0);
    const int x1 = std::min(part.x + part.width, width_), y1 = std::min(part.y + part.height, height_);
    if (!id_ || x1 <= x0 || y1 <= y0) {
        return;
    }
    // The whole picture is scanned, not just the part, since a change inside the part can shrink
    // or grow the overall bounds. Texels changed outside `part` would be counted here but not
    // sent.
    setVisible(visibleBounds(pixels, width_, height_));
    glBindTexture(GL_TEXTURE_2D, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // GL steps through `pixels` by whole picture rows while copying only the part's columns. A
    // part {-2, 0, 5, 4} of a 10 x 10 texture is clipped to x 0 to 3 and y 0 to 4, so 3 x 4 texels
    // are sent.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, width_);
    ++objectCounts().textureUpdates;
    glTexSubImage2D(GL_TEXTURE_2D, 0, x0, y0, x1 - x0, y1 - y0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                    pixels + static_cast<size_t>(y0) * static_cast<size_t>(width_) + static_cast<size_t>(x0));
    // Pixel store state is shared by the whole context, and a row length left behind would skew
    // later transfers that expect packed rows.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

void Texture::setVisible(const TexelRect& visible)
{
    visible_ = visible;
    visibleUv_ = uvBoxOf(visible);
    held_ = visible_;
    heldUv_ = visibleUv_;
    margin_ = visible_ != TexelRect{0, 0, width_, height_};
    holdsLess_ = margin_;
}

void Texture::setHeld(const TexelRect& held)
{
    // With the visible rectangle opened to the whole texture, quads are not trimmed; only the held
    // one narrows.
    visible_ = {0, 0, width_, height_};
    visibleUv_ = uvBoxOf(visible_);
    held_ = held;
    heldUv_ = uvBoxOf(held);
    margin_ = false;
    holdsLess_ = held_ != TexelRect{0, 0, width_, height_};
}

Texture::UvBox Texture::uvBoxOf(const TexelRect& texels) const
{
    constexpr float open = std::numeric_limits<float>::infinity();
    const auto w = static_cast<float>(width_);
    const auto h = static_cast<float>(height_);
    if (texels.width <= 0 || texels.height <= 0) {
        return {open, -open, open, -open}; // holds nothing: every quad lies outside
    }
    // One texel of slack covers linear filtering, which reaches half a texel beyond the sample
    // point. For x = 10 and width 20 in a texture 100 wide, u runs from 9 / 100 = 0.09 to 31 / 100
    // = 0.31.
    return {
        texels.x > 0 ? static_cast<float>(texels.x - 1) / w : -open,
        texels.x + texels.width < width_ ? static_cast<float>(texels.x + texels.width + 1) / w : open,
        texels.y > 0 ? static_cast<float>(texels.y - 1) / h : -open,
        texels.y + texels.height < height_ ? static_cast<float>(texels.y + texels.height + 1) / h : open,
    };
}

void Texture::setHeldTexels(const TexelRect& held)
{
    // The sums are made in 64 bits, so a huge rectangle cannot overflow. In a 10 x 10 texture {-5,
    // 2, 20, 3} gives x from 0 to min(15, 10) = 10 and y from 2 to 5, so {0, 2, 10, 3}. A negative
    // size counts as 0, and an empty outcome means that nothing is held.
    const auto clip = [](int64_t v, int64_t low, int64_t high) { return static_cast<int>(std::clamp(v, low, high)); };
    const int x0 = clip(held.x, 0, width_), y0 = clip(held.y, 0, height_);
    const int x1 = clip(int64_t{held.x} + std::max(held.width, 0), x0, width_);
    const int y1 = clip(int64_t{held.y} + std::max(held.height, 0), y0, height_);
    setHeld(x1 > x0 && y1 > y0 ? TexelRect{x0, y0, x1 - x0, y1 - y0} : TexelRect{});
}

void Texture::learnTexels(const uint32_t* pixels)
{
    setHeld(visibleBounds(pixels, width_, height_));
}

void Texture::release()
{
    if (id_ && generation_ == GlContext::generation()) {
        glDeleteTextures(1, &id_);
    }
    id_ = 0;
}

void Texture::recycle()
{
    if (id_ && generation_ == GlContext::generation()) {
        // 512 x 512 = 262144 texels may still be kept; 513 x 512 = 262656 are deleted.
        if (static_cast<int64_t>(width_) * height_ > maxRecycledTexels) {
            release();
            return;
        }
        recycledTextures().give(id_, generation_);
    }
    // From here on the pool answers for the id; keeping it would let two textures share one GL
    // object.
    id_ = 0;
}

void Texture::setSmoothing(bool smooth)
{
    // An unchanged setting returns before the bind, so callers cannot count on this texture being
    // bound afterwards. The same goes for `setRepeat`.
    if (!id_ || smooth_ == static_cast<int>(smooth)) {
        return;
    }
    smooth_ = smooth;
    glBindTexture(GL_TEXTURE_2D, id_);
    const GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

void Texture::setRepeat(bool repeat)
{
    if (!id_ || repeat_ == static_cast<int>(repeat)) {
        return;
    }
    repeat_ = repeat;
    glBindTexture(GL_TEXTURE_2D, id_);
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

} // namespace kestrum::gl

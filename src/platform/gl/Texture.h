// A GL 2D texture holding premultiplied 0xAARRGGBB pixels.
// Lifetime: owned by one holder (a BitmapData, a render target); must be destroyed while the GL context lives.
#pragma once

#include "platform/gl/GlContext.h"

#include <cstdint>

namespace kestrum::gl {

/// A rectangle of texels, top-left origin.
struct TexelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const TexelRect&) const = default;
};

class Texture {
public:
    Texture() = default;
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    Texture(Texture&& other) noexcept;
    Texture& operator=(Texture&& other) noexcept;

    /// Creates or replaces the texture's storage with width x height pixels (null data leaves it undefined).
    void upload(const uint32_t* pixels, int width, int height);
    /// Replaces the pixels of an existing texture of the same size.
    void update(const uint32_t* pixels);
    /// Replaces the texels of `part` (clipped to the texture) from `pixels`, all of the texture's pixels.
    void update(const uint32_t* pixels, const TexelRect& part);
    /// Allocates storage without data (for render targets).
    void allocate(int width, int height) { upload(nullptr, width, height); }
    /// Deletes the GL texture.
    void release();
    /// Lets go of the GL texture without deleting it: a few are kept for the textures made next, which then take
    /// one instead of a new GL object (a picture remade every frame makes none). Its storage is replaced by the
    /// next upload.
    void recycle();

    /// Selects nearest (false) or linear (true) filtering; cheap when unchanged.
    void setSmoothing(bool smooth);
    /// Selects repeat (true) or clamp-to-edge (false) wrapping; cheap when unchanged.
    void setRepeat(bool repeat);

    unsigned id() const { return id_; }
    int width() const { return width_; }
    int height() const { return height_; }
    /// The smallest rectangle holding every texel that is not fully transparent (not 0 in all four channels),
    /// as of the last upload; empty when every texel is. The whole texture while its texels are not known from an
    /// upload: storage without data, or a texture drawn into as a render target.
    const TexelRect& visibleTexels() const { return visible_; }
    /// True when some texel outside `visibleTexels` exists, so that a quad may be drawn trimmed to it.
    bool hasTransparentMargin() const { return margin_; }
    /// The texture coordinates outside which every sample, nearest or linear, reads transparent texels alone:
    /// `visibleTexels` and one texel around it, open (infinite) on a side that `visibleTexels` touches, where
    /// clamping repeats its texels.
    struct UvBox {
        float uLow, uHigh, vLow, vHigh;
    };
    const UvBox& visibleUv() const { return visibleUv_; }
    /// A rectangle outside which every texel is 0, as far as anyone told: `visibleTexels` after an upload, what a
    /// drawer says it may have touched after a drawing, the texels themselves after a read-back. Not for trimming
    /// quads' corners (a trimmed corner may round a nearest sample at a texel boundary the other way), only for
    /// clipping what a quad can change.
    const TexelRect& heldTexels() const { return held_; }
    /// True when some texel outside `heldTexels` exists.
    bool holdsLessThanAll() const { return holdsLess_; }
    /// `visibleUv` of `heldTexels`.
    const UvBox& heldUv() const { return heldUv_; }
    /// Tells the texture that its texels changed on the GPU side (drawn into): nothing is known of them now.
    void forgetTexels() { setVisible({0, 0, width_, height_}); }
    /// Tells the texture, drawn into, that every texel outside `held` (clipped to the texture) is 0: for a drawer
    /// that knows what a GPU drawing into it may have touched.
    void setHeldTexels(const TexelRect& held);
    /// Tells the texture that its texels are `pixels` (width x height, as read back from it).
    void learnTexels(const uint32_t* pixels);
    /// True when the texture exists in the current context.
    bool valid() const { return id_ != 0 && generation_ == GlContext::generation(); }

private:
    /// Sets `visibleTexels`, and `heldTexels` with it.
    void setVisible(const TexelRect& visible);
    /// Sets `heldTexels` alone; `visibleTexels` becomes the whole texture.
    void setHeld(const TexelRect& held);
    /// The box of `uv` coordinates outside which samples read texels outside `texels` alone.
    UvBox uvBoxOf(const TexelRect& texels) const;
    /// The bounds of the texels that are not 0; the whole texture when there are no pixels to look at.
    static TexelRect visibleBounds(const uint32_t* pixels, int width, int height);

    unsigned id_ = 0;
    unsigned generation_ = 0;
    int width_ = 0;
    int height_ = 0;
    TexelRect visible_;
    UvBox visibleUv_{};
    TexelRect held_;
    UvBox heldUv_{};
    // `hasTransparentMargin` and `holdsLessThanAll`, kept with the rectangles they compare: every quad drawn asks.
    bool margin_ = false;
    bool holdsLess_ = false;
    int smooth_ = -1;
    int repeat_ = -1;
};

} // namespace kestrum::gl

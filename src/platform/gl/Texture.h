// A GL 2D texture holding premultiplied 0xAARRGGBB pixels.
// Lifetime: owned by one holder (a BitmapData, a render target); must be destroyed while the GL context lives.
#pragma once

#include "platform/gl/GlContext.h"

#include <cstdint>

namespace kestrum::gl {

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
    /// Allocates storage without data (for render targets).
    void allocate(int width, int height) { upload(nullptr, width, height); }
    /// Deletes the GL texture.
    void release();

    /// Selects nearest (false) or linear (true) filtering; cheap when unchanged.
    void setSmoothing(bool smooth);
    /// Selects repeat (true) or clamp-to-edge (false) wrapping; cheap when unchanged.
    void setRepeat(bool repeat);

    unsigned id() const { return id_; }
    int width() const { return width_; }
    int height() const { return height_; }
    /// True when the texture exists in the current context.
    bool valid() const { return id_ != 0 && generation_ == GlContext::generation(); }

private:
    unsigned id_ = 0;
    unsigned generation_ = 0;
    int width_ = 0;
    int height_ = 0;
    int smooth_ = -1;
    int repeat_ = -1;
};

} // namespace kestrum::gl

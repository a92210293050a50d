// An off-screen framebuffer with a colour texture: render to texture, frame capture, BitmapData.draw.
// Lifetime: owned by its user; it owns its framebuffer and (unless attached to a foreign texture) its texture.
#pragma once

#include "platform/gl/Texture.h"

#include <cstdint>
#include <vector>

namespace kestrum::gl {

class RenderTarget {
public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    /// (Re)creates the target with its own RGBA texture of width x height pixels.
    [[nodiscard]] bool create(int width, int height);
    /// Renders into `texture` (not owned; it must outlive the binding). What is drawn there is the drawer's to
    /// tell the texture (Texture::setVisibleTexels or forgetTexels).
    [[nodiscard]] bool attach(Texture& texture);
    void release();
    /// Releases the target, its framebuffer kept for the next target made (see Texture::recycle).
    void recycle();

    /// Binds the framebuffer and sets the viewport to the whole target.
    void bind() const;
    /// Binds `framebuffer` (0 = the window) again.
    static void bindFramebuffer(unsigned framebuffer);
    /// The framebuffer bound at the moment.
    static unsigned boundFramebuffer();

    /// Reads the target's pixels, premultiplied 0xAARRGGBB, row 0 first (row 0 is the top of what was drawn).
    std::vector<uint32_t> readPixels() const;

    Texture& texture() { return attached_ ? *attached_ : own_; }
    unsigned framebuffer() const { return fbo_; }
    int width() const { return width_; }
    int height() const { return height_; }
    bool valid() const { return fbo_ != 0; }

private:
    [[nodiscard]] bool attachTexture(unsigned textureId);

    unsigned fbo_ = 0;
    unsigned generation_ = 0;
    Texture own_;
    Texture* attached_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

} // namespace kestrum::gl

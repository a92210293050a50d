#include "platform/gl/Texture.h"

#include "platform/gl/GlContext.h"

#include <epoxy/gl.h>

#include <utility>

namespace kestrum::gl {

Texture::~Texture()
{
    release();
}

Texture::Texture(Texture&& other) noexcept
    : id_(std::exchange(other.id_, 0)), generation_(other.generation_), width_(other.width_), height_(other.height_),
      smooth_(other.smooth_), repeat_(other.repeat_)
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
        glGenTextures(1, &id_);
        ++objectCounts().textures;
        generation_ = GlContext::generation();
        smooth_ = -1;
        repeat_ = -1;
    }
    width_ = width;
    height_ = height;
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
    glBindTexture(GL_TEXTURE_2D, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width_, height_, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels);
}

void Texture::release()
{
    if (id_ && generation_ == GlContext::generation()) {
        glDeleteTextures(1, &id_);
    }
    id_ = 0;
}

void Texture::setSmoothing(bool smooth)
{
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

/*
 * Wraps a framebuffer object that draws into a texture, either one it holds itself or one lent by
 * the caller. Both ways end in the same step, which finds or makes the framebuffer, attaches the
 * texture and reports whether the result is complete. The framebuffer name is paired with the
 * context generation it was obtained under and counts only while that generation is current.
 * Teardown either deletes the framebuffer or hands it to a shared pool for the next target.
 */
#include "platform/gl/RenderTarget.h"

#include "platform/gl/GlContext.h"
#include "platform/gl/GlNamePool.h"

#include <epoxy/gl.h>

namespace kestrum::gl {

namespace {

// Framebuffers let go of by `recycle`. A kept framebuffer has no texture attached (it would keep the texture's
// storage alive); every use attaches one first.
GlNamePool& recycledFramebuffers()
{
    static auto* kept = new GlNamePool(16, [](unsigned fbo) { glDeleteFramebuffers(1, &fbo); });
    return *kept;
}

} // namespace

RenderTarget::~RenderTarget()
{
    release();
}

bool RenderTarget::create(int width, int height)
{
    attached_ = nullptr;
    // The texture is kept when the size matches, so its old pixels may remain until the caller
    // clears them.
    if (own_.width() != width || own_.height() != height || !own_.valid()) {
        own_.allocate(width, height);
    }
    width_ = width;
    height_ = height;
    return attachTexture(own_.id());
}

bool RenderTarget::attach(Texture& texture)
{
    // Only the address is kept: `release` and `recycle` drop it without touching the caller's
    // texture.
    attached_ = &texture;
    width_ = texture.width();
    height_ = texture.height();
    return attachTexture(texture.id());
}

bool RenderTarget::attachTexture(unsigned textureId)
{
    const unsigned previous = boundFramebuffer();
    // A name from an earlier context is forgotten, not deleted, since the same number may now
    // belong to another framebuffer.
    if (fbo_ && generation_ != GlContext::generation()) {
        fbo_ = 0;
    }
    if (!GlContext::generation()) {
        return false;
    }
    if (!fbo_) {
        fbo_ = recycledFramebuffers().take();
        generation_ = GlContext::generation();
    }
    if (!fbo_) {
        glGenFramebuffers(1, &fbo_);
        ++objectCounts().framebuffers;
        generation_ = GlContext::generation();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textureId, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, previous);
    return complete;
}

void RenderTarget::release()
{
    if (fbo_ && generation_ == GlContext::generation()) {
        glDeleteFramebuffers(1, &fbo_);
    }
    fbo_ = 0;
    own_.release();
    attached_ = nullptr;
}

void RenderTarget::recycle()
{
    if (fbo_ && generation_ == GlContext::generation()) {
        const unsigned previous = boundFramebuffer();
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
        // If this framebuffer was the bound one, 0 is bound instead, so later drawing cannot reach
        // a pooled framebuffer.
        glBindFramebuffer(GL_FRAMEBUFFER, previous == fbo_ ? 0 : previous);
        recycledFramebuffers().give(fbo_, generation_);
    }
    fbo_ = 0;
    own_.recycle();
    attached_ = nullptr;
}

void RenderTarget::bind() const
{
    // Unlike `readPixels`, this leaves the target bound; a caller needing the previous framebuffer
    // saves it first.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width_, height_);
}

void RenderTarget::bindFramebuffer(unsigned framebuffer)
{
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

unsigned RenderTarget::boundFramebuffer()
{
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    return static_cast<unsigned>(bound);
}

std::vector<uint32_t> RenderTarget::readPixels() const
{
    const unsigned previous = boundFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    // Targets are drawn with row 0 at GL's bottom, so GL's order already is the caller's order.
    auto pixels = readFramebuffer(0, 0, width_, height_, false);
    glBindFramebuffer(GL_FRAMEBUFFER, previous);
    return pixels;
}

} // namespace kestrum::gl

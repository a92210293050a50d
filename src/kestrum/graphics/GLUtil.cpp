/*
 * Holds the process-wide GL context and the texture size limit derived from it, and passes image
 * work on to the platform's textures. `initialize` fills both statics, while the texture helpers
 * do not read them.
 */
#include "kestrum/graphics/GLUtil.h"

#include "platform/gl/GlContext.h"
#include "platform/gl/Texture.h"
#include "platform/runtime/Trace.h"

#include <epoxy/gl.h>

namespace kestrum {

gl::GlContext* GLUtil::gl = nullptr;
std::optional<int> GLUtil::textureMaxSize;

void GLUtil::initialize()
{
    if (gl) {
        return;
    }
    gl = gl::GlContext::current();
    // With no current context both statics stay unset, so a later call tries again.
    if (!gl) {
        return;
    }
    int size = gl->maxTextureSize();
    rt::trace("GL value of MAX_TEXTURE_SIZE: " + std::to_string(size));
    size = static_cast<int>(size * 0.5);
    // A limit of 16384 halves to 8192 and is cut to 4096; 4096 halves to 2048.
    textureMaxSize = size > MAX_TEXTURE_CAP ? MAX_TEXTURE_CAP : size;
    // Settles the kit's texture formats once at start-up rather than on the first frame.
    display::BitmapData probe(1, 1, true, 0);
    probe.texture();
}

void GLUtil::resetForTests()
{
    gl = nullptr;
    textureMaxSize.reset();
}

void GLUtil::uploadTexture(display::BitmapData& img, bool dispose)
{
    img.uploadTexture(dispose);
}

void GLUtil::disposeSoftwareBuffer(display::BitmapData& img)
{
    img.uploadTexture(true);
}

display::BitmapDataPtr GLUtil::createNewTexture(int size)
{
    gl::Texture texture;
    texture.allocate(size, size);
    texture.setRepeat(false);
    texture.setSmoothing(false);
    return display::BitmapData::fromTexture(std::move(texture));
}

void GLUtil::clearTexture(display::BitmapData& img)
{
    if (gl::Texture* texture = img.texture()) {
        // Announced before the storage is replaced.
        img.willChangeTexture();
        texture->allocate(img.width(), img.height());
    }
}

} // namespace kestrum

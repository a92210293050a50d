// The GL context the engine draws with, its texture size limit, and texture helpers for frame images whose CPU
// pixels are dropped once uploaded. Lifetime: statics set by the first `initialize` and kept for the process;
// the context itself belongs to the application shell.
#pragma once

#include "platform/display/BitmapData.h"

#include <optional>

namespace kestrum {

namespace gl {
class GlContext;
}

class GLUtil {
public:
    /// Takes the current GL context and reads its texture size limit (traced); a second call does nothing.
    static void initialize();
    /// Creates or refreshes the image's texture; with the flag, then drops its CPU pixels.
    static void uploadTexture(display::BitmapData& img, bool disposeSoftwareBuffer);
    /// Drops the image's CPU pixels: it still draws but can no longer be read or drawn into.
    static void disposeSoftwareBuffer(display::BitmapData& img);
    /// A new, empty size x size texture wrapped in an unreadable image (nearest filtering, clamped edges).
    static display::BitmapDataPtr createNewTexture(int size);
    /// Empties the image's texture storage at its size.
    static void clearTexture(display::BitmapData& img);
    /// Forgets the context (tests that open another one).
    static void resetForTests();

    static gl::GlContext* gl;
    /// Half the GPU's maximum texture size, at most MAX_TEXTURE_CAP; none until initialised.
    static std::optional<int> textureMaxSize;
    static constexpr int MAX_TEXTURE_CAP = 4096;
};

} // namespace kestrum

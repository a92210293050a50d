// An SDL window with an OpenGL compatibility context: the one place the process talks to the video system.
// Lifetime: owned by the application shell; everything GL (textures, programs, targets) must die before it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct SDL_Window;

namespace kestrum::gl {

/// Window events that listeners can follow: the window was restored (after being minimised), or it went into full
/// screen (by the program or by the system).
enum class WindowEvent { Restore, FullScreen };
/// A window listener with identity, for removal.
using WindowListener = std::shared_ptr<std::function<void()>>;
/// GL objects and texture storage the kit has asked the driver for since the process started. Nothing here
/// goes down again: a frame of a still scene adds nothing, which is what tests watch for.
struct GlObjectCounts {
    int64_t textures = 0;       ///< Texture names generated.
    int64_t textureStorage = 0; ///< Texture storage (re)specified: uploads of a whole picture.
    int64_t textureUpdates = 0; ///< Texels replaced in existing storage.
    int64_t framebuffers = 0;   ///< Framebuffer names generated.
    int64_t buffers = 0;        ///< Buffer names generated.
};

/// The process-wide counts, bumped by the kit's texture, render-target and render-device code.
GlObjectCounts& objectCounts();

/// How the window is opened.
struct GlContextOptions {
    std::string title = "tovrin";
    int width = 1280;      ///< Window width in pixels.
    int height = 720;      ///< Window height in pixels.
    bool headless = false; ///< Use SDL's offscreen video driver (Mesa/EGL), no visible window.
    bool vsync = true;
    bool resizable = false;
};

class GlContext {
public:
    GlContext() = default;
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    /// Opens the window and makes its context current. On failure returns false and `error()` says why.
    [[nodiscard]] bool open(const GlContextOptions& options);
    /// Closes the window and the context (also done by the destructor).
    void close();

    bool isOpen() const { return context_ != nullptr; }
    const std::string& error() const { return error_; }
    bool headless() const { return headless_; }

    /// Shows the back buffer and hands the frame's commands to the driver.
    void swap();
    /// Swaps since the window opened.
    uint64_t swaps() const { return swaps_; }
    /// True when the window's pixels stay as they are over a swap: the offscreen driver's pbuffer, which a swap
    /// does not touch. (A visible window's back buffer may be another after a swap.)
    bool keepsPixelsOverSwap() const { return headless_ && window_ != nullptr; }
    /// Tells the context that something may have drawn into the window. Whoever draws into the window outside
    /// the display kit's own passes calls it, so that a pass that copies only what changed since its last copy
    /// knows when it cannot.
    void noteWindowDrawn() { ++windowDrawings_; }
    /// How often something may have drawn into the window.
    uint64_t windowDrawings() const { return windowDrawings_; }
    /// Makes the context current on this thread again.
    void makeCurrent();

    /// The size of the window's drawable area in pixels.
    int drawableWidth() const;
    int drawableHeight() const;
    /// Resizes the window (pixels).
    void resize(int width, int height);
    void setTitle(const std::string& title);
    /// The window's title ("" without a window).
    std::string title() const;
    bool fullscreen() const;
    /// The desktop size (pixels) of the screen the window is on now (the first screen without a window);
    /// nullopt when the system tells none.
    std::optional<std::pair<int, int>> screenSize() const;
    /// Switches full screen on or off; going into it sends the full-screen event.
    void setFullscreen(bool on);

    /// Calls `fn` on every `event` of this window (on the main thread, from the event pump); returns the handle
    /// to remove it with.
    WindowListener addWindowListener(WindowEvent event, std::function<void()> fn);
    void removeWindowListener(const WindowListener& listener);
    /// Sends `event` to its listeners, in registration order (the event pump and setFullscreen call it).
    void dispatchWindowEvent(WindowEvent event);
    /// Called by the event pump after a size change: sends the full-screen event when the system put the window
    /// into full screen.
    void noticeFullscreenChange();

    /// GL_MAX_TEXTURE_SIZE of the context.
    int maxTextureSize() const { return maxTextureSize_; }

    /// Reads a rectangle of the window's framebuffer (top-left origin) as 0xAARRGGBB pixels, rows top to bottom.
    std::vector<uint32_t> readPixels(int x, int y, int width, int height) const;

    SDL_Window* window() const { return window_; }

    /// The context that is open at the moment, or null.
    static GlContext* current() { return current_; }
    /// A number that changes every time a context opens or closes (0 while none is open); GL names made under
    /// another number are stale and must not be deleted. Inline: every draw asks it of its texture.
    static unsigned generation() { return current_ ? generation_ : 0; }

    /// The render device shared by everything drawing in this context (created on first use, destroyed
    /// before the context).
    class RenderDevice& renderDevice();

private:
    static inline GlContext* current_ = nullptr;
    static inline unsigned generation_ = 1;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool headless_ = false;
    bool ownsVideo_ = false;
    int maxTextureSize_ = 0;
    std::string error_;
    std::unique_ptr<class RenderDevice> device_;
    std::vector<std::pair<WindowEvent, WindowListener>> windowListeners_;
    bool wasFullscreen_ = false;
    uint64_t swaps_ = 0;
    uint64_t windowDrawings_ = 0;
};

/// Reads the currently bound framebuffer (rows bottom-up as GL stores them) as 0xAARRGGBB,
/// and returns them top row first when `flip` is true.
std::vector<uint32_t> readFramebuffer(int x, int y, int width, int height, bool flip);

} // namespace kestrum::gl

#include "platform/gl/GlContext.h"

#include "platform/gl/RenderDevice.h"
#include "platform/gl/ShaderProgram.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace kestrum::gl {

GlObjectCounts& objectCounts()
{
    static GlObjectCounts counts;
    return counts;
}

namespace {

std::string driverText(GLenum name)
{
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text ? text : "unknown";
}

// Every picture is drawn through shaders written in GLSL 1.10. Below OpenGL 2.0 their entry points are missing, and
// the first call to one aborts the process; a driver told to offer less than GLSL 1.10 crashes compiling a shader
// that names no version. A shader that names 1.10 is refused with the reason instead, so one is tried first.
// Returns what the driver lacks, or "".
std::string lackingForShaders()
{
    if (epoxy_gl_version() < 20) {
        return "OpenGL 2.0 or newer is needed, but the driver offers only " + driverText(GL_VERSION) + " (" +
               driverText(GL_RENDERER) + ")";
    }
    // Mesa's shader cache takes a text it compiled once, in any context, as compiled without compiling it under
    // this context's limits: the probe's text is new every time.
    static int probes = 0;
    const std::string probe = "#version 110\n// " + std::to_string(::getpid()) + " " +
                              std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + " " +
                              std::to_string(++probes) + "\nvoid main() { gl_FragColor = vec4(1.0); }\n";
    const char* text = probe.c_str();
    const GLuint shader = glCreateShader(GL_FRAGMENT_SHADER);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    std::string lacking;
    if (ok != GL_TRUE) {
        lacking = "GLSL 1.10 shaders are needed, but the driver (OpenGL " + driverText(GL_VERSION) +
                  ") does not compile them: " + ShaderProgram::shaderLog(shader);
        while (!lacking.empty() && (lacking.back() == '\n' || lacking.back() == ' ')) {
            lacking.pop_back();
        }
    }
    glDeleteShader(shader);
    return lacking;
}

} // namespace

RenderDevice& GlContext::renderDevice()
{
    if (!device_) {
        device_ = std::make_unique<RenderDevice>();
    }
    return *device_;
}

GlContext::~GlContext()
{
    close();
}

bool GlContext::open(const GlContextOptions& options)
{
    close();
    headless_ = options.headless;
    if (headless_) {
        // The offscreen driver renders through EGL on Mesa's software rasteriser: no display needed.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error_ = std::string("Could not start the video system: ") + SDL_GetError();
            return false;
        }
        ownsVideo_ = true;
    }
    // A 2.1 compatibility context compiles the old-style GLSL (attribute, varying, gl_FragColor) as written.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (headless_) {
        flags |= SDL_WINDOW_HIDDEN;
    }
    if (options.resizable) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                               options.height, flags);
    if (!window_) {
        // Whoever opens the context says it is the window that failed.
        error_ = SDL_GetError();
        close();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error_ = std::string("Could not create the GL context: ") + SDL_GetError();
        close();
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    error_ = lackingForShaders();
    if (!error_.empty()) {
        close();
        return false;
    }
    SDL_GL_SetSwapInterval(options.vsync && !headless_ ? 1 : 0);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);
    glViewport(0, 0, drawableWidth(), drawableHeight());
    current_ = this;
    ++generation_;
    return true;
}

void GlContext::close()
{
    device_.reset();
    if (current_ == this) {
        ++generation_;
        current_ = nullptr;
    }
    if (context_) {
        SDL_GL_DeleteContext(context_);
        context_ = nullptr;
    }
    if (window_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (ownsVideo_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        ownsVideo_ = false;
    }
}

void GlContext::swap()
{
    if (window_) {
        ++swaps_;
        SDL_GL_SwapWindow(window_);
        // The offscreen driver draws into a pbuffer, whose swap submits nothing. Unflushed, Mesa's software
        // rasteriser keeps queueing frames, with every vertex buffer and texture they use, until gigabytes
        // later; a flush per frame keeps at most a frame or two in flight.
        glFlush();
    }
}

void GlContext::makeCurrent()
{
    if (window_ && context_) {
        SDL_GL_MakeCurrent(window_, context_);
        current_ = this;
    }
}

int GlContext::drawableWidth() const
{
    int w = 0;
    int h = 0;
    if (window_) {
        SDL_GL_GetDrawableSize(window_, &w, &h);
    }
    return w;
}

int GlContext::drawableHeight() const
{
    int w = 0;
    int h = 0;
    if (window_) {
        SDL_GL_GetDrawableSize(window_, &w, &h);
    }
    return h;
}

void GlContext::resize(int width, int height)
{
    if (!window_) {
        return;
    }
    if (headless_ && context_ && (width != drawableWidth() || height != drawableHeight())) {
        // The offscreen driver's drawing surface keeps the size its window was made with: drawn larger, a
        // picture would fill only that corner and read back black beyond it. A window made at the new size takes
        // over the same context, so every GL object lives on, and the size change is told as a window's would be.
        SDL_Window* resized = SDL_CreateWindow(SDL_GetWindowTitle(window_), SDL_WINDOWPOS_CENTERED,
                                               SDL_WINDOWPOS_CENTERED, width, height, SDL_GetWindowFlags(window_));
        if (resized && SDL_GL_MakeCurrent(resized, context_) == 0) {
            SDL_DestroyWindow(window_);
            window_ = resized;
            ++windowDrawings_;
            SDL_Event event{};
            event.type = SDL_WINDOWEVENT;
            event.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
            event.window.windowID = SDL_GetWindowID(window_);
            event.window.data1 = width;
            event.window.data2 = height;
            SDL_PushEvent(&event);
            return;
        }
        if (resized) {
            SDL_GL_MakeCurrent(window_, context_);
            SDL_DestroyWindow(resized);
        }
    }
    SDL_SetWindowSize(window_, width, height);
}

void GlContext::setTitle(const std::string& title)
{
    if (window_) {
        SDL_SetWindowTitle(window_, title.c_str());
    }
}

std::string GlContext::title() const
{
    return window_ ? SDL_GetWindowTitle(window_) : "";
}

bool GlContext::fullscreen() const
{
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

std::optional<std::pair<int, int>> GlContext::screenSize() const
{
    int display = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
    SDL_DisplayMode desktop;
    if (display < 0 || SDL_GetDesktopDisplayMode(display, &desktop) != 0) {
        return std::nullopt;
    }
    return std::pair{desktop.w, desktop.h};
}

void GlContext::setFullscreen(bool on)
{
    if (window_ && on != fullscreen()) {
        SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        // Headless, full screen changes no size by itself, while the game lays itself out for the desktop's: the
        // window takes that size, as a screen's would.
        if (headless_ && on) {
            if (auto screen = screenSize()) {
                resize(screen->first, screen->second);
            }
        }
    }
    noticeFullscreenChange();
}

WindowListener GlContext::addWindowListener(WindowEvent event, std::function<void()> fn)
{
    auto handle = std::make_shared<std::function<void()>>(std::move(fn));
    windowListeners_.emplace_back(event, handle);
    return handle;
}

void GlContext::removeWindowListener(const WindowListener& listener)
{
    std::erase_if(windowListeners_, [&](const auto& entry) { return entry.second == listener; });
}

void GlContext::dispatchWindowEvent(WindowEvent event)
{
    // A copy: a listener may add or remove listeners.
    auto listeners = windowListeners_;
    for (const auto& [kind, fn] : listeners) {
        if (kind == event && fn && *fn) {
            (*fn)();
        }
    }
}

void GlContext::noticeFullscreenChange()
{
    bool now = fullscreen();
    bool entered = now && !wasFullscreen_;
    wasFullscreen_ = now;
    if (entered) {
        dispatchWindowEvent(WindowEvent::FullScreen);
    }
}

std::vector<uint32_t> GlContext::readPixels(int x, int y, int width, int height) const
{
    if (!context_) {
        return {};
    }
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // GL counts rows from the bottom; the caller's y is from the top.
    auto pixels = readFramebuffer(x, drawableHeight() - y - height, width, height, true);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    return pixels;
}

std::vector<uint32_t> readFramebuffer(int x, int y, int width, int height, bool flip)
{
    if (width <= 0 || height <= 0) {
        return {};
    }
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(x, y, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
    if (flip) {
        for (int row = 0; row < height / 2; ++row) {
            std::swap_ranges(pixels.begin() + static_cast<ptrdiff_t>(row) * width,
                             pixels.begin() + static_cast<ptrdiff_t>(row + 1) * width,
                             pixels.begin() + static_cast<ptrdiff_t>(height - 1 - row) * width);
        }
    }
    return pixels;
}

} // namespace kestrum::gl

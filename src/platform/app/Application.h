// The application: its window and stage, the preloader and the main loop that drives every frame on the
// main thread. Lifetime: one per process run, owned by the application main; the stage and the window live
// as long as it does.
#pragma once

#include "platform/runtime/Dynamic.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

union SDL_Event;

namespace kestrum::gl {
class GlContext;
}

namespace kestrum::display {
class DisplayObject;
class Stage;
} // namespace kestrum::display

namespace kestrum::app {

struct RunOptions {
    bool headless = false;
    int64_t frames = -1;    ///< Quit after this many frames; -1 runs until the window closes.
    int32_t frameMs = 0;    ///< Fixed simulated frame time; 0 for real time.
    std::string screenshot; ///< PNG written from the last frame.
};

class Application {
public:
    /// `config` is the application configuration (name, fps, windows[0] with title, width, height, vsync ...).
    Application(rt::Dynamic config, RunOptions options);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// Opens the window and creates the stage; false with `error` set when that is impossible.
    [[nodiscard]] bool create(std::string& error);

    display::Stage& stage() { return *stage_; }
    gl::GlContext& window() { return *window_; }
    bool headless() const { return options_.headless; }
    int64_t frameCount() const { return frame_; }

    /// Raw SDL events, each handed to every handler in registration order after the stage has seen it.
    void addEventHandler(std::function<void(const SDL_Event&)> handler);
    /// Called at the start of each frame, before timers and "enterFrame" (audio, scripted input); in a frame that
    /// runs the preloader, after it.
    void addFrameHook(std::function<void(int64_t frame)> hook);

    /// Queues a library for the preloader: its manifest and then every file it lists are read (the files are
    /// kept, so reading an asset later needs no file).
    void preloadLibrary(const std::string& name);
    /// The loading screen: on the stage while the preloader runs. It hears "progress" (bytes read and the bytes
    /// of every queued file) after each file, then a cancelable "complete"; unless that is cancelled, or else once
    /// the screen itself sends "unload", it hears "unload", leaves the stage and the preloader completes.
    void setPreloaderDisplay(std::unique_ptr<display::DisplayObject> display);
    /// Called once when every queued library has loaded.
    void setPreloaderComplete(std::function<void()> onComplete);
    /// Reports (bytes loaded, bytes total) while preloading runs.
    void setPreloaderProgress(std::function<void(double, double)> onProgress);

    /// Runs the main loop until `quit` or the frame limit; returns the exit code.
    int exec();
    /// Ends the loop after the current frame with `code`.
    void quit(int code = 0);

private:
    void pumpEvents();
    void runFrameHooks();
    void runPreloader();
    void finishPreloader();
    void showLoading();
    void renderFrame();
    bool writeScreenshot();

    rt::Dynamic config_;
    RunOptions options_;
    std::unique_ptr<gl::GlContext> window_;
    std::unique_ptr<display::Stage> stage_;
    std::vector<std::function<void(const SDL_Event&)>> eventHandlers_;
    std::vector<std::function<void(int64_t)>> frameHooks_;
    std::vector<std::string> preloadQueue_;
    std::function<void()> preloaderComplete_;
    std::function<void(double, double)> preloaderProgress_;
    std::unique_ptr<display::DisplayObject> loadingDisplay_;
    /// The loading screen while it is on the stage; null once it is gone, also when its own listener dropped it.
    rt::Ref<display::DisplayObject> loadingShown_;
    bool preloading_ = false;
    bool loaded_ = false;      ///< Every queued file is read; waiting for "unload" after a cancelled "complete".
    bool unloadAsked_ = false; ///< The loading screen sent "unload" itself.
    uint32_t lastLoadingDraw_ = 0;
    int64_t frame_ = 0;
    bool running_ = false;
    int exitCode_ = 0;
    int fps_ = 65;
};

} // namespace kestrum::app

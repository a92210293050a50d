#include "platform/app/Application.h"

#include "platform/app/Assets.h"
#include "platform/app/Clock.h"
#include "platform/app/Timers.h"
#include "platform/display/ProgressEvent.h"
#include "platform/display/Stage.h"
#include "platform/gl/GlContext.h"
#include "platform/runtime/FileIO.h"
#include "platform/runtime/TextError.h"
#include "platform/runtime/Trace.h"

#include <SDL.h>

#include <filesystem>

namespace kestrum::app {

Application::Application(rt::Dynamic config, RunOptions options)
    : config_(std::move(config)), options_(std::move(options))
{
}

Application::~Application()
{
    // The display list holds GL objects: it goes before the context.
    loadingDisplay_.reset();
    stage_.reset();
    window_.reset();
}

bool Application::create(std::string& error)
{
    rt::Dynamic windows = config_.member("windows");
    rt::Dynamic first = windows.isList() && !windows.asList()->empty() ? windows.asList()->front() : rt::Dynamic();
    gl::GlContextOptions opts;
    opts.title = first.member("title").isNull() ? "tovrin" : first.member("title").toString();
    opts.width = first.member("width").isNull() ? 1280 : first.member("width").toInt();
    opts.height = first.member("height").isNull() ? 720 : first.member("height").toInt();
    opts.vsync = first.member("vsync").toBool() && options_.frameMs == 0;
    opts.resizable = first.member("resizable").toBool();
    opts.headless = options_.headless;
    fps_ = config_.member("fps").isNull() ? 60 : config_.member("fps").toInt();

    window_ = std::make_unique<gl::GlContext>();
    if (!window_->open(opts)) {
        error = "Could not open the window: " + window_->error();
        return false;
    }
    if (options_.frameMs > 0) {
        Clock::setFixedFrameTime(options_.frameMs);
    }
    stage_ = std::make_unique<display::Stage>(window_->drawableWidth(), window_->drawableHeight(),
                                              static_cast<uint32_t>(first.member("background").toInt()));
    stage_->setFrameRate(fps_);
    // Full screen fills the screen the window is on when it goes there; the window's own size when the system
    // tells no screen.
    stage_->setFullScreenSize(static_cast<unsigned>(opts.width), static_cast<unsigned>(opts.height));
    stage_->setFullScreenSizeSource([window = window_.get()]() -> std::optional<std::pair<unsigned, unsigned>> {
        auto screen = window->screenSize();
        if (!screen || screen->first <= 0 || screen->second <= 0) {
            return std::nullopt;
        }
        return std::pair{static_cast<unsigned>(screen->first), static_cast<unsigned>(screen->second)};
    });
    return true;
}

void Application::addEventHandler(std::function<void(const SDL_Event&)> handler)
{
    eventHandlers_.push_back(std::move(handler));
}

void Application::addFrameHook(std::function<void(int64_t)> hook)
{
    frameHooks_.push_back(std::move(hook));
}

void Application::preloadLibrary(const std::string& name)
{
    preloadQueue_.push_back(name);
    preloading_ = true;
}

void Application::setPreloaderDisplay(std::unique_ptr<display::DisplayObject> display)
{
    loadingDisplay_ = std::move(display);
}

void Application::setPreloaderComplete(std::function<void()> onComplete)
{
    preloaderComplete_ = std::move(onComplete);
}

void Application::setPreloaderProgress(std::function<void(double, double)> onProgress)
{
    preloaderProgress_ = std::move(onProgress);
}

void Application::quit(int code)
{
    exitCode_ = code;
    running_ = false;
}

void Application::pumpEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT:
            quit(0);
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                stage_->setActive(true);
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                stage_->setActive(false);
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                stage_->setSize(window_->drawableWidth(), window_->drawableHeight());
                window_->noticeFullscreenChange();
                break;
            case SDL_WINDOWEVENT_RESTORED:
                window_->dispatchWindowEvent(gl::WindowEvent::Restore);
                break;
            default:
                break;
            }
            break;
        case SDL_MOUSEMOTION:
            stage_->mouseMove(event.motion.x, event.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            auto button = event.button.button == SDL_BUTTON_RIGHT    ? display::MouseButton::Right
                          : event.button.button == SDL_BUTTON_MIDDLE ? display::MouseButton::Middle
                                                                     : display::MouseButton::Left;
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                stage_->mouseDown(event.button.x, event.button.y, button);
            } else {
                stage_->mouseUp(event.button.x, event.button.y, button);
            }
            break;
        }
        default:
            break;
        }
        for (const auto& handler : eventHandlers_) {
            handler(event);
        }
    }
}

void Application::runPreloader()
{
    if (loaded_) {
        // The loading screen cancelled "complete": it stays until it sends "unload" itself, or until it is gone and
        // no one is left to send it.
        if (unloadAsked_ || !loadingShown_) {
            finishPreloader();
        }
        return;
    }
    if (loadingDisplay_) {
        display::DisplayObject* screen = stage_->addChild(std::move(loadingDisplay_));
        loadingShown_ = screen;
        screen->addEventListener(display::Event::UNLOAD, [this](display::Event&) { unloadAsked_ = true; });
        display::Event started(display::Event::ENTER_FRAME);
        screen->dispatchEvent(started);
    }
    // The manifests first, so the total is known before the first file is read.
    struct File {
        AssetLibrary* library;
        std::string id;
        double size;
    };
    std::vector<File> files;
    double total = 0;
    for (const std::string& name : preloadQueue_) {
        std::string error;
        AssetLibrary* library = Assets::loadLibrary(name, error);
        if (!library) {
            throw rt::TextError(error);
        }
        for (const std::string& id : library->list()) {
            std::error_code ec;
            const auto size = std::filesystem::file_size(library->pathOf(id), ec);
            // A listed file that is missing is reported where it is used, as it would be without a preloader.
            if (!ec) {
                files.push_back({library, id, static_cast<double>(size)});
                total += static_cast<double>(size);
            }
        }
    }
    preloadQueue_.clear();
    double loaded = 0;
    auto progress = [&](bool draw) {
        if (display::DisplayObject* screen = loadingShown_.get()) {
            display::ProgressEvent event(display::ProgressEvent::PROGRESS, loaded, total);
            screen->dispatchEvent(event);
        }
        if (preloaderProgress_) {
            preloaderProgress_(loaded, total);
        }
        if (draw || SDL_GetTicks() - lastLoadingDraw_ >= 16) {
            showLoading();
        }
    };
    progress(true);
    for (const File& file : files) {
        std::string bytes;
        if (rt::readFile(file.library->pathOf(file.id), bytes)) {
            file.library->keep(file.id, std::move(bytes));
        }
        loaded += file.size;
        progress(false);
    }
    if (!files.empty()) {
        progress(true);
    }
    loaded_ = true;
    display::Event complete(display::Event::COMPLETE, false, true);
    if (display::DisplayObject* screen = loadingShown_.get()) {
        screen->dispatchEvent(complete);
    }
    if (!complete.isDefaultPrevented() || unloadAsked_) {
        finishPreloader();
    }
}

void Application::finishPreloader()
{
    if (display::DisplayObject* screen = loadingShown_.get()) {
        const rt::Ref<display::DisplayObject> shown = loadingShown_;
        loadingShown_ = {};
        display::Event unload(display::Event::UNLOAD);
        screen->dispatchEvent(unload);
        // Its "unload" listener may have taken it away already.
        if (shown && shown->parent() == stage_.get()) {
            (void)stage_->removeChild(screen);
        }
    }
    preloading_ = false;
    loaded_ = false;
    unloadAsked_ = false;
    if (preloaderComplete_) {
        preloaderComplete_();
    }
}

void Application::showLoading()
{
    // Loading happens inside one frame of the loop (frame counts and scripted input are not moved by it); the
    // screen is drawn and shown between the files so a player sees it fill.
    if (!loadingShown_) {
        return;
    }
    lastLoadingDraw_ = SDL_GetTicks();
    stage_->render();
    window_->swap();
}

void Application::runFrameHooks()
{
    for (const auto& hook : frameHooks_) {
        hook(frame_);
    }
}

int Application::exec()
{
    running_ = options_.frames != 0;
    const uint32_t frameBudgetMs = fps_ > 0 ? 1000u / static_cast<uint32_t>(fps_) : 0;
    while (running_) {
        uint32_t frameStart = SDL_GetTicks();
        if (frame_ > 0) {
            Clock::advanceFrame();
        }
        pumpEvents();
        if (!running_) {
            break;
        }
        // The frame that loads the game calls its hooks once the loading is done: what they feed in (scripted
        // input) reaches the game that starts there instead of a game that is not listening yet.
        const bool loading = preloading_;
        if (!loading) {
            runFrameHooks();
        }
        Timers::fireDue();
        if (preloading_) {
            runPreloader();
        }
        if (loading) {
            runFrameHooks();
        }
        stage_->enterFrame();
        stage_->render();
        ++frame_;
        bool last = options_.frames >= 0 && frame_ >= options_.frames;
        if (last && !options_.screenshot.empty()) {
            std::string error;
            if (!stage_->saveScreenshot(options_.screenshot, &error)) {
                // Said in every configuration: a release one traces nothing else, and the run fails for this.
                rt::traceAlways("Could not write the screenshot: " + error);
                exitCode_ = 1;
            }
        }
        window_->swap();
        stage_->exitFrame();
        if (last) {
            break;
        }
        // Real-time runs keep to the configured frame rate when vsync does not.
        if (options_.frameMs == 0 && frameBudgetMs > 0) {
            uint32_t spent = SDL_GetTicks() - frameStart;
            if (spent < frameBudgetMs) {
                SDL_Delay(frameBudgetMs - spent);
            }
        }
    }
    running_ = false;
    return exitCode_;
}

} // namespace kestrum::app

/*
 * Connects the game's root sprite to the window, the stage and the engine. Reaching the stage
 * triggers initScreen, which feeds the configuration through computeScreenLayout and publishes the
 * result to this sprite, the Engine statics, Input and the static sizes here. preloaderComplete
 * later builds the engine on the sprite and announces the first resize. The window is static and
 * may be null, so its uses are guarded.
 */
#include "kestrum/app/Universal.h"

#include "kestrum/app/ApplicationMain.h"
#include "kestrum/app/ScreenLayout.h"
#include "kestrum/engine/Engine.h"
#include "kestrum/graphics/ScaleMode.h"
#include "kestrum/input/Input.h"
#include "kestrum/models/Config.h"
#include "platform/display/Event.h"
#include "platform/display/FullScreenEvent.h"
#include "platform/display/Stage.h"
#include "platform/display/WalkGuard.h"
#include "platform/gl/GlContext.h"
#include "platform/runtime/Dynamic.h"

namespace kestrum {

gl::GlContext* Universal::window = nullptr;
double Universal::windowWidth = 0;
double Universal::windowHeight = 0;
double Universal::logicalWidth = 0;
double Universal::logicalHeight = 0;

namespace {
std::string num(double v)
{
    // std::to_string would print a double with six decimals, 1.5 as 1.500000; the runtime's own
    // number text is used instead.
    return rt::Dynamic(v).toString();
}
} // namespace

Universal::Universal()
{
    // The handle is kept because onAdded needs it to remove this very listener.
    addedListener_ = addEventListener(display::Event::ADDED_TO_STAGE, [this](display::Event& e) { onAdded(e); });
}

Universal::~Universal() = default;

void Universal::onAdded(display::Event&)
{
    // Removed before the set-up runs, so adding the sprite to a stage again does not repeat it.
    removeEventListener(display::Event::ADDED_TO_STAGE, addedListener_);
    initScreen(Config::startInFullScreen);
}

void Universal::initWindow(gl::GlContext* w)
{
    window = w;
}

void Universal::reloadGame()
{
    ApplicationMain::reloadGame();
}

void Universal::addReloadListener(std::function<void()> listener)
{
    // The list belongs to ApplicationMain, not to this sprite; adding the same function twice
    // stores it twice.
    ApplicationMain::reloadListeners.push_back(std::move(listener));
}

void Universal::setupTracing(std::optional<bool> enabled)
{
    // Passing false cannot silence tracing outside release mode: it counts the same as no value.
    bool on = (enabled.has_value() && *enabled) || !Config::releaseMode;
    rt::Trace::setEnabled(on);
}

void Universal::initScreen(bool fullScreen)
{
    rt::trace("initScreen");
    display::Stage* st = stage();
    if (window) {
        // The full-screen state is switched first, and only a windowed game is then resized;
        // fractions of the scaled size are cut off.
        window->setFullscreen(fullScreen);
        if (!fullScreen) {
            window->resize(static_cast<int>(Config::stageWidth * Config::gameScale),
                           static_cast<int>(Config::stageHeight * Config::gameScale));
        }
    }
    if (st) {
        // What the engine's isInFullScreen reads.
        st->setDisplayState(fullScreen ? display::StageDisplayState::FullScreenInteractive
                                       : display::StageDisplayState::Normal);
        // The stage and this sprite go back to an unscaled state at the origin, so nothing from an
        // earlier call remains under the new layout.
        st->setX(0);
        st->setY(0);
        st->setScaleX(1);
        st->setScaleY(1);
    }
    setX(0);
    setY(0);
    setScaleX(1);
    setScaleY(1);
    Engine::stage = st;

    ScreenLayoutInput in;
    in.stageWidth = Config::stageWidth;
    in.stageHeight = Config::stageHeight;
    in.gameScale = Config::gameScale;
    in.scaleMode = Config::scaleMode;
    // Without a scale list the set is empty, which gives the asset scale 1.
    in.scales = Config::scales;
    in.forceHiResAssets = Config::forceHiResAssets;
    in.fullScreen = fullScreen;
    // Read after the display state was switched above. Without a stage the size is 0, and a
    // full-screen layout then has a window size of 0.
    in.fullScreenWidth = st ? st->fullScreenWidth() : 0;
    in.fullScreenHeight = st ? st->fullScreenHeight() : 0;
    ScreenLayout out = computeScreenLayout(in);

    windowWidth = out.windowWidth;
    windowHeight = out.windowHeight;
    rt::trace("Game Width: " + std::to_string(Config::stageWidth));
    rt::trace("Game Height: " + std::to_string(Config::stageHeight));
    rt::trace("Game Scale: " + num(Config::gameScale));
    rt::trace("Window Width: " + num(windowWidth));
    rt::trace("Window Height: " + num(windowHeight));
    rt::trace("FullScreen Width: " + num(in.fullScreenWidth));
    rt::trace("FullScreen Height: " + num(in.fullScreenHeight));
    rt::trace("Enabled Scales: " + Config::scalesText());
    rt::trace("Scale Mode: " + ScaleMode::toString(Config::scaleMode));

    // Must be set before the input transform and the scroll rectangle below, which both read
    // Engine::SCALE.
    Engine::SCALE = out.assetScale;
    Engine::IMG_BASE = out.imgBase;
    rt::trace("Theoretical Scale: " + num(out.theoreticalScale));
    rt::trace("Asset Scale: " + Engine::IMG_BASE);

    setScaleX(out.scaleX);
    setScaleY(out.scaleY);
    setX(out.x);
    setY(out.y);
    Engine::screenScaleX = out.scaleX;
    Engine::screenScaleY = out.scaleY;
    ScreenTransform transform;
    transform.scaleX = out.scaleX;
    transform.scaleY = out.scaleY;
    // Input gets whole-pixel offsets cut toward zero, 33.7 as 33 and -50.5 as -50, while the
    // sprite keeps the fractions.
    transform.offsetX = static_cast<int>(out.x);
    transform.offsetY = static_cast<int>(out.y);
    transform.assetScale = Engine::SCALE;
    Input::setScreenTransform(transform);
    logicalWidth = out.logicalWidth;
    logicalHeight = out.logicalHeight;
    // The rectangle is in asset pixels, not game units: a logical 480x320 at asset scale 2 gives
    // 960x640.
    setScrollRect(display::Rectangle(0, 0, logicalWidth * Engine::SCALE, logicalHeight * Engine::SCALE));

    rt::trace("Logical Width: " + num(logicalWidth));
    rt::trace("Logical Height: " + num(logicalHeight));
    rt::trace("Scale X: " + num(out.scaleX));
    rt::trace("Scale Y: " + num(out.scaleY));
}

// Having an engine is not enough to refuse: one that is no longer Engine::engine is replaced by a
// new one.
void Universal::preloaderComplete()
{
    // The engine on this sprite is the running one (a full reload made it while the loading screen still held
    // on, or a script asked again): a second would start over the game data the first has read and released.
    if (engine_ && Engine::engine == engine_.get()) {
        rt::trace("Universal - The engine is already running; preloaderComplete ignored.");
        return;
    }
    // The start runs the first scene's behaviours: what they end or ask for (a full reload) waits until it is over.
    display::WalkGuard starting;
    try {
        // If the constructor throws, the assignment never happens and engine_ keeps what it held
        // before.
        engine_ = std::make_unique<Engine>(this);
    } catch (...) {
        // The stage's uncaught-error handling: a listener may cancel the event, otherwise the error goes on.
        display::Stage* st = stage();
        display::Event uncaught("uncaughtError", true, true);
        // A false result means a listener cancelled the event: the error is swallowed and no
        // resize follows. Without a stage nobody can cancel, so the original exception is
        // rethrown.
        if (!st || st->dispatchEvent(uncaught)) {
            throw;
        }
        return;
    }
    // Sent only once engine_ is set, so listeners can reach the engine through engine(). In full
    // screen a second event follows the resize.
    if (display::Stage* st = stage()) {
        display::Event resize(display::Event::RESIZE);
        st->dispatchEvent(resize);
        if (window && window->fullscreen()) {
            display::FullScreenEvent full(display::FullScreenEvent::FULL_SCREEN, true, true);
            st->dispatchEvent(full);
        }
    }
}

} // namespace kestrum

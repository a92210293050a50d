// The engine's reactions to the game's state and to the window: pause and resume, focus changes, full screen, the
// screen reload after a size or scale change, and the statistics overlay.
#include "kestrum/engine/Engine.h"

#include "kestrum/app/Universal.h"
#include "kestrum/engine/StatsOverlay.h"
#include "kestrum/graphics/BitmapAnimation.h"
#include "kestrum/graphics/EngineScaleUpdateListener.h"
#include "kestrum/graphics/G.h"
#include "kestrum/graphics/shaders/PostProcess.h"
#include "kestrum/graphics/transitions/Transition.h"
#include "kestrum/models/Data.h"
#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/scene/Background.h"
#include "kestrum/models/scene/Scene.h"
#include "kestrum/utils/Utils.h"
#include "physics/dynamics/RbDebugDraw.h"
#include "platform/display/Event.h"
#include "platform/display/Graphics.h"
#include "platform/display/KeyboardEvent.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/gl/GlContext.h"
#include "platform/runtime/TextError.h"
#include "platform/runtime/Trace.h"

namespace kestrum {

// --- Pause ---------------------------------------------------------------------------------------------------

void Engine::pause()
{
    // A pause asked for during a scene switch is dropped: the paused listeners of the scene that is leaving are
    // gone with it, so nothing would be left to resume the next scene.
    if (isTransitioning()) {
        rt::trace("Pause ignored during a scene transition");
        return;
    }
    paused = true;
    allActors.forEach([](Actor* actor) { actor->pause(); });
    ListenerList list = whenPausedListeners;
    invokeListeners2(list, rt::Dynamic(true));
}

void Engine::unpause()
{
    paused = false;
    allActors.forEach([](Actor* actor) { actor->unpause(); });
    ListenerList list = whenPausedListeners;
    invokeListeners2(list, rt::Dynamic(false));
}

bool Engine::isPaused() const
{
    return paused;
}

// --- Focus ---------------------------------------------------------------------------------------------------

void Engine::focusChanged(bool lost)
{
    if (ListenerList list = whenFocusChangedListeners) {
        invokeListeners2(list, rt::Dynamic(lost));
    }
}

void Engine::onFocus(display::Event*)
{
    if (!inFocus) {
        inFocus = true;
        focusChanged(false);
    }
}

void Engine::onFocusLost(display::Event*)
{
    if (inFocus) {
        inFocus = false;
        focusChanged(true);
    }
}

// --- Full screen ---------------------------------------------------------------------------------------------

void Engine::setFullScreen(bool value)
{
    rt::trace(std::string("Set fullScreen: ") + (value ? "true" : "false"));
    if (value == isFullScreen) {
        return;
    }
    isFullScreen = value;
    reloadScreen();
    ListenerList list = fullscreenListeners;
    invokeListeners(list);
}

void Engine::toggleFullScreen()
{
    setFullScreen(!isFullScreen);
}

bool Engine::isInFullScreen() const
{
    display::Stage* st = shownStage();
    return st && st->displayState() == display::StageDisplayState::FullScreenInteractive;
}

void Engine::onWindowFullScreen()
{
    if (!isFullScreen) {
        setFullScreen(true);
    }
}

void Engine::onWindowResize(display::Event*)
{
    // The user left full screen through the system: follow.
    if (isFullScreen && Universal::window && !Universal::window->fullscreen()) {
        setFullScreen(false);
    }
}

void Engine::onWindowRestore()
{
    // A window restored from being minimised may come back out of full screen: the window is put back in line
    // with the engine's intent, without a switch of the engine's own (no reload, no listeners).
    if (isFullScreen && Universal::window && !Universal::window->fullscreen()) {
        Universal::window->setFullscreen(true);
    }
}

void Engine::onKeyDown(display::KeyboardEvent* event)
{
    if (isFullScreen && event && event->keyCode == 27) {
        setFullScreen(false);
    }
}

// --- Screen reload -------------------------------------------------------------------------------------------

void Engine::reloadScreen()
{
    auto* universal = dynamic_cast<Universal*>(root);
    if (!universal) {
        throw rt::TextError("Invalid Cast");
    }
    const double oldScale = SCALE;
    const std::string oldBase = IMG_BASE;
    const int oldWidth = screenWidth;
    const int oldHeight = screenHeight;

    universal->initScreen(isFullScreen);
    screenWidth = static_cast<int>(Universal::logicalWidth);
    screenWidthHalf = static_cast<int>(screenWidth * 0.5);
    screenHeight = static_cast<int>(Universal::logicalHeight);
    screenHeightHalf = static_cast<int>(screenHeight * 0.5);

    if (scene && scene->colorBackground && colorLayer) {
        colorLayer->graphics().clear();
        setColorBackground(scene->colorBackground.get());
    }

    const bool scaleChanged = SCALE != oldScale;
    if (IMG_BASE != oldBase && Data::exists()) {
        Data::get().reloadScaledResources();
    }
    if (scaleChanged) {
        applyNewScale();
    }
    unzoomedScaleX = screenScaleX = root->scaleX();
    unzoomedScaleY = screenScaleY = root->scaleY();
    screenOffsetX = static_cast<int>(root->x());
    screenOffsetY = static_cast<int>(root->y());
    // The set-up put the root back to the unzoomed scale: a zoomed game gets its zoom again, or the view would
    // show the whole area while the HUD stayed shrunk.
    if (zoomMultiplier != 1) {
        setZoom(zoomMultiplier);
    }
    // Compared after the zoom, which sets the screen size it shows.
    const bool sizeChanged = screenWidth != oldWidth || screenHeight != oldHeight;

    if (StatsOverlay* overlay = stats.get()) {
        if (display::Stage* st = overlay->stage()) {
            overlay->setX(st->stageWidth() - overlay->width());
        }
        overlay->setY(0);
    }
    for (const auto& pass : shaders) {
        pass->rebuild();
    }
    if (scaleChanged) {
        ListenerList list = gameScaleListeners;
        invokeListeners(list);
    }
    if (sizeChanged) {
        ListenerList list = screenSizeListeners;
        invokeListeners(list);
    }
}

void Engine::applyNewScale()
{
    if (debugDrawer) {
        debugDrawer->setDrawScale(SCALE * 10);
    }
    if (g) {
        g->scaleX = SCALE;
        g->scaleY = SCALE;
    }
    Utils::applyToAllChildren(*root, [](display::DisplayObject& object) {
        if (auto* listener = dynamic_cast<EngineScaleUpdateListener*>(&object)) {
            listener->updateScale();
        }
    });
    allActors.forEach([](Actor* actor) {
        if (!actor->dead && !actor->recycled) {
            actor->updateMatrix = true;
        }
    });
    // The pools hold actors in play and parked ones; only those that still have a picture can reload it.
    for (auto& [typeID, pool] : recycledActorsOfType) {
        for (Actor* actor : pool) {
            if (!actor || actor->destroyed) {
                continue;
            }
            if (actor->currAnimation) {
                actor->currAnimation->framesUpdated();
            }
            actor->updateMatrix = true;
        }
    }
    if (g && g->defaultFont) {
        g->font = g->defaultFont;
        if (g->defaultFont->fontScale != SCALE) {
            g->defaultFont->fontScale = SCALE;
        }
    }
    if (camera) {
        moveCamera(camera->realX, camera->realY);
    }
}

// --- Statistics overlay --------------------------------------------------------------------------------------

void Engine::setStatsVisible(bool visible)
{
    if (visible == static_cast<bool>(stats.get())) {
        return;
    }
    display::Stage* st = shownStage();
    if (visible) {
        if (!st) {
            return;
        }
        StatsOverlay* overlay = st->addChild(std::make_unique<StatsOverlay>());
        overlay->setX(st->stageWidth() - overlay->width());
        overlay->setY(0);
        stats = overlay;
        return;
    }
    StatsOverlay* overlay = stats.get();
    stats = nullptr;
    if (overlay && overlay->parent()) {
        // Handed back and destroyed here: nothing else holds the overlay.
        overlay->parent()->removeChild(overlay);
    }
}

display::Stage* Engine::shownStage() const
{
    return root && root->stage() ? root->stage() : stage;
}

} // namespace kestrum

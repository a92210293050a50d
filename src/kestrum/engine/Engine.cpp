// The engine's construction and start-up: the stage listeners, the first scene's load, and its end.
#include "kestrum/engine/Engine.h"

#include "kestrum/app/Universal.h"
#include "kestrum/graphics/G.h"
#include "kestrum/graphics/GLUtil.h"
#include "kestrum/input/Input.h"
#include "kestrum/models/Config.h"
#include "kestrum/models/Data.h"
#include "kestrum/models/GameModel.h"
#include "kestrum/models/SoundChannel.h"
#include "kestrum/models/actor/Actor.h"
#include "physics/dynamics/RbDestructionListener.h"
#include "physics/dynamics/RbWorld.h"
#include "platform/app/Clock.h"
#include "platform/display/Event.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/gl/GlContext.h"

#include <initializer_list>

namespace kestrum {

Engine::Engine() = default;

Engine::Engine(display::Sprite* rootSprite)
{
    isFullScreen = keyPollOccurred = sceneInitialized = isHUDZoomable = false;
    zoomMultiplier = 1;
    GLUtil::initialize();
    // Held locally until the first scene has loaded, so a failed start frees it without further
    // clean-up.
    auto shaderSprite = std::make_unique<display::Sprite>();
    rootSprite->setMouseEnabled(false);
    rootSprite->setMouseChildren(false);
    if (Config::debugDraw) {
        DEBUG_DRAW = true;
    }
    // Both static pointers are set before `begin`, so code run by the first scene load can already
    // reach this engine through them.
    engine = this;
    Script::engine = this;
    root = rootSprite;
    isFullScreen = Config::startInFullScreen;
    // The root's present scale and position are taken as the unzoomed state, so the root must be
    // scaled and placed before the engine is built. Offsets lose their fraction: 12.7 becomes 12.
    unzoomedScaleX = screenScaleX = root->scaleX();
    unzoomedScaleY = screenScaleY = root->scaleY();
    screenOffsetX = static_cast<int>(root->x());
    screenOffsetY = static_cast<int>(root->y());
    NO_PHYSICS = Config::physicsMode == 1;
    addStageListeners();
    try {
        begin(Config::initSceneID);
    } catch (...) {
        // No destructor runs for an engine whose construction failed, and its members go in their own order: the
        // world before the actors, which a running walk may keep parked until after the engine is gone. What the
        // load built is taken down here while the engine is whole (each actor ends its own body, then the world
        // goes), nothing of it stays on the root, and no half-hooked engine is left behind.
        try {
            // Has its own try block so that a second error cannot skip the steps below or replace
            // the first one.
            cleanup();
        } catch (...) {
            // The error that stopped the start is the one to report.
        }
        destroyWorld();
        for (display::DisplayObject* layer : std::initializer_list<display::DisplayObject*>{
                 colorLayer, master, hudLayer, transitionLayer, debugLayer}) {
            // A start that failed early leaves some of these pointers null, and a layer that is no
            // longer on the root must not be removed from it.
            if (layer && layer->parent() == root) {
                root->removeChild(layer);
            }
        }
        colorLayer = nullptr;
        master = nullptr;
        hudLayer = nullptr;
        transitionLayer = debugLayer = nullptr;
        removeStageListeners();
        removeStatsOverlay();
        engine = nullptr;
        if (Script::engine == this) {
            Script::engine = nullptr;
        }
        throw;
    }
    // Joins the root after the layers made by `begin`. Until this line `shaderLayer` is null, also
    // during the first scene load.
    shaderLayer = root->addChild(std::move(shaderSprite));
}

Engine::~Engine()
{
    destroyWorld();
    // Checked so that an engine that is no longer the current one does not clear the pointer to
    // its successor.
    if (engine == this) {
        removeStageListeners();
        engine = nullptr;
    }
    if (Script::engine == this) {
        Script::engine = nullptr;
    }
}

// The closures capture a bare `this`, so the handles are kept for `removeStageListeners`, which
// has to run before the engine goes away.
void Engine::addStageListeners()
{
    if (gl::GlContext* window = Universal::window) {
        windowListeners_ = {
            window->addWindowListener(gl::WindowEvent::Restore, [this] { onWindowRestore(); }),
            window->addWindowListener(gl::WindowEvent::FullScreen, [this] { onWindowFullScreen(); }),
        };
    }
    // Without a stage only the window listeners are hooked, and no frame events reach `onUpdate`
    // from here.
    if (!stage) {
        return;
    }
    // Each handle is stored with its event type because removal needs both.
    stageListeners_ = {
        {display::Event::ENTER_FRAME,
         stage->addEventListener(display::Event::ENTER_FRAME, [this](display::Event& e) { onUpdate(&e); })},
        {display::Event::DEACTIVATE,
         stage->addEventListener(display::Event::DEACTIVATE, [this](display::Event& e) { onFocusLost(&e); })},
        {display::Event::ACTIVATE,
         stage->addEventListener(display::Event::ACTIVATE, [this](display::Event& e) { onFocus(&e); })},
        {display::Event::RESIZE,
         stage->addEventListener(display::Event::RESIZE, [this](display::Event& e) { onWindowResize(&e); })},
    };
}

void Engine::removeStageListeners()
{
    if (stage) {
        for (const auto& [type, handle] : stageListeners_) {
            stage->removeEventListener(type, handle);
        }
    }
    // Emptied even without a stage, so a repeated call finds nothing left to remove.
    stageListeners_.clear();
    if (gl::GlContext* window = Universal::window) {
        for (const auto& listener : windowListeners_) {
            window->removeWindowListener(listener);
        }
    }
    windowListeners_.clear();
}

void Engine::removeStatsOverlay()
{
    setStatsVisible(false);
}

// Runs in a fixed order: the game model is read first, then the layers, game attributes and
// channels are made, and the scene is loaded last, when all of these exist.
void Engine::begin(int initSceneID)
{
    loadedAtlases.clear();
    atlasesToLoad.clear();
    atlasesToUnload.clear();
    Input::enable();
    Input::define(INTERNAL_SHIFT, {16});
    Input::define(INTERNAL_CTRL, {17});
    landscape = Config::landscape;
    screenWidth = static_cast<int>(Universal::logicalWidth);
    screenHeight = static_cast<int>(Universal::logicalHeight);
    // Whole-number division: a width of 641 gives a half of 320.
    screenWidthHalf = screenWidth / 2;
    screenHeightHalf = screenHeight / 2;
    Data::get();
    GameModel& model = GameModel::get();
    model.loadScenes();
    for (const auto& [id, atlas] : model.atlases) {
        if (atlas.active) {
            // Only queued here, as a map of ID to itself; the scene load does the loading.
            atlasesToLoad[id] = id;
        }
    }
    g = std::make_unique<G>();
    started = true;
    shakeIntensity = 0.01;
    tileUpdated = false;
    shakeTimer = 0;
    isShaking = false;
    leave = nullptr;
    enter = nullptr;
    cameraX = cameraY = 0;
    acc = 0;
    lastTime = app::Clock::getTimer();
    sceneWidth = screenWidth;
    sceneHeight = screenHeight;

    // The order of these calls is the order on the root: colour background, scene, HUD,
    // transitions, debug view. Swapping them changes what covers what.
    colorLayer = root->addChild(std::make_unique<display::Shape>());
    master = root->addChild(std::make_unique<display::Sprite>());
    // The HUD layer has ID -1, for which `getLayerById` answers null, so it is reached through
    // `hudLayer` instead.
    hudLayer =
        root->addChild(display::makeOwned<Layer>(-1, "__hud__", -1, 0, 0, 1, display::BlendMode::Normal, nullptr));
    hudLayer->setName("__hud__");
    transitionLayer = root->addChild(std::make_unique<display::Sprite>());
    debugLayer = root->addChild(std::make_unique<display::Sprite>());
    // A map of the engine's own: setting a name here leaves the model's map as it was. It stays
    // empty when the model has no attributes.
    gameAttributes = std::make_shared<rt::DynamicStringMap>();
    setStatsVisible(Config::showConsole);
    if (model.gameAttributes) {
        // The values are shared with the game model, not copied.
        for (const auto& [name, value] : *model.gameAttributes) {
            gameAttributes->set(name, value);
        }
    }
    channels.clear();
    // Filled in order from an emptied list, which keeps each channel's index equal to its number,
    // 0 to 31.
    for (int i = 0; i < 32; ++i) {
        channels.push_back(std::make_shared<SoundChannel>(this, i));
    }

    sceneToEnter = initSceneID;
    loadScene(initSceneID);
    // Reached only when the load did not throw; until then the flag keeps the false set by the
    // constructor.
    sceneInitialized = true;
}

} // namespace kestrum

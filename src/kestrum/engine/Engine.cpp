#include "kestrum/engine/Engine.h"

#include "kestrum/app/Universal.h"
#include "kestrum/behavior/BehaviorManager.h"
#include "kestrum/behavior/Script.h"
#include "kestrum/event/EventMaster.h"
#include "kestrum/graphics/G.h"
#include "kestrum/graphics/GLUtil.h"
#include "kestrum/graphics/shaders/PostProcess.h"
#include "kestrum/graphics/transitions/Transition.h"
#include "kestrum/input/Input.h"
#include "kestrum/models/Config.h"
#include "kestrum/models/Data.h"
#include "kestrum/models/GameModel.h"
#include "kestrum/models/SoundChannel.h"
#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/actor/Animation.h"
#include "kestrum/models/scene/Background.h"
#include "kestrum/models/scene/Layer.h"
#include "kestrum/models/scene/Scene.h"
#include "kestrum/models/scene/Tile.h"
#include "kestrum/models/scene/TileLayer.h"
#include "kestrum/models/scene/layers/BackgroundLayer.h"
#include "kestrum/utils/IntConversion.h"
#include "kestrum/utils/Utils.h"
#include "physics/common/RbVec2.h"
#include "physics/dynamics/RbDebugDraw.h"
#include "physics/dynamics/RbDestructionListener.h"
#include "physics/dynamics/RbWorld.h"
#include "kestrum/physics/SpriteDebugGraphics.h"
#include "platform/app/Clock.h"
#include "platform/display/Event.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/gl/GlContext.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/TextError.h"
#include "platform/runtime/Trace.h"
#include "platform/tween/Tweens.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace kestrum {

ListenerList newListenerList()
{
    return std::make_shared<rt::DynamicList>();
}

namespace {

/// Traced, and written to stderr as well: traces are off in release builds, and the game does not go on as asked.
void reportSceneFailure(const std::string& message)
{
    rt::trace(message);
    std::fprintf(stderr, "%s\n", message.c_str());
}

} // namespace

// --- Statics -------------------------------------------------------------------------------------------------

bool Engine::NO_PHYSICS = false;
bool Engine::DEBUG_DRAW = false;
std::string Engine::IMG_BASE;
double Engine::SCALE = 1;
Engine* Engine::engine = nullptr;
bool Engine::landscape = false;
bool Engine::limitCameraToScene = true;
double Engine::cameraX = 0;
double Engine::cameraY = 0;
double Engine::screenScaleX = 0;
double Engine::screenScaleY = 0;
double Engine::unzoomedScaleX = 0;
double Engine::unzoomedScaleY = 0;
int Engine::screenOffsetX = 0;
int Engine::screenOffsetY = 0;
int Engine::screenWidth = 0;
int Engine::screenHeight = 0;
int Engine::sceneWidth = 0;
int Engine::sceneHeight = 0;
int Engine::screenWidthHalf = 0;
int Engine::screenHeightHalf = 0;
bool Engine::paused = false;
bool Engine::started = false;
bool Engine::inFocus = true;
std::shared_ptr<EventMaster> Engine::events = std::make_shared<EventMaster>();
int Engine::ITERATIONS = 3;
double Engine::physicsScale = 10;
int Engine::paddingLeft = 0;
int Engine::paddingRight = 0;
int Engine::paddingTop = 0;
int Engine::paddingBottom = 0;
std::string Engine::ngID;
std::string Engine::ngKey;
bool Engine::checkedWideScreen = false;
bool Engine::isStandardIOS = false;
bool Engine::isExtendedIOS = false;
bool Engine::isIPhone6 = false;
bool Engine::isIPhone6Plus = false;
bool Engine::isIPhoneX = false;
bool Engine::isTabletIOS = false;
display::DisplayObject* Engine::movieClip = nullptr;
display::Stage* Engine::stage = nullptr;
int Engine::STEP_SIZE = 10;
int Engine::MS_PER_SEC = 1000;
double Engine::elapsedTime = 0;
double Engine::timeScale = 1;
int64_t Engine::totalElapsedTime = 0;
bool Engine::debug = false;

void Engine::resetStatics()
{
    if (engine) {
        engine->removeStageListeners();
        engine->removeStatsOverlay();
    }
    // The world that draws with the drawer may still step until its engine is gone (a reload from inside a frame,
    // or a reset that left no current engine): it draws with nothing from now on, since the drawer goes with the
    // statics.
    if (debugWorld_) {
        debugWorld_->setDebugDraw(nullptr);
        debugWorld_ = nullptr;
    }
    debugDrawer.reset();
    debugGraphics_.reset();
    SCALE = 1;
    NO_PHYSICS = DEBUG_DRAW = landscape = paused = started = debug = false;
    // isIPhoneX keeps its value.
    checkedWideScreen = isStandardIOS = isExtendedIOS = isIPhone6 = isIPhone6Plus = isTabletIOS = false;
    movieClip = nullptr;
    IMG_BASE.clear();
    ngID.clear();
    ngKey.clear();
    engine = nullptr;
    stage = nullptr;
    events = std::make_shared<EventMaster>();
    cameraX = cameraY = 0;
    screenScaleX = screenScaleY = unzoomedScaleX = unzoomedScaleY = 0;
    screenOffsetX = screenOffsetY = 0;
    screenWidth = screenHeight = sceneWidth = sceneHeight = screenWidthHalf = screenHeightHalf = 0;
    physicsScale = 10;
    ITERATIONS = 3;
    paddingLeft = paddingRight = paddingTop = paddingBottom = 0;
    STEP_SIZE = 10;
    MS_PER_SEC = 1000;
    elapsedTime = 0;
    timeScale = 1;
    totalElapsedTime = 0;
    // The tween clock reads the engine clock: it restarts with it, or tweens made before the new engine's first
    // frame would wait for as long as the previous game had run.
    tween::Tweens::shared().setTime(0);
    // limitCameraToScene and inFocus keep their values across a reload.
}

Engine::Engine() = default;

Engine::Engine(display::Sprite* rootSprite)
{
    isFullScreen = keyPollOccurred = sceneInitialized = isHUDZoomable = false;
    zoomMultiplier = 1;
    GLUtil::initialize();
    auto shaderSprite = std::make_unique<display::Sprite>();
    rootSprite->setMouseEnabled(false);
    rootSprite->setMouseChildren(false);
    if (Config::debugDraw) {
        DEBUG_DRAW = true;
    }
    engine = this;
    Script::engine = this;
    root = rootSprite;
    isFullScreen = Config::startInFullScreen;
    unzoomedScaleX = screenScaleX = root->scaleX();
    unzoomedScaleY = screenScaleY = root->scaleY();
    screenOffsetX = static_cast<int>(root->x());
    screenOffsetY = static_cast<int>(root->y());
    NO_PHYSICS = Config::physicsMode == 1;
    addStageListeners();
    try {
        begin(Config::initSceneID);
    } catch (...) {
        // A failed start leaves no half-hooked engine behind.
        removeStageListeners();
        removeStatsOverlay();
        engine = nullptr;
        if (Script::engine == this) {
            Script::engine = nullptr;
        }
        throw;
    }
    shaderLayer = root->addChild(std::move(shaderSprite));
}

Engine::~Engine()
{
    destroyWorld();
    if (engine == this) {
        removeStageListeners();
        engine = nullptr;
    }
    if (Script::engine == this) {
        Script::engine = nullptr;
    }
}

void Engine::addStageListeners()
{
    if (gl::GlContext* window = Universal::window) {
        windowListeners_ = {
            window->addWindowListener(gl::WindowEvent::Restore, [this] { onWindowRestore(); }),
            window->addWindowListener(gl::WindowEvent::FullScreen, [this] { onWindowFullScreen(); }),
        };
    }
    if (!stage) {
        return;
    }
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
    screenWidthHalf = screenWidth / 2;
    screenHeightHalf = screenHeight / 2;
    Data::get();
    GameModel& model = GameModel::get();
    model.loadScenes();
    for (const auto& [id, atlas] : model.atlases) {
        if (atlas.active) {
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

    colorLayer = root->addChild(std::make_unique<display::Shape>());
    master = root->addChild(std::make_unique<display::Sprite>());
    hudLayer =
        root->addChild(display::makeOwned<Layer>(-1, "__hud__", -1, 0, 0, 1, display::BlendMode::Normal, nullptr));
    hudLayer->setName("__hud__");
    transitionLayer = root->addChild(std::make_unique<display::Sprite>());
    debugLayer = root->addChild(std::make_unique<display::Sprite>());
    gameAttributes = std::make_shared<rt::DynamicStringMap>();
    setStatsVisible(Config::showConsole);
    if (model.gameAttributes) {
        // The values are shared with the game model, not copied.
        for (const auto& [name, value] : *model.gameAttributes) {
            gameAttributes->set(name, value);
        }
    }
    channels.clear();
    for (int i = 0; i < 32; ++i) {
        channels.push_back(std::make_shared<SoundChannel>(this, i));
    }

    sceneToEnter = initSceneID;
    loadScene(initSceneID);
    sceneInitialized = true;
}

void Engine::soundFinished(int channelNum)
{
    if (channelNum < 0 || static_cast<size_t>(channelNum) >= channels.size()) {
        return;
    }
    SoundChannel& channel = *channels[static_cast<size_t>(channelNum)];
    // The channel is free before any listener runs, so a listener may start a new sound on it.
    channel.currentSound = nullptr;
    if (auto it = soundListeners.find(channel.currentClip); it != soundListeners.end() && it->second) {
        ListenerList list = it->second;
        invokeListeners(list);
    }
    if (auto it = channelListeners.find(channelNum); it != channelListeners.end() && it->second) {
        ListenerList list = it->second;
        invokeListeners(list);
    }
}

// --- Listener dispatch ---------------------------------------------------------------------------------------

void Engine::invokeListenerWalk(const ListenerList& given, rt::Args values)
{
    // Hold the list itself: callers pass the engine's own fields, which a listener's `cleanup` or `loadScene`
    // empties or replaces while the walk is on it.
    const ListenerList listeners = given;
    if (!listeners) {
        return;
    }
    static constexpr const char* kMembers[] = {"invokeListeners",  "invokeListeners2", "invokeListeners3",
                                               "invokeListeners4", "invokeListeners5", "invokeListeners6"};
    const char* member = values.size() < std::size(kMembers) ? kMembers[values.size()] : kMembers[0];
    // Arguments: the event's values, then the list itself.
    std::vector<rt::Dynamic> args(values.begin(), values.end());
    args.emplace_back(listeners);
    size_t i = 0;
    while (i < listeners->size()) {
        // Copy the entry: the call may change the list under us.
        rt::Dynamic f = (*listeners)[i];
        try {
            f(args);
        } catch (const rt::TextError& e) {
            rt::traceAt(e.text(), {"Engine", 0, std::string("com.kestrum.Engine.") + member});
            ++i;
            continue;
        }
        // A listener that removed itself let the next one move down into slot i.
        if (std::find(listeners->begin(), listeners->end(), f) != listeners->end()) {
            ++i;
        }
    }
}

void Engine::invokeListeners(const ListenerList& listeners)
{
    invokeListenerWalk(listeners, {});
}

void Engine::invokeListeners2(const ListenerList& listeners, const rt::Dynamic& a)
{
    std::array values{a};
    invokeListenerWalk(listeners, values);
}

void Engine::invokeListeners3(const ListenerList& listeners, const rt::Dynamic& a, const rt::Dynamic& b)
{
    std::array values{a, b};
    invokeListenerWalk(listeners, values);
}

void Engine::invokeListeners4(const ListenerList& listeners, const rt::Dynamic& a, const rt::Dynamic& b,
                              const rt::Dynamic& c)
{
    std::array values{a, b, c};
    invokeListenerWalk(listeners, values);
}

void Engine::invokeListeners5(const ListenerList& listeners, const rt::Dynamic& a, const rt::Dynamic& b,
                              const rt::Dynamic& c, const rt::Dynamic& d)
{
    std::array values{a, b, c, d};
    invokeListenerWalk(listeners, values);
}

void Engine::invokeListeners6(const ListenerList& listeners, const rt::Dynamic& a, const rt::Dynamic& b,
                              const rt::Dynamic& c, const rt::Dynamic& d, const rt::Dynamic& e)
{
    std::array values{a, b, c, d, e};
    invokeListenerWalk(listeners, values);
}

// --- Start-up ------------------------------------------------------------------------------------------------

physics::RbVec2& Engine::vToPhysicalUnits(physics::RbVec2& v)
{
    v.x /= physicsScale;
    v.y /= physicsScale;
    return v;
}

physics::RbVec2& Engine::vToPixelUnits(physics::RbVec2& v)
{
    v.x *= physicsScale;
    v.y *= physicsScale;
    return v;
}

void Engine::setOffscreenTolerance(int top, int left, int bottom, int right)
{
    paddingTop = top;
    paddingLeft = left;
    paddingBottom = bottom;
    paddingRight = right;
}

// --- Frame loop ----------------------------------------------------------------------------------------------

void Engine::onUpdate(display::Event*)
{
    ++framesRun;
    double now = app::Clock::getTimer();
    // The timer wraps after 24.8 days: a fall by more than half its range is that wrap, not time running back. A
    // clock that did go back counts as no time rather than as a debt that would stop the steps until it is repaid.
    double elapsed = now - lastTime;
    if (elapsed < -2147483648.0) {
        elapsed += 4294967296.0;
    }
    elapsedTime = std::clamp(elapsed, 0.0, 200.0);
    acc += elapsedTime;
    totalElapsedTime += static_cast<int64_t>(elapsedTime);
    // Tweens run on game time in seconds; the clock moves only here, so every step of a frame sees one time.
    tween::Tweens::shared().setTime(static_cast<double>(totalElapsedTime) / 1000.0);
    if (leave) {
        // The leaving transition's tweens move even before a scene exists.
        tween::Tweens::shared().update();
        if (leave->isComplete()) {
            leave->deactivate();
            enterScene();
        }
    } else {
        if (enter && enter->isComplete()) {
            enter->deactivate();
            enter->cleanup();
            enter = nullptr;
        }
        if (!sceneInitialized) {
            return;
        }
    }
    postUpdate(now);
}

void Engine::postUpdate(double now)
{
    // STEP_SIZE is read anew at each test: a step may change it. A step of no length (written by name) would
    // never use the time up, so then no step runs until it is set right.
    while (STEP_SIZE > 0 && acc > STEP_SIZE) {
        update(STEP_SIZE);
        acc -= STEP_SIZE;
        Input::update();
    }
    if (STEP_SIZE <= 0) {
        acc = 0; // a frame without steps is not made up for later
    }
    lastTime = now;
    refreshActors();
    draw();
    freeRemovedActors();
}

void Engine::update(double elapsed)
{
    ++stepsRun;
    if (!scene) {
        return;
    }
    tween::Tweens::shared().update();
    if (!NO_PHYSICS) {
        updateActiveArea();
    }
    updateMouse();
    runTasks();
    pollKeyListeners();
    invokeListeners2(whenUpdatedListeners, rt::Dynamic(elapsed));
    if (!NO_PHYSICS) {
        stepWorld();
    }
    updateRegions(elapsed);
    beginCollisionStep();
    Animation::updateAll(elapsed);
    updateActors(elapsed);
    keyPollOccurred = false;
    updateAnimatedTiles(elapsed);
    updateLayerPositions(elapsed);
    if (!NO_PHYSICS && DEBUG_DRAW && debugLayer) {
        debugLayer->setX(-cameraX);
        debugLayer->setY(-cameraY);
    }
    applyScreenShake();
    if (leave && leave->isActive()) {
        leave->update(elapsed);
    } else if (enter && enter->isActive()) {
        enter->update(elapsed);
    }
}

void Engine::updateAnimatedTiles(double elapsed)
{
    if (!animatedTiles) {
        return;
    }
    for (Tile* tile : *animatedTiles) {
        tile->update(elapsed);
        tileUpdated = tileUpdated || tile->updateSource;
    }
}

void Engine::updateLayerPositions(double elapsed)
{
    if (!layers) {
        return;
    }
    for (const auto& [id, layer] : *layers) {
        layer->updatePosition(cameraX, cameraY, elapsed);
    }
}

void Engine::updateMouse()
{
    double x = truncateToInt32(Input::mouseX / SCALE);
    double y = truncateToInt32(Input::mouseY / SCALE);
    if (Input::mousePressed) {
        mousePressX = x;
        mousePressY = y;
        invokeListeners(whenMousePressedListeners);
    }
    if (Input::mouseReleased) {
        mouseReleaseX = x;
        mouseReleaseY = y;
        invokeListeners(whenMouseReleasedListeners);
    }
    if (mx != x || my != y) {
        mx = x;
        my = y;
        invokeListeners(whenMouseMovedListeners);
        if (Input::mouseDown && !Input::mousePressed) {
            invokeListeners(whenMouseDraggedListeners);
        }
    }
}

void Engine::runTasks()
{
    // Walked by index with the length read anew: a finished task is removed and its slot visited again, and a
    // task appended during the walk runs in this same step (unless a task appended during the walk made it).
    struct Walking {
        Engine& engine;
        bool was;
        explicit Walking(Engine& e) : engine(e), was(e.walkingTasks_) { engine.walkingTasks_ = true; }
        ~Walking()
        {
            engine.walkingTasks_ = was;
            if (!was) {
                engine.tasksAddedInLoop_.clear();
                engine.tasksForNextStep_.clear();
                engine.runningTask_ = nullptr;
            }
        }
    } walking(*this);
    size_t i = 0;
    while (i < tasks.size()) {
        TimedTaskPtr task = tasks[i];
        if (std::find(tasksForNextStep_.begin(), tasksForNextStep_.end(), task) != tasksForNextStep_.end()) {
            ++i;
            continue;
        }
        if (!task->done) {
            const TimedTask* outer = runningTask_;
            runningTask_ = task.get();
            task->update(STEP_SIZE);
            runningTask_ = outer;
        }
        if (task->done) {
            auto it = std::find(tasks.begin(), tasks.end(), task);
            if (it != tasks.end()) {
                tasks.erase(it);
            }
            continue;
        }
        ++i;
    }
}

void Engine::pollKeyListeners()
{
    if (hasKeyPressedListeners) {
        // By index, with the entry copied: a listener may register a key listener for another control, which
        // grows the map under the walk.
        for (size_t i = 0; i < whenKeyPressedListeners.size(); ++i) {
            auto [control, list] = *(whenKeyPressedListeners.begin() + static_cast<std::ptrdiff_t>(i));
            bool pressed = Input::pressed(control);
            bool released = Input::released(control);
            if (pressed || released) {
                invokeListeners3(list, rt::Dynamic(pressed), rt::Dynamic(released));
            }
        }
    }
    keyPollOccurred = true;
}

void Engine::draw()
{
    // Every surface that listeners draw on starts the frame empty.
    for (Layer* layer : interactiveLayers) {
        layer->overlay->graphics().clear();
    }
    if (hudLayer) {
        hudLayer->overlay->graphics().clear();
    }
    if (g && transitionLayer) {
        g->graphics = &transitionLayer->graphics();
        g->graphics->clear();
        g->resetGraphicsSettings();
    }
    drawActors();
    drawTileLayers();
    if (g && transitionLayer) {
        g->graphics = &transitionLayer->graphics();
        g->translateToScreen();
        g->resetGraphicsSettings();
        invokeListeners4(whenDrawingListeners, rt::Dynamic(g.get()), rt::Dynamic(0), rt::Dynamic(0));
    }
    G::visitStringCache();
    if (leave && leave->isActive()) {
        leave->draw(nullptr);
    } else if (enter && enter->isActive()) {
        enter->draw(nullptr);
    }
    if (!shaders.empty()) {
        shaders.front()->capture();
    }
}

void Engine::drawTileLayers()
{
    // A tile layer is rebuilt only when the camera entered another cell of it or an animated tile changed.
    for (Layer* layer : interactiveLayers) {
        if ((layer->cameraMoved || tileUpdated) && layer->tiles) {
            // A scroll factor or camera position that is no number, or far beyond any scene, saturates.
            layer->tiles->draw(truncateToInt32(layer->scrollFactorX * cameraX),
                               truncateToInt32(layer->scrollFactorY * cameraY));
            layer->cameraMoved = false;
        }
    }
    tileUpdated = false;
}

// --- Scene transitions ---------------------------------------------------------------------------------------

void Engine::switchScene(int sceneID, std::shared_ptr<Transition> leaving, std::shared_ptr<Transition> entering)
{
    if ((enter && enter->isActive()) || (leave && leave->isActive())) {
        return;
    }
    rt::trace("Switching to scene " + std::to_string(sceneID));
    if (leaving && leaving->isComplete()) {
        leaving->reset();
    }
    if (!leaving || leaving->duration == 0) {
        leaving = std::make_shared<Transition>(0);
    }
    // An entering transition that already ran once runs again too; left complete, it would never start,
    // and the leaving transition's picture would stay over the new scene.
    if (entering && entering->isComplete()) {
        entering->reset();
    }
    // A missing entering transition is one that never starts and never completes.
    if (!entering || entering->duration == 0) {
        entering = std::make_shared<Transition>(1.0);
    }
    leave = std::move(leaving);
    enter = std::move(entering);
    if (!leave->isComplete()) {
        leave->start();
    }
    sceneToEnter = sceneID;
}

void Engine::enterScene()
{
    // Started before the old scene goes, so an entering transition that captures the screen sees it.
    if (enter && !enter->isComplete()) {
        enter->start();
        if (leave) {
            leave->cleanup();
        }
    }
    leave = nullptr;
    sceneInitialized = false;
    if (sceneLoader) {
        sceneLoader(sceneToEnter);
    } else {
        cleanup();
        // The old scene is gone by now: a scene whose files cannot be read is reported and the configured first
        // scene is entered instead, as for a scene that does not exist. When that one cannot be read either, the
        // frame loop stops on an empty engine.
        for (int sceneID : {sceneToEnter, Config::initSceneID}) {
            try {
                loadScene(sceneID);
                break;
            } catch (const rt::TextError& e) {
                reportSceneFailure("Could not load scene: " + std::to_string(sceneID) + "\n" + e.text());
                cleanup();
                if (sceneID == Config::initSceneID) {
                    removeEnterFrameListener();
                    break;
                }
            }
        }
    }
    sceneInitialized = true;
}

bool Engine::isTransitioning() const
{
    return (enter && enter->isActive()) || (leave && leave->isActive());
}

bool Engine::isTransitioningOut() const
{
    return leave && leave->isActive();
}

// --- Shaders and the colour background -----------------------------------------------------------------------

void Engine::addShader(const std::shared_ptr<PostProcess>& pass, bool addToDisplayTree)
{
    if (!pass) {
        return;
    }
    // A pass whose program did not build would only draw black: it stays out, so the screen keeps drawing.
    if (pass->failed()) {
        rt::trace("A shader that failed to build is left out.");
        return;
    }
    if (!pass->renderTo) {
        for (const auto& existing : shaders) {
            if (!existing->renderTo) {
                rt::trace("Enabling a shader over an existing shader. Clearing existing shader first.");
                clearShaders();
                break;
            }
        }
    }
    if (addToDisplayTree && shaderLayer) {
        pass->attachTo(*shaderLayer);
    }
    shaders.push_back(pass);
}

void Engine::clearShaders()
{
    for (const auto& pass : shaders) {
        pass->detach();
    }
    if (shaderLayer) {
        shaderLayer->removeChildren();
    }
    shaders.clear();
}

void Engine::resetShaders()
{
    for (const auto& pass : shaders) {
        pass->rebuild();
    }
}

void Engine::toggleShadersForHUD()
{
    if (shaderLayer && hudLayer && root) {
        root->swapChildren(shaderLayer, hudLayer);
    }
}

void Engine::setColorBackground(Background* background)
{
    if (!colorLayer || !background) {
        return;
    }
    background->draw(colorLayer->graphics(), 0, 0, screenPixelWidth(), screenPixelHeight());
}

// A view zoomed far out is nearly the whole integer range across: the pixel sizes saturate.
int Engine::screenPixelWidth()
{
    return truncateToInt32(screenWidth * SCALE);
}

int Engine::screenPixelHeight()
{
    return truncateToInt32(screenHeight * SCALE);
}

void Engine::addTask(const TimedTaskPtr& task)
{
    tasks.push_back(task);
    if (!walkingTasks_ || !task) {
        return;
    }
    const bool madeByNewTask =
        runningTask_ && std::any_of(tasksAddedInLoop_.begin(), tasksAddedInLoop_.end(),
                                    [this](const TimedTaskPtr& added) { return added.get() == runningTask_; });
    (madeByNewTask ? tasksForNextStep_ : tasksAddedInLoop_).push_back(task);
}

void Engine::removeTask(const TimedTaskPtr& task)
{
    auto it = std::find(tasks.begin(), tasks.end(), task);
    if (it == tasks.end()) {
        return;
    }
    // During the task loop the task is only ended (a periodic one too, even from its own call): taking it out
    // there would shift the tasks behind it past the loop's index, and the next one would miss its step. The
    // loop drops it.
    if (walkingTasks_) {
        (*it)->done = true;
        (*it)->repeats = false;
        return;
    }
    tasks.erase(it);
}

} // namespace kestrum

namespace kestrum {

void registerEngineClasses()
{
    rt::ClassBuilder<Engine>("com.kestrum.Engine")
        .defaultFactory()
        .field("zoomMultiplier", &Engine::zoomMultiplier)
        .field("isHUDZoomable", &Engine::isHUDZoomable)
        .field("sceneToEnter", &Engine::sceneToEnter)
        .field("shakeTimer", &Engine::shakeTimer)
        .field("shakeIntensity", &Engine::shakeIntensity)
        .field("isShaking", &Engine::isShaking)
        .field("sceneInitialized", &Engine::sceneInitialized)
        .field("tileUpdated", &Engine::tileUpdated)
        .field("lastTime", &Engine::lastTime)
        .field("acc", &Engine::acc)
        .field("mx", &Engine::mx)
        .field("my", &Engine::my)
        .field("keyPollOccurred", &Engine::keyPollOccurred)
        .field("hasKeyPressedListeners", &Engine::hasKeyPressedListeners)
        .field("isFullScreen", &Engine::isFullScreen)
        .field("gameAttributes", &Engine::gameAttributes)
        .field("whenUpdatedListeners", &Engine::whenUpdatedListeners)
        .field("whenDrawingListeners", &Engine::whenDrawingListeners)
        .method("update", &Engine::update)
        .method("draw", &Engine::draw)
        .method("postUpdate", &Engine::postUpdate)
        .method("setOffscreenTolerance", &Engine::setOffscreenTolerance)
        .method("loadScene", &Engine::loadScene)
        .method("initLayers", &Engine::initLayers)
        .method("initPhysics", &Engine::initPhysics)
        .method("loadTerrain", &Engine::loadTerrain)
        .method("loadJoints", &Engine::loadJoints)
        .method("enableGlobalSleeping", &Engine::enableGlobalSleeping)
        .method("disableGlobalSleeping", &Engine::disableGlobalSleeping)
        .method("nextJointID", [](Engine& e, rt::Args) { return rt::Dynamic(e.nextJointID()); })
        .method("cleanup", &Engine::cleanup)
        .method("getLayerById", &Engine::getLayerById)
        .method("getLayerByName", &Engine::getLayerByName)
        .method("getLayerByOrder", &Engine::getLayerByOrder)
        .method("getTopLayer", [](Engine& e, rt::Args) { return rt::Dynamic(e.getTopLayer()); })
        .method("getMiddleLayer", [](Engine& e, rt::Args) { return rt::Dynamic(e.getMiddleLayer()); })
        .method("getBottomLayer", [](Engine& e, rt::Args) { return rt::Dynamic(e.getBottomLayer()); })
        .method("getNextLayerID", [](Engine& e, rt::Args) { return rt::Dynamic(e.getNextLayerID()); })
        .method("getNumberOfLayers", [](Engine& e, rt::Args) { return rt::Dynamic(e.getNumberOfLayers()); })
        .method("getNumberOfActorsWithinLayer",
                [](Engine& e, rt::Args a) {
                    return rt::Dynamic(e.getNumberOfActorsWithinLayer(a.empty() ? nullptr : a[0].as<RegularLayer>()));
                })
        .method("getOrderOfLayer",
                [](Engine& e, rt::Args a) {
                    return rt::Dynamic(e.getOrderOfLayer(a.empty() ? nullptr : a[0].as<RegularLayer>()));
                })
        .method("getLayer",
                [](Engine& e, rt::Args a) {
                    const rt::Dynamic reference = a.size() > 1 ? a[1] : rt::Dynamic();
                    RegularLayer* layer =
                        !a.empty() && a[0].toBool()
                            ? e.getLayerByName(reference.toString())
                            : e.getLayerById(rt::Dynamic::parseInt(reference.toString()).value_or(0));
                    return rt::Dynamic(static_cast<rt::Object*>(layer));
                })
        .method("removeLayer",
                [](Engine& e, rt::Args a) {
                    e.removeLayer(a.empty() ? nullptr : a[0].as<RegularLayer>());
                    return rt::Dynamic();
                })
        .method("refreshLayers", &Engine::refreshLayers)
        .method("setLayerScrollFactor",
                [](Engine& e, rt::Args a) {
                    if (a.size() >= 2) {
                        e.setLayerScrollFactor(a[0].as<RegularLayer>(), a[1].toFloat(),
                                               a.size() > 2 && !a[2].isNull() ? std::optional(a[2].toFloat())
                                                                              : std::nullopt);
                    }
                    return rt::Dynamic();
                })
        .method("setScrollFactor", [](Engine& e, rt::Args a) {
            if (a.size() >= 2) {
                e.setScrollFactor(a[0].toInt(), a[1].toFloat(),
                                  a.size() > 2 && !a[2].isNull() ? std::optional(a[2].toFloat()) : std::nullopt);
            }
            return rt::Dynamic();
        });
    registerEngineByName();
}

} // namespace kestrum

// --- Scenes --------------------------------------------------------------------------------------------------

namespace kestrum {

std::array<ListenerList*, 19> Engine::sceneListenerLists()
{
    return {&whenAnyKeyPressedListeners,
            &whenAnyKeyReleasedListeners,
            &whenAnyGamepadPressedListeners,
            &whenAnyGamepadReleasedListeners,
            &whenUpdatedListeners,
            &whenDrawingListeners,
            &whenMousePressedListeners,
            &whenMouseReleasedListeners,
            &whenMouseMovedListeners,
            &whenMouseDraggedListeners,
            &whenPausedListeners,
            &whenSwipedListeners,
            &whenMTStartListeners,
            &whenMTDragListeners,
            &whenMTEndListeners,
            &whenFocusChangedListeners,
            &fullscreenListeners,
            &screenSizeListeners,
            &gameScaleListeners};
}

void Engine::removeEnterFrameListener()
{
    for (auto it = stageListeners_.begin(); it != stageListeners_.end(); ++it) {
        if (it->first == display::Event::ENTER_FRAME) {
            if (stage) {
                stage->removeEventListener(it->first, it->second);
            }
            stageListeners_.erase(it);
            return;
        }
    }
}

void Engine::loadScene(int sceneID)
{
    initCollisionPairs();
    tasks.clear();
    paddingLeft = paddingTop = paddingRight = paddingBottom = 0;

    GameModel& model = GameModel::get();
    Scene* next = findSceneToLoad(model, sceneID);
    if (!next) {
        reportSceneFailure("Could not load scene: " + std::to_string(sceneID));
        removeEnterFrameListener();
        return;
    }
    next->load();
    scene = next;

    // Unneeded atlases go before new ones load, so two scenes' images are never held at once.
    updateLoadedAtlases(model);

    sceneWidth = scene->sceneWidth;
    sceneHeight = scene->sceneHeight;
    behaviors = std::make_shared<BehaviorManager>();

    resetActorTables(model);
    gravityX = scene->gravityX;
    gravityY = scene->gravityY;

    resetSceneListeners();
    animatedTiles = std::make_shared<std::vector<Tile*>>();
    actorsPerLayer.clear();
    joints.clear();
    cameraX = cameraY = 0;

    if (!NO_PHYSICS) {
        initPhysics();
    }

    loadTerrain();
    loadRegions();
    loadTerrainRegions();
    loadActors();
    loadCamera();
    // Joints come after every actor of the scene exists, so both ends can be found.
    if (!NO_PHYSICS) {
        loadJoints();
    }
    loadDeferredActors();
    // The scene's behaviours start once its objects exist; the placed actors' behaviours start after them.
    initBehaviors(*behaviors, scene->behaviorValues, this, this, true);
    initActorScripts();
}

Scene* Engine::findSceneToLoad(GameModel& model, int sceneID)
{
    auto found = sceneID == -1 ? model.scenes.end() : model.scenes.find(sceneID);
    if (found == model.scenes.end()) {
        found = model.scenes.find(Config::initSceneID);
    }
    if (found == model.scenes.end() || !found->second) {
        return nullptr;
    }
    return found->second.get();
}

void Engine::updateLoadedAtlases(GameModel& model)
{
    std::map<int, int> needed;
    for (const auto& [id, value] : loadedAtlases) {
        const Atlas* atlas = model.findAtlas(id);
        if (scene->retainsAtlases || (atlas && atlas->allScenes)) {
            needed[id] = id;
        }
    }
    if (!scene->retainsAtlases) {
        for (int32_t id : scene->atlases) {
            needed[id] = id;
        }
    }
    for (const auto& [id, value] : atlasesToLoad) {
        needed[id] = id;
    }
    for (const auto& [id, value] : atlasesToUnload) {
        needed.erase(id);
    }
    for (auto it = loadedAtlases.begin(); it != loadedAtlases.end();) {
        if (!needed.contains(it->first)) {
            Data::get().unloadAtlas(it->first);
            it = loadedAtlases.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& [id, value] : needed) {
        if (!loadedAtlases.contains(id)) {
            Data::get().loadAtlas(id);
            loadedAtlases[id] = id;
        }
    }
    atlasesToLoad.clear();
    atlasesToUnload.clear();
}

void Engine::resetActorTables(const GameModel& model)
{
    // The actor tables of the scene start empty (the previous scene's clean-up released their actors).
    nextID = 0;
    allActors.clear();
    actorsOfType.clear();
    recycledActorsOfType.clear();
    whenTypeGroupCreatedListeners.clear();
    whenTypeGroupDiesListeners.clear();
    typeGroupPositionListeners.clear();
    collisionListeners.clear();
    disableCollisionList.clear();
    groups.clear();
    reverseGroups.clear();
    for (const GroupDef& def : model.groups) {
        auto group = std::make_unique<Group>(def.ID, def.name);
        reverseGroups[def.name] = group.get();
        groups[def.ID] = std::move(group);
    }
    auto regionsGroup = std::make_unique<Group>(GameModel::REGION_ID, "Regions");
    reverseGroups["Regions"] = regionsGroup.get();
    groups[GameModel::REGION_ID] = std::move(regionsGroup);
}

void Engine::resetSceneListeners()
{
    // Fresh listener lists for the scene's behaviours; the old scene's went with its clean-up.
    whenKeyPressedListeners = {};
    hasKeyPressedListeners = false;
    soundListeners.clear();
    channelListeners.clear();
    for (ListenerList* list : sceneListenerLists()) {
        *list = newListenerList();
    }
    nativeListeners = std::make_shared<rt::DynamicList>();
}

void Engine::initLayers()
{
    setColorBackground(scene->colorBackground.get());
    animatedTiles = scene->animatedTiles;
    if (animatedTiles) {
        for (Tile* tile : *animatedTiles) {
            tile->currFrame = 0;
            tile->currTime = 0;
            tile->updateSource = true;
        }
    }
    layers = scene->layers ? scene->layers : std::make_shared<std::map<int32_t, RegularLayer*>>();
    scene->layers = layers;
    layersToDraw.clear();
    layersByName.clear();
    interactiveLayers.clear();
    backgroundLayers.clear();
    topLayer = middleLayer = bottomLayer = nullptr;

    if (layers->empty()) {
        auto tiles = std::make_unique<TileLayer>(0, 0, scene, scene->numCols(), scene->numRows());
        scene->adoptLayer(
            display::makeOwned<Layer>(0, "default", 0, 1, 1, 1, display::BlendMode::Normal, std::move(tiles)));
    }

    int largestOrder = -1;
    std::map<int, RegularLayer*> byOrder;
    for (const auto& [id, layer] : *layers) {
        largestOrder = std::max(largestOrder, layer->order);
        byOrder[layer->order] = layer;
        layersByName[layer->layerName] = layer;
        if (auto* interactive = dynamic_cast<Layer*>(layer)) {
            interactiveLayers.push_back(interactive);
        } else if (auto* background = dynamic_cast<BackgroundLayer*>(layer)) {
            backgroundLayers.push_back(background);
        }
    }
    // In the data order 0 is the front; from here on 0 is the back.
    for (int i = 0; i <= largestOrder; ++i) {
        if (auto it = byOrder.find(i); it != byOrder.end()) {
            it->second->order = largestOrder - i;
            layersToDraw[largestOrder - i] = it->second;
        }
    }
    const int middleIndex = static_cast<int>(interactiveLayers.size() * 0.5);
    int interactiveSeen = 0;
    for (int m = 0; m <= largestOrder; ++m) {
        auto it = layersToDraw.find(m);
        if (it == layersToDraw.end()) {
            continue;
        }
        RegularLayer* layer = it->second;
        display::Owned<RegularLayer> owned = scene->takeLayer(layer);
        if (!owned) {
            continue;
        }
        if (auto* background = dynamic_cast<BackgroundLayer*>(layer)) {
            background->load();
            master->addChild(std::move(owned));
        } else if (auto* interactive = dynamic_cast<Layer*>(layer)) {
            if (!bottomLayer) {
                bottomLayer = interactive;
            }
            if (interactiveSeen == middleIndex && !middleLayer) {
                middleLayer = interactive;
            }
            ++interactiveSeen;
            master->addChild(std::move(owned));
            actorsPerLayer[interactive->ID] = interactive->actorContainer;
            topLayer = interactive;
            if (NO_PHYSICS && interactive->tiles) {
                interactive->tiles->mountGrid();
            }

        }
    }
}

void Engine::cleanup()
{
    if (debugDrawer && debugDrawer->getSprite()) {
        debugDrawer->getSprite()->clear();
    }
    // Each actor destroys its own body (once), ending its contacts with the actors still there; the world then
    // goes with what no actor holds.
    cleanupRegions();
    cleanupActors();
    for (Layer* layer : interactiveLayers) {
        layer->clear();
    }
    for (const auto& removed : removedLayers_) {
        static_cast<Layer*>(removed.get())->clear();
    }
    removedLayers_.clear();
    if (hudLayer) {
        hudLayer->clear();
    }
    if (master) {
        Utils::removeAllChildren(*master);
    }
    if (behaviors) {
        behaviors->destroy();
    }
    // Every body, joint and contact goes with the world; no actor is left holding one.
    destroyWorld();
    if (scene) {
        scene->unload();
    }
    layers = nullptr;
    layersByName.clear();
    interactiveLayers.clear();
    backgroundLayers.clear();
    actorsPerLayer.clear();
    layersToDraw.clear();
    animatedTiles = nullptr;
    dynamicTiles.clear();
    topLayer = middleLayer = bottomLayer = nullptr;
    cleanupCollisions();
    scene = nullptr;
    tasks.clear();
    whenKeyPressedListeners = {};
    hasKeyPressedListeners = false;
    // The end-of-sound listeners belong to the scene's behaviours, which are gone with it.
    soundListeners.clear();
    channelListeners.clear();
    for (ListenerList* list : sceneListenerLists()) {
        *list = nullptr;
    }
    nativeListeners = nullptr;
    Script::lastCreatedActor = {};
    Script::lastCreatedJoint = {};
    Script::lastCreatedRegion = {};
    Script::lastCreatedTerrainRegion = {};
    Input::update();
}

// --- Layers --------------------------------------------------------------------------------------------------

RegularLayer* Engine::getLayerById(int id)
{
    Engine* e = engine ? engine : this;
    if (id == -1) {
        return nullptr;
    }
    if (e->layers) {
        if (auto it = e->layers->find(id); it != e->layers->end()) {
            return it->second;
        }
    }
    rt::trace("Layer ID \"" + std::to_string(id) + "\" does not exist");
    rt::trace("Assuming top layer");
    return e->topLayer;
}

RegularLayer* Engine::getLayerByName(const std::string& name)
{
    Engine* e = engine ? engine : this;
    if (auto it = e->layersByName.find(name); it != e->layersByName.end()) {
        return it->second;
    }
    rt::trace("Layer name \"" + name + "\" does not exist");
    rt::trace("Assuming top layer");
    return e->topLayer;
}

RegularLayer* Engine::getLayerByOrder(int order)
{
    Engine* e = engine ? engine : this;
    switch (order) {
    case 0:
        return e->topLayer;
    case 1:
        return e->middleLayer;
    case 2:
        return e->bottomLayer;
    default:
        rt::trace("Layer order identifier \"" + std::to_string(order) + "\" is not FRONT, MIDDLE, or BACK.");
        rt::trace("Assuming top layer");
        return e->topLayer;
    }
}

RegularLayer* Engine::getLayer(bool byName, const rt::Dynamic& reference)
{
    if (byName) {
        return getLayerByName(reference.toString());
    }
    return getLayerById(rt::Dynamic::parseInt(reference.toString()).value_or(0));
}

int Engine::getTopLayer() const
{
    return topLayer ? topLayer->ID : -1;
}

int Engine::getMiddleLayer() const
{
    return middleLayer ? middleLayer->ID : -1;
}

int Engine::getBottomLayer() const
{
    return bottomLayer ? bottomLayer->ID : -1;
}

int Engine::getNextLayerID() const
{
    return layers && !layers->empty() ? layers->rbegin()->first + 1 : 0;
}

int Engine::getNumberOfLayers() const
{
    return master ? master->numChildren() : 0;
}

int Engine::getNumberOfActorsWithinLayer(RegularLayer* layer) const
{
    auto* interactive = dynamic_cast<Layer*>(layer);
    return interactive ? interactive->actorContainer->numChildren() : 0;
}

int Engine::getOrderOfLayer(RegularLayer* layer) const
{
    return layer ? layer->order : -1;
}

void Engine::insertLayer(display::Owned<RegularLayer> owned, int position)
{
    if (!owned || !master) {
        return;
    }
    RegularLayer* layer = master->addChildAt(std::move(owned), position);
    if (auto* background = dynamic_cast<BackgroundLayer*>(layer)) {
        backgroundLayers.push_back(background);
    } else if (auto* interactive = dynamic_cast<Layer*>(layer)) {
        interactiveLayers.push_back(interactive);
    }
    if (!layers) {
        layers = std::make_shared<std::map<int32_t, RegularLayer*>>();
    }
    (*layers)[layer->ID] = layer;
    layersByName[layer->layerName] = layer;
    refreshLayers();
}

void Engine::removeLayer(RegularLayer* layer)
{
    if (!layer || !master) {
        return;
    }
    display::Owned<display::DisplayObject> removed = master->removeChild(layer);
    std::erase(backgroundLayers, layer);
    std::erase(interactiveLayers, layer);
    if (layers) {
        if (auto it = layers->find(layer->ID); it != layers->end() && it->second == layer) {
            layers->erase(it);
        }
    }
    if (auto it = layersByName.find(layer->layerName); it != layersByName.end() && it->second == layer) {
        layersByName.erase(it);
    }
    for (auto it = layersToDraw.begin(); it != layersToDraw.end();) {
        it = it->second == layer ? layersToDraw.erase(it) : std::next(it);
    }
    // The layer is destroyed below: its actor container must not stay reachable.
    if (auto* interactive = dynamic_cast<Layer*>(layer)) {
        if (auto it = actorsPerLayer.find(interactive->ID);
            it != actorsPerLayer.end() && it->second == interactive->actorContainer) {
            actorsPerLayer.erase(it);
        }
    }
    if (topLayer == layer || middleLayer == layer || bottomLayer == layer) {
        topLayer = middleLayer = bottomLayer = nullptr;
    }
    // An actor layer leaves the scene but not the actors on it, nor a drawing listener aimed at its overlay:
    // it is kept, out of sight, until the scene is cleaned up.
    if (removed && dynamic_cast<Layer*>(layer)) {
        removedLayers_.push_back(std::move(removed));
    }
    refreshLayers();
}

void Engine::refreshLayers()
{
    if (!master) {
        return;
    }
    const int middleIndex = static_cast<int>(interactiveLayers.size() * 0.5);
    int interactiveSeen = 0;
    bool bottomSet = false, middleSet = false;
    for (int i = 0; i < master->numChildren(); ++i) {
        auto* layer = dynamic_cast<RegularLayer*>(master->getChildAt(i));
        if (!layer) {
            throw rt::TextError("Invalid cast: a child of the master sprite is no layer");
        }
        layersToDraw[i] = layer;
        if (auto* interactive = dynamic_cast<Layer*>(layer)) {
            if (!bottomSet) {
                bottomLayer = interactive;
                bottomSet = true;
            }
            if (!middleSet && interactiveSeen == middleIndex) {
                middleLayer = interactive;
                middleSet = true;
            }
            ++interactiveSeen;
            topLayer = interactive;
        }
    }
}

void Engine::setLayerScrollFactor(RegularLayer* layer, double x, std::optional<double> y)
{
    if (!layer) {
        return;
    }
    layer->scrollFactorX = x;
    layer->scrollFactorY = y.value_or(x);
}

void Engine::setScrollFactor(int layerID, double x, std::optional<double> y)
{
    setLayerScrollFactor(getLayerById(layerID), x, y);
}

} // namespace kestrum

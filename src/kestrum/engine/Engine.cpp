#include "kestrum/engine/Engine.h"

#include "kestrum/app/Universal.h"
#include "kestrum/input/Input.h"
#include "kestrum/models/Config.h"
#include "kestrum/models/Data.h"
#include "kestrum/models/GameModel.h"
#include "kestrum/models/SoundChannel.h"
#include "platform/app/Clock.h"
#include "platform/display/Event.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/tween/Tweens.h"
#include "platform/runtime/TextError.h"
#include "platform/runtime/Trace.h"

#include <algorithm>
#include <array>

namespace kestrum {

ListenerList newListenerList()
{
    return std::make_shared<rt::DynamicList>();
}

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
int Engine::ITERATIONS = 3;
double Engine::physicsScale = 10;
int Engine::paddingLeft = 0;
int Engine::paddingRight = 0;
int Engine::paddingTop = 0;
int Engine::paddingBottom = 0;
std::string Engine::ngID;
std::string Engine::ngKey;
display::Stage* Engine::stage = nullptr;
int Engine::STEP_SIZE = 10;
int Engine::MS_PER_SEC = 1000;
double Engine::elapsedTime = 0;
double Engine::timeScale = 1;
int32_t Engine::totalElapsedTime = 0;
bool Engine::debug = false;

void Engine::resetStatics()
{
    if (engine) {
        engine->removeStageListeners();
    }
    SCALE = 1;
    NO_PHYSICS = DEBUG_DRAW = landscape = paused = started = debug = false;
    IMG_BASE.clear();
    ngID.clear();
    ngKey.clear();
    engine = nullptr;
    stage = nullptr;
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
    // limitCameraToScene and inFocus keep their values across a reload.
}

Engine::Engine() = default;

Engine::Engine(display::Sprite* rootSprite)
{
    isFullScreen = keyPollOccurred = sceneInitialized = isHUDZoomable = false;
    zoomMultiplier = 1;
    auto shaders = std::make_unique<display::Sprite>();
    rootSprite->setMouseEnabled(false);
    rootSprite->setMouseChildren(false);
    if (Config::debugDraw) {
        DEBUG_DRAW = true;
    }
    engine = this;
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
        engine = nullptr;
        throw;
    }
    shaderLayer = root->addChild(std::move(shaders));
}

Engine::~Engine()
{
    if (engine == this) {
        removeStageListeners();
        engine = nullptr;
    }
}

void Engine::addStageListeners()
{
    if (!stage) {
        return;
    }
    stageListeners_ = {
        {display::Event::ENTER_FRAME, stage->addEventListener(display::Event::ENTER_FRAME,
                                                              [this](display::Event& e) { onUpdate(&e); })},
        {display::Event::DEACTIVATE, stage->addEventListener(display::Event::DEACTIVATE,
                                                             [this](display::Event& e) { onFocusLost(&e); })},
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
    started = true;
    shakeIntensity = 0.01;
    tileUpdated = false;
    shakeTimer = 0;
    isShaking = false;
    cameraX = cameraY = 0;
    acc = 0;
    lastTime = app::Clock::getTimer();
    sceneWidth = screenWidth;
    sceneHeight = screenHeight;

    colorLayer = root->addChild(std::make_unique<display::Shape>());
    master = root->addChild(std::make_unique<display::Sprite>());
    hudLayer = root->addChild(std::make_unique<display::Sprite>());
    hudLayer->setName("__hud__");
    transitionLayer = root->addChild(std::make_unique<display::Sprite>());
    debugLayer = root->addChild(std::make_unique<display::Sprite>());
    gameAttributes = std::make_shared<rt::DynamicStringMap>();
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

void Engine::onFocusLost(display::Event*)
{
    inFocus = false;
}

void Engine::onFocus(display::Event*)
{
    inFocus = true;
}

void Engine::onWindowResize(display::Event*) {}

// --- Listener dispatch ---------------------------------------------------------------------------------------

void Engine::invokeListenersNamed(const char* member, const ListenerList& listeners, rt::Args values)
{
    if (!listeners) {
        return;
    }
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
    invokeListenersNamed("invokeListeners", listeners, {});
}

void Engine::invokeListeners2(const ListenerList& listeners, const rt::Dynamic& a)
{
    std::array values{a};
    invokeListenersNamed("invokeListeners2", listeners, values);
}

void Engine::invokeListeners3(const ListenerList& listeners, const rt::Dynamic& a, const rt::Dynamic& b)
{
    std::array values{a, b};
    invokeListenersNamed("invokeListeners3", listeners, values);
}

void Engine::invokeListeners4(const ListenerList& listeners, const rt::Dynamic& a, const rt::Dynamic& b,
                              const rt::Dynamic& c)
{
    std::array values{a, b, c};
    invokeListenersNamed("invokeListeners4", listeners, values);
}

void Engine::invokeListeners5(const ListenerList& listeners, const rt::Dynamic& a, const rt::Dynamic& b,
                              const rt::Dynamic& c, const rt::Dynamic& d)
{
    std::array values{a, b, c, d};
    invokeListenersNamed("invokeListeners5", listeners, values);
}

void Engine::invokeListeners6(const ListenerList& listeners, const rt::Dynamic& a, const rt::Dynamic& b,
                              const rt::Dynamic& c, const rt::Dynamic& d, const rt::Dynamic& e)
{
    std::array values{a, b, c, d, e};
    invokeListenersNamed("invokeListeners6", listeners, values);
}

// --- Start-up ------------------------------------------------------------------------------------------------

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
    elapsedTime = std::min(now - lastTime, 200.0);
    acc += elapsedTime;
    totalElapsedTime += static_cast<int32_t>(elapsedTime);
    // Tweens run on game time in seconds; the clock moves only here, so every step of a frame sees one time.
    tween::Tweens::shared().setTime(totalElapsedTime / 1000.0);
    if (!sceneInitialized) {
        return;
    }
    postUpdate(now);
}

void Engine::postUpdate(double now)
{
    // STEP_SIZE is read anew at each test: a step may change it.
    while (acc > STEP_SIZE) {
        update(STEP_SIZE);
        acc -= STEP_SIZE;
        Input::update();
    }
    lastTime = now;
    draw();
}

void Engine::update(double elapsed)
{
    ++stepsRun;
    if (!scene) {
        return;
    }
    tween::Tweens::shared().update();
    updateMouse();
    runTasks();
    pollKeyListeners();
    invokeListeners2(whenUpdatedListeners, rt::Dynamic(elapsed));
    keyPollOccurred = false;
}

void Engine::updateMouse()
{
    double x = static_cast<int32_t>(Input::mouseX / SCALE);
    double y = static_cast<int32_t>(Input::mouseY / SCALE);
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
    // task appended during the walk runs in this same step.
    size_t i = 0;
    while (i < tasks.size()) {
        TimedTaskPtr task = tasks[i];
        if (!task->done) {
            task->update(STEP_SIZE);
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
        for (const auto& [control, list] : whenKeyPressedListeners) {
            bool pressed = Input::pressed(control);
            bool released = Input::released(control);
            if (pressed || released) {
                invokeListeners3(list, rt::Dynamic(pressed), rt::Dynamic(released));
            }
        }
    }
    keyPollOccurred = true;
}

void Engine::draw() {}

void Engine::addTask(const TimedTaskPtr& task)
{
    tasks.push_back(task);
}

void Engine::removeTask(const TimedTaskPtr& task)
{
    auto it = std::find(tasks.begin(), tasks.end(), task);
    if (it != tasks.end()) {
        tasks.erase(it);
    }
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
        .method("setOffscreenTolerance", &Engine::setOffscreenTolerance);
}

} // namespace kestrum

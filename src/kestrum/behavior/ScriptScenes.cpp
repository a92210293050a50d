// The script interface's scenes, transitions, camera and game flow: thin calls on the engine, the transition
// classes and the game model, with the defaults behaviours rely on when they leave arguments out.
#include "kestrum/behavior/ByNameArgs.h"
#include "kestrum/behavior/Script.h"

#include "kestrum/engine/Engine.h"
#include "kestrum/graphics/transitions/BlindsTransition.h"
#include "kestrum/graphics/transitions/BubblesTransition.h"
#include "kestrum/graphics/transitions/CircleTransition.h"
#include "kestrum/graphics/transitions/CrossfadeTransition.h"
#include "kestrum/graphics/transitions/FadeInTransition.h"
#include "kestrum/graphics/transitions/FadeOutTransition.h"
#include "kestrum/graphics/transitions/PixelizeTransition.h"
#include "kestrum/graphics/transitions/RectangleTransition.h"
#include "kestrum/graphics/transitions/SlideTransition.h"
#include "kestrum/graphics/transitions/Transition.h"
#include "kestrum/models/GameModel.h"
#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/scene/Scene.h"
#include "platform/display/Stage.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/Trace.h"
#include "platform/store/SharedObject.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace kestrum {

namespace {

// The literal does not fit a signed 32-bit integer, so the cast wraps it to -16777216 while
// keeping the same bits.
constexpr int32_t kOpaqueBlack = static_cast<int32_t>(0xFF000000u);

int32_t colorOr(std::optional<int32_t> color)
{
    // Only a missing colour is replaced. A colour given as 0 is passed on as 0.
    return color.value_or(kOpaqueBlack);
}

} // namespace

// --- Scenes ------------------------------------------------------------------------------------------------------

int Script::getStepSize()
{
    return Engine::STEP_SIZE;
}

Scene* Script::getScene()
{
    // The other scene getters go through this one, so their null test covers both a missing engine
    // and an engine without a scene.
    return engine ? engine->scene : nullptr;
}

int Script::getCurrentScene()
{
    Scene* scene = getScene();
    // The result 0 is ambiguous: it can be the real scene 0 or mean that there is no scene at
    // present.
    return scene ? scene->ID : 0;
}

int Script::getIDForScene(const std::string& name)
{
    // Null entries are skipped and names must match exactly. If two scenes share a name, the first
    // in the container's order wins. The scene's own ID is returned, not the key it is stored
    // under.
    for (const auto& [id, scene] : GameModel::get().scenes) {
        if (scene && scene->name == name) {
            return scene->ID;
        }
    }
    // 0 is a real scene too: without this line a misspelt name would switch to it silently.
    rt::trace("Warning: no scene is named \"" + name + "\"; using scene 0");
    return 0;
}

std::string Script::getCurrentSceneName()
{
    Scene* scene = getScene();
    // Without a scene the name is empty, which callers cannot tell from a scene that has no name.
    return scene ? scene->name : std::string();
}

int Script::getSceneWidth()
{
    Scene* scene = getScene();
    return scene ? scene->sceneWidth : 0;
}

int Script::getSceneHeight()
{
    Scene* scene = getScene();
    return scene ? scene->sceneHeight : 0;
}

void Script::reloadCurrentScene(std::shared_ptr<Transition> leave, std::shared_ptr<Transition> enter)
{
    // A reload is a switch to the scene already running. If the engine has no scene,
    // getCurrentScene() gives 0 and scene 0 is requested.
    switchScene(getCurrentScene(), std::move(leave), std::move(enter));
}

void Script::switchScene(int sceneID, std::shared_ptr<Transition> leave, std::shared_ptr<Transition> enter)
{
    if (engine) {
        // The transitions are handed over rather than copied, so these parameters must not be used
        // after the call. Either may be null, as happens when a script leaves them out.
        engine->switchScene(sceneID, std::move(leave), std::move(enter));
    }
}

// --- Transitions -------------------------------------------------------------------------------------------------

std::shared_ptr<Transition> Script::createPixelizeOut(double duration, std::optional<int32_t>)
{
    // The colour parameter is unnamed and ignored; it stays in the signature so that this function
    // fits the Builder type used for registration.
    return std::make_shared<PixelizeTransition>(duration, 1, 15);
}

std::shared_ptr<Transition> Script::createPixelizeIn(double duration, std::optional<int32_t>)
{
    // The same two values as in createPixelizeOut, swapped so that the effect runs the other way.
    return std::make_shared<PixelizeTransition>(duration, 15, 1);
}

std::shared_ptr<Transition> Script::createBubblesOut(double duration, std::optional<int32_t> color)
{
    // Out and in differ only in the direction constant. The 50 appears in both functions and
    // should be kept equal if the two halves are to match.
    return std::make_shared<BubblesTransition>(Transition::OUT, duration, 50, colorOr(color));
}

std::shared_ptr<Transition> Script::createBubblesIn(double duration, std::optional<int32_t> color)
{
    return std::make_shared<BubblesTransition>(Transition::IN, duration, 50, colorOr(color));
}

std::shared_ptr<Transition> Script::createBlindsOut(double duration, std::optional<int32_t> color)
{
    // As with the bubbles, the 10 is repeated in createBlindsIn and belongs to both halves.
    return std::make_shared<BlindsTransition>(Transition::OUT, duration, 10, colorOr(color));
}

std::shared_ptr<Transition> Script::createBlindsIn(double duration, std::optional<int32_t> color)
{
    return std::make_shared<BlindsTransition>(Transition::IN, duration, 10, colorOr(color));
}

std::shared_ptr<Transition> Script::createRectangleOut(double duration, std::optional<int32_t> color)
{
    return std::make_shared<RectangleTransition>(Transition::OUT, duration, colorOr(color));
}

std::shared_ptr<Transition> Script::createRectangleIn(double duration, std::optional<int32_t> color)
{
    return std::make_shared<RectangleTransition>(Transition::IN, duration, colorOr(color));
}

std::shared_ptr<Transition> Script::createSlideTransition(double duration, const std::string& direction)
{
    // The transition works on the engine's own layers. Without an engine it is still created, with
    // null for both, so callers get an object in either case.
    display::DisplayObject* layers = engine ? engine->master : nullptr;
    display::DisplayObject* colour = engine ? engine->colorLayer : nullptr;
    // The direction is passed on unchecked; the four methods below supply the constants of
    // SlideTransition.
    return std::make_shared<SlideTransition>(layers, colour, duration, direction);
}

std::shared_ptr<Transition> Script::createSlideUpTransition(double duration)
{
    return createSlideTransition(duration, SlideTransition::SLIDE_UP);
}

std::shared_ptr<Transition> Script::createSlideDownTransition(double duration)
{
    return createSlideTransition(duration, SlideTransition::SLIDE_DOWN);
}

std::shared_ptr<Transition> Script::createSlideLeftTransition(double duration)
{
    return createSlideTransition(duration, SlideTransition::SLIDE_LEFT);
}

std::shared_ptr<Transition> Script::createSlideRightTransition(double duration)
{
    return createSlideTransition(duration, SlideTransition::SLIDE_RIGHT);
}

std::shared_ptr<Transition> Script::createCrossfadeTransition(double duration)
{
    // Takes the engine's root, where the slide takes its master and colour layers; here too null
    // is passed when no engine exists.
    return std::make_shared<CrossfadeTransition>(engine ? engine->root : nullptr, duration);
}

std::shared_ptr<Transition> Script::createFadeOut(double duration, std::optional<int32_t> color)
{
    // The fades have one class for each direction, so no OUT or IN constant is passed as it is for
    // the circle.
    return std::make_shared<FadeOutTransition>(duration, colorOr(color));
}

std::shared_ptr<Transition> Script::createFadeIn(double duration, std::optional<int32_t> color)
{
    return std::make_shared<FadeInTransition>(duration, colorOr(color));
}

std::shared_ptr<Transition> Script::createCircleOut(double duration, std::optional<int32_t> color)
{
    return std::make_shared<CircleTransition>(Transition::OUT, duration, colorOr(color));
}

std::shared_ptr<Transition> Script::createCircleIn(double duration, std::optional<int32_t> color)
{
    return std::make_shared<CircleTransition>(Transition::IN, duration, colorOr(color));
}

// --- Screen and camera -------------------------------------------------------------------------------------------

double Script::getScreenX()
{
    // The camera position is kept in scaled units and divided back: cameraX 300 at SCALE 2 gives
    // 150. These values are static, so no engine is needed to read them.
    return Engine::cameraX / Engine::SCALE;
}

double Script::getScreenY()
{
    return Engine::cameraY / Engine::SCALE;
}

double Script::getScreenXCenter()
{
    // Half the screen width is added after the division, because the width is not scaled: 300 at
    // SCALE 2 and a width of 640 give 150 + 320 = 470.
    return Engine::cameraX / Engine::SCALE + Engine::screenWidth * 0.5;
}

double Script::getScreenYCenter()
{
    return Engine::cameraY / Engine::SCALE + Engine::screenHeight * 0.5;
}

Actor* Script::getCamera()
{
    // The camera is an actor owned elsewhere; the pointer is only lent, and it is null without an
    // engine.
    return engine ? engine->camera : nullptr;
}

void Script::startShakingScreen(double intensity, double duration)
{
    // The values go through unchanged; the defaults for arguments left out are set only in the
    // registration by name, not for direct C++ calls.
    if (engine) {
        engine->shakeScreen(intensity, duration);
    }
}

void Script::stopShakingScreen()
{
    if (engine) {
        engine->stopShakingScreen();
    }
}

int Script::getScreenWidth()
{
    // This is the engine's stored size, while getStageWidth() asks the stage itself at each call,
    // so the two can differ.
    return Engine::screenWidth;
}

int Script::getScreenHeight()
{
    return Engine::screenHeight;
}

int Script::getStageWidth()
{
    // Before a stage exists the size is 0, so callers that divide by it have to allow for that.
    return Engine::stage ? Engine::stage->stageWidth() : 0;
}

int Script::getStageHeight()
{
    return Engine::stage ? Engine::stage->stageHeight() : 0;
}

// --- Game flow ---------------------------------------------------------------------------------------------------

void Script::pause()
{
    if (engine) {
        engine->pause();
    }
}

void Script::unpause()
{
    if (engine) {
        engine->unpause();
    }
}

void Script::toggleFullScreen()
{
    // Goes through the engine's own static pointer, where pause() and unpause() use the script's.
    // Each is tested separately.
    if (Engine::engine) {
        Engine::engine->toggleFullScreen();
    }
}

bool Script::isTransitioning()
{
    // Without an engine the answer is false, the same as when no transition is running.
    return engine && engine->isTransitioning();
}

void Script::setTimeScale(double scale)
{
    // Written straight to the static value, with no engine needed and no limits applied.
    Engine::timeScale = scale;
}

void Script::exitGame()
{
    // The process ends at once, without the destructors that would otherwise write things out: what the game
    // saved but could not write yet, and what it logged, go out first.
    if (!store::SharedObject::flushAll()) {
        // A failed save is reported but does not stop the exit. The trace must come before the
        // flushes below, or the message itself could be lost.
        rt::trace("Error: a save could not be written before the game ended");
    }
    // std::_Exit skips the usual flushing of streams, so both C++ streams and, through the null
    // argument, all open C output streams are flushed by hand.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    // The status is 0 even after a failed save. Nothing placed after this line would run, and
    // functions registered with atexit are skipped too.
    std::_Exit(0);
}

// --- By name -----------------------------------------------------------------------------------------------------

namespace {

using rt::Args;
using rt::Dynamic;

// A transition argument, shared with whoever made it; null for anything else (or a transition nobody shares).
std::shared_ptr<Transition> transitionArg(Args a, size_t i)
{
    auto* t = byname::arg(a, i).as<Transition>();
    // Joins the existing shared ownership. Building a new shared_ptr from the raw pointer would
    // create a second owner and delete the transition twice.
    return t ? t->weak_from_this().lock() : nullptr;
}

Dynamic owned(const std::shared_ptr<Transition>& t)
{
    // The script value shares ownership, so the transition lives on after the maker has returned
    // and can be passed to switchScene later.
    return Dynamic::owned(t);
}

using Builder = std::shared_ptr<Transition> (*)(double, std::optional<int32_t>);

} // namespace

void Script::registerSceneStatics()
{
    rt::ClassBuilder<Script> b("com.kestrum.behavior.Script");
    // Registers a maker that takes a duration and an optional colour. The builder is captured by
    // reference, which suits use inside this function only, while the inner lambda copies the
    // function pointer because it is called long after this function has returned.
    auto transition = [&b](const char* name, Builder make) {
        b.staticMethod(name, [make](Args a) { return owned(make(byname::arg(a, 0).toFloat(), byname::color(a, 1))); });
    };
    // Plain getters are registered by pointer. Calls that take transitions need lambdas, since
    // those arguments must go through transitionArg() to be shared properly.
    b.staticMethod("getStepSize", &Script::getStepSize)
        .staticMethod("getScene", &Script::getScene)
        .staticMethod("getCurrentScene", &Script::getCurrentScene)
        .staticMethod("getIDForScene", &Script::getIDForScene)
        .staticMethod("getCurrentSceneName", &Script::getCurrentSceneName)
        .staticMethod("getSceneWidth", &Script::getSceneWidth)
        .staticMethod("getSceneHeight", &Script::getSceneHeight)
        .staticMethod("reloadCurrentScene",
                      [](Args a) {
                          // An argument that is not a transition becomes null instead of an error,
                          // and the empty value returned stands for no result.
                          reloadCurrentScene(transitionArg(a, 0), transitionArg(a, 1));
                          return Dynamic();
                      })
        .staticMethod("switchScene", [](Args a) {
            // The scene comes first here, so the transitions sit one place later than in
            // reloadCurrentScene.
            switchScene(byname::arg(a, 0).toInt(), transitionArg(a, 1), transitionArg(a, 2));
            return Dynamic();
        });
    transition("createPixelizeOut", &Script::createPixelizeOut);
    transition("createPixelizeIn", &Script::createPixelizeIn);
    transition("createBubblesOut", &Script::createBubblesOut);
    transition("createBubblesIn", &Script::createBubblesIn);
    transition("createBlindsOut", &Script::createBlindsOut);
    transition("createBlindsIn", &Script::createBlindsIn);
    transition("createRectangleOut", &Script::createRectangleOut);
    transition("createRectangleIn", &Script::createRectangleIn);
    // The slides and the crossfade cannot use the helper above, because they take no colour; here
    // the second argument is a text.
    b.staticMethod("createSlideTransition",
                   [](Args a) {
                       Dynamic direction = byname::arg(a, 1);
                       // A null direction is passed as an empty text, which keeps it from being
                       // turned into some text for null.
                       return owned(createSlideTransition(byname::arg(a, 0).toFloat(),
                                                          direction.isNull() ? std::string() : direction.toString()));
                   })
        .staticMethod("createSlideUpTransition",
                      [](Args a) { return owned(createSlideUpTransition(byname::arg(a, 0).toFloat())); })
        .staticMethod("createSlideDownTransition",
                      [](Args a) { return owned(createSlideDownTransition(byname::arg(a, 0).toFloat())); })
        .staticMethod("createSlideLeftTransition",
                      [](Args a) { return owned(createSlideLeftTransition(byname::arg(a, 0).toFloat())); })
        .staticMethod("createSlideRightTransition",
                      [](Args a) { return owned(createSlideRightTransition(byname::arg(a, 0).toFloat())); })
        .staticMethod("createCrossfadeTransition",
                      [](Args a) { return owned(createCrossfadeTransition(byname::arg(a, 0).toFloat())); });
    transition("createFadeOut", &Script::createFadeOut);
    transition("createFadeIn", &Script::createFadeIn);
    transition("createCircleOut", &Script::createCircleOut);
    transition("createCircleIn", &Script::createCircleIn);
    b.staticMethod("getScreenX", &Script::getScreenX)
        .staticMethod("getScreenY", &Script::getScreenY)
        .staticMethod("getScreenXCenter", &Script::getScreenXCenter)
        .staticMethod("getScreenYCenter", &Script::getScreenYCenter)
        .staticMethod("getCamera", &Script::getCamera)
        .staticMethod("startShakingScreen",
                      [](Args a) {
                          // Arguments left out become an intensity of 0.05 and a duration of 0.5.
                          startShakingScreen(byname::number(a, 0, 0.05), byname::number(a, 1, 0.5));
                          return Dynamic();
                      })
        .staticMethod("stopShakingScreen", &Script::stopShakingScreen)
        .staticMethod("pause", &Script::pause)
        .staticMethod("unpause", &Script::unpause)
        .staticMethod("toggleFullScreen", &Script::toggleFullScreen)
        .staticMethod("getScreenWidth", &Script::getScreenWidth)
        .staticMethod("getScreenHeight", &Script::getScreenHeight)
        .staticMethod("getStageWidth", &Script::getStageWidth)
        .staticMethod("getStageHeight", &Script::getStageHeight)
        .staticMethod("isTransitioning", &Script::isTransitioning)
        .staticMethod("setTimeScale", &Script::setTimeScale)
        .staticMethod("exitGame", [](Args) -> Dynamic { exitGame(); });
}

} // namespace kestrum

// The engine's surface by name: its statics, the static operations, creation by class name on a root sprite,
// the scene switch, shader, task, frame-loop and listener operations, and those of the behaviour side, pause,
// focus and the screen. (The layer operations and the first fields are registered with the class itself.)
#include "kestrum/behavior/ByNameArgs.h"
#include "kestrum/engine/Engine.h"

#include "kestrum/behavior/BehaviorManager.h"
#include "kestrum/behavior/TimedTask.h"
#include "kestrum/engine/StatsOverlay.h"
#include "kestrum/event/EventMaster.h"
#include "kestrum/graphics/shaders/PostProcess.h"
#include "kestrum/graphics/transitions/Transition.h"
#include "platform/display/Event.h"
#include "platform/display/KeyboardEvent.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/TextError.h"

namespace kestrum {

namespace {

using rt::Args;
using rt::Dynamic;

ListenerList listAt(Args a, size_t i)
{
    Dynamic v = byname::arg(a, i);
    return v.isList() ? v.asList() : nullptr;
}

// A transition held by a dynamic value, shared with whoever owns it; one that nothing shares is taken as none.
std::shared_ptr<Transition> sharedTransition(const Dynamic& v)
{
    auto* t = v.as<Transition>();
    return t ? t->weak_from_this().lock() : nullptr;
}

std::shared_ptr<PostProcess> sharedPass(const Dynamic& v)
{
    auto* p = v.as<PostProcess>();
    return p ? p->weak_from_this().lock() : nullptr;
}

Dynamic none()
{
    return Dynamic();
}

void registerStatics(rt::ClassBuilder<Engine>& b)
{
    b.staticField("NO_PHYSICS", &Engine::NO_PHYSICS)
        .staticField("DEBUG_DRAW", &Engine::DEBUG_DRAW)
        .staticField("IMG_BASE", &Engine::IMG_BASE)
        .staticField("SCALE", &Engine::SCALE)
        .staticProperty(
            "engine", [] { return Dynamic(static_cast<rt::Object*>(Engine::engine)); },
            [](const Dynamic& v) { Engine::engine = v.as<Engine>(); })
        .staticField("landscape", &Engine::landscape)
        .staticField("limitCameraToScene", &Engine::limitCameraToScene)
        .staticField("cameraX", &Engine::cameraX)
        .staticField("cameraY", &Engine::cameraY)
        .staticField("screenScaleX", &Engine::screenScaleX)
        .staticField("screenScaleY", &Engine::screenScaleY)
        .staticField("unzoomedScaleX", &Engine::unzoomedScaleX)
        .staticField("unzoomedScaleY", &Engine::unzoomedScaleY)
        .staticField("screenOffsetX", &Engine::screenOffsetX)
        .staticField("screenOffsetY", &Engine::screenOffsetY)
        .staticField("screenWidth", &Engine::screenWidth)
        .staticField("screenHeight", &Engine::screenHeight)
        .staticField("sceneWidth", &Engine::sceneWidth)
        .staticField("sceneHeight", &Engine::sceneHeight)
        .staticField("screenWidthHalf", &Engine::screenWidthHalf)
        .staticField("screenHeightHalf", &Engine::screenHeightHalf)
        .staticField("paused", &Engine::paused)
        .staticField("started", &Engine::started)
        .staticField("inFocus", &Engine::inFocus)
        .staticProperty(
            "events", [] { return Dynamic::owned(Engine::events); },
            [](const Dynamic& v) {
                // Only a table somebody shares can become the engine's.
                if (auto* table = v.as<EventMaster>()) {
                    if (auto shared = table->weak_from_this().lock()) {
                        Engine::events = shared;
                    }
                }
            })
        .staticField("ITERATIONS", &Engine::ITERATIONS)
        .staticField("physicsScale", &Engine::physicsScale)
        .staticField("paddingLeft", &Engine::paddingLeft)
        .staticField("paddingRight", &Engine::paddingRight)
        .staticField("paddingTop", &Engine::paddingTop)
        .staticField("paddingBottom", &Engine::paddingBottom)
        .staticField("ngID", &Engine::ngID)
        .staticField("ngKey", &Engine::ngKey)
        .staticProperty(
            "stage", [] { return Dynamic(static_cast<rt::Object*>(Engine::stage)); },
            [](const Dynamic& v) { Engine::stage = v.as<display::Stage>(); })
        .staticField("STEP_SIZE", &Engine::STEP_SIZE)
        .staticField("MS_PER_SEC", &Engine::MS_PER_SEC)
        .staticField("elapsedTime", &Engine::elapsedTime)
        .staticField("timeScale", &Engine::timeScale)
        .staticField("totalElapsedTime", &Engine::totalElapsedTime)
        .staticField("debug", &Engine::debug);

    // The static operations; the listener walks take the list first, then the values.
    b.staticMethod("resetStatics", &Engine::resetStatics)
        .staticMethod("initBehaviors",
                      [](Args a) {
                          if (auto* manager = byname::arg(a, 0).as<BehaviorManager>()) {
                              Dynamic values = byname::arg(a, 1);
                              Engine::initBehaviors(*manager, values.isMap() ? values.asMap() : nullptr,
                                                    byname::arg(a, 2).asObject(), byname::arg(a, 3).as<Engine>(),
                                                    byname::arg(a, 4).toBool());
                          }
                          return none();
                      })
        .staticMethod("toPhysicalUnits", &Engine::toPhysicalUnits)
        .staticMethod("toPixelUnits", &Engine::toPixelUnits)
        .staticMethod("invokeListeners",
                      [](Args a) {
                          Engine::invokeListeners(listAt(a, 0));
                          return none();
                      })
        .staticMethod("invokeListeners2",
                      [](Args a) {
                          Engine::invokeListeners2(listAt(a, 0), byname::arg(a, 1));
                          return none();
                      })
        .staticMethod("invokeListeners3",
                      [](Args a) {
                          Engine::invokeListeners3(listAt(a, 0), byname::arg(a, 1), byname::arg(a, 2));
                          return none();
                      })
        .staticMethod("invokeListeners4",
                      [](Args a) {
                          Engine::invokeListeners4(listAt(a, 0), byname::arg(a, 1), byname::arg(a, 2),
                                                   byname::arg(a, 3));
                          return none();
                      })
        .staticMethod("invokeListeners5",
                      [](Args a) {
                          Engine::invokeListeners5(listAt(a, 0), byname::arg(a, 1), byname::arg(a, 2),
                                                   byname::arg(a, 3), byname::arg(a, 4));
                          return none();
                      })
        .staticMethod("invokeListeners6", [](Args a) {
            Engine::invokeListeners6(listAt(a, 0), byname::arg(a, 1), byname::arg(a, 2), byname::arg(a, 3),
                                     byname::arg(a, 4), byname::arg(a, 5));
            return none();
        });
}

void registerOperations(rt::ClassBuilder<Engine>& b)
{
    // Start-up and the frame loop.
    b.method("begin", &Engine::begin)
        .method("onUpdate",
                [](Engine& e, Args a) {
                    e.onUpdate(nullptr);
                    return none();
                })
        .method("addTask",
                [](Engine& e, Args a) {
                    // A task made by name is shared through its dynamic value.
                    auto* task = byname::arg(a, 0).as<TimedTask>();
                    if (task) {
                        if (TimedTaskPtr shared = task->weak_from_this().lock()) {
                            e.addTask(shared);
                        }
                    }
                    return none();
                })
        .method("removeTask",
                [](Engine& e, Args a) {
                    if (auto* task = byname::arg(a, 0).as<TimedTask>()) {
                        if (TimedTaskPtr shared = task->weak_from_this().lock()) {
                            e.removeTask(shared);
                        }
                    }
                    return none();
                })
        // Scene switching.
        .method("switchScene",
                [](Engine& e, Args a) {
                    e.switchScene(byname::arg(a, 0).toInt(), sharedTransition(byname::arg(a, 1)),
                                  sharedTransition(byname::arg(a, 2)));
                    return none();
                })
        .method("enterScene", &Engine::enterScene)
        .method("isTransitioning", [](Engine& e, Args) { return Dynamic(e.isTransitioning()); })
        .method("isTransitioningOut", [](Engine& e, Args) { return Dynamic(e.isTransitioningOut()); })
        // Shaders.
        .method("addShader",
                [](Engine& e, Args a) {
                    Dynamic flag = byname::arg(a, 1);
                    e.addShader(sharedPass(byname::arg(a, 0)), flag.isNull() ? true : flag.toBool());
                    return none();
                })
        .method("clearShaders", &Engine::clearShaders)
        .method("resetShaders", &Engine::resetShaders)
        .method("toggleShadersForHUD", &Engine::toggleShadersForHUD)
        // Behaviours, game attributes and scene messages.
        .method("say", &Engine::say)
        .method("shout", &Engine::shout)
        .method("getValue", &Engine::getValue)
        .method("setValue", &Engine::setValue)
        .method("getGameAttribute", [](Engine& e, Args a) { return e.getGameAttribute(byname::arg(a, 0).toString()); })
        .method("setGameAttribute",
                [](Engine& e, Args a) {
                    e.setGameAttribute(byname::arg(a, 0), byname::arg(a, 1));
                    return none();
                })
        .method("soundFinished", &Engine::soundFinished)
        // Pause, focus, full screen and the screen.
        .method("pause", &Engine::pause)
        .method("unpause", &Engine::unpause)
        .method("isPaused", [](Engine& e, Args) { return Dynamic(e.isPaused()); })
        .method("focusChanged", &Engine::focusChanged)
        .method("onFocus",
                [](Engine& e, Args) {
                    e.onFocus(nullptr);
                    return none();
                })
        .method("onFocusLost",
                [](Engine& e, Args) {
                    e.onFocusLost(nullptr);
                    return none();
                })
        .method("onWindowResize",
                [](Engine& e, Args) {
                    e.onWindowResize(nullptr);
                    return none();
                })
        .method("onWindowRestore", &Engine::onWindowRestore)
        .method("onWindowFullScreen", &Engine::onWindowFullScreen)
        .method("onKeyDown",
                [](Engine& e, Args a) {
                    // A keyboard event by name: an object with a key code, or the code itself.
                    Dynamic v = byname::arg(a, 0);
                    display::KeyboardEvent event(display::KeyboardEvent::KEY_DOWN,
                                                 static_cast<uint32_t>(v.isNumber() ? v.toInt() : 0));
                    e.onKeyDown(&event);
                    return none();
                })
        .method("setFullScreen", &Engine::setFullScreen)
        .method("toggleFullScreen", &Engine::toggleFullScreen)
        .method("isInFullScreen", [](Engine& e, Args) { return Dynamic(e.isInFullScreen()); })
        .method("reloadScreen", &Engine::reloadScreen)
        .method("setStatsVisible", &Engine::setStatsVisible);
}

void registerFields(rt::ClassBuilder<Engine>& b)
{
    b.property(
         "behaviors", [](const Engine& e) { return Dynamic::owned(e.behaviors); },
         [](Engine& e, Dynamic v) {
             auto* manager = v.as<BehaviorManager>();
             e.behaviors = manager ? manager->weak_from_this().lock() : nullptr;
         })
        .field("nativeListeners", &Engine::nativeListeners)
        .property("stats", [](const Engine& e) { return Dynamic(static_cast<rt::Object*>(e.stats.get())); })
        .property("tasks",
                  [](const Engine& e) {
                      rt::DynamicList list;
                      for (const TimedTaskPtr& task : e.tasks) {
                          list.push_back(Dynamic::owned(task));
                      }
                      return Dynamic::list(std::move(list));
                  })
        .property("root", [](const Engine& e) { return Dynamic(static_cast<rt::Object*>(e.root)); })
        .field("whenAnyKeyPressedListeners", &Engine::whenAnyKeyPressedListeners)
        .field("whenAnyKeyReleasedListeners", &Engine::whenAnyKeyReleasedListeners)
        .field("whenAnyGamepadPressedListeners", &Engine::whenAnyGamepadPressedListeners)
        .field("whenAnyGamepadReleasedListeners", &Engine::whenAnyGamepadReleasedListeners)
        .field("whenMousePressedListeners", &Engine::whenMousePressedListeners)
        .field("whenMouseReleasedListeners", &Engine::whenMouseReleasedListeners)
        .field("whenMouseMovedListeners", &Engine::whenMouseMovedListeners)
        .field("whenMouseDraggedListeners", &Engine::whenMouseDraggedListeners)
        .field("whenPausedListeners", &Engine::whenPausedListeners)
        .field("fullscreenListeners", &Engine::fullscreenListeners)
        .field("screenSizeListeners", &Engine::screenSizeListeners)
        .field("gameScaleListeners", &Engine::gameScaleListeners)
        .field("whenSwipedListeners", &Engine::whenSwipedListeners)
        .field("whenMTStartListeners", &Engine::whenMTStartListeners)
        .field("whenMTDragListeners", &Engine::whenMTDragListeners)
        .field("whenMTEndListeners", &Engine::whenMTEndListeners)
        .field("whenFocusChangedListeners", &Engine::whenFocusChangedListeners);
}

} // namespace

void registerEngineByName()
{
    rt::ClassBuilder<Engine> b("com.kestrum.Engine");
    // By class name with the root sprite: the constructor runs (and loads the first scene); created empty, no
    // constructor step runs.
    b.factory([](Args a) -> std::unique_ptr<Engine> {
         auto* root = byname::arg(a, 0).as<display::Sprite>();
         if (!root) {
             throw rt::TextError("An engine needs its root sprite");
         }
         return std::make_unique<Engine>(root);
     }).emptyFactory([] { return std::make_unique<Engine>(); });
    registerStatics(b);
    registerOperations(b);
    registerFields(b);
}

} // namespace kestrum

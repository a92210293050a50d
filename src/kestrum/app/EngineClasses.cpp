/*
 * Registers the engine's classes with the runtime's class registry so that they can be created,
 * called and read by name. One public function runs the registration of each class group; the
 * group for the application shell is built here, the others are declared in their own headers. The
 * shell's entries bind C++ members directly where the signatures allow it and otherwise go through
 * small lambdas that convert between Dynamic values and C++ types. List properties are converted
 * by copy in both directions.
 */
#include "kestrum/app/EngineClasses.h"

#include "kestrum/app/ApplicationMain.h"
#include "kestrum/app/ScreenLayout.h"
#include "kestrum/app/Universal.h"
#include "kestrum/behavior/ByNameArgs.h"
#include "platform/display/Event.h"
#include "platform/runtime/ClassRegistry.h"

#include "kestrum/behavior/BehaviorClasses.h"
#include "kestrum/engine/Engine.h"
#include "kestrum/graphics/GraphicsClasses.h"
#include "kestrum/input/InputClasses.h"
#include "kestrum/models/ModelClasses.h"
#include "kestrum/models/actor/ActorClasses.h"
#include "kestrum/models/collision/CollisionClasses.h"
#include "kestrum/models/scene/SceneClasses.h"
#include "kestrum/utils/UtilsClasses.h"
#include "kestrum/zrb/reflect/ZrbClasses.h"

namespace kestrum {

namespace {

// The result is a copy: adding to it by name leaves the C++ vector as it was, and a change takes
// effect only when a whole list is assigned back.
rt::Dynamic toList(const std::vector<std::string>& items)
{
    rt::DynamicList list;
    for (const std::string& item : items) {
        list.push_back(rt::Dynamic(item));
    }
    return rt::Dynamic::list(std::move(list));
}

// Anything but a list, null included, gives an empty vector, so assigning null to such a property
// clears it. Items that are not strings are kept as their text.
std::vector<std::string> fromList(const rt::Dynamic& v)
{
    std::vector<std::string> items;
    if (v.isList()) {
        for (const rt::Dynamic& item : *v.asList()) {
            items.push_back(item.toString());
        }
    }
    return items;
}

// The application shell by name: the application main's operations, and the root sprite's set-up and statics.
void registerAppClasses()
{
    // The strings are the keys for lookup by name, so renaming a C++ class must leave them alone.
    // Assigning "universal" only redirects a plain pointer; the root sprite that ApplicationMain
    // creates is owned by the stage.
    rt::ClassBuilder<ApplicationMain>("ApplicationMain")
        .staticMethod("main", &ApplicationMain::main)
        .staticMethod("create", &ApplicationMain::create)
        .staticMethod("reloadGame", &ApplicationMain::reloadGame)
        .staticProperty(
            "universal", [] { return rt::Dynamic(static_cast<rt::Object*>(ApplicationMain::universal)); },
            [](const rt::Dynamic& v) { ApplicationMain::universal = v.as<Universal>(); })
        .staticProperty(
            "reloadListeners",
            [] {
                rt::DynamicList list;
                for (const std::function<void()>& listener : ApplicationMain::reloadListeners) {
                    // Each wrapper holds its own copy of the listener and so still works after the
                    // vector is replaced. Every read makes new wrappers, and assigning a list that
                    // was read wraps each listener once more.
                    list.push_back(rt::Dynamic(rt::Function::make([listener](rt::Args) {
                        listener();
                        return rt::Dynamic();
                    })));
                }
                return rt::Dynamic::list(std::move(list));
            },
            [](const rt::Dynamic& v) {
                // Every function of the list is kept; other values are left out.
                std::vector<std::function<void()>> listeners;
                // A list of two functions and a number yields two listeners; a value that is no
                // list yields none and so clears them all.
                if (v.isList()) {
                    for (const rt::Dynamic& item : *v.asList()) {
                        if (item.isFunction()) {
                            listeners.push_back([item] { item(); });
                        }
                    }
                }
                // The vector is replaced whole. ApplicationMain::reloadGame walks it by index and
                // copies each listener before the call, so a listener may assign this property
                // during a reload.
                ApplicationMain::reloadListeners = std::move(listeners);
            });
    // ManifestResources::init clears both lists before filling them, so names assigned before it
    // runs are lost.
    rt::ClassBuilder<ManifestResources>("ManifestResources")
        .staticMethod("init", &ManifestResources::init)
        .staticProperty(
            "preloadLibraries", [] { return toList(ManifestResources::preloadLibraries); },
            [](const rt::Dynamic& v) { ManifestResources::preloadLibraries = fromList(v); })
        .staticProperty(
            "preloadLibraryNames", [] { return toList(ManifestResources::preloadLibraryNames); },
            [](const rt::Dynamic& v) { ManifestResources::preloadLibraryNames = fromList(v); });
    // The factory ignores its arguments and hands a new sprite to the caller; it does not become
    // ApplicationMain::universal. The size fields are bound by address to the static variables
    // themselves, not to copies.
    rt::ClassBuilder<Universal>("com.kestrum.app.Universal")
        .factory([](rt::Args) { return std::make_unique<Universal>(); })
        .method("initScreen",
                [](Universal& u, rt::Args a) {
                    u.initScreen(byname::arg(a, 0).toBool());
                    return rt::Dynamic();
                })
        .method("initServices", &Universal::initServices)
        .method("onAdded",
                [](Universal& u, rt::Args) {
                    // The method needs an event object, so one is made here that lives only for
                    // the call; arguments passed by name are ignored.
                    display::Event event(display::Event::ADDED_TO_STAGE);
                    u.onAdded(event);
                    return rt::Dynamic();
                })
        .method("getDesiredScale",
                [](Universal&, rt::Args a) {
                    // The scale comes from a free function and the four arguments alone; the
                    // instance plays no part.
                    return rt::Dynamic(getDesiredScale(byname::number(a, 0), byname::number(a, 1),
                                                       byname::integer(a, 2), byname::integer(a, 3)));
                })
        .method("preloaderComplete", &Universal::preloaderComplete)
        .staticField("windowWidth", &Universal::windowWidth)
        .staticField("windowHeight", &Universal::windowHeight)
        .staticField("logicalWidth", &Universal::logicalWidth)
        .staticField("logicalHeight", &Universal::logicalHeight)
        .staticMethod("reloadGame", &Universal::reloadGame)
        .staticMethod("setupTracing",
                      [](rt::Args a) {
                          rt::Dynamic on = byname::arg(a, 0);
                          // Null is kept apart from false: it becomes an empty optional, which
                          // leaves the choice to setupTracing, while any other value is turned
                          // into an explicit on or off.
                          Universal::setupTracing(on.isNull() ? std::nullopt : std::optional<bool>(on.toBool()));
                          return rt::Dynamic();
                      })
        .staticMethod("addReloadListener", [](rt::Args a) {
            rt::Dynamic listener = byname::arg(a, 0);
            // A value that is not a function is dropped without an error. The lambda keeps its own
            // copy of the function, so it stays callable after the argument list is gone.
            if (listener.isFunction()) {
                Universal::addReloadListener([listener] { listener(); });
            }
            return rt::Dynamic();
        });
}

} // namespace

// Has to run before any of these classes is looked up by name.
void registerAllEngineClasses()
{
    registerUtilsClasses();
    registerModelClasses();
    registerGraphicsClasses();
    registerSceneClasses();
    registerCollisionClasses();
    registerInputClasses();
    registerEngineClasses();
    registerActorClasses();
    registerRegionClasses();
    registerBehaviorClasses();
    // The function is local to this file, so this call is the only route by which the shell's
    // classes are registered.
    registerAppClasses();
    registerZrbClasses();
}

} // namespace kestrum

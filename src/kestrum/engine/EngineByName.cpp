// The engine's surface by name: its statics, the static operations, creation by class name on a root sprite,
// the scene switch, shader, task, frame-loop and listener operations, and those of the behaviour side, pause,
// focus and the screen. (The layer operations and the first fields are registered with the class itself.)
#include "kestrum/behavior/ByNameArgs.h"
#include "kestrum/engine/Engine.h"

#include "kestrum/behavior/BehaviorManager.h"
#include "kestrum/behavior/TimedTask.h"
#include "kestrum/engine/StatsOverlay.h"
#include "kestrum/event/EventMaster.h"
#include "kestrum/graphics/G.h"
#include "kestrum/graphics/shaders/PostProcess.h"
#include "kestrum/graphics/transitions/Transition.h"
#include "kestrum/models/Sound.h"
#include "kestrum/models/SoundChannel.h"
#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/actor/ActorType.h"
#include "kestrum/models/actor/Region.h"
#include "kestrum/models/actor/Terrain.h"
#include "kestrum/models/scene/Background.h"
#include "kestrum/models/scene/DeferredActor.h"
#include "kestrum/models/scene/Scene.h"
#include "kestrum/models/scene/Tile.h"
#include "kestrum/models/scene/layers/BackgroundLayer.h"
#include "platform/display/Event.h"
#include "platform/display/KeyboardEvent.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/TextError.h"
#include "platform/runtime/Trace.h"

namespace kestrum {

namespace {

using rt::Args;
using rt::Dynamic;

// Publishes the Engine class to the runtime's class registry, so that code holding only dynamic
// values can create an engine, read and write its state and call its operations.
// registerEngineClasses is the way in: it registers a first batch of members, then calls
// registerEngineByName, which opens a second builder under the same class name, sets the factories
// and passes that builder through the register functions. The helpers at the top convert between
// C++ containers and dynamic lists or maps. Ownership shapes these conversions: bare pointers go
// out as references that keep nothing alive, shared objects go out with a share of their
// ownership, and tables are rebuilt as new lists or maps.
ListenerList listAt(Args a, size_t i)
{
    // A value that is not a list becomes null here, not an empty list, so the listener walks that
    // receive this result must accept a null list. listOf makes the opposite choice for listeners
    // that are stored.
    Dynamic v = byname::arg(a, i);
    return v.isList() ? v.asList() : nullptr;
}

/// The T a dynamic value holds, shared with whoever owns it; one of another kind, or that nothing shares, is
/// taken as none.
template <class T> std::shared_ptr<T> sharedOf(const Dynamic& v)
{
    return rt::fromDynamic<std::shared_ptr<T>>(v);
}

// The null result returned by operations that have no value to give, and by those that could not
// find or accept their object.
Dynamic none()
{
    return Dynamic();
}

// Wraps a bare pointer without taking ownership, so the dynamic value does not keep the object
// alive. Use it for things the engine or the display list owns; shared objects go through
// Dynamic::owned instead.
Dynamic ref(rt::Object* object)
{
    return Dynamic(object);
}

/// A list of (unowned) references, in order.
template <class Range> Dynamic refList(const Range& items)
{
    // The items must convert implicitly to rt::Object*, which the compiler allows only where the
    // full class definition is known. That is why the headers of the listed types are included
    // above, not just forward declared.
    rt::DynamicList list;
    for (const auto& item : items) {
        list.push_back(ref(item));
    }
    return Dynamic::list(std::move(list));
}

/// A list of shared objects, each shared with the dynamic value.
template <class T> Dynamic sharedList(const std::vector<std::shared_ptr<T>>& items)
{
    // Dynamic::owned adds an owner, so an element stays alive for as long as the returned list
    // holds it, even if the engine drops its own share meanwhile. The list itself is new: adding
    // to it or removing from it does not change the engine's vector.
    rt::DynamicList list;
    for (const std::shared_ptr<T>& item : items) {
        list.push_back(Dynamic::owned(item));
    }
    return Dynamic::list(std::move(list));
}

/// The shared objects of kind T in a dynamic list: an element that is no T, or that nothing shares, is left out.
template <class T> std::vector<std::shared_ptr<T>> sharedFromList(const Dynamic& v)
{
    // Skipped elements leave no gap, so positions can shift: a list of task, 5, task gives a
    // vector of two. A value that is not a list gives an empty vector, so a setter built on this
    // clears its field when null is written.
    std::vector<std::shared_ptr<T>> items;
    if (v.isList()) {
        for (const Dynamic& item : *v.asList()) {
            if (std::shared_ptr<T> shared = sharedOf<T>(item)) {
                items.push_back(std::move(shared));
            }
        }
    }
    return items;
}

/// An integer-keyed table as a dynamic map keyed by the integers' text; `value` turns an entry into a Dynamic.
template <class K, class V, class F> Dynamic keyedMap(const std::map<K, V>& table, F value)
{
    // The map is built afresh on each call and is a snapshot: setting a key in it does not add an
    // entry to the engine's table. To change a table that has a setter, write a whole map back.
    auto map = std::make_shared<rt::DynamicStringMap>();
    for (const auto& [key, entry] : table) {
        // Tables already keyed by text keep their keys as they are. The test has to be made at
        // compile time, because std::to_string has no overload for std::string and the other
        // branch would not compile for such a table.
        if constexpr (std::is_same_v<K, std::string>) {
            map->set(key, value(entry));
        } else {
            map->set(std::to_string(key), value(entry));
        }
    }
    return Dynamic(map);
}

/// An integer-keyed table read back from a dynamic map keyed by the integers' text (a key that is no number is
/// left out); `value` turns an entry into the table's value.
template <class V, class F> std::map<int, V> intKeyed(const Dynamic& v, F value)
{
    // The reverse of keyedMap for integer keys. A map with the keys "3" and "abc" gives a table
    // with the single key 3. If two texts parse to the same number, the one visited later wins. A
    // value that is no map gives an empty table, so writing null through a setter clears the
    // table.
    std::map<int, V> table;
    if (v.isMap()) {
        for (const std::string& key : v.asMap()->keys()) {
            if (std::optional<int32_t> id = Dynamic::parseInt(key)) {
                // The result of find is dereferenced without a test because the key was just taken
                // from this same map's keys().
                table[*id] = value(*v.asMap()->find(key));
            }
        }
    }
    return table;
}

// Turns a written value into listeners for storing in a table. What is not a list is replaced by a
// new list, so an entry that has a key also has a list to add to, where listAt would give null.
ListenerList listOf(const Dynamic& v)
{
    return v.isList() ? v.asList() : newListenerList();
}

/// An object-keyed listener table, as a list of [key, listeners] pairs (the keys are objects, not texts).
template <class K> Dynamic objectKeyedListeners(const std::map<const K*, ListenerList>& table)
{
    // The table is ordered by the addresses of its keys, so the order of the pairs can differ from
    // one run to the next. Callers should look for the key they want and not rely on its position.
    rt::DynamicList pairs;
    for (const auto& [key, listeners] : table) {
        // The keys are stored as pointers to const, while ref takes a mutable object, hence the
        // const_cast. The static_cast before it moves from K to its rt::Object base, so K must be
        // a complete type here.
        pairs.push_back(
            Dynamic::list({ref(const_cast<rt::Object*>(static_cast<const rt::Object*>(key))), Dynamic(listeners)}));
    }
    return Dynamic::list(std::move(pairs));
}

/// The objects behind handles, in order; one that is gone reads as null.
Dynamic handleRefs(const std::vector<rt::ObjectHandle>& handles)
{
    // The result has as many elements as there are handles, so positions match: live, gone, live
    // reads as object, null, object. The handles are resolved at the moment of the call, and later
    // deaths do not alter a list already returned.
    rt::DynamicList list;
    for (const rt::ObjectHandle& h : handles) {
        list.push_back(ref(h.get()));
    }
    return Dynamic::list(std::move(list));
}

// Binds plain statics by address, so a write by name reaches the variable directly. The engine,
// the movie clip, the stage and the event table are pointers that need conversion in both
// directions, so they get a getter and a setter instead.
void registerStatics(rt::ClassBuilder<Engine>& b)
{
    // The setters for engine, movieClip and stage only change which object the static points to.
    // They store a bare pointer and take no ownership, so the object has to be kept alive
    // elsewhere for as long as the static refers to it.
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
                if (auto table = sharedOf<EventMaster>(v)) {
                    // For a value that is not a shared EventMaster the present table stays in
                    // place. This differs from the setters for behaviors, leave and enter, which
                    // store none in that case.
                    Engine::events = table;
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
        .staticField("checkedWideScreen", &Engine::checkedWideScreen)
        .staticField("isStandardIOS", &Engine::isStandardIOS)
        .staticField("isExtendedIOS", &Engine::isExtendedIOS)
        .staticField("isIPhone6", &Engine::isIPhone6)
        .staticField("isIPhone6Plus", &Engine::isIPhone6Plus)
        .staticField("isIPhoneX", &Engine::isIPhoneX)
        .staticField("isTabletIOS", &Engine::isTabletIOS)
        .staticProperty(
            "movieClip", [] { return Dynamic(static_cast<rt::Object*>(Engine::movieClip)); },
            [](const Dynamic& v) { Engine::movieClip = v.as<display::DisplayObject>(); })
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
                          // Engine::initBehaviors takes the manager by reference, so it can be
                          // called only when the first argument really is one; otherwise nothing
                          // runs and null is returned. The arguments after it are, in order, the
                          // map of values, an object, an engine and a flag. Values that are not a
                          // map are passed on as null.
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
                          // The number in these names counts the list as well as the values:
                          // invokeListeners2 passes the list and one value, invokeListeners6 the
                          // list and five. A caller has to pick the name that fits the number of
                          // values, as further arguments are not read.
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

// Member functions are bound directly where the builder can convert their arguments and result.
// The lambdas cover the calls that need something prepared first: a null event, a shared pointer
// unwrapped from its dynamic value, a default for a null argument, or a plain result wrapped as a
// Dynamic.
void registerOperations(rt::ClassBuilder<Engine>& b)
{
    // Start-up and the frame loop.
    b.method("begin", &Engine::begin)
        .method("onUpdate",
                [](Engine& e, Args) {
                    // The frame handler takes an event, and a caller by name has none to give.
                    // onUpdate must therefore keep working when its event is null.
                    e.onUpdate(nullptr);
                    return none();
                })
        .method("addTask",
                [](Engine& e, Args a) {
                    // A task made by name is shared through its dynamic value.
                    if (TimedTaskPtr task = sharedOf<TimedTask>(byname::arg(a, 0))) {
                        // Only a task that is already shared gets here, because the engine's list
                        // holds shared pointers. For other values the call does nothing and still
                        // returns null.
                        e.addTask(task);
                    }
                    return none();
                })
        .method("removeTask",
                [](Engine& e, Args a) {
                    // As in addTask, the argument has to be the shared task object itself; a value
                    // of another kind is passed over without an error.
                    if (TimedTaskPtr task = sharedOf<TimedTask>(byname::arg(a, 0))) {
                        e.removeTask(task);
                    }
                    return none();
                })
        // Scene switching.
        .method("switchScene",
                [](Engine& e, Args a) {
                    // The first argument is the scene's number and the two after it are
                    // transitions. One that is not a shared Transition is handed on as none, so
                    // switchScene must accept null for either of them.
                    e.switchScene(byname::arg(a, 0).toInt(), sharedOf<Transition>(byname::arg(a, 1)),
                                  sharedOf<Transition>(byname::arg(a, 2)));
                    return none();
                })
        .method("enterScene", &Engine::enterScene)
        .method("isTransitioning", [](Engine& e, Args) { return Dynamic(e.isTransitioning()); })
        .method("isTransitioningOut", [](Engine& e, Args) { return Dynamic(e.isTransitioningOut()); })
        // Shaders.
        .method("addShader",
                [](Engine& e, Args a) {
                    // A null second argument counts as true, so passing just the shader and null
                    // is the same as passing true. The null test comes first so that a flag left
                    // out is told apart from an explicit false, which is kept as false.
                    Dynamic flag = byname::arg(a, 1);
                    e.addShader(sharedOf<PostProcess>(byname::arg(a, 0)), flag.isNull() ? true : flag.toBool());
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
                    // The name is handed on as a dynamic value here, whereas getGameAttribute
                    // converts it to text before the lookup.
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
                    // onFocus, and likewise onFocusLost and onWindowResize below, normally
                    // receives a platform event. By name they are called with null, so these
                    // handlers must not read from their event without testing it.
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
                    // The event is a local of this lambda and is gone once the call returns, so
                    // onKeyDown and whatever it calls must not keep the pointer. Given the number
                    // 65, the handler sees a KEY_DOWN event carrying the code 65.
                    e.onKeyDown(&event);
                    return none();
                })
        .method("setFullScreen", &Engine::setFullScreen)
        .method("toggleFullScreen", &Engine::toggleFullScreen)
        .method("isInFullScreen", [](Engine& e, Args) { return Dynamic(e.isInFullScreen()); })
        .method("reloadScreen", &Engine::reloadScreen)
        .method("setStatsVisible", &Engine::setStatsVisible);
}

// Listener lists are bound as plain fields, so they can be read and replaced by name. stats and
// root have a getter only and cannot be replaced. tasks is read as a new list: to add one task use
// addTask, or write the whole list back.
void registerFields(rt::ClassBuilder<Engine>& b)
{
    // The manager is shared between the engine and the dynamic value. Writing something that is
    // not a shared BehaviorManager leaves the engine with none, so null can be used to detach it.
    b.property(
         "behaviors", [](const Engine& e) { return Dynamic::owned(e.behaviors); },
         [](Engine& e, Dynamic v) { e.behaviors = sharedOf<BehaviorManager>(v); })
        .field("nativeListeners", &Engine::nativeListeners)
        .property("stats", [](const Engine& e) { return Dynamic(static_cast<rt::Object*>(e.stats.get())); })
        .property(
            "tasks", [](const Engine& e) { return sharedList(e.tasks); },
            // The task walk reads the list anew at every index, so a list written from a task is safe to walk on.
            [](Engine& e, Dynamic v) { e.tasks = sharedFromList<TimedTask>(v); })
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

// The scene-load steps, pools, layers, regions and the colour background.
void registerSceneOperations(rt::ClassBuilder<Engine>& b)
{
    b.method("loadRegions", &Engine::loadRegions)
        .method("loadTerrainRegions", &Engine::loadTerrainRegions)
        .method("getRecycledActorsOfType",
                [](Engine& e, Args a) {
                    // The pool itself, as references; null while the type has none.
                    std::vector<Actor*>* pool = e.getRecycledActorsOfType(byname::arg(a, 0).as<ActorType>());
                    // A null result means that the type has no pool, an empty list that the pool
                    // exists but holds nothing. refList copies the references into a new list, so
                    // taking one out of the result does not take the actor out of the pool.
                    return pool ? refList(*pool) : none();
                })
        .method("insertLayer",
                [](Engine& e, Args a) {
                    // A layer is owned by the display list: one of the engine's own moves to the position, one
                    // shown elsewhere is taken off its parent and inserted; one on no parent is owned by its maker.
                    auto* layer = byname::arg(a, 0).as<RegularLayer>();
                    // Without a master there is no display list to insert into, and the HUD layer
                    // is not moved by this call. These cases return null, just as a successful
                    // insertion does, so the result does not tell them apart.
                    if (!layer || !e.master || layer == e.hudLayer) {
                        return none();
                    }
                    const int position = byname::integer(a, 1);
                    display::DisplayObjectContainer* parent = layer->parent();
                    if (parent == e.master) {
                        // The layer is already a child of master, so there is at least one child
                        // and last is never negative. With four children last is 3: a position of
                        // 9 becomes 3, and a position of -2 becomes 0.
                        const int last = e.master->numChildren() - 1;
                        e.master->setChildIndex(layer, position < 0 ? 0 : (position > last ? last : position));
                        // Has to follow the move: setChildIndex works on the display list alone
                        // and knows nothing of the engine's layers.
                        e.refreshLayers();
                    } else if (parent) {
                        // removeChild hands the ownership back, and it must be caught here: the
                        // layer would otherwise have no owner between leaving its old parent and
                        // entering this engine.
                        display::Owned<display::DisplayObject> owned = parent->removeChild(layer);
                        // The downcast holds because the object removed is the same layer that was
                        // found to be a RegularLayer above. release() gives up the old ownership
                        // in the same expression that creates the new one, so the layer has a
                        // single owner throughout. The position is passed on as given, without the
                        // clamping done in the branch above.
                        e.insertLayer(display::Owned<RegularLayer>(static_cast<RegularLayer*>(owned.release())),
                                      position);
                    } else {
                        // Only a bare pointer is available here. Wrapping it in an Owned would
                        // give the layer a second owner beside its maker, so the call leaves it
                        // alone and writes a trace.
                        rt::trace("insertLayer - the layer is not on screen: insert it where it is made");
                    }
                    return none();
                })
        .method("addRegion",
                [](Engine& e, Args a) {
                    // Regions are owned by the engine that made them: one of its own is entered again.
                    auto* region = byname::arg(a, 0).as<Region>();
                    // Looking up the ID alone is not enough, since a region made by another engine
                    // may carry the same number. The pointer found under that ID must be this very
                    // region. Nothing is inserted: the region is returned if it is known here, and
                    // null otherwise.
                    if (region && e.getRegion(region->ID) == region) {
                        return ref(region);
                    }
                    return none();
                })
        .method("addTerrainRegion",
                [](Engine& e, Args a) {
                    auto* terrain = byname::arg(a, 0).as<Terrain>();
                    // The same identity test as in addRegion, made against the separate table of
                    // terrain regions. An ID that is in use only among the ordinary regions does
                    // not count.
                    if (terrain && e.getTerrainRegion(terrain->ID) == terrain) {
                        return ref(terrain);
                    }
                    return none();
                })
        .method("setColorBackground", [](Engine& e, Args a) {
            // An object of another class fails the cast, and the background already set stays as
            // it is.
            if (auto* background = dynamic_cast<Background*>(byname::arg(a, 0).asObject())) {
                e.setColorBackground(background);
            }
            return none();
        });
}

// The scene's tables and the engine's sprites. Sprites, layers and actors are owned by the display list or the
// engine and are read only; tables of plain values and of shared objects are also written.
void registerSceneFields(rt::ClassBuilder<Engine>& b)
{
    // leave and enter hold shared transitions, so reading one gives the caller a share in the same
    // object, not a copy. Writing a value that is no shared Transition sets the field to none.
    b.property(
         "leave", [](const Engine& e) { return Dynamic::owned(e.leave); },
         [](Engine& e, Dynamic v) { e.leave = sharedOf<Transition>(v); })
        .property(
            "enter", [](const Engine& e) { return Dynamic::owned(e.enter); },
            [](Engine& e, Dynamic v) { e.enter = sharedOf<Transition>(v); })
        .property("physicalWidth", [](const Engine& e) { return Dynamic(e.getPhysicalWidth()); })
        .property("physicalHeight", [](const Engine& e) { return Dynamic(e.getPhysicalHeight()); })
        .property("scene", [](const Engine& e) { return ref(e.scene); })
        .property("channels", [](const Engine& e) { return sharedList(e.channels); })
        .property("regions", [](const Engine& e) { return keyedMap(e.regions, [](Region* r) { return ref(r); }); })
        .property("terrainRegions",
                  [](const Engine& e) { return keyedMap(e.terrainRegions, [](Terrain* t) { return ref(t); }); })
        .property("colorLayer", [](const Engine& e) { return ref(e.colorLayer); })
        .property("master", [](const Engine& e) { return ref(e.master); })
        .property("hudLayer", [](const Engine& e) { return ref(e.hudLayer); })
        .property("transitionLayer", [](const Engine& e) { return ref(e.transitionLayer); })
        .property("debugLayer", [](const Engine& e) { return ref(e.debugLayer); })
        .property("shaderLayer", [](const Engine& e) { return ref(e.shaderLayer); })
        .property("g", [](const Engine& e) { return ref(e.g.get()); })
        .property("groups",
                  [](const Engine& e) {
                      // The table owns its groups through unique_ptr, so a reference read from
                      // this map is valid only while the engine keeps the group. reverseGroups
                      // below holds bare pointers and is read in the same way.
                      return keyedMap(e.groups, [](const std::unique_ptr<Group>& g) { return ref(g.get()); });
                  })
        .property("reverseGroups",
                  [](const Engine& e) { return keyedMap(e.reverseGroups, [](Group* g) { return ref(g); }); })
        .property("allActors",
                  [](const Engine& e) {
                      // allActors offers its actors as a sequence and is not passed to keyedMap
                      // like the tables around it, so the map is built by hand with the text of
                      // each actor's ID as the key. An actor with the ID 12 is found under "12".
                      auto map = std::make_shared<rt::DynamicStringMap>();
                      for (Actor* actor : e.allActors.actors()) {
                          map->set(std::to_string(actor->ID), ref(actor));
                      }
                      return Dynamic(map);
                  })
        .property("actorsPerLayer",
                  [](const Engine& e) { return keyedMap(e.actorsPerLayer, [](display::Sprite* s) { return ref(s); }); })
        .property("actorsOfType",
                  [](const Engine& e) {
                      return keyedMap(e.actorsOfType, [](const std::vector<Actor*>& l) { return refList(l); });
                  })
        .property("recycledActorsOfType",
                  [](const Engine& e) {
                      // Has the same shape as actorsOfType: a map from a number, as text, to a
                      // list of references. A type without a pool simply has no key here, whereas
                      // getRecycledActorsOfType answers null for it.
                      return keyedMap(e.recycledActorsOfType, [](const std::vector<Actor*>& l) { return refList(l); });
                  })
        .property("actorsToCreateInNextScene", [](const Engine& e) { return sharedList(e.actorsToCreateInNextScene); })
        .property("layers",
                  [](const Engine& e) {
                      // The table is held by pointer and may not exist yet. An empty map is
                      // returned in that case, so a reader can walk the result without testing for
                      // null.
                      return e.layers ? keyedMap(*e.layers, [](RegularLayer* l) { return ref(l); })
                                      : Dynamic(std::make_shared<rt::DynamicStringMap>());
                  })
        .property("layersByName",
                  [](const Engine& e) { return keyedMap(e.layersByName, [](RegularLayer* l) { return ref(l); }); })
        .property("interactiveLayers", [](const Engine& e) { return refList(e.interactiveLayers); })
        .property("backgroundLayers", [](const Engine& e) { return refList(e.backgroundLayers); })
        .property("dynamicTiles",
                  [](const Engine& e) {
                      // Tiles are held by handle, so one that is gone keeps its key in the map but
                      // reads as null. A reader has to test the values, not just the keys.
                      return keyedMap(e.dynamicTiles, [](const rt::ObjectHandle& h) { return ref(h.get()); });
                  })
        .property("animatedTiles",
                  [](const Engine& e) { return e.animatedTiles ? refList(*e.animatedTiles) : Dynamic::list(); })
        .property("topLayer", [](const Engine& e) { return ref(e.topLayer); })
        .property("middleLayer", [](const Engine& e) { return ref(e.middleLayer); })
        .property("bottomLayer", [](const Engine& e) { return ref(e.bottomLayer); })
        .property("layersToDraw",
                  [](const Engine& e) { return keyedMap(e.layersToDraw, [](RegularLayer* l) { return ref(l); }); })
        .property(
            "loadedAtlases",
            [](const Engine& e) { return keyedMap(e.loadedAtlases, [](int id) { return Dynamic(id); }); },
            [](Engine& e, Dynamic v) {
                // Writing replaces the whole table and does not merge into it, so entries to be
                // kept must be in the new map as well. Both key and value are integers: a map of
                // "2" to 2 gives the entry 2 to 2. atlasesToLoad and atlasesToUnload below are
                // written in the same way.
                e.loadedAtlases = intKeyed<int>(v, [](const Dynamic& d) { return d.toInt(); });
            })
        .property(
            "atlasesToLoad",
            [](const Engine& e) { return keyedMap(e.atlasesToLoad, [](int id) { return Dynamic(id); }); },
            [](Engine& e, Dynamic v) {
                e.atlasesToLoad = intKeyed<int>(v, [](const Dynamic& d) { return d.toInt(); });
            })
        .property(
            "atlasesToUnload",
            [](const Engine& e) { return keyedMap(e.atlasesToUnload, [](int id) { return Dynamic(id); }); },
            [](Engine& e, Dynamic v) {
                e.atlasesToUnload = intKeyed<int>(v, [](const Dynamic& d) { return d.toInt(); });
            })
        .property("actorsToCreate", [](const Engine& e) { return handleRefs(e.actorsToCreate); })
        .property(
            "collisionPairs",
            [](const Engine& e) {
                // Each pair seen in this step as a list of its two actors.
                rt::DynamicList pairs;
                // The collection of pairs is held by pointer; while there is none, the property
                // reads as an empty list and not as null.
                if (e.collisionPairs) {
                    for (const auto& [one, two] : *e.collisionPairs) {
                        // The actors are stored as pointers to const, and ref needs a mutable
                        // object. Each pair becomes an inner list of two references, so the first
                        // pair's second actor is at [0][1].
                        pairs.push_back(Dynamic::list({ref(const_cast<Actor*>(one)), ref(const_cast<Actor*>(two))}));
                    }
                }
                return Dynamic::list(std::move(pairs));
            })
        .property(
            "disableCollisionList", [](const Engine& e) { return handleRefs(e.disableCollisionList); },
            [](Engine& e, Dynamic v) {
                // Held by handle: an actor that dies before the step's end is passed over.
                e.disableCollisionList.clear();
                // The old list has been cleared by this point, so writing a value that is not a
                // list empties it. The getter returns a separate list, so a value read earlier can
                // be edited and written back without being emptied by that clear.
                if (v.isList()) {
                    for (const Dynamic& item : *v.asList()) {
                        // Items that are not actors are left out, so the stored list can be
                        // shorter than the one written.
                        if (auto* actor = item.as<Actor>()) {
                            e.disableCollisionList.push_back(actor->handle());
                        }
                    }
                }
            })
        .property(
            "whenKeyPressedListeners",
            [](const Engine& e) {
                // This table offers keys() and find() and not the iteration of a std::map, so it
                // is copied by hand. The result is a separate map: setting a new control in it has
                // no effect on the engine until the map is written back.
                auto map = std::make_shared<rt::DynamicStringMap>();
                for (const std::string& control : e.whenKeyPressedListeners.keys()) {
                    map->set(control, Dynamic(*e.whenKeyPressedListeners.find(control)));
                }
                return Dynamic(map);
            },
            [](Engine& e, Dynamic v) {
                // The whole table is replaced. Clearing first also means that a control missing
                // from the new map loses its listeners, and that writing a value that is no map
                // removes them all.
                e.whenKeyPressedListeners.clear();
                if (v.isMap()) {
                    for (const std::string& control : v.asMap()->keys()) {
                        // listOf gives a control a new list when its value is not a list, so a key
                        // written with null still ends up with listeners that can be added to.
                        e.whenKeyPressedListeners.set(control, listOf(*v.asMap()->find(control)));
                    }
                }
            })
        .property("whenTypeGroupCreatedListeners",
                  [](const Engine& e) { return objectKeyedListeners(e.whenTypeGroupCreatedListeners); })
        .property("whenTypeGroupDiesListeners",
                  [](const Engine& e) { return objectKeyedListeners(e.whenTypeGroupDiesListeners); })
        .property(
            "typeGroupPositionListeners",
            [](const Engine& e) {
                return keyedMap(e.typeGroupPositionListeners, [](const ListenerList& l) { return Dynamic(l); });
            },
            [](Engine& e, Dynamic v) { e.typeGroupPositionListeners = intKeyed<ListenerList>(v, listOf); })
        .property(
            "collisionListeners",
            [](const Engine& e) {
                // Two levels of integer keys, both turned into text. Listeners stored under
                // collisionListeners[2][5] are read by name as the entry "5" of the map found
                // under "2".
                return keyedMap(e.collisionListeners, [](const std::map<int, ListenerList>& inner) {
                    return keyedMap(inner, [](const ListenerList& l) { return Dynamic(l); });
                });
            },
            [](Engine& e, Dynamic v) {
                // Rebuilds both levels with intKeyed. At either level a key that is no number is
                // dropped. An outer key whose value is not a map is kept, with an empty inner
                // table.
                e.collisionListeners = intKeyed<std::map<int, ListenerList>>(
                    v, [](const Dynamic& inner) { return intKeyed<ListenerList>(inner, listOf); });
            })
        .property("soundListeners", [](const Engine& e) { return objectKeyedListeners(e.soundListeners); })
        .property(
            "channelListeners",
            [](const Engine& e) {
                return keyedMap(e.channelListeners, [](const ListenerList& l) { return Dynamic(l); });
            },
            [](Engine& e, Dynamic v) { e.channelListeners = intKeyed<ListenerList>(v, listOf); })
        .property(
            "shaders", [](const Engine& e) { return sharedList(e.shaders); },
            [](Engine& e, Dynamic v) { e.shaders = sharedFromList<PostProcess>(v); });
}

} // namespace

// Adds to the class that registerEngineClasses has begun, so the class name given here must be
// exactly the one used there. The one builder is passed by reference through the five register
// functions, which add their entries to it.
void registerEngineByName()
{
    rt::ClassBuilder<Engine> b("com.kestrum.Engine");
    // By class name with the root sprite: the constructor runs (and loads the first scene); created empty, no
    // constructor step runs.
    b.factory([](Args a) -> std::unique_ptr<Engine> {
         // as<> yields a bare pointer, so the engine made below does not own its root sprite
         // through this call, and the sprite has to outlive the engine's use of it.
         auto* root = byname::arg(a, 0).as<display::Sprite>();
         if (!root) {
             // Thrown before an Engine exists, so a failed creation leaves no half-built engine
             // behind. The empty factory does not come through here and needs no sprite.
             throw rt::TextError("An engine needs its root sprite");
         }
         return std::make_unique<Engine>(root);
     }).emptyFactory([] { return std::make_unique<Engine>(); });
    registerStatics(b);
    registerOperations(b);
    registerFields(b);
    registerSceneFields(b);
    registerSceneOperations(b);
}

// Call this one to register the engine; it calls registerEngineByName itself. The builder used
// here is a temporary that ends with the chain of calls. Its lambdas index the arguments directly,
// so they test the argument count first, unlike those above that go through byname::arg.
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
                    // Called without arguments, this passes a null layer, so
                    // getNumberOfActorsWithinLayer must accept null. getOrderOfLayer and
                    // removeLayer below are called on the same terms.
                    return rt::Dynamic(e.getNumberOfActorsWithinLayer(a.empty() ? nullptr : a[0].as<RegularLayer>()));
                })
        .method("getOrderOfLayer",
                [](Engine& e, rt::Args a) {
                    return rt::Dynamic(e.getOrderOfLayer(a.empty() ? nullptr : a[0].as<RegularLayer>()));
                })
        .method("getLayer",
                [](Engine& e, rt::Args a) {
                    // The second argument says which layer is meant. When it is left out, a null
                    // value takes its place, and the lookup below works on that value's text.
                    const rt::Dynamic reference = a.size() > 1 ? a[1] : rt::Dynamic();
                    // A true first argument looks the layer up by name, anything else by ID. The
                    // ID is parsed from text, so false with "3" asks for layer 3, while a text
                    // that is no number, such as "abc", falls back to ID 0.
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
                    // A layer and one factor are the least that is needed; with fewer arguments
                    // nothing is changed. The third argument is optional: left out or null it
                    // becomes nullopt, so setLayerScrollFactor can tell a factor that was not
                    // given from a real 0. A layer with 0.5 alone is passed on as 0.5 and nullopt.
                    if (a.size() >= 2) {
                        e.setLayerScrollFactor(a[0].as<RegularLayer>(), a[1].toFloat(),
                                               a.size() > 2 && !a[2].isNull() ? std::optional(a[2].toFloat())
                                                                              : std::nullopt);
                    }
                    return rt::Dynamic();
                })
        .method("setScrollFactor", [](Engine& e, rt::Args a) {
            // Follows the same rules for missing and null arguments as setLayerScrollFactor, but
            // the first argument is a number and not a layer object.
            if (a.size() >= 2) {
                e.setScrollFactor(a[0].toInt(), a[1].toFloat(),
                                  a.size() > 2 && !a[2].isNull() ? std::optional(a[2].toFloat()) : std::nullopt);
            }
            return rt::Dynamic();
        });
    // Comes last, after the chain above has registered the class with its default factory. The
    // factories that take or omit the root sprite are set by this call, so keep it after the
    // chain.
    registerEngineByName();
}

} // namespace kestrum

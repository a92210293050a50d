/*
 * Makes the behaviour system usable by name: it tells the class registry how to construct these
 * classes, read and write their fields, and call their methods and statics. Registration itself
 * runs once through three steps, records, manager and scripts; the lambdas stored along the way
 * run later, on each access by name. In such a call, arguments arrive as `rt::Args`, are converted
 * by position with `byname::arg` and `byname::text`, go to the ordinary C++ member, and the result
 * returns as a `Dynamic`. `BehaviorManager` relies on the same registry to find message handlers
 * and attributes. The script statics are process-wide state, and their accessors work on them
 * directly.
 */
#include "kestrum/behavior/BehaviorClasses.h"

#include "kestrum/behavior/ActorScript.h"
#include "kestrum/behavior/Attribute.h"
#include "kestrum/behavior/Behavior.h"
#include "kestrum/behavior/BehaviorInstance.h"
#include "kestrum/behavior/BehaviorManager.h"
#include "kestrum/behavior/SceneScript.h"
#include "kestrum/behavior/Script.h"
#include "kestrum/behavior/ScriptMediaByName.h"
#include "kestrum/behavior/TimedTask.h"
#include "kestrum/engine/Engine.h"
#include "kestrum/models/actor/Actor.h"
#include "platform/runtime/ClassRegistry.h"

namespace kestrum {

namespace {

using rt::Args;
using rt::Dynamic;

// Reads the handle at the moment of the call, so a property such as `parent` gives what the handle
// refers to now, not what it referred to when the class was registered.
Dynamic handleValue(const rt::ObjectHandle& h)
{
    return Dynamic(h.get());
}

rt::ObjectHandle handleOf(const Dynamic& v)
{
    rt::Object* o = v.asObject();
    // A value for which `asObject` gives null becomes an empty handle. Writing null to `parent` or
    // `lastCreatedActor` therefore clears it rather than leaving the previous object in place.
    return o ? o->handle() : rt::ObjectHandle();
}

// A behaviour held by a dynamic value, shared with whoever owns it (null when no one shares it).
BehaviorPtr sharedBehavior(const Dynamic& v)
{
    auto* b = v.as<Behavior>();
    if (!b) {
        return nullptr;
    }
    // Joins the ownership that already exists. A new shared pointer built from the raw `b` would
    // start a second reference count, and the behaviour would be deleted twice.
    return b->weak_from_this().lock();
}

// Hands the task out with shared ownership, so a script that keeps the returned value also keeps
// the task object alive after other holders let go of it.
Dynamic taskValue(const TimedTaskPtr& task)
{
    return Dynamic::owned(task);
}

// Each class here can be made in two ways: `factory` reads its arguments by position, which makes
// the index numbers part of the script interface, and `emptyFactory` builds a blank object from
// fixed defaults.
void registerRecords()
{
    rt::ClassBuilder<BehaviorInstance>("com.kestrum.behavior.BehaviorInstance")
        .factory([](Args a) {
            // The argument is tested before its map is taken. Anything that is not a map leaves
            // `values` null, just as `emptyFactory` does, so code that reads `values` has to allow
            // for null.
            Dynamic values = byname::arg(a, 1);
            return std::make_unique<BehaviorInstance>(byname::arg(a, 0).toInt(),
                                                      values.isMap() ? values.asMap() : nullptr);
        })
        .emptyFactory([] { return std::make_unique<BehaviorInstance>(0, nullptr); })
        .field("behaviorID", &BehaviorInstance::behaviorID)
        .field("values", &BehaviorInstance::values)
        .field("enabled", &BehaviorInstance::enabled);

    rt::ClassBuilder<Attribute>("com.kestrum.behavior.Attribute")
        .factory([](Args a) {
            // Seven positions, 0 to 6. Argument 3 is passed on unconverted, while the others are
            // first turned into the number, text, object or flag that the constructor receives.
            return std::make_unique<Attribute>(byname::arg(a, 0).toInt(), byname::text(a, 1), byname::text(a, 2),
                                               byname::arg(a, 3), byname::text(a, 4), byname::arg(a, 5).asObject(),
                                               byname::arg(a, 6).toBool());
        })
        .emptyFactory([] { return std::make_unique<Attribute>(); })
        .field("ID", &Attribute::ID)
        .field("fieldName", &Attribute::fieldName)
        .field("fullName", &Attribute::fullName)
        .field("type", &Attribute::type)
        .field("defaultValue", &Attribute::defaultValue)
        .field("value", &Attribute::value)
        .field("realValue", &Attribute::realValue)
        .property(
            "parent", [](const Attribute& x) { return handleValue(x.parent); },
            [](Attribute& x, Dynamic v) { x.parent = handleOf(v); })
        .field("hidden", &Attribute::hidden)
        .method("getRealValue", &Attribute::getRealValue);

    rt::ClassBuilder<Behavior>("com.kestrum.behavior.Behavior")
        .factory([](Args a) {
            // Position 7 of ten, 0 to 9. As with the values of a `BehaviorInstance`, something
            // other than a map is passed on as null, not as an empty map.
            Dynamic attributes = byname::arg(a, 7);
            return std::make_unique<Behavior>(
                byname::arg(a, 0).asObject(), byname::arg(a, 1).as<Engine>(), byname::arg(a, 2).toInt(),
                byname::text(a, 3), byname::text(a, 4), byname::arg(a, 5).toBool(), byname::arg(a, 6).toBool(),
                attributes.isMap() ? attributes.asMap() : nullptr, byname::text(a, 8), byname::arg(a, 9).toBool());
        })
        .emptyFactory([] { return std::make_unique<Behavior>(); })
        .property(
            "parent", [](const Behavior& b) { return handleValue(b.parent); },
            [](Behavior& b, Dynamic v) { b.parent = handleOf(v); })
        .field("engine", &Behavior::engine)
        .field("enabled", &Behavior::enabled)
        .field("drawable", &Behavior::drawable)
        .field("isEvent", &Behavior::isEvent)
        .field("ID", &Behavior::ID)
        .field("name", &Behavior::name)
        .field("type", &Behavior::type)
        .field("classname", &Behavior::classname)
        // The class by its name: a name that no class has leaves none (initScript then makes the empty script).
        .property(
            "cls", [](const Behavior& b) { return b.cls ? Dynamic(b.cls->name()) : Dynamic(); },
            [](Behavior& b, const Dynamic& v) {
                // Only text is looked up. Writing null or any other kind of value clears the
                // class, the same outcome as an unknown name, and neither case reports an error
                // here.
                b.cls = v.isString() ? rt::ClassRegistry::instance().find(v.asString()) : nullptr;
            })
        // A script written by name is one shared by its owner; anything else leaves the behaviour without one.
        .property(
            "script", [](const Behavior& b) { return Dynamic(static_cast<rt::Object*>(b.script.get())); },
            [](Behavior& b, const Dynamic& v) { b.script = rt::fromDynamic<std::shared_ptr<Script>>(v); })
        .field("attributes", &Behavior::attributes)
        .method("initScript",
                [](Behavior& b, Args a) {
                    // The flag is the opposite of "enabled": `BehaviorManager::initScripts` passes
                    // `!enabled`, so true gives the behaviour its script without running `init`,
                    // and false runs it as well.
                    b.initScript(byname::arg(a, 0).toBool());
                    return Dynamic();
                })
        .method("initAttributes", &Behavior::initAttributes);
}

// Methods whose parameters need no special handling are bound directly. The lambdas are for the
// others: a behaviour that must arrive as a shared pointer, an argument list that may be absent,
// or a plain C++ result to wrap.
void registerManager()
{
    rt::ClassBuilder<BehaviorManager>("com.kestrum.behavior.BehaviorManager")
        .defaultFactory()
        .property("behaviors",
                  [](const BehaviorManager& m) {
                      // `destroy` sets this pointer to null, so a script reads null from a
                      // destroyed manager and an empty list from a live one that has no behaviours
                      // yet.
                      if (!m.behaviors) {
                          return Dynamic();
                      }
                      // The list is built anew on each read. A script that adds to or removes from
                      // it changes only its own copy, and has to call `add` to reach the manager;
                      // the behaviours inside are the shared originals, so changes to those do
                      // take effect.
                      rt::DynamicList list;
                      for (const BehaviorPtr& b : *m.behaviors) {
                          list.push_back(Dynamic::owned(b));
                      }
                      return Dynamic::list(std::move(list));
                  })
        .property("cache",
                  [](const BehaviorManager& m) {
                      if (!m.cache) {
                          return Dynamic();
                      }
                      // Also a copy made for each read, and it can be shorter than `behaviors`.
                      // After adding two behaviours both named "Jump", the list has two entries,
                      // but this map has one, the second, because `add` replaces the cache entry
                      // of the same name.
                      Dynamic map = Dynamic::map();
                      for (const auto& [name, b] : *m.cache) {
                          map.asMap()->set(name, Dynamic::owned(b));
                      }
                      return map;
                  })
        .method("add",
                [](BehaviorManager& m, Args a) {
                    // `BehaviorManager::add` returns at once on a null pointer, so a value that is
                    // no behaviour, or one that nobody shares, is ignored without an error.
                    m.add(sharedBehavior(byname::arg(a, 0)));
                    return Dynamic();
                })
        .method("call",
                [](BehaviorManager& m, Args a) {
                    // Arguments for the handler have to come as a list. With `call("hit", [5])`
                    // the handler receives 5; with `call("hit", 5)` the number is not a list, null
                    // is passed on, and `dispatch` calls the handler with no arguments.
                    Dynamic args = byname::arg(a, 1);
                    return m.call(byname::text(a, 0), args.isList() ? args.asList() : nullptr);
                })
        .method("call2",
                [](BehaviorManager& m, Args a) {
                    // The behaviour's name takes position 0, which moves the message to 1 and the
                    // argument list to 2. A null result is ambiguous: the handler may have
                    // returned null, or the behaviour may be missing, disabled, without a handler,
                    // or have thrown a text.
                    Dynamic args = byname::arg(a, 2);
                    return m.call2(byname::text(a, 0), byname::text(a, 1), args.isList() ? args.asList() : nullptr);
                })
        .method("destroy", &BehaviorManager::destroy)
        .method("disableBehavior", &BehaviorManager::disableBehavior)
        .method("enableBehavior", &BehaviorManager::enableBehavior)
        .method("getAttribute", &BehaviorManager::getAttribute)
        .method("hasBehavior", [](BehaviorManager& m, Args a) { return Dynamic(m.hasBehavior(byname::text(a, 0))); })
        .method("initScripts", &BehaviorManager::initScripts)
        .method("isBehaviorEnabled",
                [](BehaviorManager& m, Args a) { return Dynamic(m.isBehaviorEnabled(byname::text(a, 0))); })
        .method("setAttribute", &BehaviorManager::setAttribute);

    rt::ClassBuilder<TimedTask>("com.kestrum.behavior.TimedTask")
        .factory([](Args a) {
            // `taskWork` turns the script's value into the callable that `toExecute` holds. The
            // `toExecute` setter, `runLater` and `runPeriodically` use the same conversion, so a
            // change to what it accepts affects all of them.
            return std::make_unique<TimedTask>(Script::taskWork(byname::arg(a, 0)), byname::arg(a, 1).toInt(),
                                               byname::arg(a, 2).toBool(), byname::arg(a, 3).as<Actor>());
        })
        .emptyFactory([] { return std::make_unique<TimedTask>(); })
        .property(
            "toExecute",
            [](const TimedTask& t) {
                // A task made by `emptyFactory` may have no work set. Scripts then read null, not
                // a function that does nothing.
                if (!t.toExecute) {
                    return Dynamic();
                }
                // Copies the work so that the function below captures it by value. The script may
                // keep that function after the task has been given other work or has been
                // destroyed, and a captured reference to `t` would then dangle.
                TimedTask::Work work = t.toExecute;
                return Dynamic(rt::Function::make([work](Args a) {
                    // The work takes a task by reference, so the caller has to supply one as the
                    // first argument. With anything else the function does nothing and returns
                    // null.
                    if (auto* task = byname::arg(a, 0).as<TimedTask>()) {
                        work(*task);
                    }
                    return Dynamic();
                }));
            },
            [](TimedTask& t, Dynamic v) { t.toExecute = Script::taskWork(v); })
        .field("interval", &TimedTask::interval)
        .field("repeats", &TimedTask::repeats)
        .property(
            "actor", [](const TimedTask& t) { return Dynamic(static_cast<rt::Object*>(t.actor.get())); },
            [](TimedTask& t, Dynamic v) {
                t.actor = v.as<Actor>();
                // `hasActor` has no entry of its own, so it must be updated together with `actor`.
                // Writing an actor makes it true, and writing null or a value that is not an
                // `Actor` makes it false.
                t.hasActor = t.actor.get() != nullptr;
            })
        .field("timer", &TimedTask::timer)
        .field("done", &TimedTask::done)
        .method("update", &TimedTask::update);
}

// Describes the instance side of `Script`. `ActorScript` and `SceneScript` name `Script` as their
// base when they are registered, so these entries are not repeated for them.
void registerScriptMembers(rt::ClassBuilder<Script>& b)
{
    // `scriptInit` has an effect beyond its value: `runScriptInit` sets it after `init` completes,
    // and `enableBehavior` runs `init` when it is false. A script that writes false here makes the
    // next `enableBehavior` run `init` again.
    b.field("wrapper", &Script::wrapper)
        .field("propertyChangeListeners", &Script::propertyChangeListeners)
        .field("equalityPairs", &Script::equalityPairs)
        .field("checkProperties", &Script::checkProperties)
        .field("nameMap", &Script::nameMap)
        .field("scriptInit", &Script::scriptInit)
        // Overridable: called through the object, so a subclass's version runs.
        .method("forwardMessage",
                [](Script& s, Args a) {
                    s.forwardMessage(byname::text(a, 0));
                    return Dynamic();
                })
        .method("init", &Script::init)
        .method("disableThisBehavior", &Script::disableThisBehavior)
        .method("toInternalName", [](Script& s, Args a) { return Dynamic(s.toInternalName(byname::text(a, 0))); })
        .method("clearListeners", &Script::clearListeners)
        .method("propertyChanged", &Script::propertyChanged)
        .method("addPropertyChangeListener", &Script::addPropertyChangeListener)
        // The shape is a physics fixture, which is no object by name: from a dynamic call it is always none.
        .method("internalGetGroup",
                [](Script& s, Args a) {
                    // Position 1 is skipped but still counts, so callers must pass a placeholder
                    // there to get the third argument to index 2. The cast gives `Dynamic` the
                    // base object pointer whatever the declared type of the group.
                    return Dynamic(static_cast<rt::Object*>(
                        s.internalGetGroup(byname::arg(a, 0).as<Actor>(), nullptr, byname::arg(a, 2).asObject())));
                })
        .method("addActorEntersRegionListener", &Script::addActorEntersRegionListener)
        .method("addActorExitsRegionListener", &Script::addActorExitsRegionListener)
        .method("addActorPositionListener", &Script::addActorPositionListener)
        .method("addActorTypeGroupPositionListener", &Script::addActorTypeGroupPositionListener)
        .method("addAnyGamepadPressedListener", &Script::addAnyGamepadPressedListener)
        .method("addAnyGamepadReleasedListener", &Script::addAnyGamepadReleasedListener)
        .method("addAnyKeyPressedListener", &Script::addAnyKeyPressedListener)
        .method("addAnyKeyReleasedListener", &Script::addAnyKeyReleasedListener)
        .method("addCollisionListener", &Script::addCollisionListener)
        .method("addFocusChangeListener", &Script::addFocusChangeListener)
        .method("addFullscreenListener", &Script::addFullscreenListener)
        .method("addGameCenterListener", &Script::addGameCenterListener)
        .method("addGameScaleListener", &Script::addGameScaleListener)
        .method("addKeyStateListener", &Script::addKeyStateListener)
        .method("addMobileAdListener", &Script::addMobileAdListener)
        .method("addMobileKeyboardListener", &Script::addMobileKeyboardListener)
        .method("addMouseDraggedListener", &Script::addMouseDraggedListener)
        .method("addMouseMovedListener", &Script::addMouseMovedListener)
        .method("addMouseOverActorListener", &Script::addMouseOverActorListener)
        .method("addMousePressedListener", &Script::addMousePressedListener)
        .method("addMouseReleasedListener", &Script::addMouseReleasedListener)
        .method("addMultiTouchEndListener", &Script::addMultiTouchEndListener)
        .method("addMultiTouchMoveListener", &Script::addMultiTouchMoveListener)
        .method("addMultiTouchStartListener", &Script::addMultiTouchStartListener)
        .method("addPauseListener", &Script::addPauseListener)
        .method("addSceneCollisionListener", &Script::addSceneCollisionListener)
        .method("addScreenSizeListener", &Script::addScreenSizeListener)
        .method("addSoundListener", &Script::addSoundListener)
        .method("addSwipeListener", &Script::addSwipeListener)
        .method("addWhenCreatedListener", &Script::addWhenCreatedListener)
        .method("addWhenDrawingListener", &Script::addWhenDrawingListener)
        .method("addWhenKilledListener", &Script::addWhenKilledListener)
        .method("addWhenTypeGroupCreatedListener", &Script::addWhenTypeGroupCreatedListener)
        .method("addWhenTypeGroupKilledListener", &Script::addWhenTypeGroupKilledListener)
        .method("addWhenUpdatedListener", &Script::addWhenUpdatedListener);
}

// Makes a separate map on each call: the point (3, 4) becomes x = 3 and y = 4. Changing that map
// does not move the original, so a script has to assign the whole map back to the static.
Dynamic pointValue(const display::Point& p)
{
    Dynamic m = Dynamic::map();
    m.asMap()->set("x", Dynamic(p.x));
    m.asMap()->set("y", Dynamic(p.y));
    return m;
}

// The scripts' statics in declaration order: the variables, then the static functions. The constants
// (FRONT, MIDDLE, BACK, CHANNELS and the Base64 texts) are compile-time values and have no entry.
void registerScriptStatics(rt::ClassBuilder<Script>& b)
{
    // The helper captures the builder by reference, which is fine because it is used only within
    // this function. The two accessors outlive it, so they must capture `h` by value: the copied
    // pointer still leads to the static, while a reference to the parameter would dangle as soon
    // as the helper returned.
    auto handleStatic = [&b](const char* name, rt::ObjectHandle* h) {
        b.staticProperty(
            name, [h] { return handleValue(*h); }, [h](const Dynamic& v) { *h = handleOf(v); });
    };
    // Held as a plain pointer rather than a handle, so `handleStatic` does not fit. A value that
    // is not an `Engine` stores null.
    b.staticProperty(
        "engine", [] { return Dynamic(static_cast<rt::Object*>(Script::engine)); },
        [](const Dynamic& v) { Script::engine = v.as<Engine>(); });
    handleStatic("lastCreatedActor", &Script::lastCreatedActor);
    handleStatic("lastCreatedJoint", &Script::lastCreatedJoint);
    handleStatic("lastCreatedRegion", &Script::lastCreatedRegion);
    handleStatic("lastCreatedTerrainRegion", &Script::lastCreatedTerrainRegion);
    b.staticField("mpx", &Script::mpx)
        .staticField("mpy", &Script::mpy)
        .staticField("mrx", &Script::mrx)
        .staticField("mry", &Script::mry);
    // The scratch objects are plain values here: read as a map of their numbers, written from one.
    b.staticProperty(
        "dummyVec",
        [] {
            // The vector is not a `display::Point`, so its two numbers go into a temporary one to
            // reuse `pointValue`.
            return pointValue({Script::dummyVec.x, Script::dummyVec.y});
        },
        [](const Dynamic& v) { Script::dummyVec.set(v.member("x").toFloat(), v.member("y").toFloat()); });
    b.staticField("imageApiAutoscale", &Script::imageApiAutoscale);
    b.staticProperty(
        "dummyRect",
        [] {
            // Starts from the two position keys and adds the size to the same map. A rectangle at
            // (1, 2) measuring 30 by 40 reads as x = 1, y = 2, width = 30, height = 40.
            Dynamic m = pointValue({Script::dummyRect.x, Script::dummyRect.y});
            m.asMap()->set("width", Dynamic(Script::dummyRect.width));
            m.asMap()->set("height", Dynamic(Script::dummyRect.height));
            return m;
        },
        [](const Dynamic& v) {
            // The rectangle is replaced as a whole, with no merging. All four numbers are taken
            // from `v`, so writing a map that has only x does not preserve the previous y, width
            // or height.
            Script::dummyRect = display::Rectangle(v.member("x").toFloat(), v.member("y").toFloat(),
                                                   v.member("width").toFloat(), v.member("height").toFloat());
        });
    b.staticProperty(
        "dummyPoint", [] { return pointValue(Script::dummyPoint); },
        [](const Dynamic& v) {
            Script::dummyPoint = display::Point(v.member("x").toFloat(), v.member("y").toFloat());
        });

    // Timed tasks.
    b.staticMethod("runLater", [](Args a) {
         // Unlike the `TimedTask` factory, which reads a whole-number interval at position 1, this
         // takes the time first and as a fraction, then the work, then the actor. The created task
         // is returned so that the script can hold on to it.
         return taskValue(Script::runLater(byname::arg(a, 0).toFloat(), Script::taskWork(byname::arg(a, 1)),
                                           byname::arg(a, 2).as<Actor>()));
     }).staticMethod("runPeriodically", [](Args a) {
        return taskValue(Script::runPeriodically(byname::arg(a, 0).toFloat(), Script::taskWork(byname::arg(a, 1)),
                                                 byname::arg(a, 2).as<Actor>()));
    });
    // Scene behaviours and housekeeping.
    b.staticMethod("resetStatics", &Script::resetStatics)
        .staticMethod("getDefaultValue", &Script::getDefaultValue)
        .staticMethod("sceneHasBehavior", &Script::sceneHasBehavior)
        .staticMethod("enableBehaviorForScene", &Script::enableBehaviorForScene)
        .staticMethod("disableBehaviorForScene", &Script::disableBehaviorForScene)
        .staticMethod("isBehaviorEnabledForScene", &Script::isBehaviorEnabledForScene)
        .staticMethod("getValueForScene", &Script::getValueForScene)
        .staticMethod("setValueForScene", &Script::setValueForScene)
        .staticMethod("shoutToScene", &Script::shoutToScene)
        .staticMethod("sayToScene", &Script::sayToScene);
    // Services this platform lacks.
    b.staticMethod("abortTween", &Script::abortTween)
        .staticMethod("mute", &Script::mute)
        .staticMethod("unmute", &Script::unmute)
        .staticMethod("showKeyboard", &Script::showKeyboard)
        .staticMethod("hideKeyboard", &Script::hideKeyboard)
        .staticMethod("gameCenterInitialize", &Script::gameCenterInitialize)
        .staticMethod("gameCenterResetAchievements", &Script::gameCenterResetAchievements)
        .staticMethod("gameCenterShowAchievements", &Script::gameCenterShowAchievements)
        .staticMethod("initGooglePlayGames", &Script::initGooglePlayGames)
        .staticMethod("stopGooglePlayGames", &Script::stopGooglePlayGames)
        .staticMethod("showGPGAchievements", &Script::showGPGAchievements)
        .staticMethod("showGPGLeaderboards", &Script::showGPGLeaderboards)
        .staticMethod("showGPGQuests", &Script::showGPGQuests)
        .staticMethod("kongregateInitAPI", &Script::kongregateInitAPI)
        .staticMethod("newgroundsShowAd", &Script::newgroundsShowAd)
        .staticMethod("gameCenterGetPlayerID", &Script::gameCenterGetPlayerID)
        .staticMethod("gameCenterGetPlayerName", &Script::gameCenterGetPlayerName)
        .staticMethod("gameCenterSubmitAchievement", &Script::gameCenterSubmitAchievement)
        .staticMethod("kongregateSubmitStat", &Script::kongregateSubmitStat)
        .staticMethod("newgroundsSubmitScore", &Script::newgroundsSubmitScore)
        .staticMethod("incrementGPGAchievement", &Script::incrementGPGAchievement)
        .staticMethod("submitGPGScore", &Script::submitGPGScore)
        .staticMethod("updateGPGEvent", &Script::updateGPGEvent)
        .staticMethod("gameCenterShowBanner", &Script::gameCenterShowBanner)
        .staticMethod("showAlert", &Script::showAlert);
}

void registerScripts()
{
    // Kept as a named builder because several functions add to it, the last of them after the
    // subclasses have been registered. The order of the calls in this function is the order in
    // which the statics are added, so moving one changes that order.
    rt::ClassBuilder<Script> script("com.kestrum.behavior.Script");
    // Scripts are shared from the moment they are made. `Behavior::script` is a shared pointer,
    // and `dispatch` takes a second one for the length of a call so that a handler can replace its
    // own script; a script with a single owner could not be used that way.
    script.sharedFactory([](Args) { return std::make_shared<Script>(); });
    registerScriptMembers(script);
    registerScriptStatics(script);
    // The families of actors, scenes, layers, game attributes and tiles.
    Script::registerActorStatics();
    Script::registerSceneStatics();
    Script::registerLayerStatics();
    Script::registerAttributeStatics();
    Script::registerTileStatics();

    // Registered after `Script`, the base it names. The first argument is the actor the script
    // belongs to, and a value that is not an `Actor` reaches the constructor as null.
    rt::ClassBuilder<ActorScript>("com.kestrum.behavior.ActorScript")
        .extends<Script>()
        .sharedFactory([](Args a) { return std::make_shared<ActorScript>(byname::arg(a, 0).as<Actor>()); })
        .field("actor", &ActorScript::actor)
        .method("getValue", &ActorScript::getValue)
        .method("setValue", &ActorScript::setValue)
        .method("shout", &ActorScript::shout);

    // Made by name with any arguments: the empty script.
    rt::ClassBuilder<SceneScript>("com.kestrum.behavior.SceneScript").extends<Script>().sharedFactory([](Args) {
        return std::make_shared<SceneScript>();
    });

    // The statics of images, images on screen, sounds, maths, input, web and the other platform services, after
    // the families before them in the operation table.
    registerScriptImageStatics(script);
    registerScriptImagesOnScreenStatics(script);
    registerScriptSoundStatics(script);
    registerScriptMathStatics(script);
    registerScriptInputStatics(script);
    registerScriptWebStatics(script);
}

} // namespace

// The single entry point to everything above. The helpers sit in an unnamed namespace, so other
// code cannot register one group without the others.
void registerBehaviorClasses()
{
    // The lambdas registered in the first two steps mention `Script`, for example through
    // `Script::taskWork`, before the script classes are registered. Their bodies run only when a
    // script uses them, so no by-name use of these classes should happen until all three steps are
    // done.
    registerRecords();
    registerManager();
    registerScripts();
}

} // namespace kestrum

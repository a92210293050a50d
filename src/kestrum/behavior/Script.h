// The base of every behaviour script, and through its statics the script interface that behaviours call.
// Lifetime: a script is owned by its Behavior (shared, so a listener may keep it alive while it runs); it refers to
// its behaviour through `wrapper` without owning it. The statics live for the whole process and are restored by
// `resetStatics` (the full game reload).
#pragma once

#include "kestrum/behavior/TimedTask.h"
#include "physics/common/RbVec2.h"
#include "platform/display/Rectangle.h"
#include "platform/runtime/Dynamic.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kestrum {

namespace physics {
class RbFixture;
} // namespace physics

class Actor;
class Behavior;
class Engine;
class Group;

class Script : public rt::Object, public std::enable_shared_from_this<Script> {
public:
    Script();
    ~Script() override;

    // --- Instance fields ---------------------------------------------------------------------------------------
    rt::Ref<Behavior> wrapper;          ///< The behaviour owning this script; null in an empty stand-in script.
    rt::MapPtr propertyChangeListeners; ///< Field name to its list of property-change listeners.
    /// Listeners that watch two fields: entries [listener, first list, second list].
    rt::ListPtr equalityPairs;
    bool checkProperties = false; ///< False until the first property-change listener; propertyChanged waits.
    rt::MapPtr nameMap;           ///< An attribute's declared name to the script field's name.
    bool scriptInit = false;      ///< `init` has completed without a thrown text.

    // --- Overridable operations --------------------------------------------------------------------------------
    /// Receives a message for which the script has no member; the base does nothing.
    virtual void forwardMessage(const std::string& message);
    /// The when-created handler, run once per script; the base does nothing.
    virtual void init();
    /// Disables the owning behaviour (the scene's; ActorScript: the actor's).
    virtual void disableThisBehavior();

    // --- Members -----------------------------------------------------------------------------------------------
    /// The field name `nameMap` gives for `name`, else `name` itself.
    std::string toInternalName(const std::string& name) const;
    /// Calls `listener` (value, list) whenever `field` (or the second field, when not null) changes through
    /// setAttribute. A listener of an actor's behaviour is also recorded with the actor.
    void addPropertyChangeListener(const std::string& field, const rt::Dynamic& secondField,
                                   const rt::Dynamic& listener);
    /// Calls the listeners of `field` with (value, list), each guarded; a listener that removes itself is also
    /// taken out of the other field's list it watches.
    void propertyChanged(const std::string& field, const rt::Dynamic& value);
    /// Forgets every property-change listener (`checkProperties` and `equalityPairs` stay).
    void clearListeners();
    /// The group of one party of a collision: by its fixture's group in physics (-1000: the owning actor's),
    /// by the collision record's groups in simple physics (its `actorA`, `groupA` and `groupB`, read by name).
    Group* internalGetGroup(Actor* actor, physics::RbFixture* shape, rt::Object* collision);

    /// A listener function for this script's registrations, as generated behaviour code writes them: it does
    /// nothing while the behaviour is disabled (unless `always`) or once the script is gone, keeps the script
    /// alive while it runs, and traces a text it throws with the behaviour's name instead of letting it out.
    rt::Dynamic listener(std::function<rt::Dynamic(rt::Args)> body, bool always = false);
    /// The owning behaviour's name, or the empty text.
    std::string behaviorName() const;

    // --- Listener registration (ScriptListeners.cpp) ----------------------------------------------------------
    // Each appends `func` to its store (creating a keyed list on first use) and, on an ActorScript, records the
    // pair with the behaviour's own actor so that the actor's death or recycling removes it. The store and the
    // arguments the function later receives are given per member.
    /// The actor's when-created list: (list). A null actor traces an error and stores nothing.
    void addWhenCreatedListener(Actor* actor, const rt::Dynamic& func);
    /// The actor's (null on an ActorScript: its own actor's; else the engine's) when-updated list:
    /// (elapsed ms, list).
    void addWhenUpdatedListener(Actor* actor, const rt::Dynamic& func);
    /// The same for drawing: (G, 0, 0, list).
    void addWhenDrawingListener(Actor* actor, const rt::Dynamic& func);
    /// The actor's killed list: (list).
    void addWhenKilledListener(Actor* actor, const rt::Dynamic& func);
    /// The actor's mouse-over list: (mouse state, list).
    void addMouseOverActorListener(Actor* actor, const rt::Dynamic& func);
    /// The actor's position list: (entered screen, exited screen, entered scene, exited scene, list).
    void addActorPositionListener(Actor* actor, const rt::Dynamic& func);
    /// The engine's position list under a type ID or group ID + GROUP_OFFSET: (actor, four flags, list).
    void addActorTypeGroupPositionListener(const rt::Dynamic& key, const rt::Dynamic& func);
    /// The actor's collision list: (collision, list).
    void addCollisionListener(Actor* actor, const rt::Dynamic& func);
    /// The engine's collision list under [key1][key2]: (collision, list).
    void addSceneCollisionListener(const rt::Dynamic& key1, const rt::Dynamic& key2, const rt::Dynamic& func);
    /// The region's enter / exit list: (actor, list). A null region traces an error and stores nothing.
    void addActorEntersRegionListener(rt::Object* region, const rt::Dynamic& func);
    void addActorExitsRegionListener(rt::Object* region, const rt::Dynamic& func);
    /// The engine's lists by actor type or group object: (actor, list).
    void addWhenTypeGroupCreatedListener(rt::Object* typeOrGroup, const rt::Dynamic& func);
    void addWhenTypeGroupKilledListener(rt::Object* typeOrGroup, const rt::Dynamic& func);
    /// The engine's key-state list of a control: (pressed, released, list).
    void addKeyStateListener(const std::string& control, const rt::Dynamic& func);
    /// The engine's any-key and any-gamepad lists: (event or controller input, list).
    void addAnyKeyPressedListener(const rt::Dynamic& func);
    void addAnyKeyReleasedListener(const rt::Dynamic& func);
    void addAnyGamepadPressedListener(const rt::Dynamic& func);
    void addAnyGamepadReleasedListener(const rt::Dynamic& func);
    /// The engine's mouse lists: (list).
    void addMousePressedListener(const rt::Dynamic& func);
    void addMouseReleasedListener(const rt::Dynamic& func);
    void addMouseMovedListener(const rt::Dynamic& func);
    void addMouseDraggedListener(const rt::Dynamic& func);
    /// The engine's swipe list: (list).
    void addSwipeListener(const rt::Dynamic& func);
    /// The engine's pause list: (paused, list).
    void addPauseListener(const rt::Dynamic& func);
    /// The engine's focus list: (focus lost, list).
    void addFocusChangeListener(const rt::Dynamic& func);
    /// The engine's full-screen, screen-size and game-scale lists: (list).
    void addFullscreenListener(const rt::Dynamic& func);
    void addScreenSizeListener(const rt::Dynamic& func);
    void addGameScaleListener(const rt::Dynamic& func);
    /// A Sound: the engine's list of that sound; anything else: of that channel number. (list).
    void addSoundListener(const rt::Dynamic& soundOrChannel, const rt::Dynamic& func);
    /// Multi-touch: nothing is stored or registered.
    void addMultiTouchStartListener(const rt::Dynamic& func);
    void addMultiTouchMoveListener(const rt::Dynamic& func);
    void addMultiTouchEndListener(const rt::Dynamic& func);
    /// Platform events (dormant here): a NativeListener of that kind on the engine, not recorded with the actor.
    void addGameCenterListener(int type, const rt::Dynamic& func);
    void addMobileAdListener(int type, const rt::Dynamic& func);
    void addMobileKeyboardListener(int type, const rt::Dynamic& func);

    // --- Statics -----------------------------------------------------------------------------------------------
    static Engine* engine; ///< The running engine; every static operation works on it.
    static constexpr int FRONT = 0;
    static constexpr int MIDDLE = 1;
    static constexpr int BACK = 2;
    static constexpr int CHANNELS = 32;
    static constexpr const char* BASE_64_ENCODINGS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    static constexpr const char* BASE_64_PADDING = "=";
    static rt::ObjectHandle lastCreatedActor;
    static rt::ObjectHandle lastCreatedJoint; ///< Nothing sets it; reachable by name and cleared like the others.
    static rt::ObjectHandle lastCreatedRegion;
    static rt::ObjectHandle lastCreatedTerrainRegion;
    /// Where the mouse was last pressed and released, in game pixels: the values the engine's step stores.
    static double& mpx;
    static double& mpy;
    static double& mrx;
    static double& mry;
    static bool imageApiAutoscale;
    static physics::RbVec2 dummyVec;     ///< Scratch vector of physics-related operations.
    static display::Rectangle dummyRect; ///< Scratch rectangle of image operations, (0, 0, 1, 1).
    static display::Point dummyPoint;    ///< Scratch point of image operations.

    /// engine and the four last-created references null, the mouse positions 0, imageApiAutoscale true.
    static void resetStatics();
    /// The zero value of a value's type: false, 0, the empty text, else null.
    static rt::Dynamic getDefaultValue(const rt::Dynamic& value);

    // Scene behaviours, all on the engine's scene manager.
    static bool sceneHasBehavior(const std::string& behaviorName);
    static void enableBehaviorForScene(const std::string& behaviorName);
    static void disableBehaviorForScene(const std::string& behaviorName);
    static bool isBehaviorEnabledForScene(const std::string& behaviorName);
    static rt::Dynamic getValueForScene(const std::string& behaviorName, const std::string& attributeName);
    static void setValueForScene(const std::string& behaviorName, const std::string& attributeName,
                                 const rt::Dynamic& value);
    static rt::Dynamic shoutToScene(const std::string& message, const rt::Dynamic& args = {});
    static rt::Dynamic sayToScene(const std::string& behaviorName, const std::string& message,
                                  const rt::Dynamic& args = {});

    // Timed tasks: `delay` in ms, truncated toward zero; the task (bound to `actor` when given) is appended to
    // the engine's tasks and returned, so the caller may cancel it.
    static TimedTaskPtr runLater(double delay, TimedTask::Work toExecute, Actor* actor = nullptr);
    static TimedTaskPtr runPeriodically(double interval, TimedTask::Work toExecute, Actor* actor = nullptr);
    /// A task's work from a function value: called with the task.
    static TimedTask::Work taskWork(const rt::Dynamic& function);

    // Services this platform lacks (ScriptServices.cpp): each accepts its arguments and does nothing, or answers
    // its fixed value.
    static void abortTween(const rt::Dynamic& target);
    static void mute();
    static void unmute();
    static void showKeyboard();
    static void hideKeyboard();
    static void gameCenterInitialize();
    static void gameCenterResetAchievements();
    static void gameCenterShowAchievements();
    static void initGooglePlayGames();
    static void stopGooglePlayGames();
    static void showGPGAchievements();
    static void showGPGLeaderboards();
    static void showGPGQuests();
    static void kongregateInitAPI();
    static void newgroundsShowAd();
    static std::string gameCenterGetPlayerID();
    static std::string gameCenterGetPlayerName();
    static void gameCenterSubmitAchievement(const std::string& id, double percent);
    static void kongregateSubmitStat(const std::string& name, double value);
    static void newgroundsSubmitScore(const std::string& board, double value);
    static void incrementGPGAchievement(const std::string& id, int amount);
    static void submitGPGScore(const std::string& id, int score);
    static void updateGPGEvent(const std::string& id, int amount);
    static void gameCenterShowBanner(const std::string& title, const std::string& message);
    static void showAlert(const std::string& title, const std::string& message);

    /// The script whose code runs at the moment (init, a message handler, a listener), or null.
    static Script* running();

protected:
    /// The behaviour's own actor for an ActorScript; null otherwise.
    virtual Actor* ownActor() const { return nullptr; }

private:
    /// Appends `func` to `list` and records the pair with the own actor (ActorScripts).
    void file(const rt::ListPtr& list, const rt::Dynamic& func);
    void traceNullTarget(const char* operation, const char* what) const;
};

/// While it lives, `script` counts as the running script (nested runs restore the outer one).
class ScriptScope {
public:
    explicit ScriptScope(Script* script);
    ~ScriptScope();
    ScriptScope(const ScriptScope&) = delete;
    ScriptScope& operator=(const ScriptScope&) = delete;

private:
    rt::ObjectHandle previous_;
};

} // namespace kestrum

// The base of every behaviour script, and through its statics the script interface that behaviours call.
// Lifetime: a script is owned by its Behavior (shared, so a listener may keep it alive while it runs); it refers to
// its behaviour through `wrapper` without owning it. The statics live for the whole process and are restored by
// `resetStatics` (the full game reload).
#pragma once

#include "kestrum/behavior/TimedTask.h"
#include "physics/common/RbVec2.h"
#include "platform/display/Rectangle.h"
#include "platform/gl/BlendMode.h"
#include "platform/runtime/Dynamic.h"
#include "platform/tween/Easing.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrum {

// What the image, sound and web operations take and give.
namespace display {
class BitmapData;
class BitmapFilter;
class Event;
struct DeferredDelete;
} // namespace display
class BitmapWrapper;
class Font;
class Layer;
class Sound;

namespace physics {
class RbFixture;
class RbShape;
} // namespace physics

namespace display {
class BitmapData;
using BitmapDataPtr = std::shared_ptr<BitmapData>;
} // namespace display

class Actor;
class ActorType;
class Behavior;
class Collision;
class CollisionPoint;
class Engine;
class Font;
class Group;
class Region;
class RegularLayer;
class Scene;
class Tile;
class TileLayer;
class Transition;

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
    bool initRunning = false;     ///< `init` is running: an enabling from inside it does not start it again.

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

    // --- Actors, groups, regions and terrain (ScriptActors.cpp) -------------------------------------------
    // Actors, regions and groups come back as raw pointers for use within the step: keep one across steps by
    // its handle. Creations also set `lastCreatedActor` / `lastCreatedRegion`.
    /// The group of that name; group 3 for a name no group has (never null while a scene runs).
    static Group* getGroupByName(const std::string& name);
    /// The region the last createBoxRegion / createCircularRegion made, while it exists.
    static Region* getLastCreatedRegion();
    /// Every region of the scene, in ID order.
    static std::vector<Region*> getAllRegions();
    /// The region with that ID, or null.
    static Region* getRegion(int ID);
    /// Ends the region with that ID (nothing for an unknown ID).
    static void removeRegion(int ID);
    /// A box region with its top-left corner at (x, y), pixels.
    static Region* createBoxRegion(double x, double y, double width, double height);
    /// A circle region of radius `radius` whose bounding box has its top-left corner at (x, y).
    static Region* createCircularRegion(double x, double y, double radius);
    /// Whether the region holds the actor; a null or removed region is traced and gives false.
    static bool isInRegion(Actor* actor, Region* region);
    /// The actors inside the region that are still in play, in the region's order (no null entries).
    static std::vector<Actor*> getActorsInRegion(Region* region);
    /// The actor the last creation made (the engine's own creations included), while it exists.
    static Actor* getLastCreatedActor();
    /// A new actor of `type` at (x, y) truncated to whole pixels on the layer whose ID is `layerID`; its
    /// behaviours start and the created listeners run. Null (traced) for a null type.
    static Actor* createActor(ActorType* type, double x, double y, int layerID);
    /// An actor of `type` from its recycled pool (or a new one) at (x, y) on the layer at position
    /// `layerPosition` (FRONT, MIDDLE or BACK; anything else is traced and gives the top layer).
    static Actor* createRecycledActor(ActorType* type, double x, double y, int layerPosition);
    /// The same on `layer` (null: the top layer).
    static Actor* createRecycledActorOnLayer(ActorType* type, double x, double y, RegularLayer* layer);
    /// Takes the actor out of play into its type's pool.
    static void recycleActor(Actor* actor);
    /// Queues an actor to be created once the next scene has loaded, on the layer whose ID is `layerID`.
    static void createActorInNextScene(ActorType* type, double x, double y, int layerID);
    /// The actor type of that name / ID, or null.
    static ActorType* getActorTypeByName(const std::string& name);
    static ActorType* getActorType(int ID);
    /// Every actor type of the game, in ID order.
    static std::vector<ActorType*> getAllActorTypes();
    /// The engine's own list of the type's actors, recycled ones included; it changes as actors come and go, so
    /// a loop that may create actors of the type walks a copy (a new actor may move the list's storage).
    /// A null type is traced and gives an empty list.
    static const std::vector<Actor*>& getActorsOfType(ActorType* type);
    /// The actor in play with that ID, or null.
    static Actor* getActor(int ID);
    /// The group with that ID, or null.
    static Group* getActorGroup(int ID);
    /// The actor can no longer tunnel through thin terrain at speed (a bullet body, or pixel-stepped simple
    /// moves) / undoes it; continuous physics stays on while any bullet is left.
    static void makeActorNotPassThroughTerrain(Actor* actor);
    static void makeActorPassThroughTerrain(Actor* actor);
    static void registerActorStatics();

    // --- Scenes, transitions, camera and game flow (ScriptScenes.cpp) -------------------------------------
    // Durations are seconds; a colour is an ARGB integer, and none (nullopt, or null by name) is opaque black.
    /// Milliseconds per engine step (10).
    static int getStepSize();
    /// The running scene's model, or null before one is loaded.
    static Scene* getScene();
    /// The running scene's ID and name (0 and the empty text without one).
    static int getCurrentScene();
    /// The ID of the first scene named exactly `name`; 0 when none is (traced, since 0 is also a real scene).
    static int getIDForScene(const std::string& name);
    static std::string getCurrentSceneName();
    /// The running scene's size in pixels.
    static int getSceneWidth();
    static int getSceneHeight();
    /// Switches to the running scene again.
    static void reloadCurrentScene(std::shared_ptr<Transition> leave = nullptr,
                                   std::shared_ptr<Transition> enter = nullptr);
    /// Asks the engine for scene `sceneID`, leaving and entering with the transitions (null: none); ignored while
    /// a transition runs.
    static void switchScene(int sceneID, std::shared_ptr<Transition> leave = nullptr,
                            std::shared_ptr<Transition> enter = nullptr);
    /// New transitions, not started: hand them to switchScene. The pixelize ones take no colour (ignored).
    static std::shared_ptr<Transition> createPixelizeOut(double duration, std::optional<int32_t> color = std::nullopt);
    static std::shared_ptr<Transition> createPixelizeIn(double duration, std::optional<int32_t> color = std::nullopt);
    static std::shared_ptr<Transition> createBubblesOut(double duration, std::optional<int32_t> color = std::nullopt);
    static std::shared_ptr<Transition> createBubblesIn(double duration, std::optional<int32_t> color = std::nullopt);
    static std::shared_ptr<Transition> createBlindsOut(double duration, std::optional<int32_t> color = std::nullopt);
    static std::shared_ptr<Transition> createBlindsIn(double duration, std::optional<int32_t> color = std::nullopt);
    static std::shared_ptr<Transition> createRectangleOut(double duration, std::optional<int32_t> color = std::nullopt);
    static std::shared_ptr<Transition> createRectangleIn(double duration, std::optional<int32_t> color = std::nullopt);
    /// A slide of the scene's layers and background colour toward "up", "down", "left" or "right".
    static std::shared_ptr<Transition> createSlideTransition(double duration, const std::string& direction);
    static std::shared_ptr<Transition> createSlideUpTransition(double duration);
    static std::shared_ptr<Transition> createSlideDownTransition(double duration);
    static std::shared_ptr<Transition> createSlideLeftTransition(double duration);
    static std::shared_ptr<Transition> createSlideRightTransition(double duration);
    static std::shared_ptr<Transition> createCrossfadeTransition(double duration);
    static std::shared_ptr<Transition> createFadeOut(double duration, std::optional<int32_t> color = std::nullopt);
    static std::shared_ptr<Transition> createFadeIn(double duration, std::optional<int32_t> color = std::nullopt);
    static std::shared_ptr<Transition> createCircleOut(double duration, std::optional<int32_t> color = std::nullopt);
    static std::shared_ptr<Transition> createCircleIn(double duration, std::optional<int32_t> color = std::nullopt);
    /// The view's top-left corner and centre in game pixels.
    static double getScreenX();
    static double getScreenY();
    static double getScreenXCenter();
    static double getScreenYCenter();
    /// The scene's camera actor, or null.
    static Actor* getCamera();
    /// Shakes the screen by up to `intensity` of its size for `duration` seconds / ends a shake.
    static void startShakingScreen(double intensity = 0.05, double duration = 0.5);
    static void stopShakingScreen();
    /// Pauses and resumes the game (the pause listeners are called).
    static void pause();
    static void unpause();
    static void toggleFullScreen();
    /// The visible area in game pixels / the window in its own pixels.
    static int getScreenWidth();
    static int getScreenHeight();
    static int getStageWidth();
    static int getStageHeight();
    /// True while a scene transition runs.
    static bool isTransitioning();
    /// Stores the factor in Engine::timeScale; the fixed step does not read it.
    static void setTimeScale(double scale);
    /// Writes out every open save and the log, then ends the process with exit code 0.
    [[noreturn]] static void exitGame();
    /// Registers this family's operations by name on the script class.
    static void registerSceneStatics();

    // --- Layers, backgrounds, drawing target and physics settings (ScriptLayers.cpp) ------------------------
    // Operations that need a layer of a particular kind do nothing for another kind (or null).
    /// The layer's blend mode, and its tile layer's.
    static void setBlendModeForLayer(RegularLayer* layer, gl::BlendMode mode);
    /// The drawing context draws on an actor layer's overlay / the overlay of the actor's layer / the
    /// transition layer above the scene, until the engine resets it for the next listener.
    static void setDrawingLayer(RegularLayer* layer);
    static void setDrawingLayerToActorLayer(Actor* actor);
    static void setDrawingLayerToSceneLayer();
    /// The scene's gravity (physics units per second squared), and the world's.
    static void setGravity(double x, double y);
    /// The world's own gravity vector; without a world `dummyVec` holding the engine's gravity (the same object
    /// on every call).
    static const physics::RbVec2& getGravity();
    /// Fast bodies are solved for their time of impact.
    static void enableContinuousCollisions();
    /// Pixels to physics units and back.
    static double toPhysicalUnits(double value);
    static double toPixelUnits(double value);
    /// Paints the background colour layer: solid `color`, or a gradient down to `color2` (none or -2: solid);
    /// `color` -2 leaves it transparent.
    static void setColorBackground(int32_t color, std::optional<int32_t> color2 = std::nullopt);
    /// A background layer's scroll speed; null: every background layer's.
    static void setScrollSpeedForBackground(RegularLayer* layer, double x, double y);
    /// A background layer's scroll factors (its parallax) or an actor layer's.
    static void setScrollFactorForLayer(RegularLayer* layer, double x, double y);
    /// A background layer shows the image background of that name instead (nothing for another name).
    static void changeBackground(RegularLayer* layer, const std::string& backgroundName);
    /// A background layer shows `image` instead.
    static void changeBackgroundImage(RegularLayer* layer, const display::BitmapDataPtr& image);
    /// A new background layer of the image background of that name at child position `order` (an unknown name
    /// is traced and adds nothing).
    static void addBackground(const std::string& backgroundName, const std::string& layerName, int order);
    /// A new background layer showing `image`, repeated over the layer when `tiled`.
    static void addBackgroundFromImage(const display::BitmapDataPtr& image, bool tiled, const std::string& layerName,
                                       int order);
    /// Takes a background layer out of the scene.
    static void removeBackground(RegularLayer* layer);
    /// The IDs of the engine's top, bottom and middle actor layers (-1 without one).
    static int getTopLayer();
    static int getBottomLayer();
    static int getMiddleLayer();
    /// The font resource of that ID, or null.
    static Font* getFont(int ID);
    /// How far beyond the screen actors count as on it and bodies stay awake, in pixels (truncated).
    static void setOffscreenTolerance(double top, double left, double bottom, double right);
    /// The atlas is loaded / unloaded when the next scene loads.
    static void loadAtlas(int ID);
    static void unloadAtlas(int ID);
    /// Whether the atlas's graphics are loaded.
    static bool atlasIsLoaded(int ID);
    /// Shows or hides the physics debug drawing.
    static void enableDebugDrawing();
    static void disableDebugDrawing();
    static void registerLayerStatics();

    // --- Game attributes, saving and loading (ScriptAttributes.cpp) -----------------------------------------
    // A slot is a named persistent store; what goes in or comes out is a deep copy. Writes are synchronous.
    /// Called once with the outcome of a save (true: written) or a load (true: read; an absent slot reads empty).
    using SaveCallback = std::function<void(bool)>;
    /// False for null and the empty text; true for any bool or number and anything else.
    static bool hasValue(const rt::Dynamic& value);
    /// The game-wide value of that name (shared, not copied) / stores it.
    static void setGameAttribute(const std::string& name, const rt::Dynamic& value);
    static rt::Dynamic getGameAttribute(const std::string& name);
    /// Writes every game attribute into the slot (fields it holds besides stay) and writes the slot out.
    static void saveGame(const std::string& slot, const SaveCallback& onComplete = {});
    /// Sets a game attribute from every field of the slot (the others stay), then calls back.
    static void loadGame(const std::string& slot, const SaveCallback& onComplete = {});
    /// Writes one value into the slot's field and writes the slot out.
    static void saveData(const std::string& slot, const std::string& field, const rt::Dynamic& value,
                         const SaveCallback& onComplete = {});
    /// The slot's field (null when absent), after calling back.
    static rt::Dynamic loadData(const std::string& slot, const std::string& field, const SaveCallback& onComplete = {});
    /// Whether the slot holds the field (one saved as null counts).
    static bool checkData(const std::string& slot, const std::string& field);
    static void registerAttributeStatics();

    // --- Tiles (ScriptTiles.cpp) ------------------------------------------------------------------------------
    // Cells are (row, column) from the top left; a cell's pixel position is column x tile width, row x tile
    // height. Queries on a missing layer, a layer without tiles or an empty or outside cell answer their
    // not-found value (null, false, -1 or the empty text).
    /// The scene's tile size in pixels.
    static int getTileWidth();
    static int getTileHeight();
    /// A layer's alpha to 1 / to 0 (its tiles and their collision stay).
    static void showTileLayer(RegularLayer* layer);
    static void hideTileLayer(RegularLayer* layer);
    /// Tweens the layer's alpha to `alpha` (0..1) over `duration` seconds; no easing: linear.
    static void fadeTileLayerTo(RegularLayer* layer, double alpha, double duration, tween::Easing easing = {});
    /// The layer's alpha as a percentage; 0 for null.
    static double getTileLayerOpacity(RegularLayer* layer);
    /// The layer's tile grid, or null.
    static TileLayer* getTileLayerAt(RegularLayer* layer);
    /// The ID of the tileset of that name, or -1.
    static int getTilesetIDByName(const std::string& name);
    /// Puts tile `tileID` of tileset `tilesetID` into the cell with its collision (a static body with the
    /// world, a solid grid cell without); the collision of the tile it replaces goes first. An unknown tileset
    /// is traced and leaves the cell as it was; a tile ID the tileset lacks empties the cell.
    static void setTileAt(int row, int col, RegularLayer* layer, int tilesetID, int tileID);
    static bool tileExistsAt(int row, int col, RegularLayer* layer);
    /// Whether the cell holds a colliding tile; a null layer: on any of the scene's actor layers.
    static bool tileCollisionAt(int row, int col, RegularLayer* layer);
    /// The column (axis 0) or row (any other axis) holding the pixel coordinate.
    static int getTilePosition(int axis, double value);
    static int getTileIDAt(int row, int col, RegularLayer* layer);
    static int getTileColIDAt(int row, int col, RegularLayer* layer);
    static std::string getTileDataAt(int row, int col, RegularLayer* layer);
    static int getTilesetIDAt(int row, int col, RegularLayer* layer);
    static Tile* getTileAt(int row, int col, RegularLayer* layer);
    /// Empties the cell and removes its collision.
    static void removeTileAt(int row, int col, RegularLayer* layer);
    /// The colliding tile a tile collision touched at `point`, or null.
    static Tile* getTileForCollision(Collision* collision, CollisionPoint* point);
    static std::string getTileDataForCollision(Collision* collision, CollisionPoint* point);
    /// An invisible static terrain actor of `shape` (physics units) at (x, y) pixels on layer `layerID`, kept
    /// under the cell's key in the engine's dynamic tiles; one already under that key is removed first.
    static void createDynamicTile(std::shared_ptr<physics::RbShape> shape, double x, double y, int layerID,
                                  double width, double height);
    /// The key of a dynamic tile: "ID-x-y-layerID".
    static std::string dynamicTileKey(double x, double y, int layerID);
    static void registerTileStatics();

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

    // --- Image creation and drawing (ScriptImages.cpp) ---------------------------------------------------------
    // An image is a display-kit pixel surface shared by whoever holds it. Arguments marked "scaled" are game units:
    // while `imageApiAutoscale` is true they are multiplied by Engine::SCALE and truncated before they touch
    // pixels. A null image makes an operation do nothing or answer a neutral value (0, null, a 1 x 1 image).
    using Image = std::shared_ptr<display::BitmapData>;
    /// A new transparent image of width x height (scaled); a size beyond the kit's bound gives an empty image.
    static Image newImage(int width, int height);
    /// An image of the stage's size in device pixels with the whole stage drawn into it (needs GL).
    static Image captureScreenshot();
    /// The image the actor's current animation shows, itself and not a copy; null for a null actor.
    static Image getImageForActor(Actor* actor);
    /// The image file "assets/data/" + `fileName`, read anew; null when it is missing or not an image, and, with a
    /// trace, when the name would leave the folder (a ".." part, an absolute path, a NUL).
    static Image getExternalImage(const std::string& fileName);
    /// Starts loading an image from an http or https address; `onComplete` (a function of the image) is called
    /// once on the main thread when it has arrived. A failure is traced and calls nothing.
    static void loadImageFromURL(const std::string& url, const rt::Dynamic& onComplete);
    /// A copy of the rectangle (all scaled) as a new opaque-white image of its size (parts beyond the source stay
    /// white); a 1 x 1 white image when the rectangle has no area or starts outside the image.
    static Image getSubImage(const Image& image, int x, int y, int width, int height);
    /// A new image of the image drawn scaled by the two factors (never by Engine::SCALE); null for null.
    static Image resizeImage(const Image& image, double xScale = 1.0, double yScale = 1.0, bool smoothing = true);
    /// Draws `source` onto `destination` with its corner at (x, y) (scaled): a pixel copy blending by alpha for
    /// the normal mode, the kit's drawing with that blend mode for any other (or none).
    static void drawImageOnImage(const Image& source, const Image& destination, int x, int y,
                                 std::optional<gl::BlendMode> blendMode);
    /// Renders `text` with the font at (x, y) (scaled), the glyphs keeping their own colours (needs GL).
    static void drawTextOnImage(const Image& image, const std::string& text, int x, int y, Font* font);
    /// Makes the rectangle (all scaled) transparent black.
    static void clearImagePartially(const Image& image, int x, int y, int width, int height);
    /// Makes every pixel transparent black.
    static void clearImage(const Image& image);
    /// Erases what the opaque pixels of `mask`, placed with its corner at (x, y) (scaled), cover (needs GL).
    static void clearImageUsingMask(const Image& destination, const Image& mask, int x, int y);
    /// Gives the destination, over the mask's area placed at (x, y) (scaled), the mask's alpha; colours stay.
    static void retainImageUsingMask(const Image& destination, const Image& mask, int x, int y);
    /// Makes every pixel the colour 0xRRGGBB, opaque.
    static void fillImage(const Image& image, int color);
    /// Sets the colour 0xRRGGBB of one game pixel (every device pixel it covers while autoscaled), alpha kept.
    static void imageSetPixel(const Image& image, int x, int y, int color);
    /// The colour 0xRRGGBB of the pixel at (x, y) (scaled).
    static int imageGetPixel(const Image& image, int x, int y);
    /// Every pixel that is exactly the opaque old colour becomes the opaque new colour (0xRRGGBB both).
    static void imageSwapColor(const Image& image, int oldColor, int newColor);
    /// Mirrors the image in place, left to right / top to bottom.
    static void flipImageHorizontal(const Image& image);
    static void flipImageVertical(const Image& image);
    /// "width;height;" and the Base64 text of the pixel bytes (A, R, G, B per pixel, rows top down).
    static std::string imageToText(const Image& image);
    /// The image of a text made by imageToText. A missing or unreadable size counts as 0; a size beyond the
    /// kit's bound is traced and gives an empty image; bytes missing at the end leave those pixels transparent.
    static Image imageFromText(const std::string& text);

    // --- Images on screen and image filters (ScriptImagesOnScreen.cpp) -----------------------------------------
    // An image on screen is a BitmapWrapper shown by an actor, the HUD or a scene layer, which own it. A new one
    // is handed over as `display::Owned` (the placed image is returned); one already shown is moved by pointer.
    // Positions are game units; a null image, actor or layer makes an operation do nothing.
    using Filter = std::shared_ptr<display::BitmapFilter>;
    using OwnedImage = std::unique_ptr<BitmapWrapper, display::DeferredDelete>; ///< display::Owned<BitmapWrapper>

    /// Moves the image to that index among its parent's children (nothing outside 0 .. count - 1).
    static void setOrderForImage(BitmapWrapper* image, int order);
    /// Its index among its parent's children; -1 without an image or a parent.
    static int getOrderForImage(BitmapWrapper* image);
    /// One index down, one up, to the bottom, to the top of its parent's children (nothing beyond the ends).
    static void bringImageBack(BitmapWrapper* image);
    static void bringImageForward(BitmapWrapper* image);
    static void bringImageToBack(BitmapWrapper* image);
    static void bringImagetoFront(BitmapWrapper* image);
    /// Shows the image on the actor at (x, y) from the corner of its picture, in front of it (behind it for
    /// position BACK), smoothed as the configuration says; listed with the actor's attached images each time.
    static BitmapWrapper* attachImageToActor(OwnedImage image, Actor* actor, int x, int y, int position = MIDDLE);
    static BitmapWrapper* attachImageToActor(BitmapWrapper* image, Actor* actor, int x, int y, int position = MIDDLE);
    /// Shows the image on top of the HUD at (x, y); listed with the HUD layer's attached images each time.
    static BitmapWrapper* attachImageToHUD(OwnedImage image, int x, int y);
    static BitmapWrapper* attachImageToHUD(BitmapWrapper* image, int x, int y);
    /// Shows the image on the layer at (x, y), on top (at the bottom for position BACK); listed once.
    static BitmapWrapper* attachImageToLayer(OwnedImage image, Layer* layer, int x, int y, int position = MIDDLE);
    static BitmapWrapper* attachImageToLayer(BitmapWrapper* image, Layer* layer, int x, int y, int position = MIDDLE);
    /// Takes the image off the screen and out of its owner's list and hands it back (dropping it frees it).
    static OwnedImage removeImage(BitmapWrapper* image);
    /// Burns the filter into the image's pixels.
    static void filterImage(const Image& image, const Filter& filter);
    /// The image's position in game units.
    static void setXForImage(BitmapWrapper* image, double x);
    static void setYForImage(BitmapWrapper* image, double y);
    /// Tweens the image's alpha (0 to 1) over `duration` seconds, linear unless an easing is given.
    static void fadeImageTo(BitmapWrapper* image, double alpha, double duration = 1.0, tween::Easing easing = {});
    /// Makes (x, y) of the image (game units from its corner) the point it turns and scales about.
    static void setOriginForImage(BitmapWrapper* image, double x, double y);
    /// Tweens the image's scale.
    static void growImageTo(BitmapWrapper* image, double scaleX = 1.0, double scaleY = 1.0, double duration = 1.0,
                            tween::Easing easing = {});
    /// Tweens the image's rotation to `angle` degrees.
    static void spinImageTo(BitmapWrapper* image, double angle, double duration = 1.0, tween::Easing easing = {});
    /// Tweens the image's position to (x, y).
    static void moveImageTo(BitmapWrapper* image, double x, double y, double duration = 1.0, tween::Easing easing = {});
    /// The same by an amount from where the image is now.
    static void spinImageBy(BitmapWrapper* image, double angle, double duration = 1.0, tween::Easing easing = {});
    static void moveImageBy(BitmapWrapper* image, double dx, double dy, double duration = 1.0,
                            tween::Easing easing = {});
    /// Shows the image through the wrapper's own filters followed by `filter`.
    static void setFilterForImage(BitmapWrapper* image, const Filter& filter);
    /// Shows the image without filters.
    static void clearFiltersForImage(BitmapWrapper* image);
    /// Colour-matrix filters: grey, sepia, negative; tinted toward 0xRRGGBB by `amount` (0 to 1); the hue turned
    /// by degrees; saturation and brightness in percent (100 keeps the saturation, 0 the brightness).
    static Filter createGrayscaleFilter();
    static Filter createSepiaFilter();
    static Filter createNegativeFilter();
    static Filter createTintFilter(int color, double amount = 1.0);
    static Filter createHueFilter(double hue);
    static Filter createSaturationFilter(double saturation);
    static Filter createBrightnessFilter(double brightness);

    // --- Sounds and channels (ScriptSounds.cpp; mute and unmute are with the services above) -------------------
    // Channels are the engine's 32; a channel number outside 0 .. 31 is ignored (queries answer 0). Volumes of
    // channels are fractions (1 full), fade levels percentages (100 full), times seconds, positions milliseconds.
    /// The sound resource of that ID / name, or null when there is none or it is no sound.
    static Sound* getSound(int id);
    static Sound* getSoundByName(const std::string& name);
    /// Plays once / loops the sound on the lowest free channel. When all 32 are busy it takes the one whose
    /// single play started first; only when every channel loops or is paused is nothing played (traced).
    static void playSound(Sound* sound);
    static void loopSound(Sound* sound);
    /// Plays once / loops the sound on that channel, ending what played there.
    static void playSoundOnChannel(Sound* sound, int channel);
    static void loopSoundOnChannel(Sound* sound, int channel);
    /// Stops the channel's sound (the channel is free), pauses it, resumes it where it paused.
    static void stopSoundOnChannel(int channel);
    static void pauseSoundOnChannel(int channel);
    static void resumeSoundOnChannel(int channel);
    /// The channel's own volume; heard as volume x the master volume.
    static void setVolumeForChannel(double volume, int channel);
    /// Stops every channel.
    static void stopAllSounds();
    /// The master volume, applied at once to every channel.
    static void setVolumeForAllSounds(double volume);
    /// Fades the heard level of the channel's sound to full, to silence, or to `volume` percent over `time`.
    static void fadeInSoundOnChannel(int channel, double time);
    static void fadeOutSoundOnChannel(int channel, double time);
    static void fadeSoundOnChannel(int channel, double time, double volume);
    /// The same on every channel.
    static void fadeInForAllSounds(double time);
    static void fadeOutForAllSounds(double time);
    static void fadeForAllSounds(double time, double volume);
    /// Milliseconds into the channel's sound; 0 when it plays nothing.
    static double getPositionForChannel(int channel);
    /// Plays the channel's sound on from `position` ms.
    static void setPositionForChannel(int channel, int position);
    /// The length of the channel's sound / of a sound in whole milliseconds; 0 when there is none.
    static double getSoundLengthForChannel(int channel);
    static double getSoundLength(Sound* sound);
    /// Sets the engine's paused flag only (no pause listener, actors and sounds go on) / clears it.
    static void pauseAll();
    static void unpauseAll();

    // --- Tweens, maths, strings and conversions (ScriptMath.cpp; abortTween is with the services above) --------
    /// Dynamic equality: numbers by value (Int or Float), texts by content, null only with null, else identity.
    static bool sameAs(const rt::Dynamic& one, const rt::Dynamic& two);
    static bool sameAsAny(const rt::Dynamic& value, const rt::Dynamic& one, const rt::Dynamic& two);
    /// True for the Boolean true and for the text "true" (lower case).
    static bool asBoolean(const rt::Dynamic& value);
    /// Ordinal text order (unsigned bytes; a prefix first; null before any text): with direction < 0 whether
    /// one sorts before two, otherwise whether it sorts after. Equal texts are neither.
    static bool strCompare(const rt::Dynamic& one, const rt::Dynamic& two, int direction);
    static bool strCompareBefore(const rt::Dynamic& one, const rt::Dynamic& two);
    static bool strCompareAfter(const rt::Dynamic& one, const rt::Dynamic& two);
    /// A number of any value: null 0, Booleans 1 or 0, texts (and the text form of anything else) by their longest
    /// leading decimal number, NaN when there is none.
    static double asNumber(const rt::Dynamic& value);
    /// True for Booleans, Ints and Floats.
    static bool isPrimitive(const rt::Dynamic& value);
    /// The one-character text (UTF-8) of a code; empty below 32, from 127 to 159 and for no character.
    static std::string charFromCharCode(int code);
    /// Base64 (RFC 4648, padded) of bytes, and back. Decoding a character outside the alphabet throws TextError
    /// "BaseCode : invalid encoded char".
    static std::string toBase64(const std::vector<uint8_t>& bytes);
    static std::vector<uint8_t> fromBase64(const std::string& text);
    /// Uniform random numbers: [0, 1), between a and b (either order), an integer from min to max inclusive.
    static double randomFloat();
    static double randomFloatBetween(double a, double b);
    static int randomInt(int a, int b);
    /// The text with each run of non-ASCII UTF-8 characters written as "~x" and at least four hex digits each.
    static std::string convertToPseudoUnicode(const std::string& text);
    /// Tweens this script's attribute (its declared or its field name) to `target` over `duration` seconds,
    /// linear unless an easing is given; replaces an earlier tween of the same attribute.
    void tweenNumber(const std::string& attributeName, double target, double duration = 1.0, tween::Easing easing = {});

    // --- Input queries (ScriptInput.cpp) -----------------------------------------------------------------------
    /// Controls: held now, pressed or released since the previous step (false for a control not defined).
    static bool isCtrlDown();
    static bool isShiftDown();
    /// Acts as if the control's first key went down / up.
    static void simulateKeyPress(const std::string& control);
    static void simulateKeyRelease(const std::string& control);
    static bool isKeyDown(const std::string& control);
    static bool isKeyPressed(const std::string& control);
    static bool isKeyReleased(const std::string& control);
    /// The left mouse button: held, pressed or released since the previous step.
    static bool isMouseDown();
    static bool isMousePressed();
    static bool isMouseReleased();
    /// The pointer on the screen / in the scene, in game units.
    static double getMouseX();
    static double getMouseY();
    static double getMouseWorldX();
    static double getMouseWorldY();
    /// Where the left button was last pressed / released, whole game units.
    static double getMousePressedX();
    static double getMousePressedY();
    static double getMouseReleasedX();
    static double getMouseReleasedY();
    /// Shows / hides the system mouse cursor.
    static void showCursor();
    static void hideCursor();

    // --- Web, addresses and platform services (ScriptWeb.cpp; the fixed answers in ScriptServices.cpp) --------
    // Requests go to http and https addresses only; replies arrive on the main thread between frames. A
    // completion listener is a function of the loader's "complete" event, whose target is the loader (`data`).
    /// Traces "Visited URL: " and the reply (its first `tracedReplyLimit` bytes).
    static void defaultURLHandler(display::Event* event);
    /// Opens an http or https address in the system's browser (anything else is traced and refused).
    static void openURLInBrowser(const std::string& address);
    /// Sends a GET; the listener (defaultURLHandler when none) gets the reply. A refused address traces
    /// "Cannot open URL.".
    static void visitURL(const std::string& address, const rt::Dynamic& listener = {});
    /// Sends a POST of the form variables in `data` ("a=1&b=2"; none sends no data). The request is closed after
    /// 500 ms of engine time, so only a reply that came by then reaches the listener.
    static void postToURL(const std::string& address, std::optional<std::string> data = std::nullopt,
                          const rt::Dynamic& listener = {});
    /// Opens the social network's sharing page for "message gameAddress".
    static void simpleTweet(const std::string& message, const std::string& gameAddress);
    static void newgroundsSetMedalPosition(int x, int y);
    static void newgroundsUnlockMedal(const std::string& medal);
    static void newgroundsShowScore(const std::string& board);
    static void newgroundsHelper(const rt::Dynamic& event);
    static bool kongregateIsGuest();
    static std::string kongregateGetUsername();
    static int kongregateGetUserID();
    static bool getGPGConnectionInfo(int info);
    static void showGPGLeaderboard(const std::string& id);
    static void unlockGPGAchievement(const std::string& id);
    /// A new, empty list every time.
    static rt::ListPtr getCompletedGPGQuests();
    static bool gameCenterIsAuthenticated();
    static void gameCenterShowLeaderboard(const std::string& id);
    static void gameCenterSubmitScore(double score, const std::string& id);
    static void vibrate(double seconds);
    static void setKeyboardText(const std::string& text);
    static void setIconBadgeNumber(int number);
    /// The game's own address: none here (the empty text).
    static std::string gameURL();

    /// The base address of the social network's sharing page that simpleTweet opens (a setting).
    static inline std::string shareBaseAddress = "https://twitter.com";
    /// How much of a reply defaultURLHandler traces.
    static constexpr size_t tracedReplyLimit = 1024;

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

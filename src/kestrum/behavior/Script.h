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
    /// by the collision record's groups in simple physics.
    Group* internalGetGroup(Actor* actor, physics::RbFixture* shape, Collision* collision);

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
    /// The engine's own list of the type's actors, recycled ones included; it changes as actors come and go.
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

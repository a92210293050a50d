// The running game: one engine per root sprite, owning everything of the current scene, and the engine's
// process-wide settings as statics. Lifetime: created by the root sprite when preloading completes; a full game
// reload resets the statics and builds a new one. Scene contents are released by `cleanup`.
#pragma once

#include "kestrum/behavior/Script.h"
#include "kestrum/behavior/TimedTask.h"
#include "kestrum/engine/ActorTable.h"
#include "kestrum/models/actor/Group.h"
#include "kestrum/models/scene/Layer.h"
#include "platform/display/WalkGuard.h"
#include "platform/runtime/Dynamic.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace kestrum {

namespace display {
class DisplayObject;
class Graphics;
class Sprite;
class Shape;
class Stage;
class Event;
class KeyboardEvent;
} // namespace display

namespace physics {
struct RbVec2;
class RbBody;
class RbDebugDraw;
class RbDestructionListener;
class RbDistanceJoint;
class RbJoint;
class RbLineJoint;
class RbRevoluteJoint;
class RbShape;
class RbWorld;
} // namespace physics

class Actor;
class ActorInstance;
class Collision;
class Region;
class Terrain;
class ActorType;
class Background;
class BackgroundLayer;
class DeferredActor;
class BehaviorManager;
class EventMaster;
class StatsOverlay;
class RegularLayer;
class Scene;
class Tile;
class Sound;
class SoundChannel;
class G;
class GameModel;
class Transition;
class PostProcess;
class SpriteDebugGraphics;

/// A list of listener functions, walked by the `invokeListeners` family.
using ListenerList = rt::ListPtr;
/// A new, empty listener list.
ListenerList newListenerList();

class Engine : public rt::Object {
public:
    /// An empty engine: no constructor steps run and every field keeps its default.
    Engine();
    /// Builds the engine on `root`, hooks it to the stage and loads the configured first scene.
    explicit Engine(display::Sprite* root);
    ~Engine() override;

    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // --- Statics (EngineStatics.cpp) ----------------------------------------------------------------------------
    static bool NO_PHYSICS;
    static bool DEBUG_DRAW;
    static std::string IMG_BASE;
    static double SCALE;
    static Engine* engine;
    static bool landscape;
    static bool limitCameraToScene;
    static double cameraX, cameraY;
    static double screenScaleX, screenScaleY;
    static double unzoomedScaleX, unzoomedScaleY;
    static int screenOffsetX, screenOffsetY;
    static int screenWidth, screenHeight;
    /// The screen's size in display pixels: its size in game pixels times SCALE.
    static int screenPixelWidth();
    static int screenPixelHeight();
    static int sceneWidth, sceneHeight;
    static int screenWidthHalf, screenHeightHalf;
    static bool paused;
    static bool started;
    static bool inFocus;
    /// The pending platform events; a new table after every reset.
    static std::shared_ptr<EventMaster> events;
    static int ITERATIONS;
    static double physicsScale;
    static int paddingLeft, paddingRight, paddingTop, paddingBottom;
    /// Sets the four margins above (padding*) of the on-screen test and the physics active area, in pixels.
    void setOffscreenTolerance(int top, int left, int bottom, int right);
    static std::string ngID, ngKey;
    /// Device-kind flags of mobile targets: always false here, and read by nothing.
    static bool checkedWideScreen, isStandardIOS, isExtendedIOS, isIPhone6, isIPhone6Plus, isIPhoneX, isTabletIOS;
    /// Not used by this system: always null.
    static display::DisplayObject* movieClip;
    static display::Stage* stage;
    static int STEP_SIZE;
    static int MS_PER_SEC;
    static double elapsedTime;
    static double timeScale;
    /// Game time in whole milliseconds since the engine's statics were reset. 64 bits: a 32-bit count would
    /// overflow after about 24.8 days of play and send the tween clock back.
    static int64_t totalElapsedTime;
    static bool debug;
    static constexpr const char* INTERNAL_SHIFT = "iSHIFT";
    static constexpr const char* INTERNAL_CTRL = "iCTRL";
    static constexpr const char* DOODAD = "";

    /// Restores the statics and detaches the current engine from the stage (full game reload).
    static void resetStatics();

    /// A length in pixels as physics units, and back.
    static double toPhysicalUnits(double value) { return value / physicsScale; }
    static double toPixelUnits(double value) { return value * physicsScale; }
    /// Both coordinates of `v` as physics units, or as pixels, changed in place; returns `v` itself.
    static physics::RbVec2& vToPhysicalUnits(physics::RbVec2& v);
    static physics::RbVec2& vToPixelUnits(physics::RbVec2& v);

    // --- Listener dispatch (EngineListeners.cpp) ----------------------------------------------------------------
    // Each listener is called with the values and then the list itself. A listener that removes itself does
    // not make the next one be skipped; one appended during the walk is called in the same walk. A thrown text
    // is traced and the walk goes on; any other error propagates at once.
    static void invokeListeners(const ListenerList& listeners);
    static void invokeListeners2(const ListenerList& listeners, const rt::Dynamic& a);
    static void invokeListeners3(const ListenerList& listeners, const rt::Dynamic& a, const rt::Dynamic& b);
    static void invokeListeners4(const ListenerList& listeners, const rt::Dynamic& a, const rt::Dynamic& b,
                                 const rt::Dynamic& c);
    static void invokeListeners5(const ListenerList& listeners, const rt::Dynamic& a, const rt::Dynamic& b,
                                 const rt::Dynamic& c, const rt::Dynamic& d);
    static void invokeListeners6(const ListenerList& listeners, const rt::Dynamic& a, const rt::Dynamic& b,
                                 const rt::Dynamic& c, const rt::Dynamic& d, const rt::Dynamic& e);
    /// The walk behind the family, for any number of values; traces name the member of that many values
    /// (`invokeListeners` for none, `invokeListeners2` for one, ...). Code that dispatches in place calls it.
    static void invokeListenerWalk(const ListenerList& listeners, rt::Args values);

    // --- Start-up (Engine.cpp) ----------------------------------------------------------------------------------
    /// Prepares the game-wide state and loads the first scene `initSceneID`.
    void begin(int initSceneID);

    // --- Frame loop and timed tasks (EngineFrameLoop.cpp) -------------------------------------------------------
    /// The per-frame entry, registered for the stage's "enterFrame".
    void onUpdate(display::Event* event = nullptr);
    /// Runs the fixed steps held by the accumulator, refreshes actors and draws; `now` is the timer in ms.
    void postUpdate(double now);
    /// One fixed step of `elapsed` ms.
    void update(double elapsed);
    /// Draws one frame.
    void draw();
    /// Appends a timed task (no duplicate check) / removes its first entry.
    void addTask(const TimedTaskPtr& task);
    void removeTask(const TimedTaskPtr& task);

    // --- Scenes: loading and clean-up (EngineScenes.cpp) --------------------------------------------------------
    /// Makes scene `sceneID` (-1 or unknown: the configured first scene) the running scene: reads it, brings
    /// the loaded atlases in line and builds its layers. Without any such scene it traces "Could not load
    /// scene: " with the ID and stops the frame loop.
    void loadScene(int sceneID);
    /// Builds the layer tables from the scene's layers, places the layers on `master` back to front, draws
    /// the scene background and restarts the animated tiles.
    void initLayers();
    /// Tears the current scene down: clears and removes its layers, unloads the scene model and drops every
    /// per-scene table and listener list.
    void cleanup();

    // --- Layers (EngineLayers.cpp) ------------------------------------------------------------------------------
    /// The layer with that ID; -1 gives null; an unknown ID is traced and gives the top layer.
    RegularLayer* getLayerById(int id);
    /// The layer with that name; an unknown name is traced and gives the top layer.
    RegularLayer* getLayerByName(const std::string& name);
    /// 0 front (top layer), 1 middle, 2 back (bottom layer); any other value is traced and gives the top layer.
    RegularLayer* getLayerByOrder(int order);
    /// By name (`byName`) or by ID parsed from the reference's text (no number counts as 0).
    [[deprecated("Use getLayerById or getLayerByName")]] RegularLayer* getLayer(bool byName,
                                                                                const rt::Dynamic& reference);
    /// The IDs of the top, middle and bottom interactive layers.
    int getTopLayer() const;
    int getMiddleLayer() const;
    int getBottomLayer() const;
    /// One more than the largest layer ID; 0 without layers.
    int getNextLayerID() const;
    /// The number of layers on `master`.
    int getNumberOfLayers() const;
    /// The actors on an interactive layer; 0 for any other layer.
    int getNumberOfActorsWithinLayer(RegularLayer* layer) const;
    /// The layer's `order`.
    int getOrderOfLayer(RegularLayer* layer) const;
    /// Puts `layer` (taken over) on `master` at child index `position` and into the tables.
    void insertLayer(display::Owned<RegularLayer> layer, int position);
    /// Takes `layer` off `master` and out of the tables, and destroys it.
    void removeLayer(RegularLayer* layer);
    /// Rebuilds `layersToDraw` and the top, middle and bottom layers from the children of `master`.
    void refreshLayers();
    /// Sets both scroll factors (y defaults to x).
    void setLayerScrollFactor(RegularLayer* layer, double x, std::optional<double> y = std::nullopt);
    void setScrollFactor(int layerID, double x, std::optional<double> y = std::nullopt);

    std::shared_ptr<std::map<int32_t, RegularLayer*>> layers; ///< The scene's layers by ID (the scene's table).
    std::map<std::string, RegularLayer*> layersByName;
    std::map<int, RegularLayer*> layersToDraw; ///< By drawing position, 0 the back.
    std::vector<Layer*> interactiveLayers;
    std::vector<BackgroundLayer*> backgroundLayers;
    Layer* topLayer = nullptr;
    Layer* middleLayer = nullptr;
    Layer* bottomLayer = nullptr;
    std::map<int, display::Sprite*> actorsPerLayer;    ///< Layer ID to its actor container.
    std::shared_ptr<std::vector<Tile*>> animatedTiles; ///< The scene's animated tiles.
    // --- Scene transitions (EngineTransitions.cpp) --------------------------------------------------------------
    /// Asks for scene `sceneID` with a leaving and an entering transition (null: none); ignored while either
    /// current transition is active.
    void switchScene(int sceneID, std::shared_ptr<Transition> leaving = nullptr,
                     std::shared_ptr<Transition> entering = nullptr);
    /// The second half of a switch, once the leaving transition completed: starts the entering one and
    /// replaces the scene. A scene whose files cannot be read is reported and the configured first scene entered
    /// in its place; without that one too the frame loop stops.
    void enterScene();
    /// True while the entering or the leaving transition is active.
    bool isTransitioning() const;
    /// True while the leaving transition is active.
    bool isTransitioningOut() const;

    // --- Shaders and the colour background (EngineShaders.cpp) --------------------------------------------------
    /// Appends a post-processing pass; a second pass that renders to the screen replaces the whole chain.
    /// With `addToDisplayTree` the pass joins the shader layer, where it is drawn.
    void addShader(const std::shared_ptr<PostProcess>& pass, bool addToDisplayTree = true);
    /// Removes every pass.
    void clearShaders();
    /// Rebuilds every pass for the current window size.
    void resetShaders();
    /// Swaps the places of the shader layer and the HUD layer (the HUD below is post-processed too).
    void toggleShadersForHUD();
    /// Paints `background` (not kept; null paints nothing) into the colour layer at (0, 0) over the screen size
    /// in drawn pixels. The scene's own background stays, so a screen reload paints that one again.
    void setColorBackground(Background* background);

    // --- Physics world and joints (EnginePhysics.cpp, EngineJoints.cpp) -----------------------------------
    // The scene's rigid-body world exists from `initPhysics` (scene load, normal physics) to `cleanup`; bodies
    // and joints belong to it, and the world is torn down only after every body an actor can reach was
    // destroyed or let go by its actor.

    /// Creates the scene's world with the scene's gravity and sleeping off, turns warm starting on and
    /// continuous physics off, puts the active area on the screen, attaches the engine's contact listener,
    /// contact filter and joint bookkeeping, and makes the debug drawer on `debugLayer`.
    void initPhysics();
    /// Builds the layers, then (with the world) one invisible, static terrain actor of group 1 for each of the
    /// scene's outlines, on the top layer; they are not in the actor tables.
    void loadTerrain();
    /// Lets the world's bodies fall asleep, or not. Without a world nothing happens.
    void enableGlobalSleeping();
    void disableGlobalSleeping();
    /// True while the world steps (inside contact reports): bodies, fixtures and joints cannot change then.
    bool isWorldLocked() const;
    /// Runs `change` now, or, while the world steps, right after the step ends (in the order asked for).
    void afterWorldStep(std::function<void()> change);
    /// Destroys the joints, then every body and the world itself; bodies still held by a live actor are taken
    /// from it first. Nothing without a world.
    void destroyWorld();

    /// A distance joint keeping the two bodies' anchors (each body's centre of mass; for an actor's static
    /// body the centre of its box) at their present distance; springy with a frequency above 0. A joint ID of
    /// -1 takes `nextJointID`. Null, traced, without a world, while it steps, for a missing body, or for a spring
    /// (frequency above 0) with a negative damping ratio.
    physics::RbDistanceJoint* createStickJoint(physics::RbBody* one, physics::RbBody* two, int jointID = -1,
                                               bool collide = false, double damping = 0, double frequency = 0);
    /// A distance joint between (x1, y1) in body one's frame and (x2, y2) in body two's, in pixels.
    physics::RbDistanceJoint* createCustomStickJoint(physics::RbBody* one, double x1, double y1,
                                                     physics::RbBody* two, double x2, double y2);
    /// A revolute joint at `point` (pixels in body one's frame; none: body one's centre of mass) between body
    /// one and body two (null: the world's ground body). Angles in radians, torque and speed as the physics
    /// takes them; angle 0 is the bodies' present relative angle. The caller's point is not changed. A motor
    /// that is on needs a torque of 0 or more.
    physics::RbRevoluteJoint* createHingeJoint(physics::RbBody* one, physics::RbBody* two = nullptr,
                                               const physics::RbVec2* point = nullptr, int jointID = -1,
                                               bool collide = false, bool limit = false, bool motor = false,
                                               double lower = 0, double upper = 0, double torque = 0,
                                               double speed = 0);
    /// A line joint letting body two slide along `axis` (none or zero: body one's x axis) through body one's
    /// centre (for an actor's static body the centre of its box). Translations in pixels, speed in pixels per
    /// second, force as the physics takes it (0 or more for a motor that is on). The caller's axis is not changed.
    physics::RbLineJoint* createSlidingJoint(physics::RbBody* one, physics::RbBody* two = nullptr,
                                             const physics::RbVec2* axis = nullptr, int jointID = -1,
                                             bool collide = false, bool limit = false, bool motor = false,
                                             double lower = 0, double upper = 0, double force = 0,
                                             double speed = 0);
    /// Enters a joint of the world under `nextJointID` (its ID is replaced); any other joint is traced and left out.
    void addJoint(physics::RbJoint* joint);
    /// The joint under that ID, or null.
    physics::RbJoint* getJoint(int jointID) const;
    /// Takes the joint out of the table and destroys it in the world, waking both bodies. A joint that is not
    /// in the world (already destroyed, or with one of its bodies) is ignored; while the world steps the
    /// destruction waits for the step's end.
    void destroyJoint(physics::RbJoint* joint);
    /// One above the largest ID in `joints`; 0 without joints.
    int nextJointID() const;
    /// Creates the scene's joints from its joint definitions (normal physics only). A definition that names a
    /// missing actor, an actor without a body, or that does not match its kind is traced and skipped.
    void loadJoints();

    std::unique_ptr<physics::RbWorld> world;                ///< The scene's world; null without physics.
    std::map<int, physics::RbJoint*> joints;                ///< By joint ID; the world owns them.
    std::vector<rt::ObjectHandle> terrain;                  ///< The actors of the scene's terrain outlines.
    static std::unique_ptr<physics::RbDebugDraw> debugDrawer; ///< Draws the world on `debugLayer`.

    // --- Behaviours, game attributes and scene messages (EngineBehaviors.cpp) ------------------------------
    /// Builds an owner's behaviours into `manager` from its instance records (behaviour ID to BehaviorInstance;
    /// null builds nothing): each enabled instance whose definition exists gets its own attributes (an event
    /// sheet's lists and maps start empty) and joins the manager in map order; with `initialize` they start.
    static void initBehaviors(BehaviorManager& manager, const rt::MapPtr& behaviorValues, rt::Object* parent,
                              Engine* game, bool initialize);
    /// The message to the scene behaviour of that name / to every scene behaviour; the handler's result.
    rt::Dynamic say(const std::string& behaviorName, const std::string& message, const rt::Dynamic& args = {});
    rt::Dynamic shout(const std::string& message, const rt::Dynamic& args = {});
    /// A scene behaviour's attribute (through its name map) / written by its field name, with propertyChanged.
    rt::Dynamic getValue(const std::string& behaviorName, const std::string& attributeName);
    void setValue(const std::string& behaviorName, const std::string& attributeName, const rt::Dynamic& value);
    /// The game-wide value of that name, or null.
    rt::Dynamic getGameAttribute(const std::string& name) const;
    /// Stores a game-wide value; a name that is no text is taken in its text form.
    void setGameAttribute(const rt::Dynamic& name, const rt::Dynamic& value);

    std::shared_ptr<BehaviorManager> behaviors; ///< The running scene's behaviours (made anew by each load).
    /// The platform-event listeners of the scene's behaviours (owned NativeListener values); dormant here.
    rt::ListPtr nativeListeners = std::make_shared<rt::DynamicList>();

    // --- Pause, focus, full screen and screen reload (EngineFocus.cpp) -----------------------------------
    /// Pauses the game (not during a scene transition): the pausable actors stop, the paused listeners get true.
    void pause();
    /// Resumes: the actors go on and the paused listeners get false.
    void unpause();
    bool isPaused() const;
    /// Calls the focus listeners with `lost`.
    void focusChanged(bool lost);
    /// Stage "activate" / "deactivate": one focusChanged per real change.
    void onFocus(display::Event* event = nullptr);
    void onFocusLost(display::Event* event = nullptr);
    /// Stage "resize": follows the system taking the window out of full screen.
    void onWindowResize(display::Event* event = nullptr);
    /// The window's restore event: puts the window back into full screen when the engine is in it.
    void onWindowRestore();
    /// The window's full-screen event: the engine follows into full screen.
    void onWindowFullScreen();
    /// Escape leaves full screen (for games that route their key events here).
    void onKeyDown(display::KeyboardEvent* event);
    /// Traces the request; on a change reloads the screen and calls the full-screen listeners.
    void setFullScreen(bool value);
    void toggleFullScreen();
    /// Whether the stage shows the game in interactive full screen.
    bool isInFullScreen() const;
    /// Recomputes what depends on the window size and the asset scale, then calls the game-scale and the
    /// screen-size listeners for what changed. The root must be the game's root sprite.
    void reloadScreen();
    /// Shows or hides the statistics overlay above the whole game.
    void setStatsVisible(bool visible);

    rt::Ref<StatsOverlay> stats; ///< The statistics overlay while shown (owned by the stage).

    // --- State -------------------------------------------------------------------------------------------
    double zoomMultiplier = 1;
    bool isHUDZoomable = false;
    int sceneToEnter = 0;
    int shakeTimer = 0;
    double shakeIntensity = 0;
    bool isShaking = false;
    Scene* scene = nullptr;
    bool sceneInitialized = false;
    display::Sprite* root = nullptr;
    display::Shape* colorLayer = nullptr; ///< Owned by `root`.
    display::Sprite* master = nullptr;    ///< Owned by `root`.
    Layer* hudLayer = nullptr;            ///< Owned by `root`.
    display::Sprite* transitionLayer = nullptr;
    display::Sprite* debugLayer = nullptr;
    display::Sprite* shaderLayer = nullptr; ///< Owned by the engine until `begin` hands it to `root`.
    std::vector<TimedTaskPtr> tasks;
    rt::MapPtr gameAttributes;

    // --- Sound (EngineSound.cpp) --------------------------------------------------------------------------------
    /// Called by a channel whose sound ended by itself: frees the channel, then calls the listeners of the
    /// finished clip and then those of the channel number (each guarded).
    void soundFinished(int channelNum);
    /// The 32 playback channels; a channel's index is its number.
    std::vector<std::shared_ptr<SoundChannel>> channels;
    /// Listeners for the end of a sound, by the sound resource.
    std::map<const Sound*, ListenerList> soundListeners;
    /// Listeners for the end of a sound on a channel, by channel number.
    std::map<int, ListenerList> channelListeners;
    /// The atlases loaded for the current scene, and those the next scene load is to load or unload (ID to ID).
    std::map<int, int> loadedAtlases, atlasesToLoad, atlasesToUnload;
    std::shared_ptr<Transition> leave;                 ///< The leaving transition of a switch, until it completes.
    std::shared_ptr<Transition> enter;                 ///< The entering transition, until the frame loop retires it.
    std::unique_ptr<G> g;                              ///< The drawing context of drawing listeners.
    std::vector<std::shared_ptr<PostProcess>> shaders; ///< The post-processing passes, in order.
    /// When set, `enterScene` hands the scene change to it instead of `cleanup` and `loadScene` (tests that
    /// switch without scene files).
    std::function<void(int)> sceneLoader;
    bool tileUpdated = false;
    /// The actors that give placed tiles their collision, by "ID-x-y-layerID"; dropped by clean-up (the actors go
    /// with the scene).
    std::map<std::string, rt::ObjectHandle> dynamicTiles;

    double lastTime = 0;
    double acc = 0;
    double mx = 0, my = 0;
    bool keyPollOccurred = false;
    bool isFullScreen = false;

    rt::OrderedMap<ListenerList> whenKeyPressedListeners;
    bool hasKeyPressedListeners = false;
    ListenerList whenAnyKeyPressedListeners = newListenerList();
    ListenerList whenAnyKeyReleasedListeners = newListenerList();
    ListenerList whenAnyGamepadPressedListeners = newListenerList();
    ListenerList whenAnyGamepadReleasedListeners = newListenerList();
    ListenerList whenUpdatedListeners = newListenerList();
    ListenerList whenDrawingListeners = newListenerList();
    ListenerList whenMousePressedListeners = newListenerList();
    ListenerList whenMouseReleasedListeners = newListenerList();
    ListenerList whenMouseMovedListeners = newListenerList();
    ListenerList whenMouseDraggedListeners = newListenerList();
    ListenerList whenPausedListeners = newListenerList();
    ListenerList fullscreenListeners = newListenerList();
    ListenerList screenSizeListeners = newListenerList();
    ListenerList gameScaleListeners = newListenerList();
    ListenerList whenSwipedListeners = newListenerList();
    ListenerList whenMTStartListeners = newListenerList();
    ListenerList whenMTDragListeners = newListenerList();
    ListenerList whenMTEndListeners = newListenerList();
    ListenerList whenFocusChangedListeners = newListenerList();

    // --- Actors: creation, pools, recycling and removal (EngineActors.cpp) --------------------------------
    /// Builds an actor from a placed-actor record, registers it (ID, pool, group, tables) and places it; its
    /// behaviours are not started. The flag has no effect.
    Actor* createActor(const ActorInstance& instance, bool flag = true);
    /// A new actor of `type` at (x, y) truncated to whole pixels on layer `layerID`, its behaviours started and
    /// the created listeners of its type and group called; null (traced) for a null type.
    Actor* createActorOfType(ActorType* type, double x, double y, int layerID);
    /// The first steps of createActorOfType: the actor of `type` at (x, y) truncated to whole pixels on layer
    /// `layerID`, registered and placed, its behaviours not started and no listener called; null for a null type.
    Actor* createActorFromType(ActorType* type, double x, double y, int layerID);
    /// Calls the created listeners of the actor's type and then those of its group.
    void invokeCreatedListeners(Actor* actor);
    /// Queues an actor for the next scene, created once that scene has loaded.
    void createActorInNextScene(ActorType* type, double x, double y, int layerID);
    /// The first recycled actor of the type's pool, revived at exactly (x, y) on layer `layerID` with its old ID;
    /// a new one when none is recycled.
    Actor* getRecycledActorOfTypeOnLayer(ActorType* type, double x, double y, int layerID);
    /// The first recycled actor of the type's pool brought back into play at exactly (x, y) on layer `layerID`,
    /// its behaviours not started and no listener called yet; null when none is recycled.
    Actor* takeRecycledActor(ActorType* type, double x, double y, int layerID);
    /// The same on the layer of an order identifier (0 front, 1 middle, 2 back).
    Actor* getRecycledActorOfType(ActorType* type, double x, double y, int order);
    /// Takes an actor out of play into its type's pool (nothing for null or an already recycled one).
    void recycleActor(Actor* actor);
    /// Calls the actor's killed listeners, then those of its type and of its group, with the actor.
    void reportDeath(Actor* actor);
    /// Ends an actor: out of every table and its layer, destroyed, freed at the end of the step.
    void removeActor(Actor* actor);
    /// Removes every recycled actor of every pool.
    void optimizePool();
    /// The actor in play with that ID, or null.
    Actor* getActor(int id) const;
    /// The engine's own list of the type's actors (recycled ones included); an empty list for a null or unknown
    /// type (null traced). The caller must not change it.
    const std::vector<Actor*>& getActorsOfType(ActorType* type);
    /// The type's pool list, or null when it has none yet.
    std::vector<Actor*>* getRecycledActorsOfType(ActorType* type);
    /// The group with that ID (-1000 with an actor: that actor's group), or null.
    Group* getGroup(int id, const Actor* actor = nullptr) const;
    /// The group of that name, else group 3.
    Group* getGroupByName(const std::string& name) const;
    /// Puts an actor on `layer`'s actor container (nothing for null or its own layer); onto the HUD layer it
    /// becomes a HUD actor remembering its layer.
    void moveActorToLayer(Actor* actor, Layer* layer);
    /// Takes an actor off `layer` when that is its layer (the engine keeps it).
    void removeActorFromLayer(Actor* actor, Layer* layer);
    /// A non-HUD actor to the top layer, one layer up, the bottom layer, one layer down.
    void bringToFront(Actor* actor);
    void bringForward(Actor* actor);
    void sendToBack(Actor* actor);
    void sendBackward(Actor* actor);
    /// Takes ownership of a newly built actor and puts it on the layer it asked for (or keeps it off layers).
    Actor* adoptActor(display::Owned<Actor> actor);
    /// Scene load steps: the placed actors, the camera, the queued actors, then the placed actors' behaviours.
    void loadActors();
    void loadCamera();
    void loadDeferredActors();
    void initActorScripts();
    /// Clean-up of the scene's actors: camera, pools and the table destroyed, tables dropped.
    void cleanupActors();
    /// Frees the actors removed so far (the end of a step or frame).
    void freeRemovedActors();

    ActorTable allActors;                                    ///< The actors in play by ID.
    int nextID = 0;                                          ///< The highest actor ID handed out or seen in this scene.
    std::map<int, std::vector<Actor*>> actorsOfType;         ///< Type ID to its actors, recycled ones included.
    std::map<int, std::vector<Actor*>> recycledActorsOfType; ///< Type ID to its pool (every actor made).
    std::vector<std::shared_ptr<DeferredActor>> actorsToCreateInNextScene;
    std::vector<rt::ObjectHandle> actorsToCreate; ///< The actors of the scene load, until they start.
    std::map<int, std::unique_ptr<Group>> groups;
    std::map<std::string, Group*> reverseGroups;
    /// Listeners called when an actor of a type or group (the key) comes into play / is recycled or dies.
    std::map<const rt::Object*, ListenerList> whenTypeGroupCreatedListeners;
    std::map<const rt::Object*, ListenerList> whenTypeGroupDiesListeners;
    /// Position listeners by type ID or group ID + Actor::GROUP_OFFSET.
    std::map<int, ListenerList> typeGroupPositionListeners;
    /// Collision listeners by two keys (type ID, or group ID + Actor::GROUP_OFFSET).
    std::map<int, std::map<int, ListenerList>> collisionListeners;
    /// Actors found dead after their update in this step.
    std::vector<rt::ObjectHandle> disableCollisionList;
    /// The scene's gravity (simple physics adds it to the speeds).
    double gravityX = 0, gravityY = 0;
    /// The actor `createActor` made last (the script interface's last created actor).
    rt::ObjectHandle& lastCreatedActor = Script::lastCreatedActor;

    // --- Actors in the frame loop (EngineActorSteps.cpp) ---------------------------------------------------
    /// Step part: every live actor on screen, always simulated or on the HUD is updated; actors that left the
    /// screen marked to die off screen are recycled; dead ones stop handling collisions.
    void updateActors(double elapsed);
    /// Frame part after the steps: new animation frames shown, dead actors removed, drawing transforms refreshed.
    void refreshActors();
    /// Drawing part: each actor's when-drawing listeners with `g` on its layer's overlay.
    void drawActors();

    // --- Camera, zoom and screen shake (EngineCamera.cpp) --------------------------------------------------
    /// Centres the view on (x, y) game pixels, kept inside the scene when `limitCameraToScene`.
    void moveCamera(double x, double y);
    /// Centres the view on an actor's box (the flags have no effect).
    void cameraFollow(Actor* actor, bool lockX = true, bool lockY = true);
    /// Shows 1/zoom of the logical area (zoom <= 0 is traced and ignored).
    void setZoom(double zoom);
    /// Jitters the scene by up to `intensity` of the view size for `seconds`.
    void shakeScreen(double intensity, double seconds);
    /// Ends a shake at once.
    void stopShakingScreen();
    /// Step part: counts the shake down and moves `master`.
    void applyScreenShake();

    Actor* camera = nullptr; ///< The camera actor of the scene (owned like every actor).

    // --- Regions and terrain regions (EngineRegions.cpp) ----------------------------------------------------
    // Regions and terrain regions are actors of their own kinds, owned by the engine like actors on no layer and
    // numbered apart from actors and from each other: one above the highest identifier of their table.
    /// A box region whose top-left corner is (x, y), w x h pixels.
    Region* createBoxRegion(double x, double y, double w, double h);
    /// A circle region of radius r pixels whose bounding box has its top-left corner at (x, y).
    Region* createCircularRegion(double x, double y, double r);
    /// A region of one physics shape at (x, y); with `offset`, (x, y) is its top-left corner.
    Region* createRegion(double x, double y, std::shared_ptr<physics::RbShape> shape, bool offset = false);
    /// Takes a region built elsewhere: numbers it when it has no ID, enters it in the table (and, without the
    /// world, in group -2, where simple collision finds it).
    Region* addRegion(display::Owned<Region> region);
    /// Ends the region with that ID (nothing for an unknown ID).
    void removeRegion(int32_t id);
    /// The region with that ID, or null.
    Region* getRegion(int32_t id) const;
    const std::map<int32_t, Region*>& getRegions() const { return regions; }
    /// Whether `actor` is inside `region`; a region that is not in the table is traced ("Region does not
    /// exist.") and gives false.
    bool isInRegion(Actor* actor, Region* region);
    int32_t nextRegionID() const;
    /// A terrain region of one shape at (x, y) in group `groupID`; with `offset`, (x, y) is its top-left corner.
    Terrain* createTerrainRegion(double x, double y, std::shared_ptr<physics::RbShape> shape, bool offset = false,
                                 int32_t groupID = 1);
    Terrain* createBoxTerrainRegion(double x, double y, double w, double h, int32_t groupID = 1);
    Terrain* createCircularTerrainRegion(double x, double y, double r, int32_t groupID = 1);
    /// Takes a terrain region built elsewhere, numbering it when it has no ID.
    Terrain* addTerrainRegion(display::Owned<Terrain> terrain);
    void removeTerrainRegion(int32_t id);
    Terrain* getTerrainRegion(int32_t id) const;
    const std::map<int32_t, Terrain*>& getTerrainRegions() const { return terrainRegions; }
    int32_t nextTerrainRegionID() const;
    /// The scene's size in physics units.
    double getPhysicalWidth() const;
    double getPhysicalHeight() const;
    /// Scene load steps: the scene's regions; its terrain regions (only with the world).
    void loadRegions();
    void loadTerrainRegions();
    /// Step part: every region's own update.
    void updateRegions(double elapsed);
    /// An actor leaves play for good: the regions that hold it let it go, calling their exit listeners now.
    void regionsForget(Actor* actor);
    /// Clean-up: the region and terrain-region tables dropped (the objects go with the scene's actors).
    void cleanupRegions();

    std::map<int32_t, Region*> regions;         ///< Region ID to region (owned as actors on no layer).
    std::map<int32_t, Terrain*> terrainRegions; ///< Terrain-region ID to terrain region.

    // --- Collision dispatch (EngineCollision.cpp) ----------------------------------------------------------
    /// Calls the scene collision listeners of the types and groups of the two actors of `record`, reported by
    /// `a` (its `thisActor`): type listeners, then group listeners, each forward with the record and mirrored
    /// with a copy seen from the other side. A pair of actors is dispatched once per step.
    void handleCollision(Actor* a, const std::shared_ptr<Collision>& record);
    /// Step part: forgets the pairs dispatched in the last step and takes back the copies no listener kept.
    void beginCollisionStep();
    /// Scene load: a new, empty pair table. Clean-up: no pair table, no copies held.
    void initCollisionPairs();
    void cleanupCollisions();

    /// Two actors whose collision was dispatched in this step, the lower address first.
    using CollisionPair = std::pair<const Actor*, const Actor*>;
    struct CollisionPairHash {
        size_t operator()(const CollisionPair& p) const
        {
            return std::hash<const void*>()(p.first) * 31 + std::hash<const void*>()(p.second);
        }
    };
    /// The pairs dispatched in this step; made by the scene load, dropped by clean-up.
    std::unique_ptr<std::unordered_set<CollisionPair, CollisionPairHash>> collisionPairs;

    /// Where the mouse was last pressed and released, in game pixels (the script interface reads them).
    static inline double mousePressX = 0, mousePressY = 0, mouseReleaseX = 0, mouseReleaseY = 0;

    /// Frames and steps run so far (for tests and statistics).
    int64_t framesRun = 0;
    int64_t stepsRun = 0;

private:
    /// The lists of `table` for the actor's type and for its group (empty where it has none).
    static std::pair<ListenerList, ListenerList> typeAndGroupListeners(
        const std::map<const rt::Object*, ListenerList>& table, const Actor& actor);
    /// The engine-wide listener lists that belong to a scene: made anew by each load, dropped by clean-up.
    std::array<ListenerList*, 19> sceneListenerLists();
    void addStageListeners();
    void removeStageListeners();
    void removeStatsOverlay();
    void runTasks();
    void pollKeyListeners();
    void updateMouse();
    void updateAnimatedTiles(double elapsed);
    void updateLayerPositions(double elapsed);
    void drawTileLayers();
    void removeEnterFrameListener();
    /// The step of `reloadScreen` for a new SCALE: the debug view, the drawing settings, the scale listeners under
    /// the root, the actors' pictures and the camera follow it.
    void applyNewScale();
    /// The stage the root is shown on, else the one the engine was given (null when neither is known).
    display::Stage* shownStage() const;
    /// Traced, and written to stderr as well: traces are off in release builds, and the game does not go on as
    /// asked.
    static void reportSceneFailure(const std::string& message);
    // The steps of `loadScene`.
    /// Scene `sceneID` (-1 or unknown: the configured first scene); null when there is no such scene.
    Scene* findSceneToLoad(GameModel& model, int sceneID);
    /// Unloads the loaded atlases the new scene does not keep, then loads those it needs that are not loaded.
    void updateLoadedAtlases(GameModel& model);
    /// Empties the actor tables and makes the scene's groups (the game's and "Regions").
    void resetActorTables(const GameModel& model);
    /// Fresh key, sound and channel listeners and listener lists for the scene's behaviours.
    void resetSceneListeners();
    /// The physics part of a step: the active area from the camera, the world step, forces cleared, the debug
    /// view, then the changes asked for during the step.
    void stepWorld();
    /// Moves the world's active area (bodies outside it sleep) to the camera and the margins.
    void updateActiveArea();
    /// Forgets a joint that its world is destroying (with a body or the world).
    void forgetJoint(physics::RbJoint* joint);
    /// True when `joint` is one of the world's joints (compared by address, never read).
    bool isWorldJoint(const physics::RbJoint* joint) const;

    std::vector<std::pair<std::string, std::shared_ptr<std::function<void(display::Event&)>>>> stageListeners_;
    std::vector<std::function<void()>> afterStep_;          ///< Changes asked for while the world stepped.
    bool walkingTasks_ = false; ///< The task loop is running: tasks are dropped by it, not taken out under it.
    // Tasks added while the task loop runs. Those the step's own tasks add run in the same step; those added by
    // one of these wait for the next step, or a task that always makes another would never let the step end.
    std::vector<TimedTaskPtr> tasksAddedInLoop_;
    std::vector<TimedTaskPtr> tasksForNextStep_;
    const TimedTask* runningTask_ = nullptr; ///< The task whose work the loop runs now.
    std::unique_ptr<physics::RbDestructionListener> jointKeeper_;
    static std::unique_ptr<SpriteDebugGraphics> debugGraphics_;
    static physics::RbWorld* debugWorld_; ///< The world that draws with `debugDrawer`, whichever engine owns it.

    // Collision dispatch: one listener list under two keys; the mirrored copies handed out in this step.
    bool dispatchCollision(int32_t key1, int32_t key2, const std::shared_ptr<Collision>& record);
    bool hasListeners(int32_t key1, int32_t key2) const;
    std::shared_ptr<Collision> mirrorOf(const std::shared_ptr<Collision>& record);
    std::vector<std::shared_ptr<Collision>> dispatchedMirrors_;
    /// Hands an actor the engine owns to the end of the step, when it is freed.
    void retireActor(Actor* actor);

    // The actors of the scene that are on no layer (layers own the others), and those removed in this step.
    std::map<const Actor*, display::Owned<Actor>> offLayerActors_;
    std::vector<display::Owned<Actor>> removedActors_;
    /// Actor layers taken out of the scene by `removeLayer`, kept until clean-up with the actors still on them.
    std::vector<display::Owned<display::DisplayObject>> removedLayers_;
    std::vector<const Actor*> recycling_; ///< Actors whose recycling is under way.
    /// The actors with drawing listeners, noted by the refresh just before the drawing pass of a frame (they stay
    /// allocated until the frame ends); the pass walks every actor when the refresh did not run first.
    std::vector<Actor*> drawingActors_;
    bool drawingActorsNoted_ = false;
    /// Ownership of `actor` handed back from its layer's container or the off-layer store (null when neither
    /// holds it: the actor is still being built).
    display::Owned<Actor> takeActor(Actor* actor);
    std::vector<std::shared_ptr<std::function<void()>>> windowListeners_;
};

/// Registers the engine's classes with the class registry.
void registerEngineClasses();
/// Registers the engine's statics, creation by class name and its further operations by name (called by
/// registerEngineClasses).
void registerEngineByName();

} // namespace kestrum

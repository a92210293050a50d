// The game object: a display sprite placed on a scene layer, with a logical position, motion, size, angle and
// scale, named animations, listener lists and behaviours, and either a rigid body (normal physics) or the masks of
// simple collision (com.kestrum.models.Actor). Region and Terrain derive from it.
// Lifetime: owned by the engine of its scene: while on a layer by that layer's actor container, while on none by
// the engine's store (`Engine::adoptActor`); recycled rather than destroyed, freed at the end of the step that
// removed it and at scene clean-up. Its animations, masks, listener lists and behaviours are its own; the body
// belongs to the physics world, resources to Data's cache. Whatever keeps an actor across steps holds a handle.
#pragma once

#include "kestrum/graphics/DrawnActor.h"
#include "kestrum/models/actor/AngleHolder.h"
#include "kestrum/models/actor/FixtureTemplate.h"
#include "physics/common/RbVec2.h"
#include "physics/dynamics/RbBodyDef.h"
#include "physics/shapes/RbMassData.h"
#include "platform/display/Matrix.h"
#include "platform/display/Point.h"
#include "platform/display/Sprite.h"
#include "platform/runtime/Dynamic.h"
#include "platform/tween/Easing.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kestrum {

namespace physics {
class RbBody;
class RbContact;
class RbFixture;
class RbShape;
struct RbAABB;
struct RbFixtureDef;
struct RbWorldManifold;
} // namespace physics

namespace display {
class BitmapData;
} // namespace display

class ActorType;
class Animation;
class BehaviorManager;
class BitmapAnimation;
class BitmapWrapper;
class Collision;
class Engine;
class G;
class Group;
class Label;
class Layer;
class Mask;
class Sprite;

/// A listener list of an actor or the engine: functions called with the event's values and then the list.
using ActorListenerList = rt::ListPtr;

/// The shape argument of the actor constructor: none, a number (treated as none), one physics shape, a list of
/// physics shapes (terrain pieces), or a mask of simple collision.
using ActorShape = std::variant<std::monostate, double, std::shared_ptr<physics::RbShape>,
                                std::vector<std::shared_ptr<physics::RbShape>>, std::shared_ptr<Mask>>;

/// The constructor's twenty arguments, in their order, with their defaults. `behaviorValues` null takes the
/// type's; `bodyDef` is copied (normal physics makes the body from the copy).
struct ActorArgs {
    Engine* engine = nullptr;
    int32_t ID = 0;
    int32_t groupID = 0;
    double x = 0;
    double y = 0;
    int32_t layerID = -1; ///< -1 joins no layer.
    double width = 32;
    double height = 32;
    kestrum::Sprite* sprite = nullptr; ///< The sprite resource (not the display base class).
    rt::MapPtr behaviorValues;
    ActorType* type = nullptr;
    const physics::RbBodyDef* bodyDef = nullptr;
    bool isSensor = false;
    bool isStationary = false;
    bool isKinematic = false;
    bool canRotate = false;
    ActorShape shape;
    bool autoScale = true;
    bool ignoreGravity = false;
    int32_t physicsMode = 0;
};

/// The collision shapes an animation brings: fixture templates for normal physics, a mask list for simple.
struct AnimationShapes {
    std::vector<FixtureTemplate> fixtures;
    std::shared_ptr<Mask> masks;
};

class Actor : public display::Sprite, public DrawnActor {
public:
    /// Builds an actor: animations, default animation, body or masks, placement, layer and (unstarted) behaviours.
    explicit Actor(const ActorArgs& args);
    /// The empty actor of reflective creation: every reference null, every number 0, every flag false.
    Actor();
    ~Actor() override;

    // --- Statics -------------------------------------------------------------------------------------------
    /// Added to a group ID where group and actor-type listener tables share one key space.
    static constexpr int32_t GROUP_OFFSET = 1000000;
    /// The shared placeholder animation "recyclingDefault" every actor has; made by the first construction.
    static std::shared_ptr<Animation> recycledAnimation;
    /// The actor last hit by a simple-collision test or last handed to collision listeners.
    static rt::ObjectHandle lastCollided;
    /// Shared scratch manifold of contact handling.
    static std::unique_ptr<physics::RbWorldManifold> manifold;
    /// lastCollided none, manifold a new one; recycledAnimation stays.
    static void resetStatics();
    /// A box polygon of `width` x `height` pixels, in physics units, centred on the origin.
    static std::shared_ptr<physics::RbShape> createBox(double width, double height);
    /// Scales a circle's radius, or a polygon's vertices about `center`, by `factor`.
    static void scaleShape(physics::RbShape& shape, const physics::RbVec2& center, double factor);
    /// Forgets the tween kit's per-target bookkeeping of `target` (the kit keeps none by target; nothing to do).
    static void tweenUnloadForTarget(const rt::Object& target);

    // --- Overridable operations (Region and Terrain override them) -------------------------------------------
    /// One step of `elapsed` ms; with `hudCheck` HUD and always-simulated actors are skipped (the engine steps
    /// them itself with false).
    virtual void innerUpdate(double elapsed, bool hudCheck);
    /// Moves this actor onto the centre of `leader` (nothing for null).
    virtual void follow(Actor* leader);
    /// The size in pixels.
    virtual double getWidth();
    virtual double getHeight();
    /// The hit test of the mouse against the (turned and scaled) box.
    virtual bool isMouseOver();
    /// `realX`, `realY` = (x, y), then setXY(x, y) without collision.
    virtual void setLocation(double x, double y);
    /// "[Actor ID,name]", or "Unknown Actor ID" without a name.
    std::string toString() const override;

    // --- Frame update and screen state (ActorUpdate.cpp) ---------------------------------------------------
    /// innerUpdate(elapsed, true).
    void update(double elapsed);
    /// Motion, change detection, animation and tween application of one step.
    void internalUpdate(double elapsed, bool animate);
    /// Computes the screen and scene states and calls the position listeners (every call).
    void checkScreenState();
    /// The box (rounded) against the camera view widened by the paddings: closed left/top, open right/bottom.
    bool isOnScreen();
    /// The box (rounded) against the scene bounds.
    bool isInScene();
    /// Recomputes the display transform from the drawn position, origin, scale and angle.
    void updateDrawingMatrix();
    /// Freeze and release the actor (tweens, behaviours' tweens, body) when its type is pausable.
    void pause();
    void unpause();
    bool isPaused() const { return paused; }
    /// The drawn position then follows the real one gradually.
    void enableSmoothMotion() { smoothMove = true; }
    /// Onto the HUD layer / back to the layer it came from.
    void anchorToScreen();
    void unanchorFromScreen();
    bool isAnchoredToScreen() const { return isHUD; }

    // --- Motion and placement (ActorMotion.cpp) ------------------------------------------------------------
    /// The left and top edge in scene pixels; `round` gives floor(v + 0.5).
    double getX(bool round = false);
    double getY(bool round = false);
    /// The origin point's position minus the offset (physics: the body's centre, rounded).
    double getXCenter();
    double getYCenter();
    /// Screen position in game pixels (the camera taken out unless on the HUD).
    double getScreenX();
    double getScreenY();
    /// Moves the left (top) edge to `value`: simple physics by a collision-stepped move (no test when
    /// `noCollision` or without continuous collision), minimal directly, normal through the body (`resetSpeed`
    /// zeroes its velocity).
    void setX(double value, bool resetSpeed = false, bool noCollision = false);
    void setY(double value, bool resetSpeed = false, bool noCollision = false);
    void setXY(double x, double y, bool resetSpeed = false, bool noCollision = false);
    void setXCenter(double value);
    void setYCenter(double value);
    void setScreenX(double value);
    void setScreenY(double value);
    /// follow with the leader's centre shifted by (dx, dy) pixels.
    void followWithOffset(Actor* leader, int32_t dx, int32_t dy);
    /// Moves the point the actor turns and scales about to (x, y) pixels of the frame, the image staying put.
    void setOriginPoint(int32_t x, int32_t y);
    /// `realX`, `realY` = (x, y) and the collision box corner with them.
    void resetReal(double x, double y);
    /// Size in physics units.
    double getPhysicsWidth();
    double getPhysicsHeight();
    /// Velocities in physics units per second (body's in normal physics; setting wakes the body).
    double getXVelocity();
    double getYVelocity();
    void setXVelocity(double v);
    void setYVelocity(double v);
    /// `angle` in degrees, speed in physics units per second.
    void setVelocity(double angle, double speed);
    void accelerateX(double dv);
    void accelerateY(double dv);
    void accelerate(double angle, double amount);
    /// A force along the direction (simple physics: 0.01 x magnitude added to the speeds).
    void push(double dirX, double dirY, double magnitude);
    void pushInDirection(double angle, double force);
    void applyImpulse(double dirX, double dirY, double magnitude);
    void applyImpulseInDirection(double angle, double force);
    /// Simple physics: rSpeed += torque (unless fixedRotation), the way a body turns; normal: the body's torque.
    void applyTorque(double torque);
    /// Radians per second.
    double getAngularVelocity();
    void setAngularVelocity(double w);
    void changeAngularVelocity(double delta);
    /// Radians (simple physics: from realAngle).
    double getAngle();
    double getAngleInDegrees();
    /// Sets (adds) the angle, in radians unless `inRadians` is false.
    void setAngle(double angle, bool inRadians = true);
    void rotate(double angle, bool inRadians = true);
    void enableRotation();
    void disableRotation();
    /// Whether gravity acts on the actor, on its body too.
    void setIgnoreGravity(bool value);
    bool ignoresGravity();
    /// Keep simulating off screen (with `alsoPhysics`, the body stays active too) / back to normal.
    void makeAlwaysSimulate(bool alsoPhysics = true);
    void makeSometimesSimulate(bool alsoPhysics = true);
    bool alwaysSimulates() const { return alwaysSimulate; }

    // --- Tweened moves (ActorTweens.cpp); durations in seconds of the tween clock ---------------------------
    /// Position tween of the left/top edge to (x, y).
    void moveTo(double x, double y, double duration = 1.0, tween::Easing easing = {});
    void moveBy(double dx, double dy, double duration = 1.0, tween::Easing easing = {});
    /// Angle tween to `angle` degrees / by `delta` degrees.
    void spinTo(double angle, double duration = 1.0, tween::Easing easing = {});
    void spinBy(double delta, double duration = 1.0, tween::Easing easing = {});
    /// Scale tween; a duration of 0 or less applies the scale at once.
    void growTo(double scaleX = 1.0, double scaleY = 1.0, double duration = 1.0, tween::Easing easing = {});
    /// Display alpha tween.
    void fadeTo(double alpha, double duration = 1.0, tween::Easing easing = {});
    /// Stops every tween of the actor, its angle holder and its position holder.
    void cancelTweens();
    void onTweenPositionComplete();
    void onTweenAngleComplete();
    /// Applies the running tweens' position and angle, and the scale to the body.
    void updateTweenProperties();

    // --- Animations (ActorAnimation.cpp) ---------------------------------------------------------------------
    /// Registers an animation of the sprite: its display animation, shapes and origin under its name.
    void addAnim(Animation& animation);
    /// Registers a display animation under `name` (no shapes, no origin); the actor takes it.
    void addAnimation(const std::string& name, display::Owned<BitmapAnimation> animation);
    /// `currAnimationName`.
    std::string getAnimation() const { return currAnimationName; }
    /// switchAnimation(name, false).
    void setAnimation(const std::string& name);
    /// Makes the named animation current (nothing for an unknown name, or the current one without `force`).
    void switchAnimation(const std::string& name, bool force = false);
    /// The default animation, restarted at frame 0.
    void switchToDefaultAnimation();
    /// Whether the body's present shape differs from the default animation's (true in simple physics).
    bool defaultShapeChanged();
    /// After the sprite's images were reloaded: -1 every animation, else that one.
    void reloadAnimationGraphics(int32_t animID);
    int32_t getCurrentFrame();
    /// Frame `frame` of the current animation (out of range: 0).
    void setCurrentFrame(int32_t frame);
    int32_t getNumFrames();
    /// Not finished (a looping animation always plays).
    bool isAnimationPlaying();
    /// The current frame's image (null without animation).
    std::shared_ptr<display::BitmapData> getCurrentImage();

    // --- Drawing, layers and attached images (ActorDrawing.cpp) ----------------------------------------------
    /// Shows / hides every animation.
    void enableActorDrawing();
    void disableActorDrawing();
    bool drawsImage() const { return drawActor; }
    /// Onto `layer` unless on the HUD (through the engine).
    void moveToLayer(Layer* layer);
    void bringToFront();
    void bringForward();
    void sendToBack();
    void sendBackward();
    /// Index among the children of the display parent, and its moves (clamped).
    int32_t getZIndex();
    void setZIndex(int32_t z);
    void moveToTop();
    void moveToBottom();
    void moveUp();
    void moveDown();
    Layer* getLayer() const { return layer; }
    /// The layer's ID, name and order; -1, "" and -1 on no layer.
    int32_t getLayerID() const;
    std::string getLayerName() const;
    int32_t getLayerOrder() const;
    void setBlendMode(display::BlendMode mode);
    void resetBlendMode();
    /// The display filters become the current ones followed by `filters`.
    void setFilter(const std::vector<display::FilterPtr>& filters);
    void clearFilters();
    /// Detaches every attached image (each gets the shared zero anchor back).
    void removeAttachedImages();
    /// Attaches `image` as a child that moves with the actor; returns it.
    BitmapWrapper* attachImage(display::Owned<BitmapWrapper> image);
    /// Re-places attached images and the label after the animation moved.
    void updateChildrenPositions();
    /// Paints the current frame into `g` with the actor's turn and the context's offset, scale and alpha.
    void drawImage(G& g);

    // --- Mouse (ActorMouse.cpp) ----------------------------------------------------------------------------
    bool isMouseHover();
    bool isMouseDown();
    bool isMousePressed();
    bool isMouseReleased();
    /// Advances `mouseState` from the hit test and the input's per-step flags, then calls the mouse-over
    /// listeners with it.
    void updateMouseState();

    // --- Life cycle and listener lists (ActorLifecycle.cpp) -------------------------------------------------
    /// Records that a behaviour put `listener` into `list` (the actor's or the engine's).
    void registerListener(const ActorListenerList& list, const rt::Dynamic& listener);
    /// Takes every recorded listener out of its list, then forgets the lists.
    void removeAllListeners();
    /// Empties the records and the actor's own lists (the created listeners excepted), counters 0.
    void resetListeners();
    /// Marks the actor dying and calls the killed listeners (own, type's, group's); the engine removes it. Nothing
    /// for an actor already dying or out of play.
    void die();
    /// Releases what the actor holds, once.
    void destroy();
    /// Neither dead nor dying nor recycled.
    bool isAlive() const { return !dead && !dying && !recycled; }
    /// Taken out of play: removed (freed at the end of the step) or parked in its type's pool.
    bool isOutOfPlay() const { return destroyed || recycled; }
    bool isDying() const { return dying; }
    void killSelfAfterLeavingScreen() { killLeaveScreen = true; }
    int32_t getID() const { return ID; }
    /// The display name ("Unknown" until the engine names it after its type).
    std::string getName() const { return name(); }
    ActorType* getType() const { return type; }
    /// `groupID`, or the body's group in normal physics.
    int32_t getGroupID() const;
    /// The engine's group of getGroupID().
    Group* getGroup() const;
    /// The type's `pausable`; false without a type.
    bool isPausable() const;
    bool getIsRegion() const { return isRegion; }
    bool getIsTerrainRegion() const { return isTerrainRegion; }
    Actor* getLastCollidedActor() const;
    /// The actor's named values.
    void setActorValue(const std::string& name, const rt::Dynamic& value);
    rt::Dynamic getActorValue(const std::string& name) const;
    /// Whether a non-null value is stored under the name.
    bool hasActorValue(const std::string& name) const;
    /// The type key of listener tables: the type's ID, -1 without a type.
    int32_t typeKey() const;

    // --- Behaviours (ActorBehaviors.cpp, filled in by the behaviour system) ---------------------------------
    /// Starts the behaviours and calls the when-created listeners (minimal physics: neither).
    void initScripts();
    void addBehavior(const rt::Dynamic& behavior);
    bool hasBehavior(const std::string& name);
    bool isBehaviorEnabled(const std::string& name);
    void enableBehavior(const std::string& name);
    void disableBehavior(const std::string& name);
    void enableAllBehaviors();
    rt::Dynamic getValue(const std::string& behaviorName, const std::string& attributeName);
    void setValue(const std::string& behaviorName, const std::string& attributeName, const rt::Dynamic& value);
    /// The message to every behaviour / to the named one.
    rt::Dynamic shout(const std::string& message, const rt::Dynamic& args = {});
    rt::Dynamic say(const std::string& behaviorName, const std::string& message, const rt::Dynamic& args = {});

    // --- Simple collision (ActorSimpleCollision.cpp, filled in by simple collision) ------------------------
    /// The `shape` property: `_mask`, and its write (detaches the old mask, attaches the new one).
    Mask* get_shape() const { return _mask.get(); }
    void set_shape(const std::shared_ptr<Mask>& mask);
    /// Moves by (dx, dy) pixels stepping against `groups` (null: no collision).
    void moveActorBy(double dx, double dy, const std::vector<int32_t>* groups, bool step = false);
    void moveActorTo(double x, double y, const std::vector<int32_t>* groups, bool step = false);
    void moveActorTowards(double x, double y, double amount, const std::vector<int32_t>* groups, bool step = false);
    Actor* collide(int32_t groupID, double x, double y);
    void collideInto(int32_t groupID, double x, double y, std::vector<Actor*>& list);
    Actor* collideTypes(const std::vector<int32_t>& groups, double x, double y);
    Actor* collideWith(Actor* other, double x, double y);
    std::shared_ptr<Collision> getAllCollisionInfo(double dx, double dy);
    void fillCollisionInfo(Collision& info, Actor* other, double dx, double dy);
    std::shared_ptr<Collision> addCollision(const std::shared_ptr<Collision>& info);
    int32_t alreadyCollided(Mask* a, Mask* b);
    void clearCollisionInfoList();
    void clearCollidedList();
    void handleCollisionsSimple();
    double adjustByWidth(bool right);
    double adjustByHeight(bool down);
    /// Enters every region (group -2) that this actor's mask overlaps when placed at (x, y).
    void enterRegionsAt(double x, double y);
    /// The actor leaves play: its records go back to the pool and the other actors' records of the same
    /// collisions are no longer reported.
    void retireSimpleCollisions();
    /// Hooks that do nothing.
    void moveCollideX(Collision*, double) {}
    void moveCollideY(Collision*, double) {}

    // --- Physics body and contacts (ActorPhysics.cpp, filled in by the physics bridge) ----------------------
    /// Creates the body from the flags and `shape` (one shape, or a list of terrain pieces).
    void initBody(int32_t groupID, bool isSensor, bool isStationary, bool isKinematic, bool canRotate,
                  const ActorShape& shape);
    /// The body from `definition` (no fixtures).
    void initFromBody(const physics::RbBodyDef& definition);
    physics::RbFixture* createFixture(const physics::RbShape& shape);
    physics::RbFixture* getLastCreatedFixture();
    void addRectangularShape(double x, double y, double w, double h);
    void addCircularShape(double x, double y, double r);
    void addVertex(std::vector<physics::RbVec2>& vertices, double x, double y);
    void addPolygonalShape(const std::vector<physics::RbVec2>& vertices);
    void scaleBody(double scaleX, double scaleY);
    physics::RbBody* getBody() const { return body; }
    double getFriction();
    double getBounciness();
    double getMass();
    double getAngularMass();
    double getLinearDamping();
    double getAngularDamping();
    void setFriction(double value);
    void setBounciness(double value);
    void setMass(double value);
    void setAngularMass(double value);
    void setLinearDamping(double value);
    void setAngularDamping(double value);
    void handleCollisions();
    void addContact(physics::RbContact* contact);
    void removeContact(physics::RbContact* contact);
    void addRegionContact(physics::RbContact* contact);
    void removeRegionContact(physics::RbContact* contact);

    /// Asks the processor to fetch the fields a step or refresh reads (first stage: the actor's own fields;
    /// second stage: its current animation and listener lists), ahead of a walk reaching this actor.
    void prefetchFields() const
    {
        __builtin_prefetch(&recycled);
        __builtin_prefetch(&colX);
        __builtin_prefetch(&lastAngle);
        __builtin_prefetch(&transformMatrix);
    }
    void prefetchParts() const;

    // --- DrawnActor: what the drawing context reads ---------------------------------------------------------
    bool drawnOnHUD() const override { return isHUD; }
    bool drawsSmoothly() const override { return smoothMove; }
    double drawnX() const override { return drawX; }
    double drawnY() const override { return drawY; }
    double boxX() const override { return colX; }
    double boxY() const override { return colY; }
    double frameWidth() const override { return cacheWidth; }
    double frameHeight() const override { return cacheHeight; }
    double offsetX() const override { return currOffset.x; }
    double offsetY() const override { return currOffset.y; }

    // --- Fields ---------------------------------------------------------------------------------------------
    // The fields every step, refresh and drawing pass reads come first, together, so that walking many actors
    // touches few cache lines of each; the others follow in the model's declaration order (names, not places,
    // are what access by name and the model rely on).
    bool recycled = false;
    bool dead = false;
    bool dying = false;
    bool paused = false;
    bool isCamera = false;
    bool destroyed = false;
    bool isHUD = false;
    bool alwaysSimulate = false;
    bool killLeaveScreen = false;
    bool isOnScreenCache = false;
    bool ignoreGravity = false;
    bool fixedRotation = false;
    bool autoScale = false;
    bool updateMatrix = false;
    bool resetOrigin = false;
    bool smoothMove = false;
    int32_t physicsMode = 0;
    int32_t groupID = 0;
    int32_t collisionListenerCount = 0;
    int32_t positionListenerCount = 0;
    int32_t activePositionTweens = 0;
    int32_t activeAngleTweens = 0;
    Engine* engine = nullptr;
    ActorType* type = nullptr;
    physics::RbBody* body = nullptr; ///< Owned by the physics world.
    /// The groups this actor's group collides with (the game model's list), or null.
    const std::vector<int32_t>* groupsToCollideWith = nullptr;
    BitmapAnimation* currAnimation = nullptr;
    Layer* layer = nullptr;
    Label* label = nullptr;
    ActorListenerList mouseOverListeners;
    ActorListenerList whenUpdatedListeners;
    ActorListenerList whenDrawingListeners;
    double colX = 0;
    double colY = 0;
    double cacheWidth = 0;
    double cacheHeight = 0;
    double realX = 0;
    double realY = 0;
    double realAngle = 0;
    double realScaleX = 0;
    double realScaleY = 0;
    double lastX = 0;
    double lastY = 0;
    double lastAngle = 0;
    display::Point lastScale;
    double xSpeed = 0;
    double ySpeed = 0;
    double rSpeed = 0;
    double drawX = 0;
    double drawY = 0;
    physics::RbVec2 currOrigin;
    display::Point transformPoint;
    display::Matrix transformMatrix;

    double createTime = 0;
    int32_t ID = 0;
    Layer* cachedLayer = nullptr;
    int32_t typeID = 0;
    bool isRegion = false;
    bool isTerrainRegion = false;
    bool isTerrain = false;
    bool drawActor = false;
    bool defaultGravity = false;
    bool collidable = false;
    bool solid = false;
    bool continuousCollision = false;
    /// What position tweens drive (tweened on the actor as "tweenLoc.x" and "tweenLoc.y").
    display::Point tweenLoc;
    /// What angle tweens drive.
    AngleHolder tweenAngle;
    std::string currAnimationName;
    /// Every display animation by name; the current one is a display child, the others are held aside.
    std::map<std::string, BitmapAnimation*> animationMap;
    kestrum::Sprite* sprite = nullptr; ///< The sprite resource (not the display base class).
    std::map<std::string, AnimationShapes> shapeMap;
    std::map<std::string, physics::RbVec2> originMap;
    std::optional<std::string> defaultAnim;
    physics::RbVec2 currOffset;
    display::Point cacheAnchor;
    display::Matrix drawMatrix;
    std::vector<BitmapWrapper*> attachedImages;
    bool firstMove = false;
    bool snapOnSet = false;
    double moveMultiplier = 0;
    double moveXDistance = 0;
    double moveYDistance = 0;
    double minMove = 0;
    double maxMove = 0;
    std::shared_ptr<BehaviorManager> behaviors;
    rt::MapPtr registry;
    std::map<int32_t, ActorListenerList> allListeners;
    std::vector<ActorListenerList> allListenerReferences;
    ActorListenerList whenCreatedListeners;
    ActorListenerList whenKilledListeners;
    ActorListenerList positionListeners;
    ActorListenerList collisionListeners;
    int32_t mouseState = 0;
    bool lastScreenState = false;
    bool lastSceneState = false;
    std::optional<physics::RbBodyDef> bodyDef;
    std::optional<physics::RbMassData> md;
    display::Point bodyScale;
    bool handlesCollisions = false;
    std::map<int32_t, physics::RbContact*> contacts;       ///< By contact key; owned by the world.
    std::map<int32_t, physics::RbContact*> regionContacts; ///< By contact key; owned by the world.
    std::map<int32_t, std::shared_ptr<Collision>> collisions;
    physics::RbVec2 dummy;
    physics::RbVec2 zero;
    int32_t contactCount = 0;
    int32_t collisionsCount = 0;
    std::shared_ptr<Mask> HITBOX;
    std::shared_ptr<Mask> _mask;
    std::shared_ptr<Mask> colMask;
    double _x = 0;
    double _y = 0;
    double _moveX = 0;
    double _moveY = 0;
    display::Point* _point = nullptr; ///< The utilities' shared scratch point.
    std::map<int32_t, std::shared_ptr<Collision>> simpleCollisions;
    std::vector<Actor*> collidedList;
    int32_t listChecked = 0;

protected:
    /// What kind of actor is being built: the constructor treats regions and terrain apart.
    enum class Kind { Plain, Region, Terrain };
    Actor(Kind kind, const ActorArgs& args);
    /// Regions and terrain made of polygon pieces: the body's fixtures (when it has a body) replaced by one
    /// per piece, of `material` with the piece as its shape. Returns the box around the pieces in body space.
    /// A piece that is not a polygon throws "Invalid Cast".
    physics::RbAABB fixturePerPiece(const std::vector<std::shared_ptr<physics::RbShape>>& pieces,
                                    physics::RbFixtureDef material);

private:
    // The steps of the constructor, in its order.
    /// The seven listener lists, in one allocation.
    void initListenerLists();
    /// The sprite's animations, the default one noted, and the shared empty animation of recycled actors.
    void initAnimations();
    /// The body: from the type's body definition in normal physics, else from `shape` (a mask makes the actor
    /// terrain; in normal physics a missing shape is the box of the actor's size).
    void initPhysics(Kind kind, const ActorArgs& args, ActorShape& shape);
    /// The start position: of the actor with a sprite, of the body without one, or the extent of a terrain mask.
    void place(const ActorArgs& args);

    // Subsystem plug points: each is defined in the file of the subsystem that fills it in and does nothing
    // (or makes nothing) while that subsystem is absent.
    /// Simple collision: `HITBOX` and `_mask` for a new actor (a region without physics gets its hitbox, which
    /// then replaces `shape`).
    void initMasks(Kind kind, double width, double height, ActorShape& shape);
    /// Simple collision: the mask list of an animation's hitboxes, assigned to this actor (null: none).
    std::shared_ptr<Mask> makeAnimationMasks(const Animation& animation);
    /// Physics: the body of a type's body definition, its placeholder fixture and mass data (`bodyDef` set).
    void initBodyFromType(const physics::RbBodyDef& definition);
    /// Physics: replaces the body's fixtures with animation `name`'s (origin o, centre offset cx, cy pixels).
    void rebuildFixtures(const std::string& name, const physics::RbVec2& o, double cx, double cy);
    /// Physics: reports the end of every contact of the body to the contact listener.
    void endBodyContacts();
    /// Physics: ends the contacts and destroys the body in the world; `body` null afterwards.
    void destroyBody();
    /// Physics: out of the world's body list while recycled (inactive, asleep), and back in at reuse.
    void parkBody();
    void unparkBody();
    /// Behaviours: the manager for this actor, built from `values` without starting them.
    void initBehaviors(const rt::MapPtr& values);
    /// Behaviours: pause or resume the tweens of the behaviours' scripts.
    void pauseBehaviors(bool pause);
    /// Behaviours: releases the manager.
    void destroyBehaviors();

    friend class Engine;

    // Animations that are not the current display child are held here.
    std::map<BitmapAnimation*, display::Owned<BitmapAnimation>> heldAnimations_;
};

} // namespace kestrum

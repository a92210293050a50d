#include "kestrum/models/actor/Actor.h"

#include "kestrum/engine/Engine.h"
#include "kestrum/graphics/BitmapAnimation.h"
#include "kestrum/models/GameModel.h"
#include "kestrum/models/actor/ActorType.h"
#include "kestrum/models/actor/Animation.h"
#include "kestrum/models/actor/PhysicsMode.h"
#include "kestrum/models/actor/Sprite.h"
#include "kestrum/models/scene/Layer.h"
#include "kestrum/utils/Utils.h"
#include "physics/collision/RbWorldManifold.h"
#include "physics/dynamics/RbBody.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"

#include <array>
#include <cmath>

namespace kestrum {

std::shared_ptr<Animation> Actor::recycledAnimation;
rt::ObjectHandle Actor::lastCollided;
std::unique_ptr<physics::RbWorldManifold> Actor::manifold = std::make_unique<physics::RbWorldManifold>();

void Actor::resetStatics()
{
    lastCollided = {};
    manifold = std::make_unique<physics::RbWorldManifold>();
}

void Actor::tweenUnloadForTarget(const rt::Object&)
{
    // The tween kit holds its targets by handle and keeps no table per target: there is nothing to forget.
}

Actor::Actor() = default;

Actor::Actor(const ActorArgs& args) : Actor(Kind::Plain, args) {}

Actor::Actor(Kind kind, const ActorArgs& args)
{
    ActorShape shape = args.shape;

    moveMultiplier = 0.33;
    minMove = 3;
    maxMove = 99999;

    int32_t mode = args.physicsMode;
    if (Engine::NO_PHYSICS && mode == PhysicsMode::NORMAL_PHYSICS) {
        mode = PhysicsMode::SIMPLE_PHYSICS;
    }
    physicsMode = mode;
    _point = &Utils::point;

    // The masks need the mode; a region without physics gets its hitbox here, which becomes its shape.
    initMasks(kind, args.width, args.height, shape);

    display::Sprite::setX(0);
    display::Sprite::setY(0);
    setRotation(0);

    solid = !args.isSensor;
    collidable = true;
    updateMatrix = true;
    realScaleX = realScaleY = 1;
    lastScale = {1, 1};
    lastX = lastY = -1000;
    registry = std::make_shared<rt::DynamicStringMap>();
    autoScale = args.autoScale;
    ignoreGravity = defaultGravity = args.ignoreGravity;
    drawActor = true;
    resetOrigin = true;

    initListenerLists();

    setName("Unknown");
    ID = args.ID;
    groupID = args.groupID;
    type = args.type;
    typeID = type ? type->ID : -1;
    engine = args.engine;

    if (GameModel::exists()) {
        auto& table = GameModel::get().groupsCollidesWith;
        if (auto it = table.find(groupID); it != table.end()) {
            groupsToCollideWith = &it->second;
        }
    }
    handlesCollisions = true;
    sprite = args.sprite;

    initAnimations();

    // An actor whose construction fails is freed without its destructor, and its body would stay in the world
    // pointing at it: whatever the steps after the body's making throw (a damaged behaviour read for the actor, say),
    // the body goes first.
    try {
        initPhysics(kind, args, shape);

        if (defaultAnim) {
            switchAnimation(*defaultAnim, defaultShapeChanged());
            if (currAnimation) {
                currAnimation->setFrame(0);
            }
        }

        place(args);

        rt::MapPtr values = args.behaviorValues;
        if (!values && type) {
            values = type->behaviorValues;
        }
        if (args.layerID != -1 && engine) {
            engine->moveActorToLayer(this, dynamic_cast<Layer*>(engine->getLayerById(args.layerID)));
        }
        initBehaviors(values);
    } catch (...) {
        destroyBody();
        throw;
    }
}

void Actor::initListenerLists()
{
    // The seven lists share one allocation (each keeps its own identity): a step looks into three of them for
    // every actor, and one block is fewer cache misses than seven.
    auto lists = std::make_shared<std::array<rt::DynamicList, 7>>();
    mouseOverListeners = ActorListenerList(lists, &(*lists)[0]);
    whenUpdatedListeners = ActorListenerList(lists, &(*lists)[1]);
    whenDrawingListeners = ActorListenerList(lists, &(*lists)[2]);
    whenCreatedListeners = ActorListenerList(lists, &(*lists)[3]);
    whenKilledListeners = ActorListenerList(lists, &(*lists)[4]);
    positionListeners = ActorListenerList(lists, &(*lists)[5]);
    collisionListeners = ActorListenerList(lists, &(*lists)[6]);
}

void Actor::initAnimations()
{
    if (sprite) {
        for (const auto& [id, animation] : sprite->animations) {
            if (!animation) {
                continue;
            }
            addAnim(*animation);
            if (animation->animID == sprite->defaultAnimation) {
                defaultAnim = animation->animName;
            }
        }
    }
    if (!recycledAnimation) {
        recycledAnimation = std::make_shared<Animation>(-1, "recyclingDefault", nullptr, std::map<int32_t, Hitbox>{},
                                                        std::map<int32_t, FixtureTemplate>{}, false, false, 1, 1, 0, 0,
                                                        std::vector<int32_t>{10}, 1, 1, 1);
    }
    addAnim(*recycledAnimation);
}

void Actor::initPhysics(Kind kind, const ActorArgs& args, ActorShape& shape)
{
    bool sensor = args.isSensor;
    bool rotates = args.canRotate;
    if (args.bodyDef && physicsMode == PhysicsMode::NORMAL_PHYSICS) {
        initBodyFromType(*args.bodyDef);
    } else {
        if (args.bodyDef) {
            continuousCollision = args.bodyDef->bullet;
        }
        if (kind == Kind::Region) {
            sensor = true;
            rotates = false;
        } else if (kind == Kind::Terrain) {
            rotates = false;
        }
        if (auto* mask = std::get_if<std::shared_ptr<Mask>>(&shape); mask && *mask) {
            set_shape(*mask);
            isTerrain = true;
        } else if (physicsMode == PhysicsMode::NORMAL_PHYSICS) {
            // A missing shape, or a number standing for none, is the default box of the actor's size.
            if (std::holds_alternative<std::monostate>(shape) || std::holds_alternative<double>(shape)) {
                shape = createBox(args.width, args.height);
            }
            initBody(groupID, sensor, args.isStationary, args.isKinematic, rotates, shape);
        }
    }
}

void Actor::place(const ActorArgs& args)
{
    if (sprite) {
        setLocation(args.x, args.y);
    } else if (isTerrain) {
        // An invisible actor of a mask's size: a transparent pixel marks its extent.
        auto pixel = display::makeOwned<display::Bitmap>(std::make_shared<display::BitmapData>(1, 1, true, 0));
        pixel->setX(args.width);
        pixel->setY(args.height);
        addChild(std::move(pixel));
        cacheWidth = args.width;
        cacheHeight = args.height;
    } else if (physicsMode == PhysicsMode::NORMAL_PHYSICS && body) {
        body->setPosition(physics::RbVec2(Engine::toPhysicalUnits(args.x), Engine::toPhysicalUnits(args.y)));
    }
}

Actor::~Actor()
{
    // An actor freed without `destroy` must not leave its body in the world pointing at it.
    if (body) {
        destroyBody();
    }
}

std::string Actor::toString() const
{
    return name().empty() ? "Unknown Actor " + std::to_string(ID) : "[Actor " + std::to_string(ID) + "," + name() + "]";
}

int32_t Actor::typeKey() const
{
    return type ? type->ID : -1;
}

int32_t Actor::getGroupID() const
{
    if (physicsMode == PhysicsMode::NORMAL_PHYSICS && body) {
        return body->groupID;
    }
    return groupID;
}

Group* Actor::getGroup() const
{
    Engine* e = engine ? engine : Engine::engine;
    return e ? e->getGroup(getGroupID()) : nullptr;
}

bool Actor::isPausable() const
{
    return type && type->pausable;
}

Actor* Actor::getLastCollidedActor() const
{
    return lastCollided.as<Actor>();
}

void Actor::setActorValue(const std::string& key, const rt::Dynamic& value)
{
    if (registry) {
        registry->set(key, value);
    }
}

rt::Dynamic Actor::getActorValue(const std::string& key) const
{
    if (!registry) {
        return {};
    }
    const rt::Dynamic* value = registry->find(key);
    return value ? *value : rt::Dynamic();
}

bool Actor::hasActorValue(const std::string& key) const
{
    if (!registry) {
        return false;
    }
    const rt::Dynamic* value = registry->find(key);
    return value && !value->isNull();
}

} // namespace kestrum

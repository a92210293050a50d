// The engine's actors: creation from records and types, ownership on and off layers, the per-type pools with
// recycling and reuse, removal, lookups and groups, and the scene load and clean-up of actors.
#include "kestrum/engine/Engine.h"

#include "kestrum/graphics/BitmapAnimation.h"
#include "kestrum/models/Data.h"
#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/actor/ActorType.h"
#include "kestrum/models/actor/PhysicsMode.h"
#include "kestrum/models/actor/Sprite.h"
#include "kestrum/models/scene/ActorInstance.h"
#include "kestrum/models/scene/DeferredActor.h"
#include "kestrum/models/scene/Scene.h"
#include "kestrum/utils/IntConversion.h"
#include "kestrum/utils/Utils.h"
#include "physics/dynamics/RbBody.h"
#include "platform/app/Clock.h"
#include "platform/runtime/TextError.h"
#include "platform/runtime/Trace.h"

#include <algorithm>
#include <cmath>

namespace kestrum {

namespace {

/// The type's sprite from the game data; a resource of another kind is a content error.
Sprite* spriteOf(const ActorType* type)
{
    if (!type || !Data::exists()) {
        return nullptr;
    }
    ResourcePtr resource = Data::get().resourceFor(type->spriteID, [type] {
        return "actor type " + std::to_string(type->ID) + " \"" + type->name + "\", as its sprite";
    });
    if (!resource) {
        return nullptr;
    }
    auto* sprite = dynamic_cast<Sprite*>(resource.get());
    if (!sprite) {
        throw rt::TextError("Invalid Cast");
    }
    return sprite;
}

bool bodyMode(const Actor& a)
{
    return a.physicsMode == PhysicsMode::NORMAL_PHYSICS && a.body;
}

/// The nearest layer that can hold actors from drawing position `order` on, one `step` at a time (+1 to the
/// front, -1 to the back); null once the drawn layers run out first.
Layer* nextActorLayer(const std::map<int, RegularLayer*>& layersToDraw, int order, int step)
{
    for (int key = order + step;; key += step) {
        auto it = layersToDraw.find(key);
        if (it == layersToDraw.end()) {
            return nullptr;
        }
        if (auto* layer = dynamic_cast<Layer*>(it->second)) {
            return layer;
        }
    }
}

/// Turns a placed actor by its record's angle about its centre, whatever its origin point.
void turnAsPlaced(Actor& actor, const ActorInstance& instance)
{
    if (actor.currOffset.x == 0 && actor.currOffset.y == 0) {
        actor.setAngle(instance.angle, false);
        return;
    }
    const auto ox = static_cast<int32_t>(actor.currOrigin.x);
    const auto oy = static_cast<int32_t>(actor.currOrigin.y);
    actor.setOriginPoint(static_cast<int32_t>(actor.cacheWidth * 0.5), static_cast<int32_t>(actor.cacheHeight * 0.5));
    actor.setAngle(instance.angle, false);
    actor.setOriginPoint(ox, oy);
}

/// Grows a placed actor to its record's scale about its centre: off an origin point elsewhere, the actor moves
/// accordingly.
void scaleAsPlaced(Actor& actor, const ActorInstance& instance)
{
    const double cx = std::trunc(actor.cacheWidth * 0.5);
    const double cy = std::trunc(actor.cacheHeight * 0.5);
    if (actor.currOrigin.x != cx || actor.currOrigin.y != cy) {
        const double r = instance.angle * Utils::RAD;
        const double s = std::sin(r);
        const double c = std::cos(r);
        const double dx = (actor.currOrigin.x - cx) * instance.scaleX - actor.currOffset.x;
        const double dy = (actor.currOrigin.y - cy) * instance.scaleY - actor.currOffset.y;
        actor.setX(dx * c + actor.getX() - dy * s);
        actor.setY(dx * s + actor.getY() + dy * c);
    }
    actor.growTo(instance.scaleX, instance.scaleY, 0);
}

/// Ends the actor's tasks with this life, even if the actor is revived before they come round again (one recycling
/// its own actor ends right after its call). While the task loop runs they are only marked: taking them out there
/// would shift the tasks behind them past the loop's index.
void endTasksOf(std::vector<TimedTaskPtr>& tasks, const Actor* actor, bool walkingTasks)
{
    for (const TimedTaskPtr& task : tasks) {
        if (task && task->actor.get() == actor) {
            task->done = true;
            task->repeats = false;
        }
    }
    if (!walkingTasks) {
        std::erase_if(tasks, [actor](const TimedTaskPtr& task) { return task && task->actor.get() == actor; });
    }
}

/// A reference to a type for a record, owning nothing: Data's cache owns every type.
std::shared_ptr<ActorType> unownedType(ActorType* type)
{
    return std::shared_ptr<ActorType>(std::shared_ptr<ActorType>(), type);
}

} // namespace

// --- Ownership -------------------------------------------------------------------------------------------------

display::Owned<Actor> Engine::takeActor(Actor* actor)
{
    if (!actor) {
        return nullptr;
    }
    if (auto* container = actor->parent()) {
        display::Owned<display::DisplayObject> owned = container->removeChild(actor);
        return display::Owned<Actor>(static_cast<Actor*>(owned.release()));
    }
    if (auto it = offLayerActors_.find(actor); it != offLayerActors_.end()) {
        display::Owned<Actor> owned = std::move(it->second);
        offLayerActors_.erase(it);
        return owned;
    }
    return nullptr;
}

Actor* Engine::adoptActor(display::Owned<Actor> owned)
{
    Actor* actor = owned.get();
    if (!actor) {
        return nullptr;
    }
    // The constructor could only note the layer it asked for: nothing owned it yet.
    if (actor->layer && actor->layer->actorContainer) {
        actor->layer->actorContainer->addChild(std::move(owned));
    } else {
        offLayerActors_[actor] = std::move(owned);
    }
    return actor;
}

void Engine::freeRemovedActors()
{
    removedActors_.clear();
}

// --- Layers ----------------------------------------------------------------------------------------------------

void Engine::moveActorToLayer(Actor* actor, Layer* layer)
{
    if (!actor || !layer || actor->layer == layer) {
        return;
    }
    if (!actor->layer || actor->layer->scrollFactorX != layer->scrollFactorX ||
        actor->layer->scrollFactorY != layer->scrollFactorY) {
        actor->updateMatrix = true;
    }
    if (layer == hudLayer) {
        if (bodyMode(*actor)) {
            actor->body->setAlwaysActive(true);
        }
        actor->isHUD = true;
        actor->cachedLayer = actor->layer;
    }
    if (actor->layer) {
        removeActorFromLayer(actor, actor->layer);
    }
    if (display::Owned<Actor> owned = takeActor(actor); owned && layer->actorContainer) {
        layer->actorContainer->addChild(std::move(owned));
    } else if (owned) {
        offLayerActors_[actor] = std::move(owned);
    }
    actor->layer = layer;
}

void Engine::removeActorFromLayer(Actor* actor, Layer* layer)
{
    if (!actor || !layer || actor->layer != layer) {
        return;
    }
    if (layer == hudLayer) {
        if (bodyMode(*actor)) {
            actor->body->setAlwaysActive(actor->alwaysSimulate);
        }
        actor->isHUD = false;
        actor->cachedLayer = nullptr;
    }
    if (layer->actorContainer && actor->parent() == layer->actorContainer) {
        display::Owned<display::DisplayObject> owned = layer->actorContainer->removeChild(actor);
        offLayerActors_[actor] = display::Owned<Actor>(static_cast<Actor*>(owned.release()));
        actor->layer = nullptr;
    }
}

void Engine::bringToFront(Actor* actor)
{
    if (actor && !actor->isHUD) {
        moveActorToLayer(actor, topLayer);
    }
}

void Engine::sendToBack(Actor* actor)
{
    if (actor && !actor->isHUD) {
        moveActorToLayer(actor, bottomLayer);
    }
}

void Engine::bringForward(Actor* actor)
{
    if (!actor || actor->isHUD || !actor->layer) {
        return;
    }
    if (Layer* target = nextActorLayer(layersToDraw, actor->layer->order, +1)) {
        moveActorToLayer(actor, target);
    }
}

void Engine::sendBackward(Actor* actor)
{
    if (!actor || actor->isHUD || !actor->layer) {
        return;
    }
    if (Layer* target = nextActorLayer(layersToDraw, actor->layer->order, -1)) {
        moveActorToLayer(actor, target);
    }
}

// --- Creation --------------------------------------------------------------------------------------------------

Actor* Engine::createActor(const ActorInstance& instance, bool)
{
    ActorType* type = instance.actorType.get();
    Sprite* sprite = spriteOf(type);
    ActorArgs args;
    args.engine = this;
    args.ID = instance.elementID;
    args.groupID = instance.groupID;
    args.x = instance.x;
    args.y = instance.y;
    args.layerID = instance.layerID;
    args.width = -1;
    args.height = -1;
    args.sprite = sprite;
    args.behaviorValues = instance.behaviorValues;
    args.type = type;
    args.bodyDef = NO_PHYSICS || !type ? nullptr : &type->bodyDef;
    if (type) {
        args.autoScale = type->autoScale;
        args.ignoreGravity = type->ignoreGravity;
        args.physicsMode = type->physicsMode;
    }
    Actor* actor = adoptActor(display::makeOwned<Actor>(args));

    if (instance.angle != 0) {
        turnAsPlaced(*actor, instance);
    }
    if (instance.scaleX != 1 || instance.scaleY != 1) {
        scaleAsPlaced(*actor, instance);
    }
    if (type) {
        actor->setName(type->name);
        recycledActorsOfType[type->ID].push_back(actor);
    }
    if (!type || type->physicsMode != PhysicsMode::MINIMAL_PHYSICS) {
        if (Group* group = getGroup(instance.groupID)) {
            group->addChild(actor);
        }
    }
    if (instance.elementID == Utils::INTEGER_MAX) {
        actor->ID = ++nextID;
    } else {
        nextID = std::max(actor->ID, nextID);
    }
    allActors.set(actor->ID, actor);
    actor->internalUpdate(0, false);
    actor->updateDrawingMatrix();
    if (type && type->ID != -1) {
        actorsOfType[type->ID].push_back(actor);
    }
    lastCreatedActor = actor->handle();
    return actor;
}

Actor* Engine::createActorOfType(ActorType* type, double x, double y, int layerID)
{
    Actor* actor = createActorFromType(type, x, y, layerID);
    if (actor) {
        actor->initScripts();
        invokeCreatedListeners(actor);
    }
    return actor;
}

Actor* Engine::createActorFromType(ActorType* type, double x, double y, int layerID)
{
    if (!type) {
        rt::trace("Tried to create actor with null or invalid type.");
        return nullptr;
    }
    ActorInstance instance;
    instance.elementID = Utils::INTEGER_MAX;
    instance.x = truncateToInt32(x);
    instance.y = truncateToInt32(y);
    instance.layerID = layerID;
    instance.groupID = type->groupID;
    instance.actorID = type->ID;
    instance.actorType = unownedType(type);
    return createActor(instance, true);
}

std::pair<ListenerList, ListenerList>
Engine::typeAndGroupListeners(const std::map<const rt::Object*, ListenerList>& table, const Actor& actor)
{
    auto listOf = [&table](const rt::Object* key) {
        auto it = key ? table.find(key) : table.end();
        return it == table.end() ? ListenerList() : it->second;
    };
    return {listOf(actor.getType()), listOf(actor.getGroup())};
}

void Engine::invokeCreatedListeners(Actor* actor)
{
    if (!actor) {
        return;
    }
    // Both lists are looked up before either runs.
    auto [typeList, groupList] = typeAndGroupListeners(whenTypeGroupCreatedListeners, *actor);
    // An actor that its start, or a listener before, took out of play again (removed or recycled) is reported to
    // no one more: it is not in play to be created.
    const rt::Dynamic self(static_cast<rt::Object*>(actor));
    if (!actor->isOutOfPlay()) {
        invokeListeners2(typeList, self);
    }
    if (!actor->isOutOfPlay()) {
        invokeListeners2(groupList, self);
    }
}

void Engine::createActorInNextScene(ActorType* type, double x, double y, int layerID)
{
    actorsToCreateInNextScene.push_back(std::make_shared<DeferredActor>(unownedType(type), x, y, layerID));
}

// --- Pools -----------------------------------------------------------------------------------------------------

Actor* Engine::takeRecycledActor(ActorType* type, double x, double y, int layerID)
{
    if (!type) {
        return nullptr;
    }
    std::vector<Actor*>& pool = recycledActorsOfType[type->ID];
    auto found = std::find_if(pool.begin(), pool.end(), [](const Actor* a) { return a && a->recycled; });
    if (found == pool.end()) {
        return nullptr;
    }
    Actor* a = *found;
    a->createTime = app::Clock::getTimer();
    allActors.set(a->ID, a);
    a->dead = a->dying = a->recycled = a->killLeaveScreen = false;
    a->switchToDefaultAnimation();
    a->enableAllBehaviors();
    if (a->physicsMode == PhysicsMode::NORMAL_PHYSICS) {
        a->unparkBody();
    }
    a->registry = std::make_shared<rt::DynamicStringMap>();
    a->enableActorDrawing();
    a->setXY(x, y, false, true);
    if (a->physicsMode == PhysicsMode::NORMAL_PHYSICS) {
        a->colX = x;
        a->colY = y;
    }
    a->setAngle(0);
    a->setIgnoreGravity(a->defaultGravity);
    a->setAlpha(1);
    a->realScaleX = a->realScaleY = 1;
    if (a->bodyDef) {
        a->continuousCollision = a->bodyDef->bullet;
    }
    a->updateTweenProperties();
    moveActorToLayer(a, dynamic_cast<Layer*>(getLayerById(layerID)));
    return a;
}

Actor* Engine::getRecycledActorOfTypeOnLayer(ActorType* type, double x, double y, int layerID)
{
    Actor* a = takeRecycledActor(type, x, y, layerID);
    if (!a) {
        return createActorOfType(type, x, y, layerID);
    }
    a->initScripts();
    invokeCreatedListeners(a);
    return a;
}

Actor* Engine::getRecycledActorOfType(ActorType* type, double x, double y, int order)
{
    RegularLayer* layer = getLayerByOrder(order);
    return getRecycledActorOfTypeOnLayer(type, x, y, layer ? layer->ID : -1);
}

void Engine::reportDeath(Actor* a)
{
    // Both lists are taken before anything is called: a listener may register more.
    auto [typeList, groupList] = typeAndGroupListeners(whenTypeGroupDiesListeners, *a);
    ListenerList own = a->whenKilledListeners;
    invokeListeners(own);
    const rt::Dynamic self(static_cast<rt::Object*>(a));
    invokeListeners2(typeList, self);
    invokeListeners2(groupList, self);
}

void Engine::recycleActor(Actor* a)
{
    if (!a || a->recycled || a->destroyed) {
        return;
    }
    // A killed listener may recycle the actor again while this runs: that call does nothing.
    if (std::find(recycling_.begin(), recycling_.end(), a) != recycling_.end()) {
        return;
    }
    recycling_.push_back(a);
    struct Done {
        std::vector<const Actor*>& list;
        const Actor* actor;
        ~Done() { std::erase(list, actor); }
    } done{recycling_, a};
    const rt::ObjectHandle alive = a->handle();
    // A dying actor has reported its death already; recycling it only parks it.
    if (!a->isDying()) {
        reportDeath(a);
    }
    // A listener may have removed the actor from play meanwhile: it is gone, not recycled.
    if (!alive || a->isOutOfPlay()) {
        return;
    }

    if (a->isHUD) {
        a->unanchorFromScreen();
    }
    if (a->alwaysSimulate) {
        a->makeSometimesSimulate(false);
    }
    a->firstMove = false;
    // Parked out of play: no other actor goes on reporting a collision with it.
    a->retireSimpleCollisions();
    a->setXY(1000000, 1000000, false, true);
    a->colX = a->colY = 1000000;
    a->recycled = true;
    a->killLeaveScreen = false;
    a->lastScreenState = a->lastSceneState = false;
    a->cancelTweens();
    a->clearFilters();
    a->resetBlendMode();
    a->fadeTo(1, 0.01);
    a->realScaleX = a->realScaleY = 1;
    a->switchToDefaultAnimation();
    a->disableActorDrawing();
    a->removeAttachedImages();
    if (bodyMode(*a)) {
        a->endBodyContacts();
    }
    a->removeAllListeners();
    a->resetListeners();
    removeActorFromLayer(a, a->layer);
    if (bodyMode(*a)) {
        a->parkBody();
    }
    a->xSpeed = a->ySpeed = a->rSpeed = 0;
    a->continuousCollision = false;
    endTasksOf(tasks, a, walkingTasks_);
    if (allActors.get(a->ID) == a) {
        allActors.remove(a->ID);
    }
}

void Engine::removeActor(Actor* a)
{
    if (!a) {
        return;
    }
    if (allActors.get(a->ID) == a) {
        allActors.remove(a->ID);
    }
    removeActorFromLayer(a, a->layer);
    if (Group* group = getGroup(a->getGroupID())) {
        group->removeChild(a);
    }
    // The regions holding it report its exit now, while it still exists.
    regionsForget(a);
    a->destroy();
    if (a->typeID != -1) {
        if (auto it = actorsOfType.find(a->typeID); it != actorsOfType.end()) {
            std::erase(it->second, a);
        }
        // A removed actor can never be reused: its pool entry goes too, so pools do not grow without end.
        if (auto it = recycledActorsOfType.find(a->typeID); it != recycledActorsOfType.end()) {
            std::erase(it->second, a);
        }
    }
    if (camera == a) {
        camera = nullptr;
    }
    // Freed at the end of the step: the caller and listeners of this step may still hold it.
    retireActor(a);
}

void Engine::optimizePool()
{
    for (auto& [typeID, pool] : recycledActorsOfType) {
        std::vector<Actor*> idle;
        for (Actor* a : pool) {
            if (a && a->recycled) {
                idle.push_back(a);
            }
        }
        for (Actor* a : idle) {
            std::erase(pool, a);
            removeActor(a);
        }
    }
}

// --- Lookups ---------------------------------------------------------------------------------------------------

Actor* Engine::getActor(int id) const
{
    return allActors.get(id);
}

const std::vector<Actor*>& Engine::getActorsOfType(ActorType* type)
{
    static const std::vector<Actor*> none;
    if (!type) {
        rt::trace("Error: getActorsOfType was passed a null type");
        return none;
    }
    auto it = actorsOfType.find(type->ID);
    return it == actorsOfType.end() ? none : it->second;
}

std::vector<Actor*>* Engine::getRecycledActorsOfType(ActorType* type)
{
    if (!type) {
        return nullptr;
    }
    auto it = recycledActorsOfType.find(type->ID);
    return it == recycledActorsOfType.end() ? nullptr : &it->second;
}

Group* Engine::getGroup(int id, const Actor* actor) const
{
    if (id == -1000 && actor) {
        id = actor->getGroupID();
    }
    auto it = groups.find(id);
    return it == groups.end() ? nullptr : it->second.get();
}

Group* Engine::getGroupByName(const std::string& name) const
{
    if (auto it = reverseGroups.find(name); it != reverseGroups.end()) {
        return it->second;
    }
    return getGroup(3);
}

// --- Scene load and clean-up -----------------------------------------------------------------------------------

void Engine::loadActors()
{
    actorsToCreate.clear();
    if (!scene || !scene->actors) {
        return;
    }
    for (const auto& [id, instance] : *scene->actors) {
        if (instance) {
            if (Actor* actor = createActor(*instance, true)) {
                actorsToCreate.push_back(actor->handle());
            }
        }
    }
}

void Engine::loadCamera()
{
    ActorArgs args;
    args.engine = this;
    args.ID = -1;
    args.groupID = 2;
    args.layerID = topLayer ? topLayer->ID : -1;
    args.width = 2;
    args.height = 2;
    args.isSensor = true;
    args.isKinematic = true;
    camera = adoptActor(display::makeOwned<Actor>(args));
    camera->setName("Camera");
    camera->isCamera = true;
    cameraX = cameraY = 0;
}

void Engine::loadDeferredActors()
{
    std::vector<std::shared_ptr<DeferredActor>> queued;
    queued.swap(actorsToCreateInNextScene);
    for (const auto& deferred : queued) {
        if (deferred) {
            Actor* actor = createActorOfType(deferred->type.get(), deferred->x, deferred->y, deferred->layer);
            lastCreatedActor = actor ? actor->handle() : rt::ObjectHandle();
        }
    }
}

void Engine::initActorScripts()
{
    std::vector<rt::ObjectHandle> created;
    created.swap(actorsToCreate);
    for (const rt::ObjectHandle& handle : created) {
        if (auto* actor = handle.as<Actor>()) {
            actor->initScripts();
        }
    }
}

void Engine::cleanupActors()
{
    if (camera) {
        camera->destroy();
        camera = nullptr;
    }
    for (auto& [typeID, list] : actorsOfType) {
        list.clear();
    }
    for (auto& [typeID, pool] : recycledActorsOfType) {
        for (Actor* a : pool) {
            if (a && !a->destroyed) {
                a->destroy();
            }
        }
        pool.clear();
    }
    allActors.forEach([](Actor* a) { a->destroy(); });
    allActors.clear();
    actorsOfType.clear();
    recycledActorsOfType.clear();
    for (auto& [id, group] : groups) {
        group->list.clear();
    }
    groups.clear();
    reverseGroups.clear();
    whenTypeGroupCreatedListeners.clear();
    whenTypeGroupDiesListeners.clear();
    typeGroupPositionListeners.clear();
    collisionListeners.clear();
    disableCollisionList.clear();
    actorsToCreate.clear();
    nextID = 0;
    lastCreatedActor = {};
    // The actors off every layer go now; those on layers go with the layers' clean-up.
    offLayerActors_.clear();
    removedActors_.clear();
}

} // namespace kestrum

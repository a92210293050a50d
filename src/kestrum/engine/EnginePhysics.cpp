// The scene's physics world: creation at scene load, the active area and the world step of every engine step,
// changes held back while the world steps, and the world's end at clean-up.
#include "kestrum/engine/Engine.h"

#include "kestrum/models/GameModel.h"
#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/scene/Scene.h"
#include "kestrum/physics/EngineContactFilter.h"
#include "kestrum/physics/EngineContactListener.h"
#include "kestrum/physics/EngineDestructionListener.h"
#include "kestrum/physics/SpriteDebugGraphics.h"
#include "physics/collision/RbAABB.h"
#include "physics/dynamics/RbBody.h"
#include "physics/dynamics/RbDebugDraw.h"
#include "physics/dynamics/RbWorld.h"
#include "physics/joints/RbJoint.h"
#include "physics/shapes/RbEdgeShape.h"
#include "platform/display/Sprite.h"

namespace kestrum {

std::unique_ptr<physics::RbDebugDraw> Engine::debugDrawer;
std::unique_ptr<SpriteDebugGraphics> Engine::debugGraphics_;
physics::RbWorld* Engine::debugWorld_ = nullptr;

void Engine::initPhysics()
{
    // A world left over from a load that stopped half-way must not outlive its bodies' owners.
    destroyWorld();
    const double gx = scene ? scene->gravityX : 0;
    const double gy = scene ? scene->gravityY : 0;
    world = std::make_unique<physics::RbWorld>(physics::RbVec2(gx, gy), false);
    physics::RbWorld::setWarmStarting(true);
    physics::RbWorld::setContinuousPhysics(false);
    world->setScreenBounds(physics::RbAABB(physics::RbVec2(0, 0),
                                           physics::RbVec2(screenWidth / physicsScale, screenHeight / physicsScale)));
    world->setContactListener(&EngineContactListener::shared());
    world->setContactFilter(&EngineContactFilter::shared());
    if (!jointKeeper_) {
        jointKeeper_ = std::make_unique<EngineDestructionListener>(joints);
    }
    world->setDestructionListener(jointKeeper_.get());

    debugGraphics_ = std::make_unique<SpriteDebugGraphics>(debugLayer);
    debugDrawer = std::make_unique<physics::RbDebugDraw>();
    debugDrawer->setSprite(debugGraphics_.get());
    debugDrawer->setLineThickness(3);
    debugDrawer->setDrawScale(SCALE * 10);
    debugDrawer->setFillAlpha(0);
    debugDrawer->setFlags(physics::RbDebugDraw::e_shapeBit | physics::RbDebugDraw::e_jointBit);
    world->setDebugDraw(debugDrawer.get());
    debugWorld_ = world.get();
}

void Engine::loadTerrain()
{
    initLayers();
    terrain.clear();
    if (NO_PHYSICS || !scene || !scene->wireframes) {
        return;
    }
    for (const auto& wireframe : *scene->wireframes) {
        if (!wireframe) {
            continue;
        }
        ActorArgs args;
        args.engine = this;
        args.ID = 100000000;
        args.groupID = GameModel::TERRAIN_ID;
        args.x = wireframe->x;
        args.y = wireframe->y;
        args.layerID = topLayer ? topLayer->ID : -1;
        args.width = static_cast<int32_t>(wireframe->width);
        args.height = static_cast<int32_t>(wireframe->height);
        args.behaviorValues = std::make_shared<rt::DynamicStringMap>();
        args.isStationary = true;
        std::vector<std::shared_ptr<physics::RbShape>> edges(wireframe->shape.edges.begin(),
                                                             wireframe->shape.edges.end());
        args.shape = std::move(edges);
        Actor* outline = adoptActor(display::makeOwned<Actor>(args));
        outline->setName("Terrain");
        outline->typeID = -1;
        outline->setVisible(false);
        if (auto it = groups.find(GameModel::TERRAIN_ID); it != groups.end() && it->second) {
            it->second->addChild(outline);
        }
        terrain.push_back(outline->handle());
    }
}

void Engine::enableGlobalSleeping()
{
    if (world) {
        world->m_allowSleep = true;
    }
}

void Engine::disableGlobalSleeping()
{
    if (world) {
        world->m_allowSleep = false;
    }
}

bool Engine::isWorldLocked() const
{
    return world && world->isLocked();
}

void Engine::afterWorldStep(std::function<void()> change)
{
    if (!change) {
        return;
    }
    if (isWorldLocked()) {
        afterStep_.push_back(std::move(change));
        return;
    }
    change();
}

void Engine::updateActiveArea()
{
    if (!world) {
        return;
    }
    physics::RbAABB box;
    box.lowerBound.x = (cameraX / SCALE - paddingLeft) / physicsScale;
    box.lowerBound.y = (cameraY / SCALE - paddingTop) / physicsScale;
    // Summed as floats: paddings set by name may be anything up to the integer range's end.
    box.upperBound.x =
        box.lowerBound.x + (static_cast<double>(paddingRight) + screenWidth + paddingLeft) / physicsScale;
    box.upperBound.y =
        box.lowerBound.y + (static_cast<double>(paddingBottom) + screenHeight + paddingTop) / physicsScale;
    world->setScreenBounds(box);
}

void Engine::stepWorld()
{
    if (!world) {
        return;
    }
    // The step's length and iterations are the game's own constants, not derived from STEP_SIZE.
    world->step(0.01, 3, 3);
    world->clearForces();
    if (DEBUG_DRAW) {
        world->drawDebugData();
    }
    // Changes asked for during the step, in order; one of them may ask for more.
    while (!afterStep_.empty()) {
        std::vector<std::function<void()>> changes;
        changes.swap(afterStep_);
        for (auto& change : changes) {
            change();
        }
    }
}

void Engine::destroyWorld()
{
    afterStep_.clear();
    if (!world) {
        joints.clear();
        return;
    }
    // Joints first, each successor read before the joint is freed.
    for (physics::RbJoint* joint = world->getJointList(); joint != nullptr;) {
        physics::RbJoint* next = joint->getNext();
        world->destroyJoint(joint);
        joint = next;
    }
    joints.clear();
    // The terrain outlines are not in the actor tables: they end here, each with its body.
    for (const rt::ObjectHandle& handle : terrain) {
        if (auto* outline = handle.as<Actor>()) {
            outline->destroy();
        }
    }
    terrain.clear();
    // Bodies an actor still holds are taken from it first, so that the actor never reaches a freed body, its
    // contacts or its fixtures; the world's end then frees everything without reporting to anyone.
    for (physics::RbBody* body = world->getBodyList(); body != nullptr; body = body->getNext()) {
        EngineContactListener::releaseBody(body);
    }
    if (debugWorld_ == world.get()) {
        debugWorld_ = nullptr;
    }
    world.reset();
    // The debug drawer is shared by the engines' statics: an engine that outlives a full reload (its root sprite
    // parked until the frame's walk ends) must not take the new engine's drawer with it.
    if (debugGraphics_ && debugGraphics_->sprite() == debugLayer) {
        debugGraphics_->clear();
        debugDrawer.reset();
        debugGraphics_.reset();
    }
}

} // namespace kestrum

// Joints between two bodies: built from pixel-based arguments, kept in the engine's table by ID, created from the
// scene's joint definitions at load and destroyed with the world at clean-up.
#include "kestrum/engine/Engine.h"

#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/scene/Scene.h"
#include "kestrum/physics/EngineContactListener.h"
#include "physics/dynamics/RbBody.h"
#include "physics/dynamics/RbWorld.h"
#include "physics/joints/RbDistanceJoint.h"
#include "physics/joints/RbDistanceJointDef.h"
#include "physics/joints/RbLineJoint.h"
#include "physics/joints/RbLineJointDef.h"
#include "physics/joints/RbRevoluteJoint.h"
#include "physics/joints/RbRevoluteJointDef.h"
#include "platform/runtime/Trace.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>

namespace kestrum {

namespace {

/// The centre of the box of the actor owning `body`, in the body's frame; none without an actor. The box is taken
/// where the actor says it is (its left and top edges and its size): an actor of a type and a terrain region have
/// their body's origin at the middle of the box, not at its corner, so half the size from the origin would be a
/// corner of the box.
std::optional<physics::RbVec2> boxCentreOfActor(physics::RbBody* body)
{
    Actor* actor = EngineContactListener::actorOf(body);
    if (!actor) {
        return std::nullopt;
    }
    const physics::RbVec2 centre(Engine::toPhysicalUnits(actor->getX(false) + actor->cacheWidth * 0.5),
                                 Engine::toPhysicalUnits(actor->getY(false) + actor->cacheHeight * 0.5));
    return body->getLocalPoint(centre);
}

/// For a static body owned by an actor, the centre of the actor's box in the body's frame: the centre of mass of
/// such a body says nothing about where the actor is.
std::optional<physics::RbVec2> staticActorAnchor(physics::RbBody* body)
{
    if (body->getType() != physics::RbBody::rb_staticBody) {
        return std::nullopt;
    }
    return boxCentreOfActor(body);
}

bool refuse(const Engine& engine, const char* what, physics::RbBody* one, physics::RbBody* two)
{
    if (!engine.world) {
        rt::trace(std::string("Cannot create a ") + what + " joint without the physics world.");
        return true;
    }
    if (engine.world->isLocked()) {
        // The solver walks the joint lists during the step; a joint made now would join them half-way.
        rt::trace(std::string("Cannot create a ") + what + " joint while the physics world is stepping.");
        return true;
    }
    if (!one || !two || one == two || one->getWorld() != engine.world.get() || two->getWorld() != engine.world.get()) {
        rt::trace(std::string("Cannot create a ") + what + " joint: it needs two different bodies of the world.");
        return true;
    }
    return false;
}

/// A number that is not finite in a joint would reach its bodies' velocities and, through their contacts, every
/// body they touch.
bool refuseNumbers(const char* what, std::initializer_list<double> numbers)
{
    for (double n : numbers) {
        if (!std::isfinite(n)) {
            rt::trace(std::string("Cannot create a ") + what + " joint: its numbers must be finite.");
            return true;
        }
    }
    return false;
}

/// A spring with a negative damping ratio gains energy every step, and a motor with a negative maximum torque or
/// force pushes at full strength whatever its speed: either drives its bodies to the solver's top speed for good.
/// The numbers are only refused where they act (a rigid stick ignores its damping, a motor that is off its torque).
bool refuseNegative(const char* what, bool acts, double number, const char* name)
{
    if (acts && number < 0) {
        rt::trace(std::string("Cannot create a ") + what + " joint: its " + name + " must not be negative.");
        return true;
    }
    return false;
}

} // namespace

void Engine::forgetJoint(physics::RbJoint* joint)
{
    std::erase_if(joints, [joint](const auto& entry) { return entry.second == joint; });
}

bool Engine::isWorldJoint(const physics::RbJoint* joint) const
{
    if (!world || !joint) {
        return false;
    }
    for (physics::RbJoint* j = world->getJointList(); j != nullptr; j = j->getNext()) {
        if (j == joint) {
            return true;
        }
    }
    return false;
}

int Engine::nextJointID() const
{
    int highest = -1;
    for (const auto& [id, joint] : joints) {
        if (joint) {
            highest = std::max(highest, joint->ID);
        }
    }
    return highest + 1;
}

namespace {

/// Enters a new joint under its ID (-1: the next free one). An ID already in use keeps the earlier joint in the
/// world but no longer reachable by ID, so that is traced.
template <class J> J* enterJoint(Engine& engine, J* joint, int jointID)
{
    if (!joint) {
        return nullptr;
    }
    if (jointID == -1) {
        jointID = engine.nextJointID();
    } else if (auto it = engine.joints.find(jointID); it != engine.joints.end() && it->second) {
        rt::trace("Warning: joint ID " + std::to_string(jointID) +
                  " is taken; the earlier joint stays in the world but can no longer be found by its ID.");
    }
    joint->ID = jointID;
    engine.joints[jointID] = joint;
    return joint;
}

} // namespace

physics::RbDistanceJoint* Engine::createStickJoint(physics::RbBody* one, physics::RbBody* two, int jointID,
                                                   bool collide, double damping, double frequency)
{
    if (refuse(*this, "stick", one, two) || refuseNumbers("stick", {damping, frequency}) ||
        refuseNegative("stick", frequency > 0, damping, "spring's damping ratio")) {
        return nullptr;
    }
    const physics::RbVec2 localOne = staticActorAnchor(one).value_or(one->getLocalCenter());
    const physics::RbVec2 localTwo = staticActorAnchor(two).value_or(two->getLocalCenter());
    physics::RbDistanceJointDef def;
    def.initialize(one, two, one->getWorldPoint(localOne), two->getWorldPoint(localTwo));
    def.collideConnected = collide;
    def.dampingRatio = damping;
    def.frequencyHz = frequency;
    return enterJoint(*this, static_cast<physics::RbDistanceJoint*>(world->createJoint(def)), jointID);
}

physics::RbDistanceJoint* Engine::createCustomStickJoint(physics::RbBody* one, double x1, double y1,
                                                         physics::RbBody* two, double x2, double y2)
{
    if (refuse(*this, "stick", one, two) || refuseNumbers("stick", {x1, y1, x2, y2})) {
        return nullptr;
    }
    const physics::RbVec2 localOne(x1 / physicsScale, y1 / physicsScale);
    const physics::RbVec2 localTwo(x2 / physicsScale, y2 / physicsScale);
    physics::RbDistanceJointDef def;
    def.initialize(one, two, one->getWorldPoint(localOne), two->getWorldPoint(localTwo));
    return enterJoint(*this, static_cast<physics::RbDistanceJoint*>(world->createJoint(def)), -1);
}

physics::RbRevoluteJoint* Engine::createHingeJoint(physics::RbBody* one, physics::RbBody* two,
                                                   const physics::RbVec2* point, int jointID, bool collide, bool limit,
                                                   bool motor, double lower, double upper, double torque, double speed)
{
    if (world && !two) {
        two = world->getGroundBody();
    }
    if (refuse(*this, "hinge", one, two) ||
        refuseNumbers("hinge", {point ? point->x : 0, point ? point->y : 0, lower, upper, torque, speed}) ||
        refuseNegative("hinge", motor, torque, "motor's maximum torque")) {
        return nullptr;
    }
    // The point is copied: changing the caller's vector would shrink it again each time it is reused.
    const physics::RbVec2 anchor =
        point ? physics::RbVec2(point->x / physicsScale, point->y / physicsScale) : one->getLocalCenter();
    physics::RbRevoluteJointDef def;
    def.bodyA = one;
    def.bodyB = two;
    def.localAnchorA = anchor;
    def.localAnchorB = two->getLocalPoint(one->getWorldPoint(anchor));
    // Angle 0 is the pose the bodies are in now, so limits mean the same however the bodies were placed.
    def.referenceAngle = two->getAngle() - one->getAngle();
    def.collideConnected = collide;
    def.enableLimit = limit;
    def.enableMotor = motor;
    def.lowerAngle = lower;
    def.upperAngle = upper;
    def.maxMotorTorque = torque;
    def.motorSpeed = speed;
    return enterJoint(*this, static_cast<physics::RbRevoluteJoint*>(world->createJoint(def)), jointID);
}

physics::RbLineJoint* Engine::createSlidingJoint(physics::RbBody* one, physics::RbBody* two,
                                                 const physics::RbVec2* axis, int jointID, bool collide, bool limit,
                                                 bool motor, double lower, double upper, double force, double speed)
{
    if (world && !two) {
        two = world->getGroundBody();
    }
    if (refuse(*this, "sliding", one, two) ||
        refuseNumbers("sliding", {axis ? axis->x : 0, axis ? axis->y : 0, lower, upper, force, speed}) ||
        refuseNegative("sliding", motor, force, "motor's maximum force")) {
        return nullptr;
    }
    physics::RbVec2 direction = axis ? *axis : physics::RbVec2(1, 0);
    // Brought to a largest component of 1 first: the squares of a huge axis would overflow, and those of a tiny
    // one vanish, leaving a length without a direction.
    if (const double largest = std::max(std::abs(direction.x), std::abs(direction.y)); largest > 0) {
        direction = physics::RbVec2(direction.x / largest, direction.y / largest);
    }
    if (direction.normalize() == 0) {
        // A zero axis has no direction to slide along; the body's own x axis is the neutral choice.
        rt::trace("Warning: a sliding joint with a zero axis slides along x.");
        direction = physics::RbVec2(1, 0);
    }
    const std::optional<physics::RbVec2> boxCentre = staticActorAnchor(one);
    const physics::RbVec2 anchor = boxCentre ? one->getWorldPoint(*boxCentre) : one->getWorldCenter();
    physics::RbLineJointDef def;
    def.initialize(one, two, anchor, direction);
    def.collideConnected = collide;
    def.enableLimit = limit;
    def.enableMotor = motor;
    def.lowerTranslation = lower / physicsScale;
    def.upperTranslation = upper / physicsScale;
    def.maxMotorForce = force;
    def.motorSpeed = speed / physicsScale;
    return enterJoint(*this, static_cast<physics::RbLineJoint*>(world->createJoint(def)), jointID);
}

void Engine::addJoint(physics::RbJoint* joint)
{
    // A joint that went with one of its bodies (or with an earlier scene's world) is freed: it is looked for,
    // never written to, and stays out of the table, where every later lookup would read it.
    if (!isWorldJoint(joint)) {
        if (joint) {
            rt::trace("Warning: addJoint was passed a joint that is not in the physics world; it is not added.");
        }
        return;
    }
    forgetJoint(joint);
    joint->ID = nextJointID();
    joints[joint->ID] = joint;
}

physics::RbJoint* Engine::getJoint(int jointID) const
{
    auto it = joints.find(jointID);
    return it != joints.end() ? it->second : nullptr;
}

void Engine::destroyJoint(physics::RbJoint* joint)
{
    // The joint may have gone with one of its bodies already; it is looked for, never read, until found.
    if (!isWorldJoint(joint)) {
        return;
    }
    forgetJoint(joint);
    if (world->isLocked()) {
        afterWorldStep([this, joint] {
            if (isWorldJoint(joint)) {
                world->destroyJoint(joint);
            }
        });
        return;
    }
    world->destroyJoint(joint);
}

void Engine::loadJoints()
{
    if (!world || !scene || !scene->joints) {
        return;
    }
    for (const auto& [id, def] : *scene->joints) {
        if (!def) {
            continue;
        }
        const std::string name = "Joint " + std::to_string(def->ID);
        auto bodyOfActor = [this](int actorID) -> physics::RbBody* {
            const Actor* actor = allActors.get(actorID);
            return actor && actor->physicsMode == 0 ? actor->body : nullptr;
        };
        physics::RbBody* one = bodyOfActor(def->actor1);
        if (!one) {
            rt::trace(name + " skipped: actor " + std::to_string(def->actor1) + " does not exist or has no body.");
            continue;
        }
        if (def->actor2 == -1 && def->type == physics::RbJoint::e_distanceJoint) {
            // Hinges and slides hold on to the world when the second actor is -1; a stick has no anchor there.
            rt::trace(name + " skipped: a stick joint needs a second actor.");
            continue;
        }
        physics::RbBody* two = nullptr;
        if (def->actor2 != -1) {
            two = bodyOfActor(def->actor2);
            if (!two) {
                rt::trace(name + " skipped: actor " + std::to_string(def->actor2) + " does not exist or has no body.");
                continue;
            }
        }
        switch (def->type) {
        case physics::RbJoint::e_distanceJoint: {
            auto* stick = dynamic_cast<const physics::RbDistanceJointDef*>(def.get());
            if (!stick) {
                rt::trace(name + " skipped: its definition is not a stick joint's.");
                break;
            }
            createStickJoint(one, two, def->ID, def->collideConnected, stick->dampingRatio, stick->frequencyHz);
            break;
        }
        case physics::RbJoint::e_revoluteJoint: {
            auto* hinge = dynamic_cast<const physics::RbRevoluteJointDef*>(def.get());
            if (!hinge) {
                rt::trace(name + " skipped: its definition is not a hinge joint's.");
                break;
            }
            const physics::RbVec2 centre = one->getLocalCenter();
            const physics::RbVec2 anchor(centre.x * physicsScale, centre.y * physicsScale);
            createHingeJoint(one, two, &anchor, def->ID, def->collideConnected, hinge->enableLimit, hinge->enableMotor,
                             hinge->lowerAngle, hinge->upperAngle, hinge->maxMotorTorque, -hinge->motorSpeed);
            break;
        }
        case physics::RbJoint::e_prismaticJoint:
        case physics::RbJoint::e_lineJoint: {
            auto* sliding = dynamic_cast<const physics::RbLineJointDef*>(def.get());
            if (!sliding) {
                rt::trace(name + " skipped: its definition is not a sliding joint's.");
                break;
            }
            createSlidingJoint(one, two, &sliding->localAxisA, def->ID, def->collideConnected, sliding->enableLimit,
                               sliding->enableMotor, sliding->lowerTranslation, sliding->upperTranslation,
                               sliding->maxMotorForce, sliding->motorSpeed);
            break;
        }
        default:
            break;
        }
    }
}

} // namespace kestrum

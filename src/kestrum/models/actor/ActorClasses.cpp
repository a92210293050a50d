/*
 * Makes the actor, its group, its angle holder, two static helper classes and the engine's actor,
 * camera and layer operations reachable by name through the runtime's class registry. A call
 * arrives as a positional argument list, the byname helpers pick each typed argument by its index,
 * the C++ method runs, and its result goes back wrapped in a Dynamic. registerActorClasses is the
 * entry point; it creates one builder for Actor and passes it by reference through the registering
 * functions, so all of them add to the same class. Points and containers are copied into fresh
 * maps and lists on reading, so changing such a copy does not change the actor. Shared objects
 * travel with their ownership through Dynamic::owned, while actors, layers and groups go out as
 * plain object pointers. The registered strings and argument positions are the contract with
 * callers by name, and the compiler checks neither.
 */
#include "kestrum/models/actor/ActorClasses.h"

#include "kestrum/behavior/BehaviorManager.h"
#include "kestrum/behavior/ByNameArgs.h"
#include "kestrum/engine/Engine.h"
#include "kestrum/graphics/BitmapAnimation.h"
#include "kestrum/graphics/BitmapWrapper.h"
#include "kestrum/graphics/G.h"
#include "kestrum/graphics/fonts/Label.h"
#include "kestrum/models/Data.h"
#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/actor/ActorType.h"
#include "kestrum/models/actor/AngleHolder.h"
#include "kestrum/models/actor/Animation.h"
#include "kestrum/models/actor/Group.h"
#include "kestrum/models/actor/Sprite.h"
#include "kestrum/models/collision/Collision.h"
#include "kestrum/models/collision/Mask.h"
#include "kestrum/models/scene/ActorInstance.h"
#include "kestrum/models/scene/Layer.h"
#include "kestrum/utils/ActorUtils.h"
#include "kestrum/utils/QuibUtils.h"
#include "platform/display/BitmapFilter.h"
#include "platform/runtime/ClassRegistry.h"

namespace kestrum {

namespace {

using byname::arg;
using byname::flag;
using byname::number;
using byname::object;
using rt::Args;
using rt::Dynamic;

// Copies a display point into a new map with the keys x and y. The map has no tie to the point:
// after reading tweenLoc, setting x in the result leaves the actor's tweenLoc as it was. The only
// writable point here is bodyScale, which is assigned as a whole.
Dynamic point(const display::Point& p)
{
    // Dynamic::map() makes a map value, and asMap() reaches the map behind it, so both set calls
    // fill the same map that is then returned.
    Dynamic m = Dynamic::map();
    m.asMap()->set("x", p.x);
    m.asMap()->set("y", p.y);
    return m;
}

// The same copy for the physics engine's vector type, which is a different C++ type from
// display::Point. Both helpers produce the same x and y shape, so a reader by name need not know
// whether a value came from the display side or the physics side.
Dynamic vec(const physics::RbVec2& p)
{
    Dynamic m = Dynamic::map();
    m.asMap()->set("x", p.x);
    m.asMap()->set("y", p.y);
    return m;
}

/// A function of the actor with no result, reached by name.
template <class F> std::function<Dynamic(Actor&, Args)> run(F f)
{
    // The callable is captured by value, so the returned function keeps its own copy and may
    // outlive the registering call that built it. Whatever f does, the caller by name receives a
    // null Dynamic, which lets void methods fit the registry's signature of a function returning a
    // value.
    return [f](Actor& actor, Args a) {
        f(actor, a);
        return Dynamic();
    };
}

// An animation model of the game's own sprites. Those live with the game data; one made by name lives only as
// long as some value holds it, and the actor's picture of it would outlive it.
bool isGameAnimation(const AnimationModel* model)
{
    // With no model, or before the game data exists, nothing can belong to the game's sprites, so
    // the answer is false. The exists() test must come before Data::get() below, which is called
    // only when there is data to search.
    if (!model || !Data::exists()) {
        return false;
    }
    // Looks through every resource and every animation of each sprite until a match turns up, so
    // the cost grows with the size of the game data. That suits an occasional addAnim by name, but
    // it is no check to place in a per-frame loop.
    for (const auto& [id, resource] : Data::get().resources) {
        // The resources are of mixed kinds; the cast yields null for those that are not sprites,
        // and for an empty entry, and both are passed over.
        if (const auto* sprite = dynamic_cast<const Sprite*>(resource.get())) {
            for (const auto& [animID, animation] : sprite->animations) {
                // Compares addresses, not contents. A model with the same frames as one of the
                // game's, but built separately, is refused, because only the very object held by
                // the game data has the lifetime the actor relies on.
                if (animation.get() == model) {
                    return true;
                }
            }
        }
    }
    // Reached only after every sprite has been searched without a match.
    return false;
}

// Builds an actor from positional arguments, the order being that of the actor's constructor by
// name: position 0 is the engine, 3 and 4 the place, 8 the sprite, 10 the type and 19 the physics
// mode. The values are gathered in an ActorArgs first, so a position can be read, defaulted or
// passed over without disturbing the others.
std::unique_ptr<Actor> createActorByName(Args a)
{
    // Reflective creation passes no arguments and gets the empty actor. Such an actor has no
    // behaviour manager, which is why the forwarding operations in the behaviours code test for
    // one before using it.
    if (a.empty()) {
        return std::make_unique<Actor>();
    }
    ActorArgs args;
    args.engine = object<Engine>(a, 0);
    args.ID = byname::integer(a, 1);
    args.groupID = byname::integer(a, 2);
    args.x = number(a, 3);
    args.y = number(a, 4);
    // The fallback is -1 and not 0, which keeps an omitted layer apart from a layer whose ID is 0.
    args.layerID = byname::integer(a, 5, -1);
    // Width and height fall back to 32 each. A call that gives only positions 0 to 4 therefore
    // describes a 32 by 32 actor at x and y.
    args.width = number(a, 6, 32);
    args.height = number(a, 7, 32);
    args.sprite = object<Sprite>(a, 8);
    // Only a map is accepted as the behaviour values; any other kind of value becomes a null
    // pointer, so asMap() is never asked of something that is not a map.
    args.behaviorValues = arg(a, 9).isMap() ? arg(a, 9).asMap() : nullptr;
    args.type = object<ActorType>(a, 10);
    // Position 11, a body definition, is no runtime object and counts as none.
    args.isSensor = flag(a, 12);
    // The numbering runs on past the unused position 11, so isSensor is 12, isStationary 13,
    // isKinematic 14 and canRotate 15. Closing the gap would shift every later argument for
    // callers that count positions.
    args.isStationary = flag(a, 13);
    args.isKinematic = flag(a, 14);
    args.canRotate = flag(a, 15);
    // The shape is written only when a number is given; otherwise ActorArgs keeps its own initial
    // value. A given 0 is a number and is stored, so it stays distinct from an argument left out.
    if (arg(a, 16).isNumber()) {
        args.shape = arg(a, 16).toFloat();
    }
    // Unlike the other flags read here, this one falls back to true, so an actor made without
    // position 17 has autoScale on.
    args.autoScale = flag(a, 17, true);
    args.ignoreGravity = flag(a, 18);
    args.physicsMode = byname::integer(a, 19);
    return std::make_unique<Actor>(args);
}

// The actor's references to its animations, masks, behaviours and collision records, read by name. Their owners
// set them up together (an animation switch, a mask change, a death), so they are not written by name.
void registerActorDataFields(rt::ClassBuilder<Actor>& b)
{
    // Turns a list of pointers into a list value. The cast to rt::Object* gives every element the
    // common runtime base, so one generic lambda serves both attachedImages and collidedList
    // although their element types differ. The result is a snapshot: adding to it adds nothing to
    // the actor.
    auto objects = [](const auto& list) {
        rt::DynamicList out;
        for (auto* item : list) {
            out.emplace_back(static_cast<rt::Object*>(item));
        }
        return Dynamic::list(std::move(out));
    };
    // Collision records are keyed by integer in C++ but by string in the map handed out, so the
    // record under 7 is found under "7". Empty records are left out altogether, and each remaining
    // one is passed with shared ownership, which keeps it alive for a holder even after the actor
    // drops it.
    auto records = [](const std::map<int32_t, std::shared_ptr<Collision>>& byKey) {
        Dynamic out = Dynamic::map();
        for (const auto& [key, record] : byKey) {
            if (record) {
                out.asMap()->set(std::to_string(key), Dynamic::owned(record));
            }
        }
        return out;
    };
    // An absent mask becomes a null value instead of an owned wrapper around an empty pointer, so
    // a caller by name can test for null.
    auto mask = [](const std::shared_ptr<Mask>& m) { return m ? Dynamic::owned(m) : Dynamic(); };
    // Writing the shape goes through set_shape: anything but a mask leaves the actor without one.
    auto setShape = [](Actor& a, const Dynamic& v) { a.set_shape(rt::fromDynamic<std::shared_ptr<Mask>>(v)); };
    // shape and _mask both read the same member, a._mask; the difference is that only shape has a
    // setter, which goes through Actor::set_shape. A direct write to _mask is not offered, so the
    // actor gets to handle the change itself.
    b.property(
         "shape", [mask](Actor& a) { return mask(a._mask); }, setShape)
        .property("_mask", [mask](Actor& a) { return mask(a._mask); })
        .property("HITBOX", [mask](Actor& a) { return mask(a.HITBOX); })
        .property("colMask", [mask](Actor& a) { return mask(a.colMask); })
        .method("get_shape", [mask](Actor& a, Args) { return mask(a._mask); })
        .method("set_shape",
                [mask, setShape](Actor& a, Args args) {
                    // The answer is read back from the actor after the write, not taken from the
                    // argument. If the argument was no mask, the result is whatever set_shape left
                    // in place.
                    setShape(a, arg(args, 0));
                    return mask(a._mask);
                })
        .property("behaviors", [](Actor& a) { return a.behaviors ? Dynamic::owned(a.behaviors) : Dynamic(); })
        .property("groupsToCollideWith",
                  [](Actor& a) {
                      // A null set is reported as null and an empty set as an empty list, so the
                      // two states remain distinguishable by name. Dereferencing the pointer below
                      // depends on this early return.
                      if (!a.groupsToCollideWith) {
                          return Dynamic();
                      }
                      // The groups are copied as integers into a new list. Changing that list does
                      // not change which groups the actor collides with.
                      rt::DynamicList out;
                      for (int32_t group : *a.groupsToCollideWith) {
                          out.emplace_back(group);
                      }
                      return Dynamic::list(std::move(out));
                  })
        .property("animationMap",
                  [](Actor& a) {
                      // Maps each animation name to its object in a fresh map. Adding or removing
                      // names there has no effect on the actor; addAnim and addAnimation are the
                      // way in.
                      Dynamic out = Dynamic::map();
                      for (const auto& [name, animation] : a.animationMap) {
                          out.asMap()->set(name, Dynamic(static_cast<rt::Object*>(animation)));
                      }
                      return out;
                  })
        .property("attachedImages", [objects](Actor& a) { return objects(a.attachedImages); })
        .property("collidedList", [objects](Actor& a) { return objects(a.collidedList); })
        .property("allListeners",
                  [](Actor& a) {
                      // Listener lists are keyed by integer and handed out under string keys, as
                      // with the collision records. Here a missing list stays in the map as a null
                      // entry, so every registered index remains visible. The outer map is a copy,
                      // while each value is built from the actor's own list pointer.
                      Dynamic out = Dynamic::map();
                      for (const auto& [index, list] : a.allListeners) {
                          out.asMap()->set(std::to_string(index), list ? Dynamic(list) : Dynamic());
                      }
                      return out;
                  })
        .property("allListenerReferences",
                  [](Actor& a) {
                      // Null entries are kept as null values, so the position of a list in the
                      // result equals its position in allListenerReferences. Skipping them would
                      // shift the ones behind.
                      rt::DynamicList out;
                      for (const ActorListenerList& list : a.allListenerReferences) {
                          out.push_back(list ? Dynamic(list) : Dynamic());
                      }
                      return Dynamic::list(std::move(out));
                  })
        .property("collisions", [records](Actor& a) { return records(a.collisions); })
        .property("simpleCollisions", [records](Actor& a) { return records(a.simpleCollisions); })
        .staticProperty(
            "lastCollided", [] { return Dynamic(Actor::lastCollided.get()); },
            // Another class than Actor stores null.
            [](const Dynamic& v) {
                // The static keeps a handle and not a bare pointer, and the getter above resolves
                // it with get() at each read. Storing null uses a default-constructed handle,
                // which is how lastCollided is cleared by name.
                Actor* actor = v.as<Actor>();
                Actor::lastCollided = actor ? actor->handle() : rt::ObjectHandle();
            })
        .staticProperty("recycledAnimation",
                        [] { return Actor::recycledAnimation ? Dynamic::owned(Actor::recycledAnimation) : Dynamic(); })
        .staticMethod("resetStatics",
                      [](Args) {
                          // A static method has no actor to work on, so this takes only the
                          // argument list and cannot use the run wrapper, which expects an actor
                          // first.
                          Actor::resetStatics();
                          return Dynamic();
                      })
        .staticMethod("tweenUnloadForTarget", [](Args a) {
            // tweenUnloadForTarget takes a reference, so an argument that holds no object ends
            // here without a call. Any runtime object is accepted as the target, not just an
            // actor.
            if (rt::Object* target = byname::arg(a, 0).asObject()) {
                Actor::tweenUnloadForTarget(*target);
            }
            return Dynamic();
        });
}

// Publishes the actor's data members under their C++ names. A member given with field is bound
// directly, so a write by name skips the logic of the actor's methods: writing realX is not the
// same as calling setX. Members whose types have no direct value by name, such as points, vectors
// and the optional default animation, are properties with a getter only. tweenAngle differs from
// its neighbours in giving the address of the member itself, not a copy.
void registerActorFields(rt::ClassBuilder<Actor>& b)
{
    // The display properties at the end of this chain bind to DisplayObject and not to Actor.
    // Writing the property x therefore moves the display object through DisplayObject::setX, while
    // the method setX registered elsewhere calls Actor::setX with its two extra flags. The same
    // name can thus lead to two different effects, depending on whether it is written or called.
    b.field("engine", &Actor::engine)
        .field("createTime", &Actor::createTime)
        .field("ID", &Actor::ID)
        .field("groupID", &Actor::groupID)
        .field("cachedLayer", &Actor::cachedLayer)
        .field("layer", &Actor::layer)
        .field("typeID", &Actor::typeID)
        .field("type", &Actor::type)
        .field("recycled", &Actor::recycled)
        .field("paused", &Actor::paused)
        .field("isRegion", &Actor::isRegion)
        .field("isTerrainRegion", &Actor::isTerrainRegion)
        .field("isTerrain", &Actor::isTerrain)
        .field("destroyed", &Actor::destroyed)
        .field("drawActor", &Actor::drawActor)
        .field("isHUD", &Actor::isHUD)
        .field("alwaysSimulate", &Actor::alwaysSimulate)
        .field("isCamera", &Actor::isCamera)
        .field("killLeaveScreen", &Actor::killLeaveScreen)
        .field("physicsMode", &Actor::physicsMode)
        .field("autoScale", &Actor::autoScale)
        .field("dead", &Actor::dead)
        .field("dying", &Actor::dying)
        .field("fixedRotation", &Actor::fixedRotation)
        .field("ignoreGravity", &Actor::ignoreGravity)
        .field("defaultGravity", &Actor::defaultGravity)
        .field("collidable", &Actor::collidable)
        .field("solid", &Actor::solid)
        .field("resetOrigin", &Actor::resetOrigin)
        .field("realX", &Actor::realX)
        .field("realY", &Actor::realY)
        .field("realAngle", &Actor::realAngle)
        .field("realScaleX", &Actor::realScaleX)
        .field("realScaleY", &Actor::realScaleY)
        .field("lastX", &Actor::lastX)
        .field("lastY", &Actor::lastY)
        .field("lastAngle", &Actor::lastAngle)
        .property("lastScale", [](Actor& a) { return point(a.lastScale); })
        .field("colX", &Actor::colX)
        .field("colY", &Actor::colY)
        .field("xSpeed", &Actor::xSpeed)
        .field("ySpeed", &Actor::ySpeed)
        .field("rSpeed", &Actor::rSpeed)
        .field("continuousCollision", &Actor::continuousCollision)
        .property("tweenLoc", [](Actor& a) { return point(a.tweenLoc); })
        .property("tweenAngle", [](Actor& a) { return &a.tweenAngle; })
        .field("activeAngleTweens", &Actor::activeAngleTweens)
        .field("activePositionTweens", &Actor::activePositionTweens)
        .field("cacheWidth", &Actor::cacheWidth)
        .field("cacheHeight", &Actor::cacheHeight)
        .field("currAnimation", &Actor::currAnimation)
        .field("currAnimationName", &Actor::currAnimationName)
        .field("sprite", &Actor::sprite)
        .property("defaultAnim", [](Actor& a) { return a.defaultAnim ? Dynamic(*a.defaultAnim) : Dynamic(); })
        .property("currOrigin", [](Actor& a) { return vec(a.currOrigin); })
        .property("currOffset", [](Actor& a) { return vec(a.currOffset); })
        .property("cacheAnchor", [](Actor& a) { return point(a.cacheAnchor); })
        .field("updateMatrix", &Actor::updateMatrix)
        .field("label", &Actor::label)
        .field("smoothMove", &Actor::smoothMove)
        .field("firstMove", &Actor::firstMove)
        .field("snapOnSet", &Actor::snapOnSet)
        .field("drawX", &Actor::drawX)
        .field("drawY", &Actor::drawY)
        .field("moveMultiplier", &Actor::moveMultiplier)
        .field("moveXDistance", &Actor::moveXDistance)
        .field("moveYDistance", &Actor::moveYDistance)
        .field("minMove", &Actor::minMove)
        .field("maxMove", &Actor::maxMove)
        .field("registry", &Actor::registry)
        .field("whenCreatedListeners", &Actor::whenCreatedListeners)
        .field("whenUpdatedListeners", &Actor::whenUpdatedListeners)
        .field("whenDrawingListeners", &Actor::whenDrawingListeners)
        .field("whenKilledListeners", &Actor::whenKilledListeners)
        .field("mouseOverListeners", &Actor::mouseOverListeners)
        .field("positionListeners", &Actor::positionListeners)
        .field("collisionListeners", &Actor::collisionListeners)
        .field("positionListenerCount", &Actor::positionListenerCount)
        .field("collisionListenerCount", &Actor::collisionListenerCount)
        .field("mouseState", &Actor::mouseState)
        .field("lastScreenState", &Actor::lastScreenState)
        .field("lastSceneState", &Actor::lastSceneState)
        .field("isOnScreenCache", &Actor::isOnScreenCache)
        .field("handlesCollisions", &Actor::handlesCollisions)
        .field("contactCount", &Actor::contactCount)
        .field("collisionsCount", &Actor::collisionsCount)
        .field("_x", &Actor::_x)
        .field("_y", &Actor::_y)
        .field("_moveX", &Actor::_moveX)
        .field("_moveY", &Actor::_moveY)
        .field("listChecked", &Actor::listChecked)
        // The display sprite's own properties answer the names the class does not know itself.
        .property("x", &display::DisplayObject::x, &display::DisplayObject::setX)
        .property("y", &display::DisplayObject::y, &display::DisplayObject::setY)
        .property("alpha", &display::DisplayObject::alpha, &display::DisplayObject::setAlpha)
        .property("visible", &display::DisplayObject::visible, &display::DisplayObject::setVisible)
        .property("scaleX", &display::DisplayObject::scaleX, &display::DisplayObject::setScaleX)
        .property("scaleY", &display::DisplayObject::scaleY, &display::DisplayObject::setScaleY)
        .property("rotation", &display::DisplayObject::rotation, &display::DisplayObject::setRotation)
        .property("name", &display::DisplayObject::name, &display::DisplayObject::setName);
}

// Publishes the actor's operations. Those without a result go through run and answer null; the
// others wrap their result in a Dynamic, except getValue, shout, say and getActorValue, which
// already return one. Behaviour arguments are passed on undecoded, because the actor decides about
// them: shout and say turn an argument that is not a list into a null argument list, and
// addBehavior ignores anything that is not a Behavior.
void registerActorMethods(rt::ClassBuilder<Actor>& b)
{
    // Fallback values are given at the argument, not in the actor. The tween operations use 1.0
    // for an omitted last number, so fadeTo with only 50 becomes fadeTo(50, 1.0), and growTo with
    // only 2 becomes growTo(2, 1.0, 1.0). setAngle and rotate take their flag as true when it is
    // left out, as do makeAlwaysSimulate and makeSometimesSimulate.
    b.method("destroy", run([](Actor& s, Args) { s.destroy(); }))
        .method("resetListeners", run([](Actor& s, Args) { s.resetListeners(); }))
        .method("reloadAnimationGraphics",
                run([](Actor& s, Args a) { s.reloadAnimationGraphics(byname::integer(a, 0, -1)); }))
        .method("initScripts", run([](Actor& s, Args) { s.initScripts(); }))
        // Only animations of the game's sprites: see isGameAnimation. addAnimation shows the model of the
        // animation it is given in a picture of the actor's own; the one given stays with whoever holds it.
        .method("addAnim", run([](Actor& s, Args a) {
                    // addAnim takes a reference, so the null test has to come before the
                    // dereference. An animation that is not part of the game data is dropped
                    // without an error, and the caller by name sees the same null answer either
                    // way.
                    if (auto* animation = object<Animation>(a, 0); animation && isGameAnimation(animation)) {
                        s.addAnim(*animation);
                    }
                }))
        .method("addAnimation", run([](Actor& s, Args a) {
                    // The animation is the second argument; the first is the name it will be known
                    // by. A picture is judged by its model, so one created by a script is accepted
                    // as long as the model it shows belongs to a sprite of the game.
                    auto* given = object<BitmapAnimation>(a, 1);
                    if (given && isGameAnimation(given->model)) {
                        // A new BitmapAnimation is built from the same model and handed over as
                        // owned. The actor and the caller thus share only the model, and one given
                        // picture can be used for several actors without being put into two
                        // display trees.
                        s.addAnimation(byname::text(a, 0), display::makeOwned<BitmapAnimation>(given->model));
                    }
                }))
        .method("getAnimation", [](Actor& s, Args) { return Dynamic(s.getAnimation()); })
        .method("setAnimation", run([](Actor& s, Args a) { s.setAnimation(byname::text(a, 0)); }))
        .method("switchToDefaultAnimation", run([](Actor& s, Args) { s.switchToDefaultAnimation(); }))
        .method("isAnimationPlaying", [](Actor& s, Args) { return Dynamic(s.isAnimationPlaying()); })
        .method("getCurrentFrame", [](Actor& s, Args) { return Dynamic(s.getCurrentFrame()); })
        .method("setCurrentFrame", run([](Actor& s, Args a) { s.setCurrentFrame(byname::integer(a, 0)); }))
        .method("getNumFrames", [](Actor& s, Args) { return Dynamic(s.getNumFrames()); })
        .method("defaultShapeChanged", [](Actor& s, Args) { return Dynamic(s.defaultShapeChanged()); })
        .method("switchAnimation", run([](Actor& s, Args a) { s.switchAnimation(byname::text(a, 0), flag(a, 1)); }))
        .method("updateChildrenPositions", run([](Actor& s, Args) { s.updateChildrenPositions(); }))
        .method("removeAttachedImages", run([](Actor& s, Args) { s.removeAttachedImages(); }))
        .method("update", run([](Actor& s, Args a) { s.update(number(a, 0)); }))
        .method("innerUpdate", run([](Actor& s, Args a) { s.innerUpdate(number(a, 0), flag(a, 1)); }))
        .method("internalUpdate", run([](Actor& s, Args a) { s.internalUpdate(number(a, 0), flag(a, 1)); }))
        .method("updateDrawingMatrix", run([](Actor& s, Args) { s.updateDrawingMatrix(); }))
        .method("updateTweenProperties", run([](Actor& s, Args) { s.updateTweenProperties(); }))
        .method("scaleBody", run([](Actor& s, Args a) { s.scaleBody(number(a, 0), number(a, 1)); }))
        .method("checkScreenState", run([](Actor& s, Args) { s.checkScreenState(); }))
        .method("handleCollisions", run([](Actor& s, Args) { s.handleCollisions(); }))
        .method("getID", [](Actor& s, Args) { return Dynamic(s.getID()); })
        .method("getName", [](Actor& s, Args) { return Dynamic(s.getName()); })
        .method("getGroupID", [](Actor& s, Args) { return Dynamic(s.getGroupID()); })
        .method("getLayerID", [](Actor& s, Args) { return Dynamic(s.getLayerID()); })
        .method("getLayer", [](Actor& s, Args) { return Dynamic(static_cast<rt::Object*>(s.getLayer())); })
        .method("getLayerName", [](Actor& s, Args) { return Dynamic(s.getLayerName()); })
        .method("getLayerOrder", [](Actor& s, Args) { return Dynamic(s.getLayerOrder()); })
        .method("getType", [](Actor& s, Args) { return Dynamic(static_cast<rt::Object*>(s.getType())); })
        .method("isPausable", [](Actor& s, Args) { return Dynamic(s.isPausable()); })
        .method("isPaused", [](Actor& s, Args) { return Dynamic(s.isPaused()); })
        .method("pause", run([](Actor& s, Args) { s.pause(); }))
        .method("unpause", run([](Actor& s, Args) { s.unpause(); }))
        .method("getGroup", [](Actor& s, Args) { return Dynamic(static_cast<rt::Object*>(s.getGroup())); })
        .method("getIsRegion", [](Actor& s, Args) { return Dynamic(s.getIsRegion()); })
        .method("getIsTerrainRegion", [](Actor& s, Args) { return Dynamic(s.getIsTerrainRegion()); })
        .method("moveToLayer", run([](Actor& s, Args a) { s.moveToLayer(object<Layer>(a, 0)); }))
        .method("bringToFront", run([](Actor& s, Args) { s.bringToFront(); }))
        .method("bringForward", run([](Actor& s, Args) { s.bringForward(); }))
        .method("sendToBack", run([](Actor& s, Args) { s.sendToBack(); }))
        .method("sendBackward", run([](Actor& s, Args) { s.sendBackward(); }))
        .method("moveToBottom", run([](Actor& s, Args) { s.moveToBottom(); }))
        .method("moveToTop", run([](Actor& s, Args) { s.moveToTop(); }))
        .method("moveDown", run([](Actor& s, Args) { s.moveDown(); }))
        .method("moveUp", run([](Actor& s, Args) { s.moveUp(); }))
        .method("getZIndex", [](Actor& s, Args) { return Dynamic(s.getZIndex()); })
        .method("setZIndex", run([](Actor& s, Args a) { s.setZIndex(byname::integer(a, 0)); }))
        .method("enableSmoothMotion", run([](Actor& s, Args) { s.enableSmoothMotion(); }))
        .method("getX", [](Actor& s, Args a) { return Dynamic(s.getX(flag(a, 0))); })
        .method("getY", [](Actor& s, Args a) { return Dynamic(s.getY(flag(a, 0))); })
        .method("getXCenter", [](Actor& s, Args) { return Dynamic(s.getXCenter()); })
        .method("getYCenter", [](Actor& s, Args) { return Dynamic(s.getYCenter()); })
        .method("getScreenX", [](Actor& s, Args) { return Dynamic(s.getScreenX()); })
        .method("getScreenY", [](Actor& s, Args) { return Dynamic(s.getScreenY()); })
        .method("setX", run([](Actor& s, Args a) { s.setX(number(a, 0), flag(a, 1), flag(a, 2)); }))
        .method("setY", run([](Actor& s, Args a) { s.setY(number(a, 0), flag(a, 1), flag(a, 2)); }))
        .method("setXY", run([](Actor& s, Args a) { s.setXY(number(a, 0), number(a, 1), flag(a, 2), flag(a, 3)); }))
        .method("setXCenter", run([](Actor& s, Args a) { s.setXCenter(number(a, 0)); }))
        .method("setYCenter", run([](Actor& s, Args a) { s.setYCenter(number(a, 0)); }))
        .method("setScreenX", run([](Actor& s, Args a) { s.setScreenX(number(a, 0)); }))
        .method("setScreenY", run([](Actor& s, Args a) { s.setScreenY(number(a, 0)); }))
        .method("follow", run([](Actor& s, Args a) { s.follow(object<Actor>(a, 0)); }))
        .method("followWithOffset", run([](Actor& s, Args a) {
                    // The offsets are read as integers, unlike the coordinates of setX and setY,
                    // which are read as floating numbers.
                    s.followWithOffset(object<Actor>(a, 0), byname::integer(a, 1), byname::integer(a, 2));
                }))
        .method("setOriginPoint",
                run([](Actor& s, Args a) { s.setOriginPoint(byname::integer(a, 0), byname::integer(a, 1)); }))
        .method("getXVelocity", [](Actor& s, Args) { return Dynamic(s.getXVelocity()); })
        .method("getYVelocity", [](Actor& s, Args) { return Dynamic(s.getYVelocity()); })
        .method("setXVelocity", run([](Actor& s, Args a) { s.setXVelocity(number(a, 0)); }))
        .method("setYVelocity", run([](Actor& s, Args a) { s.setYVelocity(number(a, 0)); }))
        .method("setVelocity", run([](Actor& s, Args a) { s.setVelocity(number(a, 0), number(a, 1)); }))
        .method("accelerateX", run([](Actor& s, Args a) { s.accelerateX(number(a, 0)); }))
        .method("accelerateY", run([](Actor& s, Args a) { s.accelerateY(number(a, 0)); }))
        .method("accelerate", run([](Actor& s, Args a) { s.accelerate(number(a, 0), number(a, 1)); }))
        .method("getAngle", [](Actor& s, Args) { return Dynamic(s.getAngle()); })
        .method("getAngleInDegrees", [](Actor& s, Args) { return Dynamic(s.getAngleInDegrees()); })
        .method("setAngle", run([](Actor& s, Args a) { s.setAngle(number(a, 0), flag(a, 1, true)); }))
        .method("rotate", run([](Actor& s, Args a) { s.rotate(number(a, 0), flag(a, 1, true)); }))
        .method("getAngularVelocity", [](Actor& s, Args) { return Dynamic(s.getAngularVelocity()); })
        .method("setAngularVelocity", run([](Actor& s, Args a) { s.setAngularVelocity(number(a, 0)); }))
        .method("changeAngularVelocity", run([](Actor& s, Args a) { s.changeAngularVelocity(number(a, 0)); }))
        .method("push", run([](Actor& s, Args a) { s.push(number(a, 0), number(a, 1), number(a, 2)); }))
        .method("pushInDirection", run([](Actor& s, Args a) { s.pushInDirection(number(a, 0), number(a, 1)); }))
        .method("applyImpulse", run([](Actor& s, Args a) { s.applyImpulse(number(a, 0), number(a, 1), number(a, 2)); }))
        .method("applyImpulseInDirection",
                run([](Actor& s, Args a) { s.applyImpulseInDirection(number(a, 0), number(a, 1)); }))
        .method("applyTorque", run([](Actor& s, Args a) { s.applyTorque(number(a, 0)); }))
        .method("getWidth", [](Actor& s, Args) { return Dynamic(s.getWidth()); })
        .method("getHeight", [](Actor& s, Args) { return Dynamic(s.getHeight()); })
        .method("getPhysicsWidth", [](Actor& s, Args) { return Dynamic(s.getPhysicsWidth()); })
        .method("getPhysicsHeight", [](Actor& s, Args) { return Dynamic(s.getPhysicsHeight()); })
        .method("enableRotation", run([](Actor& s, Args) { s.enableRotation(); }))
        .method("disableRotation", run([](Actor& s, Args) { s.disableRotation(); }))
        .method("setIgnoreGravity", run([](Actor& s, Args a) { s.setIgnoreGravity(flag(a, 0)); }))
        .method("ignoresGravity", [](Actor& s, Args) { return Dynamic(s.ignoresGravity()); })
        .method("getFriction", [](Actor& s, Args) { return Dynamic(s.getFriction()); })
        .method("getBounciness", [](Actor& s, Args) { return Dynamic(s.getBounciness()); })
        .method("getMass", [](Actor& s, Args) { return Dynamic(s.getMass()); })
        .method("getAngularMass", [](Actor& s, Args) { return Dynamic(s.getAngularMass()); })
        .method("getLinearDamping", [](Actor& s, Args) { return Dynamic(s.getLinearDamping()); })
        .method("getAngularDamping", [](Actor& s, Args) { return Dynamic(s.getAngularDamping()); })
        .method("setFriction", run([](Actor& s, Args a) { s.setFriction(number(a, 0)); }))
        .method("setBounciness", run([](Actor& s, Args a) { s.setBounciness(number(a, 0)); }))
        .method("setMass", run([](Actor& s, Args a) { s.setMass(number(a, 0)); }))
        .method("setAngularMass", run([](Actor& s, Args a) { s.setAngularMass(number(a, 0)); }))
        .method("setLinearDamping", run([](Actor& s, Args a) { s.setLinearDamping(number(a, 0)); }))
        .method("setAngularDamping", run([](Actor& s, Args a) { s.setAngularDamping(number(a, 0)); }))
        .method("isMouseOver", [](Actor& s, Args) { return Dynamic(s.isMouseOver()); })
        .method("isMouseHover", [](Actor& s, Args) { return Dynamic(s.isMouseHover()); })
        .method("isMouseDown", [](Actor& s, Args) { return Dynamic(s.isMouseDown()); })
        .method("isMousePressed", [](Actor& s, Args) { return Dynamic(s.isMousePressed()); })
        .method("isMouseReleased", [](Actor& s, Args) { return Dynamic(s.isMouseReleased()); })
        .method("cancelTweens", run([](Actor& s, Args) { s.cancelTweens(); }))
        .method("fadeTo", run([](Actor& s, Args a) { s.fadeTo(number(a, 0), number(a, 1, 1.0)); }))
        .method("growTo",
                run([](Actor& s, Args a) { s.growTo(number(a, 0, 1.0), number(a, 1, 1.0), number(a, 2, 1.0)); }))
        .method("spinTo", run([](Actor& s, Args a) { s.spinTo(number(a, 0), number(a, 1, 1.0)); }))
        .method("moveTo", run([](Actor& s, Args a) { s.moveTo(number(a, 0), number(a, 1), number(a, 2, 1.0)); }))
        .method("spinBy", run([](Actor& s, Args a) { s.spinBy(number(a, 0), number(a, 1, 1.0)); }))
        .method("moveBy", run([](Actor& s, Args a) { s.moveBy(number(a, 0), number(a, 1), number(a, 2, 1.0)); }))
        .method("onTweenAngleComplete", run([](Actor& s, Args) { s.onTweenAngleComplete(); }))
        .method("onTweenPositionComplete", run([](Actor& s, Args) { s.onTweenPositionComplete(); }))
        .method("drawImage", run([](Actor& s, Args a) {
                    // drawImage needs a drawing context by reference; without one as the first
                    // argument nothing is drawn.
                    if (G* g = object<G>(a, 0)) {
                        s.drawImage(*g);
                    }
                }))
        .method("getCurrentImage",
                [](Actor& s, Args) {
                    // Images are shared values, not runtime objects: the script interface hands them on itself.
                    return Dynamic(s.getCurrentImage() != nullptr);
                })
        .method("enableActorDrawing", run([](Actor& s, Args) { s.enableActorDrawing(); }))
        .method("disableActorDrawing", run([](Actor& s, Args) { s.disableActorDrawing(); }))
        .method("drawsImage", [](Actor& s, Args) { return Dynamic(s.drawsImage()); })
        .method("clearFilters", run([](Actor& s, Args) { s.clearFilters(); }))
        .method("setBlendMode",
                run([](Actor& s, Args a) { s.setBlendMode(static_cast<display::BlendMode>(byname::integer(a, 0))); }))
        .method("resetBlendMode", run([](Actor& s, Args) { s.resetBlendMode(); }))
        .method("addBehavior", run([](Actor& s, Args a) { s.addBehavior(arg(a, 0)); }))
        .method("hasBehavior", [](Actor& s, Args a) { return Dynamic(s.hasBehavior(byname::text(a, 0))); })
        .method("enableBehavior", run([](Actor& s, Args a) { s.enableBehavior(byname::text(a, 0)); }))
        .method("disableBehavior", run([](Actor& s, Args a) { s.disableBehavior(byname::text(a, 0)); }))
        .method("isBehaviorEnabled", [](Actor& s, Args a) { return Dynamic(s.isBehaviorEnabled(byname::text(a, 0))); })
        .method("enableAllBehaviors", run([](Actor& s, Args) { s.enableAllBehaviors(); }))
        .method("getValue", [](Actor& s, Args a) { return s.getValue(byname::text(a, 0), byname::text(a, 1)); })
        .method("setValue",
                run([](Actor& s, Args a) { s.setValue(byname::text(a, 0), byname::text(a, 1), arg(a, 2)); }))
        .method("shout", [](Actor& s, Args a) { return s.shout(byname::text(a, 0), arg(a, 1)); })
        .method("say", [](Actor& s, Args a) { return s.say(byname::text(a, 0), byname::text(a, 1), arg(a, 2)); })
        .method("setActorValue", run([](Actor& s, Args a) { s.setActorValue(byname::text(a, 0), arg(a, 1)); }))
        .method("getActorValue", [](Actor& s, Args a) { return s.getActorValue(byname::text(a, 0)); })
        .method("hasActorValue", [](Actor& s, Args a) { return Dynamic(s.hasActorValue(byname::text(a, 0))); })
        .method("registerListener", run([](Actor& s, Args a) {
                    // The first argument must be a list, since the actor registers the second one
                    // in it. The list is handed on as a pointer and not copied, so it is the
                    // caller's own list that the actor works with.
                    if (arg(a, 0).isList()) {
                        s.registerListener(arg(a, 0).asList(), arg(a, 1));
                    }
                }))
        .method("removeAllListeners", run([](Actor& s, Args) { s.removeAllListeners(); }))
        .method("anchorToScreen", run([](Actor& s, Args) { s.anchorToScreen(); }))
        .method("unanchorFromScreen", run([](Actor& s, Args) { s.unanchorFromScreen(); }))
        .method("isAnchoredToScreen", [](Actor& s, Args) { return Dynamic(s.isAnchoredToScreen()); })
        .method("makeAlwaysSimulate", run([](Actor& s, Args a) { s.makeAlwaysSimulate(flag(a, 0, true)); }))
        .method("makeSometimesSimulate", run([](Actor& s, Args a) { s.makeSometimesSimulate(flag(a, 0, true)); }))
        .method("alwaysSimulates", [](Actor& s, Args) { return Dynamic(s.alwaysSimulates()); })
        .method("die", run([](Actor& s, Args) { s.die(); }))
        .method("isDying", [](Actor& s, Args) { return Dynamic(s.isDying()); })
        .method("isAlive", [](Actor& s, Args) { return Dynamic(s.isAlive()); })
        .method("isOnScreen", [](Actor& s, Args) { return Dynamic(s.isOnScreen()); })
        .method("isInScene", [](Actor& s, Args) { return Dynamic(s.isInScene()); })
        .method("getLastCollidedActor",
                [](Actor& s, Args) { return Dynamic(static_cast<rt::Object*>(s.getLastCollidedActor())); })
        .method("killSelfAfterLeavingScreen", run([](Actor& s, Args) { s.killSelfAfterLeavingScreen(); }))
        .method("toString", [](Actor& s, Args) { return Dynamic(s.toString()); })
        .method("addRectangularShape", run([](Actor& s, Args a) {
                    // All four values are read as floating numbers in the order the actor expects;
                    // the circular shape below needs three.
                    s.addRectangularShape(number(a, 0), number(a, 1), number(a, 2), number(a, 3));
                }))
        .method("addCircularShape",
                run([](Actor& s, Args a) { s.addCircularShape(number(a, 0), number(a, 1), number(a, 2)); }))
        .method("setLocation", run([](Actor& s, Args a) { s.setLocation(number(a, 0), number(a, 1)); }))
        .method("moveActorBy",
                run([](Actor& s, Args a) { s.moveActorBy(number(a, 0), number(a, 1), nullptr, flag(a, 3)); }))
        .method("moveActorTo",
                run([](Actor& s, Args a) { s.moveActorTo(number(a, 0), number(a, 1), nullptr, flag(a, 3)); }))
        .method("moveActorTowards", run([](Actor& s, Args a) {
                    // Position 3 is not read, and null is passed in its place, so the flag stays
                    // at position 4. moveActorBy and moveActorTo do the same one place earlier:
                    // position 2 is passed over and the flag is at 3. A caller must still supply
                    // something there to reach the flag.
                    s.moveActorTowards(number(a, 0), number(a, 1), number(a, 2), nullptr, flag(a, 4));
                }))
        .method("collide",
                [](Actor& s, Args a) {
                    // The cast to rt::Object* picks the runtime base of the returned actor, and a
                    // null result is passed on as a null object. The group comes first as an
                    // integer, then the position as two numbers.
                    return Dynamic(
                        static_cast<rt::Object*>(s.collide(byname::integer(a, 0), number(a, 1), number(a, 2))));
                })
        .method("collideWith",
                [](Actor& s, Args a) {
                    // The first argument goes through as given, so an argument that is no Actor
                    // reaches collideWith as a null pointer.
                    return Dynamic(
                        static_cast<rt::Object*>(s.collideWith(object<Actor>(a, 0), number(a, 1), number(a, 2))));
                })
        .method("clearCollisionInfoList", run([](Actor& s, Args) { s.clearCollisionInfoList(); }))
        .method("clearCollidedList", run([](Actor& s, Args) { s.clearCollidedList(); }))
        .method("resetReal", run([](Actor& s, Args a) { s.resetReal(number(a, 0), number(a, 1)); }))
        .method("adjustByWidth", [](Actor& s, Args a) { return Dynamic(s.adjustByWidth(flag(a, 0))); })
        .method("adjustByHeight", [](Actor& s, Args a) { return Dynamic(s.adjustByHeight(flag(a, 0))); })
        .method("moveCollideX", [](Actor&, Args) { return Dynamic(); })
        .method("moveCollideY", [](Actor&, Args) { return Dynamic(); })
        .method("handleCollisionsSimple", run([](Actor& s, Args) { s.handleCollisionsSimple(); }));
}

// Publishes under the engine's class name the operations that create, find, recycle, order and
// remove actors, along with the camera and zoom. Methods whose signatures the registry can bind
// directly are given as member pointers; the lambdas are there for those that take or return
// runtime objects, need fallback values, or must supply a null result.
void registerEngineActorMethods()
{
    // This builder is separate from the one for Actor and lasts only for this statement, so all
    // engine entries made here have to be in the one chain.
    rt::ClassBuilder<Engine>("com.kestrum.Engine")
        .method("createActorOfType",
                [](Engine& e, Args a) {
                    // The arguments are the type, x and y as numbers and the layer as an integer.
                    // The helper class ActorUtils offers a method of the same name with another
                    // layout, so the two cannot be exchanged by name.
                    return Dynamic(static_cast<rt::Object*>(e.createActorOfType(object<ActorType>(a, 0), number(a, 1),
                                                                                number(a, 2), byname::integer(a, 3))));
                })
        .method("createActor",
                [](Engine& e, Args a) {
                    // createActor takes a reference to the instance. When the argument is no
                    // ActorInstance the engine is not called and the answer is null.
                    auto* instance = object<ActorInstance>(a, 0);
                    return Dynamic(static_cast<rt::Object*>(instance ? e.createActor(*instance) : nullptr));
                })
        .method("createActorInNextScene",
                [](Engine& e, Args a) {
                    // The actor comes into being only with the next scene, so there is nothing to
                    // return yet and the answer is null, unlike createActorOfType with the same
                    // four arguments.
                    e.createActorInNextScene(object<ActorType>(a, 0), number(a, 1), number(a, 2),
                                             byname::integer(a, 3));
                    return Dynamic();
                })
        .method("getRecycledActorOfTypeOnLayer",
                [](Engine& e, Args a) {
                    // Takes the same four arguments as getRecycledActorOfType below, in the same
                    // order; only the engine method behind it differs.
                    return Dynamic(static_cast<rt::Object*>(e.getRecycledActorOfTypeOnLayer(
                        object<ActorType>(a, 0), number(a, 1), number(a, 2), byname::integer(a, 3))));
                })
        .method("getRecycledActorOfType",
                [](Engine& e, Args a) {
                    return Dynamic(static_cast<rt::Object*>(e.getRecycledActorOfType(
                        object<ActorType>(a, 0), number(a, 1), number(a, 2), byname::integer(a, 3))));
                })
        .method("recycleActor",
                [](Engine& e, Args a) {
                    // Wrapped by hand because run is written for functions of an actor and does
                    // not fit one of the engine. The explicit null return serves the same purpose.
                    e.recycleActor(object<Actor>(a, 0));
                    return Dynamic();
                })
        .method("removeActor",
                [](Engine& e, Args a) {
                    e.removeActor(object<Actor>(a, 0));
                    return Dynamic();
                })
        .method("optimizePool", &Engine::optimizePool)
        .method("getActor",
                [](Engine& e, Args a) { return Dynamic(static_cast<rt::Object*>(e.getActor(byname::integer(a, 0)))); })
        .method("getActorsOfType",
                [](Engine& e, Args a) {
                    // The actors found are copied into a new list value, so a caller may keep or
                    // reorder it without touching the engine's own collection. With no match the
                    // result is an empty list and not null.
                    rt::DynamicList list;
                    for (Actor* actor : e.getActorsOfType(object<ActorType>(a, 0))) {
                        list.emplace_back(static_cast<rt::Object*>(actor));
                    }
                    return Dynamic::list(std::move(list));
                })
        .method("getGroup",
                [](Engine& e, Args a) {
                    // The group is asked for by its ID, and the second argument is an actor handed
                    // on with it; when position 1 holds no actor, the engine receives null there.
                    return Dynamic(static_cast<rt::Object*>(e.getGroup(byname::integer(a, 0), object<Actor>(a, 1))));
                })
        .method(
            "getGroupByName",
            [](Engine& e, Args a) { return Dynamic(static_cast<rt::Object*>(e.getGroupByName(byname::text(a, 0)))); })
        .method("moveActorToLayer",
                [](Engine& e, Args a) {
                    // The actor is first and the layer second, as in removeActorFromLayer. An
                    // argument of the wrong class arrives as a null pointer, and the engine method
                    // is still called.
                    e.moveActorToLayer(object<Actor>(a, 0), object<Layer>(a, 1));
                    return Dynamic();
                })
        .method("removeActorFromLayer",
                [](Engine& e, Args a) {
                    e.removeActorFromLayer(object<Actor>(a, 0), object<Layer>(a, 1));
                    return Dynamic();
                })
        .method("bringToFront",
                [](Engine& e, Args a) {
                    // The four ordering operations exist on both classes: called on the engine
                    // they need the actor as an argument, called on the actor they need none.
                    e.bringToFront(object<Actor>(a, 0));
                    return Dynamic();
                })
        .method("bringForward",
                [](Engine& e, Args a) {
                    e.bringForward(object<Actor>(a, 0));
                    return Dynamic();
                })
        .method("sendToBack",
                [](Engine& e, Args a) {
                    e.sendToBack(object<Actor>(a, 0));
                    return Dynamic();
                })
        .method("sendBackward",
                [](Engine& e, Args a) {
                    e.sendBackward(object<Actor>(a, 0));
                    return Dynamic();
                })
        .method("loadActors", &Engine::loadActors)
        .method("loadCamera", &Engine::loadCamera)
        .method("loadDeferredActors", &Engine::loadDeferredActors)
        .method("initActorScripts", &Engine::initActorScripts)
        .method("moveCamera", &Engine::moveCamera)
        .method("cameraFollow",
                [](Engine& e, Args a) {
                    // Both flags fall back to true, so a call with only an actor equals
                    // cameraFollow(actor, true, true).
                    e.cameraFollow(object<Actor>(a, 0), flag(a, 1, true), flag(a, 2, true));
                    return Dynamic();
                })
        .method("setZoom", &Engine::setZoom)
        .method("shakeScreen", &Engine::shakeScreen)
        .method("stopShakingScreen", &Engine::stopShakingScreen)
        .field("nextID", &Engine::nextID)
        .field("gravityX", &Engine::gravityX)
        .field("gravityY", &Engine::gravityY)
        .field("camera", &Engine::camera);
}

// The collision operations by name, with the body's scale and the scratch point. The masks, the records and
// the listener lists are read by name with the actor's data fields; they change only through its operations.
void registerActorCollisionByName(rt::ClassBuilder<Actor>& b)
{
    // Reading bodyScale gives a copy made by point, so setting x on that copy scales nothing. A
    // new scale must be assigned whole to the property. The scratch point may not exist, in which
    // case _point reads as null.
    b.property(
         "bodyScale", [](const Actor& s) { return point(s.bodyScale); },
         [](Actor& s, const Dynamic& v) {
             // Both members are taken from the given value each time: assigning a map with x 2 and
             // y 1 stores the point (2, 1). This writes only the stored scale; the method
             // scaleBody is the separate operation that goes through the actor.
             s.bodyScale = display::Point(v.member("x").toFloat(), v.member("y").toFloat());
         })
        .property("_point", [](const Actor& s) { return s._point ? point(*s._point) : Dynamic(); });

    // collideInto appends the actors met to the list it is given (a list value; anything else collects nothing).
    b.method("collideInto",
             [](Actor& s, Args a) {
                 // The argument is held in a local value so that the list behind it stays
                 // reachable while the collision runs, whatever the actors met do in the meantime.
                 Dynamic into = arg(a, 3);
                 // The actors are gathered in a plain vector and copied over afterwards, because
                 // collideInto works on C++ actors and not on list values. It also runs when no
                 // list was given, so its other effects do not depend on the fourth argument.
                 std::vector<Actor*> met;
                 s.collideInto(byname::integer(a, 0), number(a, 1), number(a, 2), met);
                 // Both the kind and the pointer are tested, since a value of list kind could
                 // still carry no list. Entries already in the list are kept: one entry before and
                 // two actors met give three entries after.
                 if (into.isList() && into.asList()) {
                     for (Actor* actor : met) {
                         into.asList()->push_back(Dynamic(static_cast<rt::Object*>(actor)));
                     }
                 }
                 return Dynamic();
             })
        .method("collideTypes",
                [](Actor& s, Args a) {
                    // Group IDs are converted one by one with toInt, keeping order and duplicates.
                    // Anything but a list leaves the vector empty, and collideTypes is then called
                    // with no groups instead of being skipped.
                    std::vector<int32_t> groups;
                    if (Dynamic given = arg(a, 0); given.isList() && given.asList()) {
                        for (const Dynamic& id : *given.asList()) {
                            groups.push_back(id.toInt());
                        }
                    }
                    return Dynamic(static_cast<rt::Object*>(s.collideTypes(groups, number(a, 1), number(a, 2))));
                })
        .method("getAllCollisionInfo",
                [](Actor& s, Args a) {
                    // The record is held in a shared pointer and passed on as owned, so it remains
                    // usable by the caller for as long as it is kept. When there is no record the
                    // answer is null.
                    std::shared_ptr<Collision> info = s.getAllCollisionInfo(number(a, 0), number(a, 1));
                    return info ? Dynamic::owned(info) : Dynamic();
                })
        .method("fillCollisionInfo", run([](Actor& s, Args a) {
                    // The record to fill is required, as it is passed by reference. The actor in
                    // the second argument may be null and is handed on as it is.
                    if (auto* info = object<Collision>(a, 0)) {
                        s.fillCollisionInfo(*info, object<Actor>(a, 1), number(a, 2), number(a, 3));
                    }
                }))
        .method("addCollision",
                [](Actor& s, Args a) {
                    // The record returned is the one addCollision answers with, which need not be
                    // the one given, so callers should go on with the result. The argument is
                    // converted to a shared pointer because the actor may keep the record beyond
                    // this call.
                    std::shared_ptr<Collision> info =
                        s.addCollision(rt::fromDynamic<std::shared_ptr<Collision>>(arg(a, 0)));
                    return info ? Dynamic::owned(info) : Dynamic();
                })
        .method("alreadyCollided",
                [](Actor& s, Args a) { return Dynamic(s.alreadyCollided(object<Mask>(a, 0), object<Mask>(a, 1))); })
        // The filters of a list; entries that are no filter are left out.
        .method("setFilter", run([](Actor& s, Args a) {
                    // Collects the usable filters in their given order, which is the order
                    // setFilter receives them in.
                    std::vector<display::FilterPtr> filters;
                    if (Dynamic given = arg(a, 0); given.isList() && given.asList()) {
                        for (const Dynamic& f : *given.asList()) {
                            // The converted filter is tested in the condition itself, so a null
                            // result of the conversion never enters the vector.
                            if (display::FilterPtr filter = rt::fromDynamic<display::FilterPtr>(f)) {
                                filters.push_back(filter);
                            }
                        }
                    }
                    // Called in every case, also with an empty vector. Passing a value that is no
                    // list, or a list without a single filter, therefore hands the actor an empty
                    // set of filters and does not leave the call undone.
                    s.setFilter(filters);
                }));
}
} // namespace

// Registers all classes of this group in one go and must run before any of them is looked up by
// name. The small classes come first, each in a statement of its own; Actor comes last because its
// entries are spread over several functions that share a builder.
void registerActorClasses()
{
    // A plain holder of one number: it is created without arguments, and its angle can be read and
    // written directly.
    rt::ClassBuilder<AngleHolder>("com.kestrum.models.actor.AngleHolder")
        .defaultFactory()
        .field("angle", &AngleHolder::angle);

    // A group can be made by name, and its name and IDs are bound directly. Its members are not:
    // list has no setter, so membership changes go through addChild and removeChild.
    rt::ClassBuilder<Group>("com.kestrum.models.actor.Group")
        .factory([](Args a) {
            // With no arguments an empty group is made for reflective creation; otherwise position
            // 0 is the ID and position 1 the name. Both branches give the same pointer type, which
            // the conditional expression requires.
            return a.empty() ? std::make_unique<Group>()
                             : std::make_unique<Group>(byname::integer(a, 0), byname::text(a, 1));
        })
        .field("name", &Group::name)
        .field("ID", &Group::ID)
        .field("sID", &Group::sID)
        .property("list",
                  [](Group& g) {
                      // Copies the members into a new list, so a script may add or remove children
                      // while walking the result without disturbing its own iteration.
                      rt::DynamicList list;
                      for (Actor* actor : g.list) {
                          list.emplace_back(static_cast<rt::Object*>(actor));
                      }
                      return Dynamic::list(std::move(list));
                  })
        .method("addChild",
                [](Group& g, Args a) {
                    // The argument is converted to an Actor first; a value of another class
                    // reaches addChild as a null pointer.
                    g.addChild(object<Actor>(a, 0));
                    return Dynamic();
                })
        .method("removeChild",
                [](Group& g, Args a) {
                    g.removeChild(object<Actor>(a, 0));
                    return Dynamic();
                })
        .method("toString", [](Group& g, Args) { return Dynamic(g.toString()); });

    // The game's extension classes; their operations are static, reached by name through an empty instance.
    rt::ClassBuilder<ActorUtils>("ActorUtils")
        .defaultFactory()
        .method("createActorOfType",
                [](ActorUtils&, Args a) {
                    // Positions 1 and 3 are read as integers and 2 and 4 as floating numbers,
                    // position 5 is passed on undecoded and 6 is an integer. This differs from the
                    // engine's method of the same name, where positions 1 and 2 are numbers and 3
                    // is the last. The instance is unused, since the operation is static.
                    return Dynamic(static_cast<rt::Object*>(ActorUtils::createActorOfType(
                        object<ActorType>(a, 0), byname::integer(a, 1), number(a, 2), byname::integer(a, 3),
                        number(a, 4), arg(a, 5), byname::integer(a, 6))));
                })
        .method("getRecycledActorOfTypeOnLayer", [](ActorUtils&, Args a) {
            // Uses exactly the same seven positions and conversions as createActorOfType above, so
            // callers can switch between the two by changing the name alone.
            return Dynamic(static_cast<rt::Object*>(ActorUtils::getRecycledActorOfTypeOnLayer(
                object<ActorType>(a, 0), byname::integer(a, 1), number(a, 2), byname::integer(a, 3), number(a, 4),
                arg(a, 5), byname::integer(a, 6))));
        });
    // Made the same way as ActorUtils: an instance carries no data for these operations and serves
    // only to make them callable by name.
    rt::ClassBuilder<QuibUtils>("QuibUtils")
        .defaultFactory()
        .method("sign", [](QuibUtils&, Args a) { return Dynamic(QuibUtils::sign(number(a, 0), number(a, 1))); })
        .method("smallestAngleDifference", [](QuibUtils&, Args a) {
            // Both angles are read as floating numbers and their order is kept, which matters if
            // the result is signed.
            return Dynamic(QuibUtils::smallestAngleDifference(number(a, 0), number(a, 1)));
        });

    // A named builder, in contrast to the chained temporaries above, because it must stay alive
    // across the calls below that each add their part to the same class.
    rt::ClassBuilder<Actor> actor("com.kestrum.models.Actor");
    // Sets the function behind creation by name; it serves both the call without arguments and the
    // full positional form.
    actor.factory(createActorByName);
    registerActorDataFields(actor);
    registerActorFields(actor);
    registerActorMethods(actor);
    registerEngineActorMethods();
    registerActorCollisionByName(actor);
}

} // namespace kestrum

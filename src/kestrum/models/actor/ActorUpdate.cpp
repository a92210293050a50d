// An actor's fixed step, its screen and scene state, its drawing transform, pausing and anchoring.
#include "kestrum/models/actor/Actor.h"

#include "kestrum/engine/Engine.h"
#include "kestrum/graphics/BitmapAnimation.h"
#include "kestrum/graphics/fonts/Label.h"
#include "kestrum/models/Config.h"
#include "kestrum/models/actor/PhysicsMode.h"
#include "kestrum/utils/Utils.h"
#include "physics/dynamics/RbBody.h"
#include "platform/tween/Tweens.h"

#include <cmath>

namespace kestrum {

namespace {

// A list that was never created and one that is empty both count as having no listeners.
bool hasListeners(const ActorListenerList& list)
{
    return list && !list->empty();
}

} // namespace

// Only hints to the processor cache: no state changes, and prefetching a null listener pointer
// does not fault.
void Actor::prefetchParts() const
{
    if (currAnimation) {
        __builtin_prefetch(&currAnimation->model);
        __builtin_prefetch(&currAnimation->frameIndex);
        __builtin_prefetch(&currAnimation->needsUpdate);
    }
    __builtin_prefetch(mouseOverListeners.get());
}

// Passing true skips HUD and alwaysSimulate actors; those advance only through innerUpdate with
// hudCheck false.
void Actor::update(double elapsed)
{
    innerUpdate(elapsed, true);
}

// Runs one step in a fixed order: mouse state, body collisions, movement, simple collisions,
// update listeners, screen state, label. Each stage that runs game code is followed by a test of
// the handle before the actor is read again.
void Actor::innerUpdate(double elapsed, bool hudCheck)
{
    if (paused || isCamera || dying || dead || destroyed) {
        return;
    }
    if (hudCheck && (isHUD || alwaysSimulate)) {
        return;
    }
    // A listener of this step may take the actor out of play (remove or recycle it): from then on it neither
    // moves nor reports, or a recycled actor would fall from its parking place and be revived still moving. A
    // listener that ends the scene (entering another by name) frees the actor: after game code has run, the
    // actor is read only while its handle still resolves.
    const rt::ObjectHandle self = handle();
    if (hasListeners(mouseOverListeners)) {
        updateMouseState();
        if (!self || isOutOfPlay()) {
            return;
        }
    }
    // Collision records are built only while someone listens: the actor, its type or its group.
    bool collisionsHeard = collisionListenerCount > 0;
    // The map lookups are made only when the actor has no collision listener of its own. Types and
    // groups share one map, and GROUP_OFFSET keeps a group's key apart from a type's.
    if (!collisionsHeard && engine) {
        const int32_t groupKey = groupID + GROUP_OFFSET;
        collisionsHeard =
            engine->collisionListeners.contains(typeKey()) || engine->collisionListeners.contains(groupKey);
    }
    if (physicsMode == PhysicsMode::NORMAL_PHYSICS && collisionsHeard) {
        handleCollisions();
        if (!self || isOutOfPlay()) {
            return;
        }
    }
    internalUpdate(elapsed, true);
    // In simple physics the move itself happens inside internalUpdate, so its collisions are
    // handled after it, while those of a body are handled before its position is read.
    if (physicsMode == PhysicsMode::SIMPLE_PHYSICS && collisionsHeard) {
        handleCollisionsSimple();
    }
    if (self && physicsMode != PhysicsMode::MINIMAL_PHYSICS && hasListeners(whenUpdatedListeners)) {
        // The local copy keeps the list alive while it runs, even if a listener frees the actor
        // that owns it.
        ActorListenerList list = whenUpdatedListeners;
        Engine::invokeListeners2(list, rt::Dynamic(elapsed));
    }
    if (!self || isOutOfPlay()) {
        return;
    }
    bool positionHeard = positionListenerCount > 0;
    if (!positionHeard && engine && !engine->typeGroupPositionListeners.empty()) {
        positionHeard = engine->typeGroupPositionListeners.contains(typeKey()) ||
                        engine->typeGroupPositionListeners.contains(groupID + GROUP_OFFSET);
    }
    if (positionHeard) {
        checkScreenState();
    }
    // Position listeners may just have run, so the handle is tested once more before the label is
    // read.
    if (self && label) {
        label->setAlpha(alpha());
    }
}

void Actor::internalUpdate(double elapsed, bool animate)
{
    // A mouse or collision listener earlier in this step may have paused the actor after
    // innerUpdate made its own test.
    if (paused) {
        return;
    }
    if (physicsMode != PhysicsMode::NORMAL_PHYSICS) {
        if (physicsMode == PhysicsMode::SIMPLE_PHYSICS && !ignoreGravity && !isHUD && engine) {
            // Elapsed time is in milliseconds, and 0.001 turns it into seconds: a gravity of 80
            // over a 10 ms step adds 0.8 to the speed.
            xSpeed += engine->gravityX * elapsed * 0.001;
            ySpeed += engine->gravityY * elapsed * 0.001;
        }
        if (xSpeed != 0 || ySpeed != 0) {
            resetReal(realX, realY);
            // Scales the move by the step length. If STEP_SIZE is 10 the factor is 1, and a speed
            // of 20 over 10 ms moves the actor 20 * 10 * 0.01 = 2 units.
            const double perStep = 10.0 / Engine::STEP_SIZE;
            moveActorBy(perStep * (elapsed * xSpeed) * 0.01, perStep * (elapsed * ySpeed) * 0.01, groupsToCollideWith);
        }
        if (rSpeed != 0) {
            realAngle += rSpeed * elapsed * 0.001;
        }
        // Comes after the turn above so that it cancels it, and clears rSpeed so that no rotation
        // builds up.
        if (fixedRotation) {
            realAngle = 0;
            rSpeed = 0;
        }
    } else if (body) {
        // In normal physics the body is the authority: position and angle are copied from it,
        // converted from physical units and radians, so values written only to realX, realY or
        // realAngle are replaced here.
        const physics::RbVec2& position = body->getPosition();
        resetReal(position.x * Engine::physicsScale, position.y * Engine::physicsScale);
        realAngle = body->getAngle() * Utils::DEG;
    }
    // The matrix is marked stale only when position, angle or scale differs from the values kept
    // at the previous step.
    if (realX != lastX || realY != lastY || realAngle != lastAngle || realScaleX != lastScale.x ||
        realScaleY != lastScale.y) {
        updateMatrix = true;
    }
    lastX = realX;
    lastY = realY;
    lastAngle = realAngle;
    lastScale = {realScaleX, realScaleY};
    if (animate && currAnimation) {
        currAnimation->update(elapsed);
    }
    // Tweens come last, so their values win over what speed or the body produced in this step.
    updateTweenProperties();
}

// Compares the present state with the one kept from the last call to derive four flags: entered or
// left the screen, entered or left the scene. Listeners are called each time, with all four flags
// false when nothing changed.
void Actor::checkScreenState()
{
    const bool onScreen = isOnScreen();
    // Being on screen counts as being in the scene, so isInScene is asked only for an actor that
    // is off screen.
    const bool inScene = onScreen || isInScene();
    const bool enteredScreen = onScreen && !lastScreenState;
    const bool enteredScene = inScene && !lastSceneState;
    const bool exitedScreen = lastScreenState && !onScreen;
    const bool exitedScene = lastSceneState && !inScene;
    if (positionListeners) {
        ActorListenerList list = positionListeners;
        Engine::invokeListeners5(list, enteredScreen, exitedScreen, enteredScene, exitedScene);
    }
    if (engine) {
        // Both lists are taken before either runs: a listener may register more.
        ListenerList groupList, typeList;
        if (auto it = engine->typeGroupPositionListeners.find(groupID + GROUP_OFFSET);
            it != engine->typeGroupPositionListeners.end()) {
            groupList = it->second;
        }
        if (auto it = engine->typeGroupPositionListeners.find(typeID); it != engine->typeGroupPositionListeners.end()) {
            typeList = it->second;
        }
        const rt::Dynamic self(static_cast<rt::Object*>(this));
        Engine::invokeListeners6(groupList, self, enteredScreen, exitedScreen, enteredScene, exitedScene);
        Engine::invokeListeners6(typeList, self, enteredScreen, exitedScreen, enteredScene, exitedScene);
    }
    lastScreenState = onScreen;
    lastSceneState = inScene;
}

bool Actor::isOnScreen()
{
    // An actor whose body is inactive counts as off screen wherever it stands.
    if (physicsMode == PhysicsMode::NORMAL_PHYSICS && body && !body->isActive()) {
        return false;
    }
    const double x = getX(true);
    const double y = getY(true);
    // The camera position is held in scaled pixels; dividing by SCALE brings it to the actor's
    // units.
    const double cx = Engine::cameraX / Engine::SCALE;
    const double cy = Engine::cameraY / Engine::SCALE;
    // The padding widens the view on each side. With the camera at 0, no padding and a 640 wide
    // screen, an actor 32 wide still counts at x = -32 but no longer at x = 640.
    return x + cacheWidth >= cx - Engine::paddingLeft && y + cacheHeight >= cy - Engine::paddingTop &&
           x < cx + Engine::screenWidth + Engine::paddingRight && y < cy + Engine::screenHeight + Engine::paddingBottom;
}

// Like isOnScreen, but measured against the whole scene, with neither camera nor padding.
bool Actor::isInScene()
{
    if (physicsMode == PhysicsMode::NORMAL_PHYSICS && body && !body->isActive()) {
        return false;
    }
    const double x = getX(true);
    const double y = getY(true);
    return x + cacheWidth >= 0 && y + cacheHeight >= 0 && x < Engine::sceneWidth && y < Engine::sceneHeight;
}

void Actor::updateDrawingMatrix()
{
    if (paused) {
        return;
    }
    if (smoothMove) {
        // The first drawing starts at the real position; otherwise the actor would glide in from
        // wherever drawX and drawY happened to be.
        if (!firstMove) {
            drawX = realX;
            drawY = realY;
            firstMove = true;
        }
        // Moves the drawn coordinate part of the way to the real one. With minMove 1, maxMove 50
        // and moveMultiplier 0.25, a distance of 20 moves it 5, a distance of 3 moves it the
        // minimum of 1, and distances of 60 or 0.5 jump straight to the real value. Negative
        // distances mirror this.
        auto approach = [this](double real, double& drawn, double& distance) {
            distance = real - drawn;
            if (distance > minMove) {
                if (moveMultiplier * distance <= minMove) {
                    drawn += minMove;
                } else if (distance > maxMove) {
                    drawn = real;
                } else {
                    drawn += moveMultiplier * distance;
                }
            } else if (distance < -minMove) {
                if (moveMultiplier * distance >= -minMove) {
                    drawn -= minMove;
                } else if (distance < -maxMove) {
                    drawn = real;
                } else {
                    drawn += moveMultiplier * distance;
                }
            } else {
                drawn = real;
            }
        };
        approach(realX, drawX, moveXDistance);
        approach(realY, drawY, moveYDistance);
    } else if (physicsMode == PhysicsMode::NORMAL_PHYSICS && body) {
        drawX = body->getPosition().x * Engine::physicsScale;
        drawY = body->getPosition().y * Engine::physicsScale;
    } else {
        drawX = realX;
        drawY = realY;
    }
    // The origin's offset from the actor's centre, in scaled pixels: with a cacheWidth of 40, an
    // origin at 20 gives 0 and one at 0 gives -20 * SCALE.
    transformPoint = {(currOrigin.x - cacheWidth * 0.5) * Engine::SCALE,
                      (currOrigin.y - cacheHeight * 0.5) * Engine::SCALE};
    transformMatrix.identity();
    // The order matters. Moving the origin to zero first makes scaling and rotation pivot on it,
    // scaling before rotating stretches along the actor's own axes, and the final translation is
    // affected by neither.
    transformMatrix.translate(-transformPoint.x, -transformPoint.y);
    transformMatrix.scale(realScaleX, realScaleY);
    if (realAngle != 0) {
        transformMatrix.rotate(realAngle * Utils::RAD);
    }
    double x = drawX;
    double y = drawY;
    if (Config::pixelsnap) {
        // Rounds to whole game units before scaling, so at SCALE 2 a position of 10.4 is drawn at
        // 20. Halves go up: 2.5 gives 3 and -2.5 gives -2.
        x = std::floor(x + 0.5);
        y = std::floor(y + 0.5);
    }
    transformMatrix.translate(x * Engine::SCALE, y * Engine::SCALE);
    setTransformMatrix(transformMatrix);
}

// Angle tweens run on tweenAngle, so they are paused beside the actor's own. The paused flag then
// stops both the step and the matrix update.
void Actor::pause()
{
    if (!isPausable()) {
        return;
    }
    tween::Tweens& tweens = tween::Tweens::shared();
    tweens.pause(*this);
    tweens.pause(tweenAngle);
    pauseBehaviors(true);
    paused = true;
    if (physicsMode == PhysicsMode::NORMAL_PHYSICS && body) {
        body->setPaused(true);
    }
}

// Mirrors pause and must resume the same four things: both tween targets, the behaviours, the flag
// and the body.
void Actor::unpause()
{
    if (!isPausable()) {
        return;
    }
    tween::Tweens& tweens = tween::Tweens::shared();
    tweens.resume(*this);
    tweens.resume(tweenAngle);
    pauseBehaviors(false);
    paused = false;
    if (physicsMode == PhysicsMode::NORMAL_PHYSICS && body) {
        body->setPaused(false);
    }
}

void Actor::anchorToScreen()
{
    if (!isHUD && engine) {
        engine->moveActorToLayer(this, engine->hudLayer);
    }
}

// Goes back to cachedLayer, and does nothing for an actor that is not on the HUD.
void Actor::unanchorFromScreen()
{
    if (isHUD && engine) {
        engine->moveActorToLayer(this, cachedLayer);
    }
}

} // namespace kestrum

// Where an actor is and how it moves and turns, in every physics mode. In normal physics the body holds the
// truth; an actor of that mode without a body (no physics world) keeps its own fields, as minimal physics does.
#include "kestrum/models/actor/Actor.h"

#include "kestrum/engine/Engine.h"
#include "kestrum/models/actor/PhysicsMode.h"
#include "kestrum/utils/Utils.h"
#include "physics/dynamics/RbBody.h"

#include <cmath>

namespace kestrum {

namespace {

// Reads and changes an actor's place, speed and turn by one choice: bodyMode sends a call to the
// physics body when a normal physics actor has one, and to the actor's own fields otherwise. realX
// and realY are a reference point in pixels, half the size plus currOffset away from the top left
// corner that getX and setX deal in. Body positions are in physical units and body angles in
// radians, while realAngle and rSpeed are in degrees, so values are converted on the way. Without
// a body, pushes and impulses end in the velocity setters.
bool bodyMode(const Actor& a)
{
    return a.physicsMode == PhysicsMode::NORMAL_PHYSICS && a.body;
}

/// Moves `actor` along (dirX, dirY) by `magnitude`: on its body through `onBody` (handed the scaled direction),
/// in simple physics as a change of speed of `simpleScale` times the magnitude. No direction moves no body.
template <typename OnBody>
void pushAlong(Actor& actor, double dirX, double dirY, double magnitude, double simpleScale, OnBody onBody)
{
    if (bodyMode(actor)) {
        if (dirX == 0 && dirY == 0) {
            return;
        }
        // dummy is a scratch vector on the actor that the next push overwrites; onBody receives it
        // by reference and should use it at once.
        actor.dummy.set(dirX, dirY);
        actor.dummy.normalize();
        actor.dummy.x *= magnitude;
        actor.dummy.y *= magnitude;
        onBody(*actor.body, actor.dummy);
        return;
    }
    actor.dummy.set(dirX, dirY);
    actor.dummy.normalize();
    actor.accelerateX(actor.dummy.x * magnitude * simpleScale);
    actor.accelerateY(actor.dummy.y * magnitude * simpleScale);
}

double roundHalfUp(double v)
{
    // Halves go up for negative numbers too: -2.5 gives floor(-2.0) = -2, where std::round would
    // give -3.
    return std::floor(v + 0.5);
}

} // namespace

// --- Position ------------------------------------------------------------------------------------------------

double Actor::getX(bool round)
{
    double x;
    if (bodyMode(*this)) {
        const double bodyX = body->getPosition().x * Engine::physicsScale;
        // A region's position is its exact middle, so the plain half comes off; other actors lose
        // the floored half and the offset, as setX adds them. With width 33, offset 0 and a body
        // at pixel 100, a region gives 83.5 and another actor 84.
        x = isRegion || isTerrainRegion ? bodyX - cacheWidth * 0.5 : bodyX - std::floor(cacheWidth / 2) - currOffset.x;
    } else {
        x = realX - std::floor(cacheWidth / 2) - currOffset.x;
    }
    return round ? roundHalfUp(x) : x;
}

double Actor::getY(bool round)
{
    double y;
    if (bodyMode(*this)) {
        const double bodyY = body->getPosition().y * Engine::physicsScale;
        y = isRegion || isTerrainRegion ? bodyY - cacheHeight * 0.5
                                        : bodyY - std::floor(cacheHeight / 2) - currOffset.y;
    } else {
        y = realY - std::floor(cacheHeight / 2) - currOffset.y;
    }
    return round ? roundHalfUp(y) : y;
}

double Actor::getXCenter()
{
    if (bodyMode(*this)) {
        // Uses the body's world center, not the position getX reads, and rounds it; the value
        // without a body is left unrounded.
        return roundHalfUp(body->getWorldCenter().x * Engine::physicsScale - currOffset.x);
    }
    return realX - currOffset.x;
}

double Actor::getYCenter()
{
    if (bodyMode(*this)) {
        return roundHalfUp(body->getWorldCenter().y * Engine::physicsScale - currOffset.y);
    }
    return realY - currOffset.y;
}

double Actor::getScreenX()
{
    // The camera is divided by SCALE to match actor coordinates: cameraX 200 at SCALE 2 takes 100
    // off. A HUD actor ignores the camera.
    return isHUD ? getX(true) : getX(true) - Engine::cameraX / Engine::SCALE;
}

double Actor::getScreenY()
{
    return isHUD ? getY(true) : getY(true) - Engine::cameraY / Engine::SCALE;
}

void Actor::setX(double value, bool resetSpeed, bool noCollision)
{
    // The reverse of getX: width 32, offset 0 and value 100 give a reference point of 116, from
    // which getX takes 16 off again.
    const double tx = std::floor(cacheWidth / 2) + value + currOffset.x;
    if (physicsMode == PhysicsMode::SIMPLE_PHYSICS) {
        const std::vector<int32_t>* groups = noCollision || !continuousCollision ? nullptr : groupsToCollideWith;
        // moveActorBy takes a distance, hence the difference from realX. Collision groups go along
        // only with continuousCollision on and noCollision off.
        moveActorBy(tx - realX, 0, groups, false);
    } else if (bodyMode(*this)) {
        const double x = isRegion || isTerrainRegion ? value : tx;
        body->setPosition(physics::RbVec2(Engine::toPhysicalUnits(x), body->getPosition().y));
        // Replaces the whole velocity vector, so setting x with resetSpeed affects the vertical
        // speed as well. The other modes ignore resetSpeed here.
        if (resetSpeed) {
            body->setLinearVelocity(zero);
        }
    } else {
        resetReal(tx, realY);
    }
    updateMatrix = true;
    if (snapOnSet) {
        drawX = realX;
        drawY = realY;
    }
}

void Actor::setY(double value, bool resetSpeed, bool noCollision)
{
    const double ty = std::floor(cacheHeight / 2) + value + currOffset.y;
    if (physicsMode == PhysicsMode::SIMPLE_PHYSICS) {
        const std::vector<int32_t>* groups = noCollision || !continuousCollision ? nullptr : groupsToCollideWith;
        moveActorBy(0, ty - realY, groups, false);
    } else if (bodyMode(*this)) {
        const double y = isRegion || isTerrainRegion ? value : ty;
        body->setPosition(physics::RbVec2(body->getPosition().x, Engine::toPhysicalUnits(y)));
        if (resetSpeed) {
            body->setLinearVelocity(zero);
        }
    } else {
        resetReal(realX, ty);
    }
    updateMatrix = true;
    if (snapOnSet) {
        drawX = realX;
        drawY = realY;
    }
}

void Actor::setXY(double x, double y, bool resetSpeed, bool noCollision)
{
    const double tx = std::floor(cacheWidth / 2) + x + currOffset.x;
    const double ty = std::floor(cacheHeight / 2) + y + currOffset.y;
    if (physicsMode == PhysicsMode::SIMPLE_PHYSICS) {
        const std::vector<int32_t>* groups = noCollision || !continuousCollision ? nullptr : groupsToCollideWith;
        // Both axes go into one call, so this is a single diagonal move, unlike setX followed by
        // setY.
        moveActorBy(tx - realX, ty - realY, groups, false);
    } else if (bodyMode(*this)) {
        const bool asIs = isRegion || isTerrainRegion;
        // Regions take x and y as the body's position itself, while other actors use the reference
        // point worked out above.
        body->setPosition(
            physics::RbVec2(Engine::toPhysicalUnits(asIs ? x : tx), Engine::toPhysicalUnits(asIs ? y : ty)));
        if (resetSpeed) {
            body->setLinearVelocity(zero);
        }
    } else {
        resetReal(tx, ty);
    }
    updateMatrix = true;
    if (snapOnSet) {
        drawX = realX;
        drawY = realY;
    }
}

void Actor::setLocation(double x, double y)
{
    // Written first, so in simple physics the move that setXY then requests is only the half size
    // plus the offset: for width 32 and offset 0 it is 16, from x to x + 16.
    realX = x;
    realY = y;
    setXY(x, y, false, true);
}

void Actor::setXCenter(double value)
{
    // setX adds the half size and currOffset back. Width 32, offset 4 and value 100 give setX(84)
    // and a reference point of 104, and without a body getXCenter returns 104 - 4 = 100.
    setX(value - getWidth() * 0.5);
}

void Actor::setYCenter(double value)
{
    setY(value - getHeight() * 0.5);
}

void Actor::setScreenX(double value)
{
    // Undoes getScreenX: the camera's share is added back before the value is used as a scene
    // position.
    setX(isHUD ? value : value + Engine::cameraX / Engine::SCALE);
}

void Actor::setScreenY(double value)
{
    setY(isHUD ? value : value + Engine::cameraY / Engine::SCALE);
}

void Actor::follow(Actor* leader)
{
    followWithOffset(leader, 0, 0);
}

void Actor::followWithOffset(Actor* leader, int32_t dx, int32_t dy)
{
    if (!leader) {
        return;
    }
    // Both actors need a body for this direct placement, which puts this body's position on the
    // leader's world center; dx and dy are pixels and are converted.
    if (bodyMode(*this) && leader->body) {
        const physics::RbVec2& c = leader->body->getWorldCenter();
        body->setPosition(physics::RbVec2(c.x + Engine::toPhysicalUnits(dx), c.y + Engine::toPhysicalUnits(dy)));
        return;
    }
    // Without two bodies the distance runs from this actor's reference point to the leader's
    // center plus the offset, with no collision groups.
    moveActorBy(leader->getXCenter() + dx - realX, leader->getYCenter() + dy - realY, nullptr);
}

void Actor::resetReal(double x, double y)
{
    realX = x;
    realY = y;
    // colX and colY are the top left corner derived from the reference point and must follow it;
    // isMouseOver builds its box from them.
    colX = x - std::floor(cacheWidth / 2) - currOffset.x;
    colY = y - std::floor(cacheHeight / 2) - currOffset.y;
}

double Actor::getWidth()
{
    return cacheWidth;
}

double Actor::getHeight()
{
    return cacheHeight;
}

double Actor::getPhysicsWidth()
{
    return cacheWidth / Engine::physicsScale;
}

double Actor::getPhysicsHeight()
{
    return cacheHeight / Engine::physicsScale;
}

void Actor::setOriginPoint(int32_t x, int32_t y)
{
    const bool useBody = bodyMode(*this);
    // From here p is in physical units in either mode, so the corrections below are shared and
    // only the write-back differs.
    physics::RbVec2 p =
        useBody ? body->getPosition() : physics::RbVec2(Engine::toPhysicalUnits(realX), Engine::toPhysicalUnits(realY));
    const double oldOffsetX = currOffset.x;
    const double oldOffsetY = currOffset.y;
    const double a = useBody ? body->getAngle() : realAngle * Utils::RAD;
    // Cut to whole degrees, so a turn of less than one degree counts as none and skips the
    // correction below.
    const int d = static_cast<int>(a * Utils::DEG);
    // Cutting toward zero gives an odd size a zero offset at its middle: width 33 and x 16 make
    // -0.5, which becomes 0.
    const double nx = std::trunc(x - cacheWidth * 0.5);
    const double ny = std::trunc(y - cacheHeight * 0.5);
    const bool offsetChanged = std::trunc(oldOffsetX) != nx || std::trunc(oldOffsetY) != ny;
    if (offsetChanged && d != 0 && !destroyed) {
        // The image turns about the origin: moving the origin of a turned actor moves where the image would be,
        // so the reference position takes the difference back.
        const double oa = std::atan2(-oldOffsetY, -oldOffsetX) + a;
        const double na = std::atan2(-ny, -nx) + a;
        const double od = std::sqrt(oldOffsetX * oldOffsetX + oldOffsetY * oldOffsetY);
        const double nd = std::sqrt(nx * nx + ny * ny);
        // For a 32 by 32 actor turned 90 degrees whose origin goes from (16, 16) to (0, 0), the
        // old point is (16, 16) and the new one (-16, 16), so p gains 32 pixels in x and none in
        // y.
        const double oldPx = roundHalfUp(od * std::cos(oa) + currOrigin.x);
        const double oldPy = roundHalfUp(od * std::sin(oa) + currOrigin.y);
        const double newPx = roundHalfUp(nd * std::cos(na) + x);
        const double newPy = roundHalfUp(nd * std::sin(na) + y);
        p.x += Engine::toPhysicalUnits(oldPx - newPx);
        p.y += Engine::toPhysicalUnits(oldPy - newPy);
    }
    currOrigin = physics::RbVec2(x, y);
    currOffset = physics::RbVec2(nx, ny);
    // Moves the reference point by the same amount as the offset, so the two cancel in getX: an
    // origin going from 16 to 0 at width 32 lowers both by 16. The saved old offsets are needed
    // because currOffset is already overwritten.
    p.x += Engine::toPhysicalUnits(nx - oldOffsetX);
    p.y += Engine::toPhysicalUnits(ny - oldOffsetY);
    if (useBody) {
        body->setPosition(p);
    } else {
        realX = Engine::toPixelUnits(p.x);
        realY = Engine::toPixelUnits(p.y);
    }
    resetOrigin = true;
}

// --- Velocity --------------------------------------------------------------------------------------------------

double Actor::getXVelocity()
{
    // Neither value is converted, so the number is in the body's own unit with a body and in that
    // of xSpeed without.
    return bodyMode(*this) ? body->getLinearVelocity().x : xSpeed;
}

double Actor::getYVelocity()
{
    return bodyMode(*this) ? body->getLinearVelocity().y : ySpeed;
}

void Actor::setXVelocity(double v)
{
    if (bodyMode(*this)) {
        // A copy: the body refuses a velocity that is not finite, so the script's number must not be written
        // into the body's own.
        physics::RbVec2 velocity = body->getLinearVelocity();
        velocity.x = v;
        body->setLinearVelocity(velocity);
        // Wakes the body so that a sleeping one acts on its new velocity.
        body->setAwake(true);
    } else {
        xSpeed = v;
    }
}

void Actor::setYVelocity(double v)
{
    if (bodyMode(*this)) {
        // A copy: the body refuses a velocity that is not finite, so the script's number must not be written
        // into the body's own.
        physics::RbVec2 velocity = body->getLinearVelocity();
        velocity.y = v;
        body->setLinearVelocity(velocity);
        body->setAwake(true);
    } else {
        ySpeed = v;
    }
}

void Actor::setVelocity(double angle, double speed)
{
    // The angle is in degrees: 90 with speed 5 gives about 0 in x and 5 in y. Both components are
    // replaced, not added to.
    const double a = angle * Utils::RAD;
    setXVelocity(std::cos(a) * speed);
    setYVelocity(std::sin(a) * speed);
}

void Actor::accelerateX(double dv)
{
    // Getter and setter choose by the same bodyMode test, so the sum is read from and written to
    // the same place.
    setXVelocity(getXVelocity() + dv);
}

void Actor::accelerateY(double dv)
{
    setYVelocity(getYVelocity() + dv);
}

void Actor::accelerate(double angle, double amount)
{
    const double a = angle * Utils::RAD;
    accelerateX(std::cos(a) * amount);
    accelerateY(std::sin(a) * amount);
}

void Actor::push(double dirX, double dirY, double magnitude)
{
    // On a body this is a force at its world center, which causes no turning. Otherwise a push of
    // 100 straight along x adds 100 * 0.01 = 1 to xSpeed.
    pushAlong(*this, dirX, dirY, magnitude, 0.01,
              [](physics::RbBody& b, const physics::RbVec2& force) { b.applyForce(force, b.getWorldCenter()); });
}

void Actor::pushInDirection(double angle, double force)
{
    const double a = angle * Utils::RAD;
    push(std::cos(a), std::sin(a), force);
}

void Actor::applyImpulse(double dirX, double dirY, double magnitude)
{
    // The scale of 1 makes an impulse of 100 along x add the full 100 to xSpeed when there is no
    // body.
    pushAlong(*this, dirX, dirY, magnitude, 1.0,
              [](physics::RbBody& b, const physics::RbVec2& impulse) { b.applyImpulse(impulse, b.getWorldCenter()); });
}

void Actor::applyImpulseInDirection(double angle, double force)
{
    const double a = angle * Utils::RAD;
    applyImpulse(std::cos(a), std::sin(a), force);
}

// --- Angle ------------------------------------------------------------------------------------------------------

void Actor::applyTorque(double torque)
{
    if (bodyMode(*this)) {
        body->applyTorque(torque);
        body->setAwake(true);
    } else if (!fixedRotation) {
        // Without a body the torque lowers the rotation speed: a positive torque turns a simple actor the other
        // way from a body.
        rSpeed -= torque;
    }
}

double Actor::getAngularVelocity()
{
    // Callers get radians in either mode: an rSpeed of 180 comes back as about 3.14.
    return bodyMode(*this) ? body->getAngularVelocity() : rSpeed * Utils::RAD;
}

void Actor::setAngularVelocity(double w)
{
    if (bodyMode(*this)) {
        body->setAngularVelocity(w);
        body->setAwake(true);
    } else {
        rSpeed = w * Utils::DEG;
    }
}

void Actor::changeAngularVelocity(double delta)
{
    if (bodyMode(*this)) {
        body->setAngularVelocity(body->getAngularVelocity() + delta);
        body->setAwake(true);
    } else {
        rSpeed += delta * Utils::DEG;
    }
}

double Actor::getAngle()
{
    return bodyMode(*this) ? body->getAngle() : realAngle * Utils::RAD;
}

double Actor::getAngleInDegrees()
{
    return bodyMode(*this) ? body->getAngle() * Utils::DEG : realAngle;
}

void Actor::setAngle(double angle, bool inRadians)
{
    if (bodyMode(*this)) {
        body->setAngle(inRadians ? angle : angle * Utils::RAD);
    } else {
        // realAngle is kept in degrees and the body's angle in radians, so each branch converts
        // the opposite kind of input.
        realAngle = inRadians ? angle * Utils::DEG : angle;
    }
    updateMatrix = true;
}

void Actor::rotate(double angle, bool inRadians)
{
    if (bodyMode(*this)) {
        body->setAngle(body->getAngle() + (inRadians ? angle : angle * Utils::RAD));
    } else {
        // Added without wrapping: 350 plus 20 degrees is stored as 370.
        realAngle += inRadians ? angle * Utils::DEG : angle;
    }
}

void Actor::enableRotation()
{
    if (bodyMode(*this)) {
        body->setFixedRotation(false);
    } else {
        // This field is what applyTorque checks without a body; with one, the body's own setting
        // decides and the field stays as it was.
        fixedRotation = false;
    }
}

void Actor::disableRotation()
{
    if (bodyMode(*this)) {
        body->setFixedRotation(true);
    } else {
        fixedRotation = true;
    }
}

// --- Gravity and simulation ------------------------------------------------------------------------------------

void Actor::setIgnoreGravity(bool value)
{
    // Stored in every mode, but ignoresGravity asks the body instead when there is one.
    ignoreGravity = value;
    if (bodyMode(*this)) {
        body->setIgnoreGravity(value);
    }
}

bool Actor::ignoresGravity()
{
    return bodyMode(*this) ? body->isIgnoringGravity() : ignoreGravity;
}

void Actor::makeAlwaysSimulate(bool alsoPhysics)
{
    // Guards the body calls as well, so alsoPhysics counts only on the call that switches the
    // flag.
    if (alwaysSimulate) {
        return;
    }
    if (bodyMode(*this) && alsoPhysics) {
        body->setAlwaysActive(true);
        body->setActive(true);
    }
    alwaysSimulate = true;
}

void Actor::makeSometimesSimulate(bool alsoPhysics)
{
    if (!alwaysSimulate) {
        return;
    }
    if (bodyMode(*this) && alsoPhysics) {
        body->setAlwaysActive(false);
        // Takes effect at once: the body goes inactive in this call and does not wait for a later
        // check.
        body->setActive(false);
    }
    alwaysSimulate = false;
}

} // namespace kestrum

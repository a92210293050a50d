// An actor's animations: registering its sprite's animations, switching between them (display child, size,
// origin, masks or body fixtures) and the frame queries.
#include "kestrum/models/actor/Actor.h"

#include "kestrum/engine/Engine.h"
#include "kestrum/graphics/BitmapAnimation.h"
#include "kestrum/models/actor/Animation.h"
#include "kestrum/models/actor/PhysicsMode.h"
#include "physics/dynamics/RbBody.h"
#include "physics/dynamics/RbFixture.h"
#include "physics/shapes/RbCircleShape.h"
#include "physics/shapes/RbPolygonShape.h"

#include <cmath>

namespace kestrum {

namespace {

/// Whether two shapes are the same for the purpose of keeping a body's fixtures: same class and, for polygons,
/// the same vertices, for circles the same radius and position.
bool sameShape(const physics::RbShape& a, const physics::RbShape& b)
{
    if (a.getType() != b.getType()) {
        return false;
    }
    if (a.getType() == physics::RbShape::e_polygonShape) {
        auto& pa = const_cast<physics::RbPolygonShape&>(static_cast<const physics::RbPolygonShape&>(a));
        auto& pb = const_cast<physics::RbPolygonShape&>(static_cast<const physics::RbPolygonShape&>(b));
        if (pa.getVertexCount() != pb.getVertexCount()) {
            return false;
        }
        // The comparison is exact and position by position, so the same outline listed from a
        // different starting vertex counts as a different shape.
        for (int i = 0; i < pa.getVertexCount(); ++i) {
            if (pa.getVertices()[i].x != pb.getVertices()[i].x || pa.getVertices()[i].y != pb.getVertices()[i].y) {
                return false;
            }
        }
        return true;
    }
    if (a.getType() == physics::RbShape::e_circleShape) {
        auto& ca = const_cast<physics::RbCircleShape&>(static_cast<const physics::RbCircleShape&>(a));
        auto& cb = const_cast<physics::RbCircleShape&>(static_cast<const physics::RbCircleShape&>(b));
        return ca.getRadius() == cb.getRadius() && ca.getLocalPosition().x == cb.getLocalPosition().x &&
               ca.getLocalPosition().y == cb.getLocalPosition().y;
    }
    // Other shape classes are not looked into: two shapes of the same class count as equal here.
    return true;
}

} // namespace

// Stores the animation under its name in three maps, which switchAnimation later reads with that
// same name. Registering a name again overwrites its shapes and origin.
void Actor::addAnim(Animation& animation)
{
    AnimationShapes shapes;
    // Only one half of AnimationShapes is filled: fixtures in normal physics, masks in every other
    // mode. The physics mode therefore has to be set before animations are registered.
    if (physicsMode == PhysicsMode::NORMAL_PHYSICS) {
        for (const auto& [id, fixture] : animation.physicsShapes) {
            shapes.fixtures.push_back(fixture);
        }
    } else {
        shapes.masks = makeAnimationMasks(animation);
    }
    shapeMap[animation.animName] = std::move(shapes);
    addAnimation(animation.animName, display::makeOwned<BitmapAnimation>(&animation));
    originMap[animation.animName] = physics::RbVec2(animation.originX, animation.originY);
}

// Puts the new animation in the held map, where it waits until switchAnimation makes it a display
// child. A null animation leaves an existing entry of that name as it was.
void Actor::addAnimation(const std::string& animName, display::Owned<BitmapAnimation> animation)
{
    if (!animation) {
        return;
    }
    BitmapAnimation*& slot = animationMap[animName];
    // A new name gives a null slot, so nothing is released. A replaced animation is freed here
    // unless it is the current one, which currAnimation still points to.
    if (slot && slot != currAnimation) {
        heldAnimations_.erase(slot);
    }
    slot = animation.get();
    heldAnimations_[slot] = std::move(animation);
}

void Actor::setAnimation(const std::string& animName)
{
    switchAnimation(animName, false);
}

// Swaps ownership between the display list and heldAnimations_, then brings collision shapes, size
// and origin in line with the new animation. An unknown name returns before anything is changed,
// so the old animation stays complete.
void Actor::switchAnimation(const std::string& animName, bool force)
{
    if (animName == currAnimationName && !force) {
        return;
    }
    auto found = animationMap.find(animName);
    if (found == animationMap.end() || !found->second) {
        return;
    }
    if (currAnimation) {
        // removeChild hands back ownership, which moves to the held map. Without this the outgoing
        // animation would be destroyed with `owned`, while animationMap still points to it.
        if (auto owned = removeChild(currAnimation)) {
            heldAnimations_[currAnimation] =
                display::Owned<BitmapAnimation>(static_cast<BitmapAnimation*>(owned.release()));
        }
    }

    const bool normal = physicsMode == PhysicsMode::NORMAL_PHYSICS;
    bool rebuild = force;
    if (body && normal && !force) {
        // The fixtures stay only when both animations bring one and the same fixture; two animations without
        // any rebuild too, which takes away the shapes added at run time.
        auto oldShapes = shapeMap.find(currAnimationName);
        auto newShapes = shapeMap.find(animName);
        bool same = oldShapes != shapeMap.end() && newShapes != shapeMap.end();
        if (same) {
            const auto& a = oldShapes->second.fixtures;
            const auto& b = newShapes->second.fixtures;
            // The shapes alone do not decide: a sensor flag or group ID that differs also forces a
            // rebuild. Two or more fixtures on either side always rebuild, even if they match
            // pairwise.
            same = a.size() == 1 && b.size() == 1 && a[0].shape && b[0].shape &&
                   a[0].def.isSensor == b[0].def.isSensor && a[0].def.groupID == b[0].def.groupID &&
                   sameShape(*a[0].shape, *b[0].shape);
        }
        rebuild = !same;
    }

    // Assigned only now because the comparison above finds the outgoing animation's shapes through
    // the old name.
    currAnimationName = animName;
    currAnimation = found->second;
    if (auto held = heldAnimations_.find(currAnimation); held != heldAnimations_.end()) {
        // Ownership is moved out before the entry is erased, since erasing it first would destroy
        // the animation about to be shown.
        display::Owned<BitmapAnimation> owned = std::move(held->second);
        heldAnimations_.erase(held);
        addChild(std::move(owned));
    }

    physics::RbVec2 o;
    if (auto origin = originMap.find(animName); origin != originMap.end()) {
        o = origin->second;
    }
    if (normal) {
        updateTweenProperties();
    }
    const double frameW = currAnimation->model->frameWidthPixels();
    const double frameH = currAnimation->model->frameHeightPixels();
    // Distance from the origin point to the frame's centre, in pixels. A 64 x 32 frame with origin
    // (10, 16) gives cx = 32 - 10 = 22 and cy = 16 - 16 = 0.
    const double cx = frameW * 0.5 - o.x;
    const double cy = frameH * 0.5 - o.y;

    if (body && rebuild && normal) {
        rebuildFixtures(animName, o, cx, cy);
    } else if (physicsMode == PhysicsMode::SIMPLE_PHYSICS) {
        // An animation registered through addAnimation alone has no entry here, so the actor keeps
        // the mask it had. An entry with a null mask list is still passed on to set_shape.
        if (auto shapes = shapeMap.find(animName); shapes != shapeMap.end()) {
            set_shape(shapes->second.masks);
            HITBOX = _mask;
        }
    }
    cacheWidth = frameW;
    cacheHeight = frameH;
    if (body) {
        body->size = physics::RbVec2(Engine::toPhysicalUnits(cacheWidth), Engine::toPhysicalUnits(cacheHeight));
    }
    // In normal physics the position is read back once the new size and fixtures are in place, so
    // realX and realY describe the left and top edge of the new frame.
    if (normal && body) {
        realX = getX();
        realY = getY();
    }
    // The casts drop the fraction, so an origin of 12.7 becomes 12, whereas rebuildFixtures above
    // received the unrounded value.
    setOriginPoint(static_cast<int32_t>(o.x), static_cast<int32_t>(o.y));
    updateChildrenPositions();
    updateMatrix = true;
    currAnimation->reset();
}

void Actor::switchToDefaultAnimation()
{
    if (defaultAnim) {
        // Outside normal physics the force flag is always true, so the switch runs in full even
        // when the default is already current. In normal physics an unchanged shape lets
        // switchAnimation return early, and setFrame(0) below still rewinds the animation.
        switchAnimation(*defaultAnim, defaultShapeChanged());
        if (currAnimation) {
            currAnimation->setFrame(0);
        }
    }
}

bool Actor::defaultShapeChanged()
{
    if (physicsMode != PhysicsMode::NORMAL_PHYSICS) {
        return true;
    }
    // Stays null when there is no default animation or it has no shapes entry, which is treated
    // like an empty fixture list below.
    const std::vector<FixtureTemplate>* d = nullptr;
    if (defaultAnim) {
        if (auto it = shapeMap.find(*defaultAnim); it != shapeMap.end()) {
            d = &it->second.fixtures;
        }
    }
    physics::RbFixture* fixture = body ? body->getFixtureList() : nullptr;
    if (fixture && fixture->getShape()) {
        // Only a default with exactly one fixture can match the body; with none, or with several,
        // the shape counts as changed.
        if (!d || d->empty() || d->size() > 1 || !(*d)[0].shape) {
            return true;
        }
        if (fixture->isSensor() != (*d)[0].def.isSensor) {
            return true;
        }
        return !sameShape(*fixture->getShape(), *(*d)[0].shape);
    }
    // The body has no usable fixture here, so the shape has changed exactly when the default
    // animation would bring one.
    return d && !d->empty();
}

void Actor::reloadAnimationGraphics(int32_t animID)
{
    if (animID == -1) {
        for (const auto& [animName, animation] : animationMap) {
            if (animation) {
                animation->framesUpdated();
            }
        }
        updateChildrenPositions();
        return;
    }
    for (const auto& [animName, animation] : animationMap) {
        // The cast gives null for a display animation whose model is not an Animation. Such an
        // entry has no ID to compare and is refreshed only by the -1 case.
        auto* model = animation ? dynamic_cast<Animation*>(animation->model) : nullptr;
        if (model && model->animID == animID) {
            animation->framesUpdated();
            // Attached images and the label are placed by the shown animation, so reloading a
            // hidden one does not move them. The loop goes on after a match because several names
            // may carry the same ID.
            if (animation == currAnimation) {
                updateChildrenPositions();
            }
        }
    }
}

int32_t Actor::getCurrentFrame()
{
    return currAnimation ? currAnimation->getCurrentFrame() : 0;
}

void Actor::setCurrentFrame(int32_t frame)
{
    if (currAnimation) {
        currAnimation->setFrame(frame);
    }
}

int32_t Actor::getNumFrames()
{
    return currAnimation ? currAnimation->getNumFrames() : 0;
}

bool Actor::isAnimationPlaying()
{
    // An actor without a current animation reports false, the same answer as for a finished one.
    return currAnimation && !currAnimation->isFinished();
}

std::shared_ptr<display::BitmapData> Actor::getCurrentImage()
{
    return currAnimation ? currAnimation->getCurrentImage() : nullptr;
}

} // namespace kestrum

// The actor's side of simple collision: its masks, the pixel-stepped move, the overlap queries, the collision
// records of a step and their dispatch.
#include "kestrum/engine/Engine.h"
#include "kestrum/models/GameModel.h"
#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/actor/Animation.h"
#include "kestrum/models/actor/Group.h"
#include "kestrum/models/actor/PhysicsMode.h"
#include "kestrum/models/actor/Region.h"
#include "kestrum/models/collision/Collision.h"
#include "kestrum/models/collision/Hitbox.h"
#include "kestrum/models/collision/Masklist.h"
#include "kestrum/utils/IntConversion.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrum {

namespace {

/// The owner of a tile layer's grid stands for the tiles.
constexpr int32_t TILES_ID = 100000000;

/// `v` rounded away from zero in the direction of the move `d`: up for a move right or down, else down.
double awayFromZero(double v, double d)
{
    return d > 0 ? std::ceil(v) : std::floor(v);
}

/// Restores an actor's position after a trial test, however the test ends.
class TrialPosition {
public:
    TrialPosition(Actor& actor, double x, double y) : actor_(actor)
    {
        actor_._x = actor_.realX;
        actor_._y = actor_.realY;
        actor_.resetReal(x, y);
    }
    ~TrialPosition() { actor_.resetReal(actor_._x, actor_._y); }
    TrialPosition(const TrialPosition&) = delete;
    TrialPosition& operator=(const TrialPosition&) = delete;

private:
    Actor& actor_;
};

/// The loose test of two collision boxes; touching edges count.
bool boxesTouch(const Actor& a, const Actor& q)
{
    return q.colX <= a.colX + a.cacheWidth && q.colY <= a.colY + a.cacheHeight && a.colX <= q.colX + q.cacheWidth &&
           a.colY <= q.colY + q.cacheHeight;
}

/// The mask test of `a` (at its present position) against `q`; on a hit `a.colMask` is the mask that was hit.
bool masksHit(Actor& a, Actor& q)
{
    if (a._mask) {
        const std::shared_ptr<Mask>& other = q._mask ? q._mask : q.HITBOX;
        if (other && a._mask->collide(*other)) {
            a.colMask = other;
            return true;
        }
        return false;
    }
    if (!q._mask || (a.HITBOX && q._mask->collide(*a.HITBOX))) {
        a.colMask = q._mask;
        return true;
    }
    return false;
}

/// Whether `q` is a candidate of a group test by `a`.
bool candidate(const Actor& a, const Actor& q)
{
    return &q != &a && !q.recycled && q.collidable && boxesTouch(a, q);
}

/// The records of one pair of masks, in either order.
bool samePair(const Collision& c, const Mask* a, const Mask* b)
{
    return (c.maskA == a && c.maskB == b) || (c.maskA == b && c.maskB == a);
}

/// Takes `c` out of the mirror link of its partner (which stays where it is) and back into the pool.
void retire(const CollisionPtr& c)
{
    if (CollisionPtr mirror = c->linked(); mirror && mirror->linked() == c) {
        mirror->linkedCollision.reset();
    }
    Collision::recycle(c);
}

/// Moves `actor` along one axis by `d` pixels, one pixel at a time against `groups` (one axis of moveActorBy).
void moveAxis(Actor& actor, bool horizontal, double d, const std::vector<int32_t>& groups, bool step)
{
    double& real = horizontal ? actor.realX : actor.realY;
    auto at = [&](double v) { return horizontal ? std::pair{v, actor.realY} : std::pair{actor.realX, v}; };
    const double target = awayFromZero(real + d, d);
    if (!horizontal) {
        actor.clearCollidedList();
    }
    auto [tx, ty] = at(target);
    if (!actor.collidable || (!step && !actor.collideTypes(groups, tx, ty))) {
        real += d;
        // A move that meets nothing still enters the regions it ends in.
        auto [ex, ey] = at(awayFromZero(real, d));
        actor.enterRegionsAt(ex, ey);
        return;
    }
    actor.clearCollidedList();
    double r = d;
    while (r != 0) {
        const double s = (r > 0 ? 1.0 : -1.0) * std::min(1.0, std::abs(r));
        auto [x, y] = at(awayFromZero(real + s, s));
        actor.enterRegionsAt(x, y);
        if (actor.collideTypes(groups, x, y)) {
            if (CollisionPtr info = horizontal ? actor.getAllCollisionInfo(s, 0) : actor.getAllCollisionInfo(0, s)) {
                (horizontal ? actor.xSpeed : actor.ySpeed) = 0;
                if (info->useBounds) {
                    const display::Rectangle& b = info->bounds;
                    if (horizontal) {
                        real = s > 0 ? b.x - std::ceil(actor.adjustByWidth(true))
                                     : b.x + b.width + std::floor(actor.adjustByWidth(false));
                    } else {
                        real = s > 0 ? b.y - std::ceil(actor.adjustByHeight(true))
                                     : b.y + b.height + std::floor(actor.adjustByHeight(false));
                    }
                }
                return;
            }
        }
        real += s;
        r -= s;
    }
}

} // namespace

// --- Masks -----------------------------------------------------------------------------------------------------

void Actor::initMasks(Kind kind, double width, double height, ActorShape& shape)
{
    HITBOX = std::make_shared<Mask>();
    set_shape(HITBOX);
    if (kind == Kind::Region && Engine::NO_PHYSICS) {
        // A region without the world is a box that does not block, in the regions' group.
        HITBOX = std::make_shared<Hitbox>(truncateToInt32(width), truncateToInt32(height), 0, 0, false,
                                          GameModel::REGION_ID);
        set_shape(HITBOX);
        shape = HITBOX;
    }
}

std::shared_ptr<Mask> Actor::makeAnimationMasks(const Animation& animation)
{
    std::vector<MaskPtr> boxes;
    if (physicsMode == PhysicsMode::SIMPLE_PHYSICS) {
        for (const auto& [id, box] : animation.simpleShapes) {
            HitboxPtr clone = box.clone();
            clone->assignTo(this);
            boxes.push_back(std::move(clone));
        }
    }
    return std::make_shared<Masklist>(std::move(boxes), this);
}

void Actor::set_shape(const std::shared_ptr<Mask>& mask)
{
    if (mask == _mask) {
        return;
    }
    if (_mask) {
        _mask->assignTo(nullptr);
    }
    _mask = mask;
    if (_mask) {
        _mask->assignTo(this);
    }
}

// --- Moves -----------------------------------------------------------------------------------------------------

void Actor::moveActorBy(double dx, double dy, const std::vector<int32_t>* groups, bool step)
{
    if (dx == 0 && dy == 0) {
        return;
    }
    clearCollisionInfoList();
    clearCollidedList();
    if (!groups) {
        realX += dx;
        realY += dy;
    } else {
        if (dx != 0) {
            moveAxis(*this, true, dx, *groups, step);
        }
        if (dy != 0) {
            moveAxis(*this, false, dy, *groups, step);
        }
    }
    resetReal(realX, realY);
}

void Actor::moveActorTo(double x, double y, const std::vector<int32_t>* groups, bool step)
{
    moveActorBy(x - realX, y - realY, groups, step);
}

void Actor::moveActorTowards(double x, double y, double amount, const std::vector<int32_t>* groups, bool step)
{
    display::Point direction(x - realX, y - realY);
    direction.normalize(amount);
    if (_point) {
        *_point = direction;
    }
    moveActorBy(direction.x, direction.y, groups, step);
}

double Actor::adjustByWidth(bool right)
{
    const Mask* hit = _mask ? _mask->lastCheckedMask.get() : nullptr;
    if (!hit || hit->kind() == MaskKind::Mask) {
        return cacheWidth * 0.5;
    }
    const auto& h = static_cast<const Hitbox&>(*hit);
    return right ? cacheWidth * 0.5 - (cacheWidth - (static_cast<double>(h._x) + h._width)) : cacheWidth * 0.5 - h._x;
}

double Actor::adjustByHeight(bool down)
{
    const Mask* hit = _mask ? _mask->lastCheckedMask.get() : nullptr;
    if (!hit || hit->kind() == MaskKind::Mask) {
        return cacheHeight * 0.5;
    }
    const auto& h = static_cast<const Hitbox&>(*hit);
    return down ? cacheHeight * 0.5 - (cacheHeight - (static_cast<double>(h._y) + h._height))
                : cacheHeight * 0.5 - h._y;
}

// --- Overlap queries --------------------------------------------------------------------------------------------

Actor* Actor::collide(int32_t groupID, double x, double y)
{
    Group* group = engine ? engine->getGroup(groupID, this) : nullptr;
    TrialPosition trial(*this, x, y);
    if (!group) {
        return nullptr;
    }
    for (size_t i = 0; i < group->list.size(); ++i) {
        Actor* q = group->list[i];
        if (q && candidate(*this, *q) && masksHit(*this, *q)) {
            return q;
        }
    }
    return nullptr;
}

void Actor::collideInto(int32_t groupID, double x, double y, std::vector<Actor*>& list)
{
    Group* group = engine ? engine->getGroup(groupID, this) : nullptr;
    TrialPosition trial(*this, x, y);
    if (!group) {
        return;
    }
    for (size_t i = 0; i < group->list.size(); ++i) {
        Actor* q = group->list[i];
        // Recycled actors are skipped whatever the masks, as in `collide`.
        if (q && candidate(*this, *q) && std::find(list.begin(), list.end(), q) == list.end() && masksHit(*this, *q)) {
            list.push_back(q);
        }
    }
}

Actor* Actor::collideTypes(const std::vector<int32_t>& groups, double x, double y)
{
    const size_t before = collidedList.size();
    for (int32_t id : groups) {
        if (id != GameModel::REGION_ID) {
            collideInto(id, x, y, collidedList);
        }
    }
    return collidedList.size() > before ? collidedList.back() : nullptr;
}

Actor* Actor::collideWith(Actor* other, double x, double y)
{
    if (!other) {
        return nullptr;
    }
    TrialPosition trial(*this, x, y);
    if (!boxesTouch(*this, *other) || !collidable || !other->collidable) {
        return nullptr;
    }
    return masksHit(*this, *other) ? other : nullptr;
}

void Actor::enterRegionsAt(double x, double y)
{
    Group* regions = engine ? engine->getGroup(GameModel::REGION_ID, this) : nullptr;
    if (!regions || regions->list.empty() || isRegion) {
        return;
    }
    std::vector<Actor*> found;
    {
        TrialPosition trial(*this, x, y);
        for (size_t i = 0; i < regions->list.size(); ++i) {
            Actor* q = regions->list[i];
            if (q && candidate(*this, *q) && masksHit(*this, *q)) {
                found.push_back(q);
            }
        }
    }
    for (Actor* q : found) {
        if (auto* region = dynamic_cast<Region*>(q)) {
            region->addActor(this);
        }
    }
}

// --- Records ----------------------------------------------------------------------------------------------------

std::shared_ptr<Collision> Actor::getAllCollisionInfo(double dx, double dy)
{
    CollisionPtr result;
    while (listChecked < static_cast<int32_t>(collidedList.size())) {
        Actor* q = collidedList[static_cast<size_t>(listChecked)];
        ++listChecked;
        if (auto* region = dynamic_cast<Region*>(q)) {
            // A region is entered, never collided with.
            region->addActor(this);
            continue;
        }
        colMask = q->_mask ? q->_mask : q->HITBOX;
        CollisionPtr info = Collision::get();
        fillCollisionInfo(*info, q, dx, dy);
        addCollision(info);
        if (!info->linked()) {
            // A new pair: the other actor gets the same collision seen from its side.
            CollisionPtr mirror = Collision::get();
            info->switchData(mirror);
            q->addCollision(mirror);
        }
        if (info->solidCollision) {
            result = info;
        }
    }
    return result;
}

void Actor::fillCollisionInfo(Collision& info, Actor* other, double dx, double dy)
{
    if (auto* region = dynamic_cast<Region*>(other)) {
        region->addActor(this);
        return;
    }
    if (!other || !_mask) {
        return;
    }
    const bool tiles = other->ID == TILES_ID;
    info.actorA = info.thisActor = this;
    info.actorB = info.otherActor = other;
    info.maskA = _mask.get();
    info.maskB = colMask.get();
    info.solidCollision = _mask->solid && colMask && colMask->solid;
    const Mask* hit = _mask->lastCheckedMask ? _mask->lastCheckedMask.get() : _mask.get();
    info.groupA = hit->groupID;
    info.groupB = _mask->lastColID;

    const std::string* response = Collision::responseFor(getGroupID(), other->getGroupID());
    const bool sensorResponse = response && *response == "sensor";
    if (response) {
        info.solidCollision = !sensorResponse;
    }
    if (colMask) {
        info.useBounds = true;
        info.bounds = colMask->lastBounds;
    }
    if (dx != 0) {
        info.thisFromLeft = tiles ? dx < 0 : colX > other->colX;
        info.thisFromRight = tiles ? dx > 0 : other->colX > colX;
        info.otherFromLeft = !info.thisFromLeft;
        info.otherFromRight = !info.thisFromRight;
        info.thisFromTop = info.thisFromBottom = info.otherFromTop = info.otherFromBottom = false;
    }
    if (dy != 0) {
        info.thisFromTop = tiles ? dy < 0 : colY > other->colY;
        info.thisFromBottom = tiles ? dy > 0 : other->colY > colY;
        info.otherFromTop = !info.thisFromTop;
        info.otherFromBottom = !info.thisFromBottom;
        info.thisFromLeft = info.thisFromRight = info.otherFromLeft = info.otherFromRight = false;
    }
    info.thisCollidedWithActor = true;
    info.thisCollidedWithTile = tiles;
    info.thisCollidedWithSensor = response ? sensorResponse : !(colMask && colMask->solid);
    info.thisCollidedWithTerrain = false;
    info.otherCollidedWithActor = true;
    info.otherCollidedWithTile = tiles;
    info.otherCollidedWithSensor = !_mask->solid;
    info.otherCollidedWithTerrain = false;
}

std::shared_ptr<Collision> Actor::addCollision(const std::shared_ptr<Collision>& info)
{
    if (!info) {
        return info;
    }
    const int32_t k = alreadyCollided(info->maskA.get(), info->maskB.get());
    if (k == -1) {
        // The records this one replaces for good (a touch of the ground from above or below never reuses the
        // pair's record) are dropped, so that an actor resting on the ground keeps one record, not one per step.
        for (auto it = simpleCollisions.begin(); it != simpleCollisions.end();) {
            const CollisionPtr& old = it->second;
            if (old && old->remove && (samePair(*old, info->maskA.get(), info->maskB.get()) || !old->linked())) {
                retire(old);
                it = simpleCollisions.erase(it);
            } else {
                ++it;
            }
        }
        const int32_t key = collisionsCount;
        collisionsCount = collisionsCount == std::numeric_limits<int32_t>::max() ? 0 : collisionsCount + 1;
        simpleCollisions[key] = info;
        return info;
    }
    CollisionPtr old = simpleCollisions[k];
    if (CollisionPtr mirror = old ? old->linked() : nullptr) {
        info->switchData(mirror);
        mirror->remove = false;
    }
    info->remove = false;
    if (old && old != info) {
        old->linkedCollision.reset();
        Collision::recycle(old);
    }
    simpleCollisions[k] = info;
    return info;
}

int32_t Actor::alreadyCollided(Mask* a, Mask* b)
{
    for (const auto& [key, c] : simpleCollisions) {
        if (!c || !samePair(*c, a, b)) {
            continue;
        }
        const bool ground = (a && a->groupID == GameModel::TERRAIN_ID) || (b && b->groupID == GameModel::TERRAIN_ID);
        if (ground && !c->thisFromLeft && !c->thisFromRight) {
            return -1;
        }
        return key;
    }
    return -1;
}

void Actor::clearCollisionInfoList()
{
    if (collisionsCount < 1 && simpleCollisions.empty()) {
        return;
    }
    for (const auto& [key, c] : simpleCollisions) {
        if (!c) {
            continue;
        }
        c->remove = true;
        if (CollisionPtr mirror = c->linked()) {
            mirror->remove = true;
        }
    }
}

void Actor::clearCollidedList()
{
    collidedList.clear();
    listChecked = 0;
}

void Actor::handleCollisionsSimple()
{
    if (simpleCollisions.empty()) {
        return;
    }
    // The keys of this step's records, taken before any listener runs. A listener may move this actor, which
    // sends records back to the pool (cleared, and soon handed to another actor) and files their successors
    // under the same keys, or take it out of play, which empties the table: so each key's record is looked up
    // again when its turn comes, and only a record still filed and active is handed out.
    std::vector<int32_t> keys;
    for (const auto& [key, c] : simpleCollisions) {
        if (c && !c->remove) {
            keys.push_back(key);
        }
    }
    for (const int32_t key : keys) {
        auto filed = simpleCollisions.find(key);
        if (filed == simpleCollisions.end() || !filed->second || filed->second->remove) {
            continue;
        }
        const CollisionPtr c = filed->second;
        lastCollided = c->otherActor ? c->otherActor->handle() : rt::ObjectHandle();
        // Held for the walk: a listener that ends this actor drops the actor's lists.
        if (const ActorListenerList listeners = collisionListeners) {
            Engine::invokeListeners2(listeners, rt::Dynamic::owned(c));
        }
        if (destroyed) {
            return;
        }
        // A record the listener's move sent back to the pool is no longer this actor's to report.
        if (auto again = simpleCollisions.find(key); again == simpleCollisions.end() || again->second != c) {
            continue;
        }
        if (engine) {
            engine->handleCollision(this, c);
        }
    }
}

void Actor::retireSimpleCollisions()
{
    for (auto& [key, c] : simpleCollisions) {
        if (!c) {
            continue;
        }
        if (CollisionPtr mirror = c->linked()) {
            // The other actor's record of this pair is no longer reported, and no longer reaches this actor.
            mirror->remove = true;
            mirror->linkedCollision.reset();
        }
        c->linkedCollision.reset();
        Collision::recycle(c);
    }
    simpleCollisions.clear();
    clearCollidedList();
    colMask = nullptr;
}

} // namespace kestrum

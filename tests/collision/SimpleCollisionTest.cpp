// Actors of simple physics moving, stopping, standing and reporting their collisions, on small scenes.
#include "collision/SimpleSceneFixture.h"
#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/actor/ActorType.h"
#include "kestrum/models/actor/Group.h"
#include "kestrum/models/collision/Collision.h"
#include "kestrum/models/collision/Grid.h"
#include "kestrum/models/collision/Masklist.h"
#include "kestrum/models/scene/Layer.h"
#include "kestrum/models/scene/TileLayer.h"
#include "platform/runtime/Dynamic.h"

#include <gtest/gtest.h>

namespace tovrin::test {
namespace {

using kestrum::Actor;
using kestrum::Collision;
using kestrum::CollisionPtr;
using kestrum::rt::Dynamic;

/// What a collision record said when a listener was handed it (records are reused afterwards).
struct Seen {
    // Copies the values out while the record is still valid. `points` is dereferenced, so the
    // record must have a list, even an empty one. The actors stay plain pointers: once an actor
    // may be gone, use them for comparison only.
    explicit Seen(const Collision& c)
        : thisActor(c.thisActor.get()), otherActor(c.otherActor.get()), thisFromTop(c.thisFromTop), thisFromLeft(c.thisFromLeft),
          thisFromBottom(c.thisFromBottom), thisFromRight(c.thisFromRight), otherFromTop(c.otherFromTop),
          tile(c.thisCollidedWithTile), remove(c.remove), points(c.points->size()), bounds(c.bounds)
    {
    }
    Actor *thisActor, *otherActor;
    bool thisFromTop, thisFromLeft, thisFromBottom, thisFromRight, otherFromTop, tile, remove;
    size_t points;
    kestrum::display::Rectangle bounds;
};

/// What a collision listener was handed, step by step.
struct Heard {
    // One empty step from the start, so that back() is valid before the first `next`; assigning {}
    // to a Heard brings this state back.
    std::vector<std::vector<Seen>> steps{1};
    void next() { steps.emplace_back(); }
};

/// Makes `actor` report its collisions to `heard`.
void listen(Actor& actor, Heard& heard)
{
    // The listener refers to `heard` itself, so `heard` must live as long as the actor can still
    // report. Resetting it by assignment is fine, as the object stays in place.
    actor.collisionListeners->push_back(kestrum::rt::Function::make([&heard](kestrum::rt::Args args) {
        if (auto* record = args[0].as<Collision>()) {
            heard.steps.back().emplace_back(*record);
        }
        return Dynamic();
    }));
    // The count is kept apart from the list, so pushing straight into the list has to raise it as
    // well.
    ++actor.collisionListenerCount;
}

using SimpleCollision = SimpleScene;

TEST_F(SimpleCollision, AnActorMovedIntoASolidActorStopsAgainstItAndStillMovesOnTheOtherAxis)
{
    start();
    Actor* wall = make(Wall, 100, 80);
    struct Case {
        double x, dx;
        double stopLeft; // the crate's left edge afterwards
        bool fromRight;  // touched on its right side
    };
    // The wall covers x 100 to 132 and a crate is 16 wide. Moving right by 40 from 60, the crate
    // would reach 100 and stops at 100 - 16 = 84; moving left by 60 from 180, it would reach 120
    // and stops at 132.
    for (const Case c : {Case{60, 40, 84, true}, Case{180, -60, 132, false}}) {
        Actor* crate = make(Crate, c.x, 100);
        crate->xSpeed = 7;
        crate->ySpeed = 2;
        crate->moveActorBy(c.dx, 3, crate->groupsToCollideWith);
        SCOPED_TRACE("from x " + std::to_string(c.x));
        EXPECT_EQ(crate->colX, c.stopLeft);
        EXPECT_EQ(crate->xSpeed, 0);
        EXPECT_EQ(crate->colY, 103) << "the y part of the move is still made";
        EXPECT_EQ(crate->ySpeed, 2);
        ASSERT_EQ(crate->simpleCollisions.size(), 1u);
        // The size check above is fatal, so begin() points at a record here.
        const Collision& record = *crate->simpleCollisions.begin()->second;
        EXPECT_EQ(record.thisActor, crate);
        EXPECT_EQ(record.otherActor, wall);
        EXPECT_TRUE(record.solidCollision);
        EXPECT_EQ(record.thisFromRight, c.fromRight);
        EXPECT_EQ(record.thisFromLeft, !c.fromRight);
        EXPECT_FALSE(record.thisFromTop || record.thisFromBottom);
        EXPECT_EQ(record.bounds, kestrum::display::Rectangle(100, 80, 32, 64));
        // The wall holds the same collision seen from its side.
        CollisionPtr mirror = record.linked();
        ASSERT_NE(mirror, nullptr);
        EXPECT_EQ(mirror->thisActor, wall);
        // `this` and `other` are swapped in the mirror, so the crate's touched side appears there
        // as the other's side.
        EXPECT_EQ(mirror->otherFromRight, c.fromRight);
        // Leaves the wall alone again, so that the next crate can only collide with the wall and
        // the count of one record holds.
        engine->removeActor(crate);
    }

    // Falling onto the wall: stopped on its top.
    Actor* crate = make(Crate, 110, 20);
    // The full move would end at y 120; the crate has to stop at 80 - 16 = 64.
    crate->moveActorBy(0, 100, crate->groupsToCollideWith);
    EXPECT_EQ(crate->colY + 16, 80);
    EXPECT_EQ(crate->simpleCollisions.begin()->second->thisFromBottom, true);
}

TEST_F(SimpleCollision, AFractionalMoveAgainstAnObstacleIsStoppedAndReported)
{
    start();
    make(Wall, 100, 80);
    Actor* crate = make(Crate, 84, 100); // its right edge touches the wall
    crate->moveActorBy(0.4, 0, crate->groupsToCollideWith);
    EXPECT_EQ(crate->colX, 84) << "the trial position is rounded into the wall: the step is not taken";
    EXPECT_EQ(crate->simpleCollisions.size(), 1u);
}

TEST_F(SimpleCollision, SensorsAreReportedAndPassedThrough)
{
    start();
    Actor* ghost = make(Ghost, 100, 100);
    Actor* crate = make(Crate, 60, 100);
    crate->moveActorBy(80, 0, crate->groupsToCollideWith, true);
    EXPECT_EQ(crate->colX, 140) << "a mask that is not solid does not stop the move";
    ASSERT_EQ(crate->simpleCollisions.size(), 1u);
    const Collision& record = *crate->simpleCollisions.begin()->second;
    EXPECT_EQ(record.otherActor, ghost);
    EXPECT_FALSE(record.solidCollision);
    // The flags tell which party met a sensor: the crate met the ghost, while the ghost met the
    // crate, whose mask is solid.
    EXPECT_TRUE(record.thisCollidedWithSensor);
    EXPECT_FALSE(record.otherCollidedWithSensor);

    // A "sensor" response between two groups lets even solid masks pass each other.
    Collision::addResponse(Dynamic(static_cast<kestrum::rt::Object*>(type(Crate))),
                           Dynamic(static_cast<kestrum::rt::Object*>(type(Wall))), "sensor");
    make(Wall, 200, 80);
    // The move goes from 140 to 240, beyond the wall's right edge at 232; a solid response would
    // have stopped the crate at 200 - 16 = 184.
    crate->moveActorBy(100, 0, crate->groupsToCollideWith);
    EXPECT_EQ(crate->colX, 240);
}

TEST_F(SimpleCollision, ListenersGetOneActiveRecordPerTouchPerStep)
{
    // A crate standing on a wall, and another pushed against the wall's side.
    start(100);
    Actor* wall = make(Wall, 100, 80);
    Actor* onTop = make(Crate, 108, 64);
    Actor* beside = make(Crate, 84, 120);
    // The crate only touches the wall's side, with nothing under it, so gravity would pull it down
    // along the wall during the 50 steps.
    beside->ignoreGravity = true;
    Heard top, side, walls;
    listen(*onTop, top);
    listen(*beside, side);
    listen(*wall, walls);
    int typePairs = 0;
    auto list = kestrum::newListenerList();
    list->push_back(kestrum::rt::Function::make([&typePairs](kestrum::rt::Args) {
        ++typePairs;
        return Dynamic();
    }));
    // The list is filed under the type pair (Crate, Wall), so both crates' touches with the wall
    // reach the same counter.
    engine->collisionListeners[Crate][Wall] = list;
    for (int i = 0; i < 50; ++i) {
        // Being stopped sets the speed to 0, so without a new push the crate would not run into
        // the wall in the next step.
        beside->xSpeed = 10; // pushed into the wall every step
        step();
        top.next();
        side.next();
        walls.next();
    }
    EXPECT_EQ(onTop->colY + 16, 80) << "stands on the wall";
    EXPECT_EQ(beside->colX + 16, 100) << "stopped at the wall's side";
    for (size_t s = 0; s < 50; ++s) {
        SCOPED_TRACE("step " + std::to_string(s));
        ASSERT_EQ(top.steps[s].size(), 1u);
        EXPECT_TRUE(top.steps[s][0].thisFromBottom);
        EXPECT_TRUE(top.steps[s][0].otherFromTop);
        EXPECT_FALSE(top.steps[s][0].remove);
        ASSERT_EQ(side.steps[s].size(), 1u);
        EXPECT_TRUE(side.steps[s][0].thisFromRight);
        EXPECT_EQ(side.steps[s][0].points, 0u) << "simple collision has no contact points";
        EXPECT_EQ(side.steps[s][0].bounds, kestrum::display::Rectangle(100, 80, 32, 64));
        // The wall hears both touches, seen from its side (from the second step on: it is stepped first).
        if (s > 0) {
            ASSERT_EQ(walls.steps[s].size(), 2u);
            // One record must be the touch from the top and the other the one from the left;
            // comparing with != accepts them in either order.
            EXPECT_TRUE(walls.steps[s][0].thisFromTop != walls.steps[s][1].thisFromTop);
            EXPECT_TRUE(walls.steps[s][0].thisFromLeft != walls.steps[s][1].thisFromLeft);
        }
    }
    // Each pair reaches the type listeners once per step, though both actors of it report it.
    EXPECT_EQ(typePairs, 2 * 50);
}

TEST_F(SimpleCollision, AnActorRestingOnTilesForTenThousandStepsKeepsItsRecordsBounded)
{
    // The solid tiles are in row 13. With cells 16 high their top is at 13 * 16 = 208, so a crate
    // standing on them has its own top at 192.
    start(100, {solidRow(13, 0, 20)});
    kestrum::Layer* layer = engine->topLayer;
    ASSERT_NE(layer->tiles->grid, nullptr);
    EXPECT_TRUE(layer->tiles->grid->getTile(5, 13));
    EXPECT_FALSE(layer->tiles->grid->getTile(5, 12));
    Actor* crate = make(Crate, 40, 100);
    Actor* onSlab = make(Crate, 200, 100);
    make(Slab, 180, 160);
    Heard heard;
    listen(*crate, heard);
    step(200);
    ASSERT_EQ(crate->colY, 208 - 16) << "stands on the tiles";
    ASSERT_EQ(onSlab->colY, 160 - 16) << "stands on the slab of the terrain group";
    kestrum::Group* terrain = engine->getGroup(1);
    ASSERT_NE(terrain, nullptr);
    Actor* tiles = nullptr;
    for (Actor* a : terrain->list) {
        if (a->ID == 100000000) {
            tiles = a;
        }
    }
    ASSERT_NE(tiles, nullptr) << "the tiles' grid is mounted on an owner actor of the terrain group";
    // Drops what was heard while falling and settling, so that the counts below cover only steps
    // at rest.
    heard = {};

    for (int i = 0; i < 10000; ++i) {
        step();
        heard.next();
    }
    // The last `next` opened a step that nothing was heard in; without removing it, back() and the
    // loop over all steps would meet an empty one.
    heard.steps.pop_back();
    EXPECT_EQ(crate->colY, 208 - 16);
    EXPECT_EQ(onSlab->colY, 160 - 16);
    // Upper bounds are enough here: a record left behind in each step would have added up to
    // thousands by now. The pool belongs to the class and not to one actor, so it is checked
    // separately.
    EXPECT_LE(crate->simpleCollisions.size(), 2u);
    EXPECT_LE(tiles->simpleCollisions.size(), 2u);
    EXPECT_LE(onSlab->simpleCollisions.size(), 2u);
    EXPECT_LE(Collision::recycledCollisions.size(), 16u);
    ASSERT_EQ(heard.steps.back().size(), 1u);
    const Seen& record = heard.steps.back()[0];
    EXPECT_TRUE(record.tile);
    EXPECT_TRUE(record.thisFromBottom);
    EXPECT_EQ(record.otherActor, tiles);
    // The crate covers x 40 to 56 and so lies over columns 2 (32 to 48) and 3 (48 to 64); the
    // record carries the bounds of column 2.
    EXPECT_EQ(record.bounds, kestrum::display::Rectangle(32, 208, 16, 16)) << "the first solid cell under it";
    for (const auto& s : heard.steps) {
        EXPECT_EQ(s.size(), 1u);
    }
}

TEST_F(SimpleCollision, RecycledActorsAreNeverFound)
{
    start();
    Actor* crate = make(Crate, 50, 50);
    Actor* other = make(Crate, 60, 50);
    std::vector<Actor*> found;
    // The crates overlap, covering x 50 to 66 and 60 to 76. The searching crate is in the group
    // too, yet only the other one is found.
    crate->collideInto(CratesGroup, crate->realX, crate->realY, found);
    ASSERT_EQ(found.size(), 1u);
    engine->recycleActor(other);
    // Parked far away, but a test at its place must not find it either.
    found.clear();
    // `other` is read after being recycled, so this tries the crate at the place where `other` is
    // now. Only leaving recycled actors out of the search keeps the result empty.
    crate->collideInto(CratesGroup, other->realX, other->realY, found);
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(crate->collide(CratesGroup, other->realX, other->realY), nullptr);
    EXPECT_EQ(crate->colX, 50) << "the trial positions are undone";
}

TEST_F(SimpleCollision, AnActorLeavingPlayIsNoLongerReportedByTheOthers)
{
    start(100);
    Actor* wall = make(Wall, 100, 80);
    Actor* crate = make(Crate, 108, 60);
    Heard heard;
    listen(*wall, heard);
    step(20);
    ASSERT_EQ(crate->colY + 16, 80);
    bool activeMirror = false;
    // The wall may hold retired records beside the current one, so a single record not marked
    // `remove` is enough.
    for (const auto& [key, c] : wall->simpleCollisions) {
        activeMirror = activeMirror || !c->remove;
    }
    EXPECT_TRUE(activeMirror);
    engine->removeActor(crate);
    // Checked before any further step: the removal itself has to retire the wall's records.
    for (const auto& [key, c] : wall->simpleCollisions) {
        EXPECT_TRUE(c->remove);
    }
    // The wall dispatches its records in its own step: none of them names the removed crate any more.
    heard = {};
    // Called directly, so that nothing else of a step runs between the removal and the check.
    wall->handleCollisionsSimple();
    EXPECT_TRUE(heard.steps.back().empty());
    step(3);
}

TEST_F(SimpleCollision, ListenersMayEndEitherActorOfTheCollisionTheyHear)
{
    start(100);
    make(Wall, 100, 80);
    Actor* self = make(Crate, 108, 64);
    Actor* other = make(Crate, 108, 48); // stands on the first crate
    // Copied now, because the listener removes the actor and `self` must not be read after the
    // steps.
    const int32_t selfID = self->ID;
    int heard = 0;
    self->collisionListeners->push_back(kestrum::rt::Function::make([&](kestrum::rt::Args) {
        ++heard;
        engine->removeActor(other);
        engine->removeActor(self);
        return Dynamic();
    }));
    ++self->collisionListenerCount;
    step(5);
    EXPECT_GE(heard, 1);
    EXPECT_EQ(engine->getActor(selfID), nullptr);
    // Further steps with both actors gone, so that anything still referring to them would come up
    // here.
    step(5);
}

TEST_F(SimpleCollision, AListenerThatMovesItsActorHearsTheOtherTouchesOfTheStepAsTheyStandAfterTheMove)
{
    // A crate pressed from both sides; its listener pushes it toward the right-hand crate once, which files a new
    // record of that touch in place of the one the step started with.
    start();
    // The middle crate covers x 100 to 116 and its neighbours touch it at exactly those edges. It
    // is made first and so stepped first, which is why it hears of a touch only one step later.
    Actor* middle = make(Crate, 100, 50);
    Actor* left = make(Crate, 84, 50);
    Actor* right = make(Crate, 116, 50);
    bool pushed = false;
    std::vector<Seen> heard;
    middle->collisionListeners->push_back(kestrum::rt::Function::make([&](kestrum::rt::Args args) {
        if (auto* record = args[0].as<Collision>()) {
            heard.emplace_back(*record);
        }
        // Only the first call pushes. It comes from the left-hand touch, so the right-hand record
        // is replaced while the middle crate is still going through its touches.
        if (!pushed) {
            pushed = true;
            middle->moveActorBy(0.5, 0, middle->groupsToCollideWith);
        }
        return Dynamic();
    }));
    ++middle->collisionListenerCount;
    left->xSpeed = 10;
    right->xSpeed = -10;
    step();
    ASSERT_TRUE(heard.empty()) << "the touches are filed by the others' moves, after the middle crate's step";
    // Both were stopped in the first step and lost their speed, so they need a new push to touch
    // again.
    left->xSpeed = 10;
    right->xSpeed = -10;
    step();
    ASSERT_TRUE(pushed);
    EXPECT_EQ(middle->colX, 100) << "the push is stopped by the right-hand crate";
    ASSERT_EQ(heard.size(), 2u);
    for (const Seen& s : heard) {
        EXPECT_EQ(s.thisActor, middle);
        EXPECT_FALSE(s.remove);
    }
    EXPECT_EQ(heard[0].otherActor, left);
    // This holds only if each touch's record is looked up when its turn comes; one remembered from
    // the start of the step would be marked `remove` by then.
    EXPECT_EQ(heard[1].otherActor, right) << "the record the push filed, not the retired one";
    EXPECT_TRUE(heard[1].thisFromRight);
}

TEST_F(SimpleCollision, ATorqueLowersASimpleActorsRotationSpeed)
{
    start();
    Actor* crate = make(Crate, 50, 50);
    // Has to be off first, since a torque is ignored while the rotation is fixed, as the end of
    // this test shows.
    crate->fixedRotation = false;
    crate->applyTorque(90);
    EXPECT_EQ(crate->rSpeed, -90);
    step(10);
    EXPECT_LT(crate->realAngle, 0) << "a positive torque lowers the angle of an actor without a body";
    crate->fixedRotation = true;
    crate->applyTorque(45);
    // Still the value from the first torque: neither the ten steps nor the second torque has
    // changed it.
    EXPECT_EQ(crate->rSpeed, -90) << "with a fixed rotation the torque changes nothing";
}

} // namespace
} // namespace tovrin::test

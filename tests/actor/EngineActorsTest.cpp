// The engine's actors: creation from placed records and from types, IDs, placement, the per-type pools with
// recycling and reuse, removal, and the scene load and clean-up.
#include "actor/ActorFixture.h"

#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/actor/ActorType.h"
#include "kestrum/models/actor/Group.h"
#include "kestrum/models/scene/ActorInstance.h"
#include "kestrum/models/scene/Layer.h"
#include "kestrum/models/scene/Scene.h"
#include "kestrum/utils/ActorUtils.h"
#include "kestrum/utils/QuibUtils.h"
#include "platform/runtime/ClassRegistry.h"
#include "support/LogCapture.h"

using kestrum::Actor;
using kestrum::ActorUtils;
using kestrum::Engine;
using kestrum::Layer;
using kestrum::rt::Args;
using kestrum::rt::Dynamic;
using kestrum::rt::Function;

namespace tovrin::test {

namespace {

// Counts what hangs in the layer's display container, so that tests can tell whether actors out of
// play have left the display tree as well as the engine's tables.
int childrenOf(Layer* layer)
{
    return layer->actorContainer->numChildren();
}

} // namespace

TEST_F(ActorFixture, TheSceneLoadCreatesItsActorsInElementOrderAtTheirPlaces)
{
    start(R"([{"aid": 7, "id": 10, "x": 100, "y": 50, "z": 2, "groupID": 3, "scaleX": 1, "scaleY": 1},
              {"aid": 3, "id": 16, "x": 20, "y": 30, "z": 1, "groupID": 3, "scaleX": 1, "scaleY": 1}])");
    std::vector<Actor*> actors = engine->allActors.actors();
    ASSERT_EQ(actors.size(), 2u);
    // The records list 7 before 3, yet 3 is created first: the order is that of the element IDs,
    // not of the scene's list.
    EXPECT_EQ(actors[0]->ID, 3);
    EXPECT_EQ(actors[1]->ID, 7);
    Actor* box = engine->getActor(7);
    EXPECT_EQ(box->getName(), "Box");
    EXPECT_EQ(box->getX(), 100);
    EXPECT_EQ(box->getY(), 50);
    EXPECT_EQ(box->realX, 116); // the origin point, the frame's centre
    EXPECT_EQ(box->currAnimationName, "idle");
    // A record's z holds the ID of its layer: 2 is "back" and 1 is "front".
    EXPECT_EQ(box->layer->layerName, "back");
    EXPECT_EQ(box->parent(), box->layer->actorContainer);
    // The counter stands at the highest ID in use, so the next fresh actor would get 8.
    EXPECT_EQ(engine->nextID, 7);
    // The display transform puts the origin point on the drawn position; the frame hangs centred on it.
    EXPECT_DOUBLE_EQ(box->transformMatrix.tx, 116);
    EXPECT_DOUBLE_EQ(box->transformMatrix.ty, 66);
    Actor* cornered = engine->getActor(3);
    EXPECT_EQ(cornered->getX(), 20);
    EXPECT_EQ(cornered->layer->layerName, "front");
    ASSERT_NE(engine->camera, nullptr);
    EXPECT_TRUE(engine->camera->isCamera);
    EXPECT_EQ(engine->camera->ID, -1);
    // The camera is an actor too, but it is kept out of the table that getActor searches.
    EXPECT_EQ(engine->getActor(-1), nullptr);
}

TEST_F(ActorFixture, IDsAreFreshOnRequestOrKeptAndRaiseTheCounter)
{
    start(R"([{"aid": 57, "id": 10, "x": 0, "y": 0, "z": 2, "groupID": 3, "scaleX": 1, "scaleY": 1}])");
    EXPECT_EQ(engine->nextID, 57);
    engine->nextID = 41;
    // The counter is raised before it is used: from 41 the new actor gets 42.
    EXPECT_EQ(make(BOX)->ID, 42);
    kestrum::ActorInstance placed;
    placed.elementID = 12;
    // This shared pointer shares ownership with an empty one, so it owns nothing: the type isn't
    // deleted along with the record and has to outlive it.
    placed.actorType = std::shared_ptr<kestrum::ActorType>(std::shared_ptr<kestrum::ActorType>(), type(BOX));
    placed.layerID = 2;
    // Set below the record's 12, so that the raise shows. A placed actor keeps its own ID and
    // lifts the counter to it, which keeps later fresh IDs from colliding with it.
    engine->nextID = 5;
    EXPECT_EQ(engine->createActor(placed)->ID, 12);
    EXPECT_EQ(engine->nextID, 12);
}

TEST_F(ActorFixture, NewActorsStandOnWholePixelsAndReusedOnesExactly)
{
    start();
    Actor* a = make(BOX, 10.7, 20.2);
    EXPECT_EQ(a->getX(), 10);
    EXPECT_EQ(a->getY(), 20);
    engine->recycleActor(a);
    // Reuse skips the rounding that creation applies, so the same 10.7 that gave 10 above now
    // stays 10.7.
    Actor* reused = engine->getRecycledActorOfTypeOnLayer(type(BOX), 10.7, 20.2, 2);
    ASSERT_EQ(reused, a);
    EXPECT_NEAR(reused->getX(), 10.7, 1e-6);
    EXPECT_NEAR(reused->getY(), 20.2, 1e-6);
}

TEST_F(ActorFixture, ActorUtilsPlacesByModeAndHandsTheValueBeforeTheBehavioursStart)
{
    start();
    // Both modes 1: the coordinate is the centre (the box is 32 x 32).
    Actor* centred = ActorUtils::createActorOfType(type(BOX), 1, 100, 1, 50, Dynamic("hi"), 2);
    // Half the box's 32 pixels is taken off each coordinate: 100 - 16 = 84 and 50 - 16 = 34.
    EXPECT_EQ(centred->getX(), 84);
    EXPECT_EQ(centred->getY(), 34);
    EXPECT_EQ(centred->getActorValue("~"), Dynamic("hi"));
    // Modes 0: whole pixels when new, exact when reused.
    Actor* plain = ActorUtils::createActorOfType(type(BOX), 0, 10.7, 0, -3.7, Dynamic(), 2);
    EXPECT_EQ(plain->getX(), 10);
    // The fraction is cut off towards zero: -3.7 becomes -3, where rounding down would give -4.
    EXPECT_EQ(plain->getY(), -3);
    // Left on the actor before recycling, to show that reuse clears the values of its earlier life
    // and keeps only the one handed over under "~".
    plain->setActorValue("old", Dynamic(1));
    engine->recycleActor(plain);
    Actor* reused = ActorUtils::getRecycledActorOfTypeOnLayer(type(BOX), 0, 10.7, 0, -3.7, Dynamic(5), 2);
    ASSERT_EQ(reused, plain);
    EXPECT_NEAR(reused->getX(), 10.7, 1e-6);
    EXPECT_NEAR(reused->getY(), -3.7, 1e-6);
    EXPECT_EQ(reused->getActorValue("~"), Dynamic(5));
    EXPECT_FALSE(reused->hasActorValue("old"));
    // Mode 2 is relative to the camera.
    Engine::cameraX = 40;
    Engine::cameraY = 20;
    Actor* onScreen = ActorUtils::createActorOfType(type(BOX), 2, 5, 2, 6, Dynamic(), 2);
    // The camera's position is added to the given one: 5 + 40 = 45 across and 6 + 20 = 26 down.
    EXPECT_EQ(onScreen->getX(), 45);
    EXPECT_EQ(onScreen->getY(), 26);
    EXPECT_EQ(ActorUtils::createActorOfType(nullptr, 0, 0, 0, 0, Dynamic(), 2), nullptr);
}

TEST_F(ActorFixture, RecyclingParksTheActorAndReuseTakesTheOldestFirst)
{
    start();
    Actor* first = make(BOX, 1, 1);
    Actor* second = make(BOX, 2, 2);
    const int firstID = first->ID;
    int killed = 0, dies = 0, created = 0;
    first->whenKilledListeners->push_back(counter(killed));
    // The type's entry needs a list before a listener can be pushed through it.
    engine->whenTypeGroupDiesListeners[type(BOX)] = kestrum::newListenerList();
    engine->whenTypeGroupDiesListeners[type(BOX)]->push_back(counter(dies));
    // Recycled in the reverse of their creation order, so that the reuse below can tell a pool
    // ordered by creation from one ordered by recycling.
    engine->recycleActor(second);
    engine->recycleActor(first);
    // The killed listener sits on the first actor alone and hears one recycle, while the type's
    // listener hears both.
    EXPECT_EQ(killed, 1);
    EXPECT_EQ(dies, 2);
    EXPECT_TRUE(first->recycled);
    EXPECT_FALSE(first->drawActor);
    EXPECT_EQ(first->layer, nullptr);
    EXPECT_EQ(first->colX, 1000000);
    // The actor can't be looked up while it is recycled, though it keeps its ID and answers to it
    // again once reused.
    EXPECT_EQ(engine->getActor(firstID), nullptr);
    // Recycled actors stay listed for their type.
    EXPECT_EQ(engine->getActorsOfType(type(BOX)).size(), 2u);
    // A second recycle does nothing at all.
    engine->recycleActor(first);
    EXPECT_EQ(dies, 2);

    // Added only now, so the count covers reuse and not the two actors made at the start. Taking
    // an actor from the pool is reported as a creation.
    engine->whenTypeGroupCreatedListeners[type(BOX)] = kestrum::newListenerList();
    engine->whenTypeGroupCreatedListeners[type(BOX)]->push_back(counter(created));
    Actor* reused = engine->getRecycledActorOfTypeOnLayer(type(BOX), 5, 6, 1);
    EXPECT_EQ(reused, first); // the first made is the first in the pool
    EXPECT_EQ(reused->ID, firstID);
    EXPECT_EQ(engine->getActor(firstID), first);
    EXPECT_FALSE(reused->recycled);
    EXPECT_TRUE(reused->drawActor);
    EXPECT_EQ(reused->layer->layerName, "front");
    EXPECT_EQ(created, 1);
    EXPECT_EQ(engine->getRecycledActorOfTypeOnLayer(type(BOX), 0, 0, 1), second);
    // Every pooled actor in play: a new one.
    Actor* fresh = engine->getRecycledActorOfTypeOnLayer(type(BOX), 0, 0, 1);
    EXPECT_NE(fresh, first);
    EXPECT_NE(fresh, second);
    // The pool lists the actors in play as well as the idle ones, so the new one makes it three.
    EXPECT_EQ(engine->getRecycledActorsOfType(type(BOX))->size(), 3u);
}

TEST_F(ActorFixture, OptimizePoolRemovesEveryIdleActor)
{
    start();
    Actor* a = make(BOX);
    Actor* b = make(BOX);
    engine->recycleActor(a);
    engine->optimizePool();
    // Of the two pooled actors only the idle one goes. The one in play keeps its place in the
    // pool.
    EXPECT_EQ(engine->getRecycledActorsOfType(type(BOX))->size(), 1u);
    EXPECT_EQ(engine->getActorsOfType(type(BOX)).size(), 1u);
    // The pool now holds nothing idle, so this request has to make an actor, which brings the pool
    // back to two.
    Actor* next = engine->getRecycledActorOfTypeOnLayer(type(BOX), 0, 0, 2);
    EXPECT_NE(next, b);
    EXPECT_EQ(engine->getRecycledActorsOfType(type(BOX))->size(), 2u);
}

TEST_F(ActorFixture, RemovedActorsLeaveEveryTableAndGroup)
{
    start();
    Actor* a = make(BOX);
    kestrum::Group* actors = engine->getGroup(3);
    ASSERT_NE(actors, nullptr);
    EXPECT_EQ(std::count(actors->list.begin(), actors->list.end(), a), 1);
    // The handle tells whether the object still exists. After the step below the plain pointer
    // must not be used any more.
    const kestrum::rt::ObjectHandle handle = a->handle();
    engine->removeActor(a);
    EXPECT_TRUE(a->destroyed);
    EXPECT_EQ(engine->getActorsOfType(type(BOX)).size(), 0u);
    EXPECT_EQ(engine->getRecycledActorsOfType(type(BOX))->size(), 0u);
    EXPECT_EQ(std::count(actors->list.begin(), actors->list.end(), a), 0);
    // Still there until the step ends, then freed.
    EXPECT_TRUE(handle);
    frame(16);
    EXPECT_FALSE(handle);
}

TEST_F(ActorFixture, TenThousandCyclesLeaveNothingBehind)
{
    start();
    Layer* back = dynamic_cast<Layer*>(engine->getLayerById(2));
    // These three stay in play, so the first cycle finds nothing idle and makes a fourth actor.
    // Every later cycle reuses that one, hence the fours below.
    for (int i = 0; i < 3; ++i) {
        make(BOX, i * 10, 0);
    }
    // Taken while only the actors in play exist: a recycled actor leaves this table and the
    // layer's container, so both must return to these figures.
    const size_t table = engine->allActors.size();
    const int children = childrenOf(back);
    for (int i = 0; i < 10000; ++i) {
        Actor* a = engine->getRecycledActorOfTypeOnLayer(type(BOX), i % 600, 10, 2);
        engine->recycleActor(a);
        // Most cycles follow one another with no step between them, so recycling and reuse can't
        // rely on work done at the end of a step.
        if (i % 100 == 0) {
            frame(16);
        }
    }
    EXPECT_EQ(engine->getRecycledActorsOfType(type(BOX))->size(), 4u);
    EXPECT_EQ(engine->getActorsOfType(type(BOX)).size(), 4u);
    EXPECT_EQ(engine->getGroup(3)->list.size(), 4u);
    EXPECT_EQ(engine->allActors.size(), table);
    EXPECT_EQ(childrenOf(back), children);
    // Creating and removing as well: nothing grows either.
    for (int i = 0; i < 2000; ++i) {
        engine->removeActor(make(BOX));
        // A removed actor is freed only when a step ends, so each round needs its own frame.
        frame(16);
    }
    EXPECT_EQ(engine->getRecycledActorsOfType(type(BOX))->size(), 4u);
    EXPECT_EQ(engine->getGroup(3)->list.size(), 4u);
    EXPECT_EQ(childrenOf(back), children);
}

TEST_F(ActorFixture, MinimalActorsJoinNoGroupAndRecyclingEndsTheirTasks)
{
    start();
    Actor* ghost = make(GHOST);
    EXPECT_EQ(std::count(engine->getGroup(3)->list.begin(), engine->getGroup(3)->list.end(), ghost), 0);
    auto mine = std::make_shared<kestrum::TimedTask>([](kestrum::TimedTask&) {}, 100, true, ghost);
    auto other = std::make_shared<kestrum::TimedTask>([](kestrum::TimedTask&) {}, 100, true);
    engine->addTask(mine);
    // The same task is added twice on purpose: recycling has to drop both entries, leaving only
    // the task that belongs to no actor.
    engine->addTask(mine);
    engine->addTask(other);
    engine->recycleActor(ghost);
    ASSERT_EQ(engine->tasks.size(), 1u);
    EXPECT_EQ(engine->tasks[0], other);
}

TEST_F(ActorFixture, AnActorRemovedFromPlayEndsItsTasksInThatStep)
{
    // The first task removes its actor; the actor stays allocated until the end of the step, but its other
    // task, due in the same step, must not run for it.
    start();
    Actor* box = make(BOX);
    int runs = 0;
    // The removing task is added first, because the count of 0 needs it to run ahead of the
    // counting one.
    engine->addTask(std::make_shared<kestrum::TimedTask>(
        [&](kestrum::TimedTask&) { engine->removeActor(box); }, 10, false, box));
    // This task repeats, so it would never leave the list by finishing. The list is empty
    // afterwards only because the actor's removal ended it.
    engine->addTask(std::make_shared<kestrum::TimedTask>([&](kestrum::TimedTask&) { ++runs; }, 10, true, box));
    steps(1);
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(engine->tasks.empty());
}

TEST_F(ActorFixture, PlacedAngleAndScaleTurnAndGrowAboutTheCentre)
{
    start(R"([{"aid": 1, "id": 16, "x": 100, "y": 100, "z": 2, "groupID": 3, "angle": 90,
               "scaleX": 2, "scaleY": 2},
              {"aid": 2, "id": 10, "x": 200, "y": 200, "z": 2, "groupID": 3, "angle": 30,
               "scaleX": 1, "scaleY": 1}])");
    Actor* centred = engine->getActor(2);
    EXPECT_DOUBLE_EQ(centred->realAngle, 30);
    // The box's origin is its centre, so turning about the centre leaves its position as placed.
    EXPECT_EQ(centred->getX(), 200);
    Actor* cornered = engine->getActor(1);
    EXPECT_DOUBLE_EQ(cornered->realScaleX, 2);
    EXPECT_DOUBLE_EQ(cornered->realAngle, 90);
    EXPECT_EQ(cornered->currOrigin.x, 0); // the origin is back at the corner
    // The 40 x 20 frame's corner is (-20, -10) from its centre (120, 110). Turned by 90 degrees about the centre
    // it is at (+10, -20), and grown twice about the centre at (+20, -40): the origin point is at (140, 70).
    EXPECT_NEAR(cornered->realX, 140, 1e-6);
    EXPECT_NEAR(cornered->realY, 70, 1e-6);
}

TEST_F(ActorFixture, PlacedAnglesBeyondTheIntegerRangeSaturate)
{
    start(R"([{"aid": 1, "id": 10, "x": 100, "y": 100, "z": 2, "groupID": 3, "angle": 1e30},
              {"aid": 2, "id": 10, "x": 200, "y": 200, "z": 2, "groupID": 3, "angle": -1e30}])");
    // An angle is stored as a 32-bit integer. A value outside its range is clamped to the nearest
    // limit, and the actors are still created.
    EXPECT_EQ(engine->scene->actors->at(1)->angle, INT32_MAX);
    EXPECT_EQ(engine->scene->actors->at(2)->angle, INT32_MIN);
    EXPECT_NE(engine->getActor(2), nullptr);
}

TEST_F(ActorFixture, NullTypesAreTracedAndMakeNothing)
{
    start();
    LogCapture log;
    EXPECT_EQ(engine->createActorOfType(nullptr, 0, 0, 2), nullptr);
    EXPECT_TRUE(log.contains("Tried to create actor with null or invalid type."));
    EXPECT_TRUE(engine->getActorsOfType(nullptr).empty());
    EXPECT_TRUE(log.contains("Error: getActorsOfType was passed a null type"));
    // Nothing is expected of these two calls except that they return when handed null.
    engine->recycleActor(nullptr);
    engine->removeActor(nullptr);
}

TEST_F(ActorFixture, ActorsOnAMissingLayerGoToTheTopLayer)
{
    start();
    LogCapture log;
    Actor* a = engine->createActorOfType(type(BOX), 0, 0, 99);
    EXPECT_EQ(a->layer, engine->topLayer);
    EXPECT_TRUE(log.contains("Layer ID \"99\" does not exist"));
    EXPECT_TRUE(log.contains("Assuming top layer"));
}

TEST_F(ActorFixture, CleanUpDestroysEveryActorAndEmptiesTheTables)
{
    start(R"([{"aid": 1, "id": 10, "x": 0, "y": 0, "z": 2, "groupID": 3, "scaleX": 1, "scaleY": 1}])");
    Actor* placed = engine->getActor(1);
    Actor* pooled = make(BOX);
    // One actor is in play and one is idle. The idle one is no longer in allActors, so the
    // clean-up has to reach it through the pool.
    engine->recycleActor(pooled);
    const kestrum::rt::ObjectHandle placedHandle = placed->handle();
    const kestrum::rt::ObjectHandle pooledHandle = pooled->handle();
    engine->cleanup();
    EXPECT_TRUE(engine->allActors.empty());
    EXPECT_TRUE(engine->actorsOfType.empty());
    EXPECT_TRUE(engine->recycledActorsOfType.empty());
    EXPECT_TRUE(engine->groups.empty());
    EXPECT_EQ(engine->camera, nullptr);
    // No frame runs in between: the clean-up frees its actors at once, unlike removeActor, which
    // leaves that to the end of the step.
    EXPECT_FALSE(placedHandle);
    EXPECT_FALSE(pooledHandle);
    // The next scene starts from scratch.
    engine->loadScene(0);
    // Just the placed actor is back. The one made by hand belonged to the old scene, and the
    // camera isn't counted in this table.
    EXPECT_EQ(engine->allActors.size(), 1u);
    EXPECT_NE(engine->getActor(1), nullptr);
    EXPECT_NE(engine->camera, nullptr);
}

TEST_F(ActorFixture, QueuedActorsAppearInTheNextScene)
{
    start();
    engine->createActorInNextScene(type(BOX), 30.5, 40, 2);
    // The queue has to outlast this clean-up, which empties the actor tables.
    engine->cleanup();
    engine->loadScene(0);
    ASSERT_EQ(engine->getActorsOfType(type(BOX)).size(), 1u);
    Actor* queued = engine->getActorsOfType(type(BOX))[0];
    // A queued actor is placed like any new one, on whole pixels: 30.5 becomes 30.
    EXPECT_EQ(queued->getX(), 30);
    EXPECT_EQ(engine->lastCreatedActor.get(), queued);
    EXPECT_TRUE(engine->actorsToCreateInNextScene.empty());
}

TEST_F(ActorFixture, TheEngineOperationsAnswerByName)
{
    start();
    auto& registry = kestrum::rt::ClassRegistry::instance();
    // The operation is found by its name at run time, with its arguments and result passed as
    // Dynamic values. The actor inside is reached with as<Actor>().
    Dynamic made = registry.call(*engine, "createActorOfType",
                                 std::vector<Dynamic>{Dynamic(type(BOX)), Dynamic(4.0), Dynamic(5.0), Dynamic(2)});
    auto* actor = made.as<Actor>();
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(registry.call(*engine, "getActor", std::vector<Dynamic>{Dynamic(actor->ID)}).as<Actor>(), actor);
    registry.call(*engine, "recycleActor", std::vector<Dynamic>{made});
    EXPECT_TRUE(actor->recycled);
}

TEST(QuibUtils, SignAndTheShortestTurn)
{
    using kestrum::QuibUtils;
    // Zero counts as positive. The second argument is returned only when the first is not a
    // number, as the 7 below shows.
    EXPECT_EQ(QuibUtils::sign(0, 1), 1);
    EXPECT_EQ(QuibUtils::sign(-0.5, 1), -1);
    EXPECT_EQ(QuibUtils::sign(3, 1), 1);
    EXPECT_EQ(QuibUtils::sign(std::nan(""), 7), 7);
    // Each row holds the start, the target and the expected turn. A half turn comes out as -180 in
    // either direction, never as 180. 1e12 is 280 degrees beyond whole turns, so the short way is
    // -80.
    const double cases[][3] = {{350, 10, 20},   {10, 350, -20}, {0, 180, -180},
                               {0, -180, -180}, {90, 90, 0},    {0, 1e12, -80}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(QuibUtils::smallestAngleDifference(c[0], c[1]), c[2]) << c[0] << " " << c[1];
    }
}

} // namespace tovrin::test

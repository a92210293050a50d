// The script interface's actors, groups, regions and terrain on a small scene, with the rigid-body world and in
// simple physics: creation on the layer each variant names, the live list of a type, regions that never hand
// out a null actor, and the continuous-collision rule of the pass-through operations.
#include "behavior/ScriptWorldFixture.h"

#include "kestrum/behavior/Script.h"
#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/actor/ActorType.h"
#include "kestrum/models/actor/Group.h"
#include "kestrum/models/actor/Region.h"
#include "kestrum/models/scene/Layer.h"
#include "physics/dynamics/RbBody.h"
#include "physics/dynamics/RbWorld.h"
#include "support/LogCapture.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using namespace kestrum;
using tovrin::test::LogCapture;

namespace {

// The tests call the static Script functions and then read the engine, layer, actor and body
// objects to see what the calls left behind. start() comes before the Script calls of a test;
// passing true picks simple physics, and without it the rigid-body world runs. Region tests take
// that flag as their parameter, so one body covers both modes. LogCapture plays a double part: it
// proves that a fallback was reported, and that a quiet path stayed quiet.
struct ScriptActors : tovrin::test::ScriptWorld {};

// Compares addresses, not contents, so two crates of the same type and place still count as
// different actors.
bool holds(const std::vector<Actor*>& list, const Actor* actor)
{
    return std::find(list.begin(), list.end(), actor) != list.end();
}

} // namespace

TEST_F(ScriptActors, ActorsAreCreatedOnTheLayerTheirVariantNames)
{
    start();
    {
        // createActor takes a layer ID: there is no layer 0 here, so the top layer is used, with the two lines.
        LogCapture log;
        // 10.7 becomes 10 and 20.2 becomes 20. The x value is the telling one, since rounding to
        // the nearest pixel would give 11.
        Actor* byID = Script::createActor(crate(), 10.7, 20.2, Script::FRONT);
        ASSERT_NE(byID, nullptr);
        EXPECT_EQ(byID->layer, engine->topLayer);
        EXPECT_TRUE(log.contains("Layer ID \"0\" does not exist"));
        EXPECT_TRUE(log.contains("Assuming top layer"));
        EXPECT_DOUBLE_EQ(byID->getX(), 10) << "the position is truncated to whole pixels";
        EXPECT_DOUBLE_EQ(byID->getY(), 20);
        EXPECT_EQ(Script::getLastCreatedActor(), byID);
        EXPECT_EQ(Script::getActor(byID->ID), byID);
    }
    // A second capture, begun after the first has gone out of scope, so the check for no lines
    // further down is not spoiled by the two fallback lines above.
    LogCapture log;
    Actor* onBack = Script::createActor(crate(), 40, 40, kBackLayer);
    EXPECT_EQ(onBack->layer, back());
    // createRecycledActor takes a position: BACK is the bottom actor layer, FRONT the top one.
    Actor* recycledBack = Script::createRecycledActor(crate(), 0, 0, Script::BACK);
    EXPECT_EQ(recycledBack->layer, engine->bottomLayer);
    Actor* recycledFront = Script::createRecycledActor(crate(), 0, 0, Script::FRONT);
    EXPECT_EQ(recycledFront->layer, engine->topLayer);
    // Both valid positions and a valid layer ID must resolve without the fallback, which would
    // have left a line here.
    EXPECT_TRUE(log.lines().empty());
    // This variant takes the layer object itself, so neither an ID nor a position has to be looked
    // up.
    Actor* onLayer = Script::createRecycledActorOnLayer(crate(), 5, 5, back());
    EXPECT_EQ(onLayer->layer, back());
    EXPECT_EQ(Script::getLastCreatedActor(), onLayer);

    log.clear();
    // 7 is neither a layer position nor a reason to give up: the actor is still created, on the
    // top layer, and the log tells of the bad value.
    EXPECT_EQ(Script::createRecycledActor(crate(), 0, 0, 7)->layer, engine->topLayer);
    EXPECT_TRUE(log.contains("Layer order identifier \"7\" is not FRONT, MIDDLE, or BACK."));

    log.clear();
    EXPECT_EQ(Script::createActor(nullptr, 0, 0, kFrontLayer), nullptr);
    // A failed creation also clears the last created actor. It does not go on answering onLayer,
    // so a script that ignores the null result cannot pick up the previous actor by mistake.
    EXPECT_EQ(Script::getLastCreatedActor(), nullptr);
    EXPECT_TRUE(log.contains("Tried to create actor with null or invalid type."));
}

TEST_F(ScriptActors, RecycledActorsAreReusedAndTheTypeListIsLive)
{
    start();
    // Kept as a reference on purpose. A copied vector would stay empty and the check after the
    // first creation would fail.
    const std::vector<Actor*>& crates = Script::getActorsOfType(crate());
    EXPECT_TRUE(crates.empty());
    Actor* first = Script::createRecycledActor(crate(), 0, 0, Script::FRONT);
    EXPECT_TRUE(holds(crates, first)) << "the list obtained before sees the new actor";
    // Recycling takes the actor out of the lookup by ID at once, while the object itself stays
    // alive for the pool; that is why its flag can still be read.
    Script::recycleActor(first);
    EXPECT_TRUE(first->recycled);
    EXPECT_EQ(Script::getActor(first->ID), nullptr);
    // Asked for at another place and on another layer than before, so the reused actor has to be
    // set up anew: it moves from the top layer to the bottom one and loses its recycled flag.
    Actor* again = Script::createRecycledActor(crate(), 30, 30, Script::BACK);
    EXPECT_EQ(again, first) << "the pool's actor comes back";
    EXPECT_FALSE(again->recycled);
    EXPECT_EQ(again->layer, engine->bottomLayer);

    LogCapture log;
    EXPECT_TRUE(Script::getActorsOfType(nullptr).empty());
    EXPECT_TRUE(log.contains("Error: getActorsOfType was passed a null type"));

    EXPECT_EQ(Script::getActorType(kCrate), crate());
    EXPECT_EQ(Script::getActorTypeByName("Crate"), crate());
    // The null type message from above is still captured and would break the check for silence
    // below.
    log.clear();
    // The key exists but belongs to another kind of resource, whereas 4242 is looked up as a key
    // with nothing behind it. Both must give null, not a wrongly cast pointer.
    EXPECT_EQ(Script::getActorType(kBackground), nullptr) << "a background is no actor type";
    EXPECT_EQ(Script::getActorType(4242), nullptr);
    EXPECT_EQ(Script::getActorTypeByName("Nobody"), nullptr);
    EXPECT_TRUE(log.lines().empty()) << "a missing key answers null without a message";
    EXPECT_EQ(Script::getAllActorTypes(), (std::vector<ActorType*>{crate()}));

    // Queued for the next scene, on the layer with that ID there.
    Script::createActorInNextScene(crate(), 50, 60, kFrontLayer);
    // The switch needs frames to complete. The loop stops as soon as the scene has changed and
    // gives up after ten frames, so a stuck switch fails the assertion below instead of hanging
    // the test.
    Script::switchScene(1);
    for (int i = 0; i < 10 && Script::getCurrentScene() != 1; ++i) {
        frame();
    }
    ASSERT_EQ(Script::getCurrentScene(), 1);
    // Queueing handed back no pointer, so the actor is found as the last one created, which also
    // shows that the new scene did create it.
    Actor* carried = Script::getLastCreatedActor();
    ASSERT_NE(carried, nullptr);
    EXPECT_EQ(carried->type, crate());
    EXPECT_DOUBLE_EQ(carried->getX(), 50);
}

TEST_F(ScriptActors, GroupsByNameAndID)
{
    start();
    Group* crates = Script::getGroupByName("Crates");
    ASSERT_NE(crates, nullptr);
    EXPECT_EQ(crates->ID, 4);
    EXPECT_EQ(Script::getActorGroup(4), crates);
    // Lookup by name falls back to a group, lookup by ID does not: 77 below gives null. Callers
    // that use an ID have to check the result.
    EXPECT_EQ(Script::getGroupByName("No such group"), Script::getActorGroup(3)) << "an unknown name is group 3";
    // Without this line the comparison above would also hold if both sides were null.
    EXPECT_NE(Script::getGroupByName("No such group"), nullptr);
    EXPECT_EQ(Script::getActorGroup(-1000), nullptr) << "inherit needs an actor";
    EXPECT_EQ(Script::getActorGroup(77), nullptr);
}

// Regions in both modes: with the world, contacts report who is inside; without it, the mask test.
class ScriptRegions : public tovrin::test::ScriptWorld, public ::testing::WithParamInterface<bool> {};

TEST_P(ScriptRegions, RegionsHoldTheActorsInsideAndNeverHandOutANullOne)
{
    // false runs the rigid-body world, true simple physics.
    start(GetParam());
    Region* box = Script::createBoxRegion(100, 100, 80, 80);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Script::getLastCreatedRegion(), box);
    Region* ring = Script::createCircularRegion(0, 0, 20);
    EXPECT_EQ(Script::getLastCreatedRegion(), ring);
    EXPECT_EQ(Script::getRegion(box->ID), box);
    EXPECT_EQ(Script::getAllRegions().size(), 2u);

    // Two actors lie in the box and one well clear of it, so the result has to tell them apart.
    // The ring at the origin is away from all three.
    Actor* inside = Script::createActor(crate(), 120, 120, kFrontLayer);
    Actor* alsoInside = Script::createActor(crate(), 140, 140, kFrontLayer);
    Actor* outside = Script::createActor(crate(), 250, 20, kFrontLayer);
    if (GetParam()) {
        // Without the world an actor enters a region by moving into it.
        for (Actor* a : {inside, alsoInside, outside}) {
            // One pixel in y, from 120 to 121 for the first actor, is enough to enter and too
            // little to leave. The outside actor moves too, so its absence from the box is not
            // merely due to standing still.
            a->moveActorBy(0, 1, a->groupsToCollideWith);
        }
    }
    // Contacts come out of stepping the world, so asking about the region before this would be too
    // early in that mode.
    step(3);
    EXPECT_TRUE(Script::isInRegion(inside, box));
    EXPECT_TRUE(Script::isInRegion(alsoInside, box));
    EXPECT_FALSE(Script::isInRegion(outside, box));
    std::vector<Actor*> found = Script::getActorsInRegion(box);
    EXPECT_EQ(found.size(), 2u);
    EXPECT_TRUE(holds(found, inside));

    // Out of play before the region's next look: it must not come back as a null entry.
    Script::recycleActor(inside);
    // No step runs between the recycling and this query, so the query itself has to leave the
    // recycled actor out.
    found = Script::getActorsInRegion(box);
    EXPECT_EQ(std::count(found.begin(), found.end(), nullptr), 0);
    EXPECT_EQ(found, (std::vector<Actor*>{alsoInside}));
    EXPECT_TRUE(Script::getActorsInRegion(nullptr).empty());

    // The ID is copied first because the region pointer is not to be used once the region has been
    // removed.
    const int id = box->ID;
    Script::removeRegion(id);
    step();
    EXPECT_EQ(Script::getRegion(id), nullptr);
    // The ring is the one left.
    EXPECT_EQ(Script::getAllRegions().size(), 1u);
    LogCapture log;
    EXPECT_FALSE(Script::isInRegion(alsoInside, nullptr));
    EXPECT_TRUE(log.contains("Region does not exist."));
}

TEST_P(ScriptRegions, RegionsOfSizesThatAreNoNumberHoldNothing)
{
    start(GetParam());
    struct Case {
        double size;
        bool holds;
    };
    // The first four sizes enclose nothing. 3e9 is above 2147483647, the largest 32-bit integer,
    // and must still work as a very large box; 60 is the ordinary case to compare with.
    const Case cases[] = {{std::nan(""), false}, {-std::numeric_limits<double>::infinity(), false},
                          {-5, false},           {0, false},
                          {3e9, true},           {60, true}};
    std::vector<Region*> boxes;
    for (const Case& c : cases) {
        boxes.push_back(Script::createBoxRegion(10, 10, c.size, c.size));
    }
    // Created after the boxes, 10 pixels in from their place on both axes. Three moves of one
    // pixel then give it a chance to enter in either mode.
    Actor* crateInside = Script::createActor(crate(), 20, 20, kFrontLayer);
    for (int i = 0; i < 3; ++i) {
        crateInside->moveActorBy(0, 1, crateInside->groupsToCollideWith);
        step();
    }
    for (size_t i = 0; i < boxes.size(); ++i) {
        // A useless size still yields a region object, so scripts get something they can query and
        // not a null.
        ASSERT_NE(boxes[i], nullptr);
        EXPECT_EQ(Script::isInRegion(crateInside, boxes[i]), cases[i].holds) << cases[i].size;
    }
}

INSTANTIATE_TEST_SUITE_P(BothModes, ScriptRegions, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Simple" : "World"; });

TEST_F(ScriptActors, ContinuousPhysicsStaysOnWhileABulletIsLeft)
{
    start();
    Actor* one = Script::createActor(crate(), 10, 10, kFrontLayer);
    Actor* two = Script::createActor(crate(), 60, 10, kFrontLayer);
    ASSERT_NE(one->body, nullptr);
    Script::makeActorNotPassThroughTerrain(one);
    Script::makeActorNotPassThroughTerrain(two);
    // The flag is static, shared by the whole class of worlds, while being a bullet is a property
    // of one body. Turning on one actor sets both.
    EXPECT_TRUE(physics::RbWorld::m_continuousPhysics);
    EXPECT_TRUE(one->body->isBullet());
    Script::makeActorPassThroughTerrain(one);
    EXPECT_FALSE(one->body->isBullet());
    EXPECT_TRUE(physics::RbWorld::m_continuousPhysics) << "two is still a bullet";
    // With the last bullet gone the shared flag goes off. Clearing it at the first call would have
    // let the second actor tunnel through terrain.
    Script::makeActorPassThroughTerrain(two);
    EXPECT_FALSE(physics::RbWorld::m_continuousPhysics);
    Script::makeActorNotPassThroughTerrain(nullptr);
    EXPECT_TRUE(physics::RbWorld::m_continuousPhysics) << "a null actor still turns it on";
    Script::makeActorPassThroughTerrain(nullptr);
    EXPECT_TRUE(physics::RbWorld::m_continuousPhysics) << "and is otherwise ignored";
}

TEST_F(ScriptActors, SimpleActorsStepPixelByPixelWhenTheyMustNotPassThrough)
{
    start(true);
    Actor* a = Script::createActor(crate(), 10, 10, kFrontLayer);
    Script::makeActorNotPassThroughTerrain(a);
    // In simple physics the rule lives in the actor's own flag, and the world's shared flag stays
    // untouched.
    EXPECT_TRUE(a->continuousCollision);
    EXPECT_FALSE(physics::RbWorld::m_continuousPhysics) << "there is no world to tell";
    Script::makeActorPassThroughTerrain(a);
    EXPECT_FALSE(a->continuousCollision);
}

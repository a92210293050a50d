// Contacts become collision records on small scenes in normal physics: points, normals and sides, one record per
// actor, sensors and "sensor" responses that let bodies pass through and still report, the collision map, and
// regions that hear actors enter and leave through contacts.
#include "bridge/BridgeFixture.h"
#include "collision/ScriptedCollisionLog.h"

#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/actor/Region.h"
#include "kestrum/models/collision/Collision.h"
#include "physics/dynamics/RbBody.h"
#include "physics/dynamics/RbFixture.h"

#include <cmath>

using namespace kestrum;
using tovrin::test::physicsSceneJson;
using tovrin::test::regionBoxJson;
using tovrin::test::terrainBoxJson;

namespace {

/// What an actor's collision listener was handed, step by step.
struct Heard {
    // Counts every call, even one that carries no record, so it can be larger than `all.size()`.
    int calls = 0;
    CollisionPtr last; ///< Kept only for the test's inspection.
    // Holds one entry per call, so a lasting contact puts the same record in many times. These are
    // references and not snapshots: an entry read later shows the record as it is then.
    std::vector<CollisionPtr> all;
};

/// Adds a collision listener to `actor` that notes every record.
std::shared_ptr<Heard> listen(Actor* actor)
{
    // Shared by the caller and the listener's closure, so it stays valid whichever of the two goes
    // first.
    auto heard = std::make_shared<Heard>();
    actor->collisionListeners->push_back(rt::Function::make([heard](rt::Args args) {
        auto* record = args.empty() ? nullptr : args[0].as<Collision>();
        ++heard->calls;
        // Shares ownership, so the record can still be read after the actor has dropped it. A call
        // without a record sets this to null, which the tests' null checks then catch.
        heard->last = record ? record->shared_from_this() : nullptr;
        if (heard->last) {
            heard->all.push_back(heard->last);
        }
        return rt::Dynamic();
    }));
    // Adding to the list does not touch the count, so the two must be changed together, here and
    // wherever a collision listener is added by hand.
    ++actor->collisionListenerCount;
    return heard;
}

// Each test calls `load` itself, before it makes actors, because the floor's height and the extra
// scene fields differ from test to test.
struct ActorContactsTest : tovrin::test::BridgeFixture {
    /// Scene 0 with gravity 20 units/s² (200 px/s²), a floor of terrain whose top is at `floorTop` pixels, and
    /// the extra fields; generous margins keep every body of the tests in the active area.
    void load(int floorTop = 300, const std::string& extra = {})
    {
        // `extra` is pasted in as raw JSON after the terrain list, so it must be whole fields
        // ending in a comma, as the callers' `"regions": [...], ` is. With the default `floorTop`
        // the floor covers y 300 to 340.
        writeScene(0, physicsSceneJson(0, R"("gravityY": 20, "terrainRegions": [)" +
                                              terrainBoxJson(0, 0, floorTop, 640, 40) + "], " + extra));
        start();
        engine->setOffscreenTolerance(200, 200, 200, 200);
    }
};

} // namespace

TEST_F(ActorContactsTest, ACrateRestingOnTheFloorHearsItsBottomWithPointsAndNormalsEveryStep)
{
    load();
    // `make` takes the top left corner and a crate is 20 px high, so its bottom starts at 290 and
    // it drops 10 px. That takes about a third of a second, well within the 150 steps.
    Actor* crate = make(tovrin::test::Crate, 310, 270);
    ASSERT_NE(crate->body, nullptr);
    auto heard = listen(crate);
    step(150);
    ASSERT_NE(heard->last, nullptr);
    const Collision& c = *heard->last;
    EXPECT_EQ(c.thisActor, crate);
    ASSERT_NE(c.otherActor, nullptr);
    EXPECT_TRUE(c.otherActor->isTerrainRegion);
    // The sides are told from both ends of the contact: the crate is hit at its bottom and the
    // floor at its top, and no second side may be set with them.
    EXPECT_TRUE(c.thisFromBottom);
    EXPECT_FALSE(c.thisFromTop);
    EXPECT_FALSE(c.thisFromLeft);
    EXPECT_FALSE(c.thisFromRight);
    EXPECT_TRUE(c.otherFromTop);
    EXPECT_TRUE(c.thisCollidedWithTerrain);
    EXPECT_TRUE(c.thisCollidedWithTile); // the floor is of group 1
    EXPECT_FALSE(c.thisCollidedWithActor);
    EXPECT_FALSE(c.thisCollidedWithSensor);
    // The `other` flags say what the floor met, which is the crate, an ordinary actor. That is why
    // this one is true while `thisCollidedWithActor` is false.
    EXPECT_TRUE(c.otherCollidedWithActor);
    EXPECT_EQ(c.thisShape, crate->body->getFixtureList());
    ASSERT_EQ(c.points->size(), 2u) << "a box resting on a box touches at two corners";
    for (const CollisionPoint& p : *c.points) {
        // 300 px at 10 px to the unit is 30. The tolerance of 0.05 units is half a pixel.
        EXPECT_NEAR(p.y, 30, 0.05) << "on the floor's top, in physics units";
        // Only the size of the normal is checked, so the test does not depend on which of the two
        // bodies it points away from.
        EXPECT_DOUBLE_EQ(std::abs(p.normalY), 1);
        EXPECT_DOUBLE_EQ(p.normalX, 0);
    }
    // While it rests, the same record comes again in every step, its points renewed.
    const int calls = heard->calls;
    step(5);
    EXPECT_EQ(heard->calls, calls + 5);
    // Equal addresses prove it is the same record: `all` still holds the first one, so its memory
    // cannot have been given to a new record. This also keeps `c` valid while `last` is
    // reassigned.
    EXPECT_EQ(heard->last.get(), &c);
    EXPECT_EQ(crate->collisionsCount, 1);
    EXPECT_EQ(crate->contactCount, 1);
}

TEST_F(ActorContactsTest, AContactOnTheWorldAxisKeepsItsPointsAndSides)
{
    load(0); // the floor's top is the world's x axis
    // The same 10 px drop as onto the default floor, moved so that the right contact height is
    // exactly 0.
    Actor* crate = make(tovrin::test::Crate, 310, -30);
    auto heard = listen(crate);
    step(150);
    ASSERT_NE(heard->last, nullptr);
    EXPECT_TRUE(heard->last->thisFromBottom);
    ASSERT_EQ(heard->last->points->size(), 2u);
    EXPECT_NEAR(heard->last->points->at(0).y, 0, 0.05);
}

TEST_F(ActorContactsTest, TwoActorsTouchingEachHoldTheirOwnRecord)
{
    load();
    Actor* block = make(tovrin::test::Block, 300, 260); // static, its top at 260
    Actor* crate = make(tovrin::test::Crate, 310, 230);
    auto onBlock = listen(block);
    auto onCrate = listen(crate);
    step(150);
    ASSERT_NE(onCrate->last, nullptr);
    ASSERT_NE(onBlock->last, nullptr);
    EXPECT_EQ(onCrate->last->otherActor, block);
    EXPECT_EQ(onBlock->last->otherActor, crate);
    // One contact gives two records, each written from its holder's point of view: `thisActor` and
    // `otherActor` swap places, while `actorA` names the same actor in both.
    EXPECT_NE(onCrate->last, onBlock->last);
    EXPECT_TRUE(onCrate->last->thisFromBottom);
    EXPECT_TRUE(onBlock->last->thisFromTop);
    EXPECT_TRUE(onBlock->last->otherFromBottom);
    EXPECT_TRUE(onCrate->last->thisCollidedWithActor);
    EXPECT_EQ(onCrate->last->actorA, onBlock->last->actorA);
}

TEST_F(ActorContactsTest, AnActorNobodyListensToFilesContactsButMakesNoRecords)
{
    load();
    Actor* crate = make(tovrin::test::Crate, 310, 270);
    step(150);
    // Contacts are counted with or without a listener; only the collision records depend on one.
    EXPECT_EQ(crate->contactCount, 1);
    EXPECT_TRUE(crate->collisions.empty());
}

TEST_F(ActorContactsTest, ASensorPassesThroughTheFloorAndStillReports)
{
    load();
    Actor* ghost = make(tovrin::test::Ghost, 310, 270);
    auto heard = listen(ghost);
    bool sawFloor = false;
    // The checks run inside the loop because the record exists only while the ghost overlaps the
    // floor; after the last step there is nothing left to look at.
    for (int i = 0; i < 150; ++i) {
        step();
        if (!ghost->collisions.empty()) {
            const Collision& c = *ghost->collisions.begin()->second;
            sawFloor = true;
            // A sensor's contact has no touching points, and without them no side can be told, so
            // all four side flags stay false.
            EXPECT_TRUE(c.points->empty());
            EXPECT_FALSE(c.thisFromBottom || c.thisFromTop || c.thisFromLeft || c.thisFromRight);
            EXPECT_TRUE(c.otherCollidedWithSensor);
            EXPECT_FALSE(c.thisCollidedWithSensor);
            EXPECT_TRUE(c.thisCollidedWithTerrain);
        }
    }
    EXPECT_TRUE(sawFloor);
    EXPECT_GT(heard->calls, 0);
    // The floor ends at 340, so a centre below 400 is well clear of it.
    EXPECT_GT(ghost->getYCenter(), 400) << "the sensor fell through";
    EXPECT_TRUE(ghost->collisions.empty()) << "the record went with the contact";
    EXPECT_EQ(ghost->contactCount, 0);
}

TEST_F(ActorContactsTest, ASensorResponseLetsBodiesPassThroughWithPointsAndSides)
{
    load();
    // The crates are of group 0 and the floor of group 1. The response belongs to the pair of
    // groups, so the crate's own fixture stays solid, and unlike the ghost's its record has points
    // and sides.
    Collision::addResponse(0, 1, "sensor");
    Actor* crate = make(tovrin::test::Crate, 310, 270);
    auto heard = listen(crate);
    step(150);
    EXPECT_GT(crate->getYCenter(), 400);
    ASSERT_FALSE(heard->all.empty());
    // Read long after the contact ended; `all` has kept the record alive, and it still has its
    // points.
    EXPECT_FALSE(heard->all.front()->points->empty());
    EXPECT_TRUE(heard->all.front()->thisFromBottom);
    EXPECT_EQ(crate->contactCount, 0);
}

TEST_F(ActorContactsTest, GroupsTheCollisionMapKeepsApartNeverTouch)
{
    load();
    Actor* ball = make(tovrin::test::Ball, 310, 270); // group 4 meets only group 0
    Actor* crate = make(tovrin::test::Crate, 400, 270);
    int ballContacts = 0;
    for (int i = 0; i < 150; ++i) {
        step();
        // Summed over every step, so that a brief touch during the fall would show even though it
        // is over by the end.
        ballContacts += ball->contactCount;
    }
    EXPECT_EQ(ballContacts, 0);
    EXPECT_GT(ball->getYCenter(), 400);
    EXPECT_EQ(crate->contactCount, 1) << "the player group stands on the terrain";
}

TEST_F(ActorContactsTest, ARegionHearsAnActorEnterAndLeaveThroughContacts)
{
    // The region covers y 120 to 180. The crate starts above it at 60 and comes to rest with its
    // top at 280, so it passes right through and must leave again.
    load(300, R"("regions": [)" + regionBoxJson(0, 280, 120, 80, 60) + "], ");
    ASSERT_EQ(engine->getRegions().size(), 1u);
    Region* region = engine->getRegions().begin()->second;
    std::vector<std::string> events;
    auto note = [&events](const char* what) {
        return rt::Function::make([&events, what](rt::Args args) {
            auto* actor = args.empty() ? nullptr : args[0].as<Actor>();
            // An event without an actor is noted as -99, which cannot match the ID expected below.
            events.push_back(std::string(what) + std::to_string(actor ? actor->ID : -99));
            return rt::Dynamic();
        });
    };
    region->whenActorEntersListeners->push_back(note("+"));
    region->whenActorExitsListeners->push_back(note("-"));

    Actor* crate = make(tovrin::test::Crate, 310, 60);
    bool wasInside = false;
    // The crate falls 220 px to the floor, which takes about 1.5 s at 200 px/s². 250 steps of 10
    // ms leave time for it to settle.
    for (int i = 0; i < 250; ++i) {
        step();
        if (region->containsActor(crate)) {
            wasInside = true;
            EXPECT_EQ(crate->regionContacts.size(), 1u);
            EXPECT_EQ(crate->contactCount, 0) << "a region contact is no plain contact";
        }
    }
    EXPECT_TRUE(wasInside);
    EXPECT_FALSE(region->containsActor(crate));
    EXPECT_TRUE(crate->regionContacts.empty());
    // Comparing the whole list also rules out repeated events and a wrong order.
    EXPECT_EQ(events, (std::vector<std::string>{"+" + std::to_string(crate->ID), "-" + std::to_string(crate->ID)}));
    EXPECT_EQ(crate->contactCount, 1) << "resting on the floor below";
}

TEST_F(ActorContactsTest, ListenersMayRecycleKillCreateAndDeactivateWhileRecordsAreHandedOut)
{
    load();
    // A stack on the floor: bottom, middle, top; the middle one hears both of its neighbours in one walk.
    Actor* bottom = make(tovrin::test::Crate, 310, 279);
    // The crates are placed 21 px apart, which leaves a gap of 1 px between them, so the stack
    // settles without a hard landing.
    Actor* middle = make(tovrin::test::Crate, 310, 258);
    Actor* top = make(tovrin::test::Crate, 310, 237);
    Actor* hinged = make(tovrin::test::Crate, 100, 100);
    engine->createHingeJoint(hinged->body);
    step(100);
    ASSERT_EQ(middle->collisionsCount, 0) << "no listener yet";
    int calls = 0;
    std::vector<Actor*> made;
    // Added only once the stack is at rest, so that both neighbours are already in contact with
    // the middle crate when its listener is first called.
    middle->collisionListeners->push_back(rt::Function::make([&](rt::Args args) {
        ++calls;
        if (calls == 1) {
            // Everything at once, inside the walk over the middle crate's records.
            engine->recycleActor(top);
            bottom->body->setActive(false);
            made.push_back(make(tovrin::test::Crate, 500, 100));
            engine->destroyJoint(engine->getJoint(0));
            middle->die();
        }
        return rt::Dynamic();
    }));
    ++middle->collisionListenerCount;
    // Taken while the crate is alive. The handle turns false when the actor is freed, which the
    // raw pointer cannot show.
    const rt::ObjectHandle middleHandle = middle->handle();
    engine->update(Engine::STEP_SIZE); // the killed crate stays until the frame's refresh
    EXPECT_EQ(calls, 1) << "the records that went during the walk are not handed out";
    EXPECT_TRUE(middle->collisions.empty());
    EXPECT_EQ(middle->contactCount, 0);
    EXPECT_TRUE(top->recycled);
    EXPECT_EQ(top->contactCount, 0);
    EXPECT_FALSE(bottom->body->isActive());
    EXPECT_EQ(bottom->contactCount, 0);
    EXPECT_TRUE(engine->joints.empty());
    ASSERT_EQ(made.size(), 1u);
    ASSERT_NE(made[0]->body, nullptr);
    // Copied now because `middle` must not be read after the next steps have freed it.
    const int32_t middleID = middle->ID;
    step(20);
    EXPECT_EQ(engine->allActors.get(middleID), nullptr) << "the killed crate was removed";
    EXPECT_FALSE(middleHandle) << "and freed";
    // Made at y 100 and 20 px high, its centre began at 110, so a larger value means that it has
    // moved down.
    EXPECT_GT(made[0]->getYCenter(), 110) << "the crate made in the listener falls";
    engine->cleanup();
}

TEST_F(ActorContactsTest, AnActorLeavingTheActiveAreaSleepsAndComesBack)
{
    load();
    // Replaces the wide margins set by `load`, so that a crate at x 1500 lies outside the active
    // area.
    engine->setOffscreenTolerance(0, 0, 0, 0);
    Actor* crate = make(tovrin::test::Crate, 1500, 100);
    int updates = 0;
    crate->whenUpdatedListeners->push_back(rt::Function::make([&updates](rt::Args) {
        ++updates;
        return rt::Dynamic();
    }));
    step(2);
    EXPECT_FALSE(crate->body->isActive());
    EXPECT_FALSE(crate->isOnScreenCache);
    const double y = crate->body->getPosition().y;
    const int before = updates;
    step(20);
    EXPECT_DOUBLE_EQ(crate->body->getPosition().y, y) << "not simulated while away";
    EXPECT_EQ(updates, before) << "nor updated";

    Engine::cameraX = 1300; // the view comes over it
    step(20);
    EXPECT_TRUE(crate->body->isActive());
    EXPECT_TRUE(crate->isOnScreenCache);
    EXPECT_GT(crate->body->getPosition().y, y);
    EXPECT_GT(updates, before);
}

TEST_F(ActorContactsTest, ASceneOutlineBecomesStaticTerrainThatActorsStandOn)
{
    // The points are relative to `position`, so the outline runs from (0, 300) to (640, 340), the
    // same rectangle as the default floor box.
    writeScene(0, physicsSceneJson(0, R"("gravityY": 20, "terrain": [{"position": {"x": 0, "y": 300},
        "points": [{"x": 0, "y": 0}, {"x": 640, "y": 0}, {"x": 640, "y": 40}, {"x": 0, "y": 40}]}], )"));
    start();
    engine->setOffscreenTolerance(200, 200, 200, 200);
    ASSERT_EQ(engine->terrain.size(), 1u);
    auto* outline = engine->terrain.front().as<Actor>();
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->ID, 100000000);
    EXPECT_EQ(outline->groupID, 1);
    EXPECT_FALSE(outline->visible());
    // Outline terrain is kept in `engine->terrain` only; looking it up by its ID among the actors
    // finds nothing.
    EXPECT_EQ(engine->allActors.get(outline->ID), nullptr);
    ASSERT_NE(outline->body, nullptr);
    EXPECT_EQ(outline->body->getType(), physics::RbBody::rb_staticBody);
    int edges = 0;
    for (physics::RbFixture* f = outline->body->getFixtureList(); f; f = f->getNext(), ++edges) {
        EXPECT_EQ(f->groupID, 1);
    }
    // Four points give four edges, one fixture each, so the edge from the last point back to the
    // first is included.
    EXPECT_EQ(edges, 4);

    Actor* crate = make(tovrin::test::Crate, 310, 250);
    auto heard = listen(crate);
    step(150);
    EXPECT_NEAR(crate->getYCenter(), 290, 1.5) << "resting on the outline's top edge";
    ASSERT_NE(heard->last, nullptr);
    EXPECT_EQ(heard->last->otherActor, outline);
    EXPECT_TRUE(heard->last->thisFromBottom);
    EXPECT_TRUE(heard->last->thisCollidedWithTile);
    engine->cleanup();
    EXPECT_TRUE(engine->terrain.empty());
}

TEST_F(ActorContactsTest, RebuildingTheFixturesEndsTheContactsAndKeepsARegionThatStillOverlaps)
{
    // The region covers y 200 to 300, so the crate resting at 280 to 300 is still inside it when
    // its fixtures are rebuilt.
    load(300, R"("regions": [)" + regionBoxJson(0, 280, 200, 80, 100) + "], ");
    Region* region = engine->getRegions().begin()->second;
    int events = 0;
    // Both lists feed one counter, so an exit followed by a new entry would raise it by two and
    // could not cancel out.
    for (auto* list : {&region->whenActorEntersListeners, &region->whenActorExitsListeners}) {
        (*list)->push_back(rt::Function::make([&events](rt::Args) {
            ++events;
            return rt::Dynamic();
        }));
    }
    Actor* crate = make(tovrin::test::Crate, 310, 270);
    auto heard = listen(crate);
    step(100);
    ASSERT_EQ(crate->contactCount, 1);
    ASSERT_TRUE(region->containsActor(crate));
    const int32_t oldKey = crate->contacts.begin()->first;
    const int eventsBefore = events;

    crate->switchAnimation("still", true);
    // Checked before another step: the rebuild itself drops the contacts and records, without
    // waiting for the world to step.
    EXPECT_EQ(crate->contactCount, 0);
    EXPECT_TRUE(crate->collisions.empty());
    EXPECT_TRUE(crate->regionContacts.empty());
    ASSERT_NE(crate->body->getFixtureList(), nullptr);
    EXPECT_EQ(crate->body->getFixtureList()->getNext(), nullptr);
    EXPECT_TRUE(region->containsActor(crate)) << "its new shape still overlaps the region";
    step(3);
    EXPECT_EQ(crate->contactCount, 1);
    EXPECT_NE(crate->contacts.begin()->first, oldKey) << "the contact began again under a new key";
    EXPECT_EQ(events, eventsBefore) << "no exit and no second entry";
}

TEST_F(ActorContactsTest, ABehavioursListenersHearEachStepsContactOnceInOrderWithTheMirror)
{
    load();
    Actor* crate = make(tovrin::test::Crate, 310, 200);
    Actor* block = make(tovrin::test::Block, 300, 240);
    tovrin::test::ScriptedCollisionLog heard(crate);
    // The crate's fixture is of the inherited group: the keys are its actor's group (0) and the block's (3).
    heard.onPairBothWays(tovrin::test::Crate, tovrin::test::Block, Actor::GROUP_OFFSET, 3 + Actor::GROUP_OFFSET);
    for (int i = 0; i < 150; ++i) {
        step();
        // Closes the step's entries, so it must follow each `step()` for the log to tell one
        // step's calls from the next.
        heard.endStep();
    }
    ASSERT_NEAR(crate->getY(), 240 - 20, 1) << "rests on the block";
    heard.expectRestingOnTopHeardInOrder(block, 10);
    EXPECT_EQ(heard.firstStep().at(0).points, 2u) << "a box on a box touches at two corners";
}

TEST_F(ActorContactsTest, AListenerThatEntersASceneLeavesNoActorOfTheOldOneToBeRead)
{
    // Entering a scene (reachable by name) frees every actor of the old one at once, the listening actor
    // included, while the step's walk over the actors is still on it.
    load();
    // The second round runs in the scene that the first one entered, so it makes its own crates
    // and reads no pointer from the round before.
    for (const bool onCollision : {true, false}) {
        SCOPED_TRACE(onCollision ? "collision listener" : "when-updated listener");
        Actor* bottom = make(tovrin::test::Crate, 310, 279);
        // Gives the bottom crate a second contact besides the floor, so its records are not yet
        // all handed out when the first call changes the scene.
        make(tovrin::test::Crate, 310, 258);
        step(60);
        int calls = 0;
        auto enter = rt::Function::make([&](rt::Args) {
            // Enters the scene on the first call only. Any further call would still be counted and
            // fail the check on `calls`.
            if (++calls == 1) {
                engine->sceneToEnter = 0;
                engine->enterScene();
            }
            return rt::Dynamic();
        });
        // After the update `bottom` points to a freed actor, so only this handle may be asked
        // about it.
        const rt::ObjectHandle old = bottom->handle();
        if (onCollision) {
            bottom->collisionListeners->push_back(enter);
            ++bottom->collisionListenerCount;
        } else {
            bottom->whenUpdatedListeners->push_back(enter);
        }
        engine->update(Engine::STEP_SIZE);
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(old) << "the old scene's actors are gone";
        ASSERT_NE(engine->world, nullptr) << "the new scene runs";
        step(5);
    }
}

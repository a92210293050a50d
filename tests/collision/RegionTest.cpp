// Regions: who enters and leaves and when the listeners hear it, without the world (their own test) and with it
// (contacts), and the engine's region table.
#include "kestrum/models/actor/Region.h"
#include "collision/SimpleSceneFixture.h"
#include "kestrum/engine/Engine.h"
#include "kestrum/input/Input.h"
#include "kestrum/models/GameModel.h"
#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/actor/Group.h"
#include "physics/contacts/RbContact.h"
#include "physics/dynamics/RbContactListener.h"
#include "physics_world/WorldFixture.h"
#include "platform/runtime/ClassRegistry.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tovrin::test {
namespace {

using kestrum::Actor;
using kestrum::Region;
using kestrum::rt::Args;
using kestrum::rt::Dynamic;
using kestrum::rt::Function;

/// The enter and exit calls a region made, in order: "+ID" for an entry, "-ID" for an exit.
struct Events {
    std::vector<std::string> calls;
    void watch(Region& region)
    {
        region.whenActorEntersListeners->push_back(Function::make([this](Args a) {
            calls.push_back("+" + std::to_string(a[0].as<Actor>()->ID));
            return Dynamic();
        }));
        region.whenActorExitsListeners->push_back(Function::make([this](Args a) {
            calls.push_back("-" + std::to_string(a[0].as<Actor>()->ID));
            return Dynamic();
        }));
    }
    std::vector<std::string> take() { return std::exchange(calls, {}); }
};

using Strings = std::vector<std::string>;
using SimpleRegions = SimpleScene;

TEST_F(SimpleRegions, AFallingActorEntersAndLeavesABoxRegion)
{
    start(100);
    Region* zone = engine->createBoxRegion(80, 60, 64, 32);
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->getX(), 80);
    EXPECT_EQ(zone->getWidth(), 64);
    Events events;
    events.watch(*zone);
    Actor* crate = make(Crate, 100, 20);
    std::vector<int> inside;
    for (int i = 0; i < 120; ++i) {
        step();
        if (zone->containsActor(crate)) {
            inside.push_back(i);
        }
    }
    ASSERT_FALSE(inside.empty()) << "a fall that meets nothing still enters the region";
    EXPECT_EQ(inside.back() - inside.front() + 1, static_cast<int>(inside.size())) << "no false exit on the way";
    EXPECT_GT(crate->colY, 92) << "fell through and out";
    EXPECT_EQ(events.take(), (Strings{"+" + std::to_string(crate->ID), "-" + std::to_string(crate->ID)}));
}

TEST_F(SimpleRegions, KilledAndRemovedActorsLeaveTheRegion)
{
    start();
    Region* zone = engine->createBoxRegion(0, 0, 200, 200);
    Events events;
    events.watch(*zone);
    Actor* kept = make(Crate, 20, 20);
    Actor* killed = make(Crate, 60, 20);
    Actor* removed = make(Crate, 100, 20);
    for (Actor* a : {kept, killed, removed}) {
        a->moveActorBy(0, 1, a->groupsToCollideWith);
    }
    step();
    EXPECT_EQ(events.take().size(), 3u);
    const std::string killedID = std::to_string(killed->ID), removedID = std::to_string(removed->ID);

    engine->recycleActor(killed);
    step();
    EXPECT_EQ(events.take(), Strings{"-" + killedID});
    EXPECT_FALSE(zone->containsActor(killed));

    // A removed actor is gone at the end of the step: the region reports it at once, while it still exists.
    engine->removeActor(removed);
    EXPECT_EQ(events.take(), Strings{"-" + removedID});
    step(3);
    EXPECT_TRUE(events.take().empty());
    EXPECT_TRUE(zone->containsActor(kept));
    EXPECT_EQ(zone->getContainedActors().size(), 1u);
    // The removed actor also left its group, which simple collision walks.
    const auto& crates = engine->getGroup(CratesGroup)->list;
    EXPECT_EQ(std::count(crates.begin(), crates.end(), removed), 0);
    EXPECT_EQ(std::count(crates.begin(), crates.end(), kept), 1);
}

TEST_F(SimpleRegions, NotificationsAreQueuedAndDispatchedInTheRegionsStep)
{
    start();
    Region* zone = engine->createBoxRegion(0, 0, 100, 100);
    Events events;
    events.watch(*zone);
    Actor* a = make(Crate, 10, 10);
    Actor* b = make(Crate, 40, 10);
    const std::string A = std::to_string(a->ID), B = std::to_string(b->ID);

    // Twice the same entry: one call; two entries: the later one first.
    zone->addActor(a);
    zone->addActor(a);
    zone->addActor(b);
    EXPECT_TRUE(events.calls.empty()) << "nothing runs before the region's step";
    zone->innerUpdate(10, true);
    EXPECT_EQ(events.take(), (Strings{"+" + B, "+" + A}));

    // Left and back before the step: nothing at all. In and out within one step: both, entry first.
    zone->removeActor(a);
    zone->addActor(a);
    zone->innerUpdate(10, true);
    EXPECT_TRUE(events.take().empty());
    Actor* c = make(Crate, 70, 10);
    zone->addActor(c);
    zone->removeActor(c);
    zone->innerUpdate(10, true);
    EXPECT_EQ(events.take(), (Strings{"+" + std::to_string(c->ID), "-" + std::to_string(c->ID)}));
    zone->removeActor(c); // not inside: no exit
    zone->innerUpdate(10, true);
    EXPECT_TRUE(events.take().empty());

    // A listener that takes itself out does not make the next one be skipped.
    int second = 0;
    auto once = Function::make([](Args args) {
        auto& list = *args[1].asList();
        list.erase(list.begin());
        return Dynamic();
    });
    zone->whenActorEntersListeners->insert(zone->whenActorEntersListeners->begin(), Dynamic(once));
    zone->whenActorEntersListeners->push_back(Function::make([&second](Args) {
        ++second;
        return Dynamic();
    }));
    zone->addActor(c);
    zone->innerUpdate(10, true);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(events.take(), Strings{"+" + std::to_string(c->ID)});
}

TEST_F(SimpleRegions, ARegionEndedByItsOwnListenerReportsNothingMore)
{
    start();
    Region* zone = engine->createBoxRegion(0, 0, 100, 100);
    Events events;
    events.watch(*zone);
    const int id = zone->ID;
    zone->whenActorEntersListeners->push_back(Function::make([&](Args) {
        engine->removeRegion(id);
        return Dynamic();
    }));
    Actor* a = make(Crate, 10, 10);
    Actor* b = make(Crate, 40, 10);
    Actor* c = make(Crate, 70, 10);
    zone->addActor(a);
    zone->addActor(b);
    zone->addActor(c);
    zone->removeActor(c);
    zone->innerUpdate(10, true);
    EXPECT_EQ(events.take(), Strings{"+" + std::to_string(c->ID)});
    EXPECT_EQ(engine->getRegion(id), nullptr);
    step(2);
    EXPECT_TRUE(events.take().empty());
    (void)a;
    (void)b;
}

TEST_F(SimpleRegions, ABoxRegionWithoutTheWorldIsSizedAndPlacedInWholePixels)
{
    start();
    struct Case {
        double width;
        double expected;
    };
    for (const Case c : {Case{10.5, 11}, Case{-4, 4}, Case{31.9, 32}}) {
        Region* r = engine->addRegion(kestrum::display::makeOwned<Region>(
            engine.get(), 40, 50, kestrum::ShapeList{}, kestrum::display::Rectangle(0, 0, c.width, 20)));
        EXPECT_EQ(r->getWidth(), c.expected) << c.width;
        EXPECT_EQ(r->getHeight(), 20);
    }
    Region* zone = engine->createBoxRegion(40, 50, 30, 20);
    EXPECT_EQ(zone->getX(), 40);
    EXPECT_EQ(zone->getY(), 50);
    // Without the world the size stays, and so does the place.
    zone->setRegionSize(100, 100);
    EXPECT_EQ(zone->getWidth(), 30);
    EXPECT_EQ(zone->getX(), 40);
    EXPECT_EQ(zone->getY(), 50);
    zone->setLocation(10, 12);
    EXPECT_EQ(zone->getX(), 10);
    EXPECT_EQ(zone->getY(), 12);
    EXPECT_EQ(zone->colX, 10);

    // The mouse is over the box on its left and top edges, not on its right and bottom ones.
    struct Mouse {
        double x, y;
        bool over;
    };
    for (const Mouse m : {Mouse{10, 12, true}, Mouse{39.9, 31.9, true}, Mouse{40, 20, false}, Mouse{20, 32, false},
                          Mouse{9.9, 20, false}}) {
        kestrum::Input::mouseX = m.x;
        kestrum::Input::mouseY = m.y;
        EXPECT_EQ(zone->isMouseOver(), m.over) << m.x << ", " << m.y;
    }
    kestrum::Input::mouseX = kestrum::Input::mouseY = 0;
}

TEST_F(SimpleRegions, TheSceneRegionsAreNumberedAndFoundBySimpleCollision)
{
    start(0, {},
          R"("regions": [
              {"id": 3, "name": "pool", "x": 0, "y": 0, "shape": {"$type": "ZrbPolyRegion", "width": 40, "height": 40,
               "points": [{"x": 0, "y": 0}, {"x": 40, "y": 0}, {"x": 40, "y": 40}, {"x": 0, "y": 40}]}},
              {"id": 8, "name": "ring", "x": 100, "y": 100, "shape": {"$type": "ZrbCircle", "radius": 15}}])");
    ASSERT_EQ(engine->getRegions().size(), 2u);
    Region* pool = engine->getRegion(3);
    Region* ring = engine->getRegion(8);
    ASSERT_TRUE(pool && ring);
    EXPECT_EQ(pool->getName(), "pool");
    EXPECT_EQ(ring->getWidth(), 30);
    EXPECT_EQ(ring->getX(), 100);
    kestrum::Group* regions = engine->getGroup(kestrum::GameModel::REGION_ID);
    ASSERT_NE(regions, nullptr);
    EXPECT_EQ(regions->list.size(), 2u) << "without the world regions join group -2";

    // One above the highest; a removed region's number is free again when it was the highest.
    EXPECT_EQ(engine->nextRegionID(), 9);
    Region* made = engine->createBoxRegion(0, 0, 10, 10);
    EXPECT_EQ(made->ID, 9);
    engine->removeRegion(9);
    EXPECT_EQ(engine->nextRegionID(), 9);
    EXPECT_EQ(regions->list.size(), 2u) << "a removed region leaves the group";
    engine->removeRegion(42); // nothing to remove

    LogCapture log;
    Actor* crate = make(Crate, 200, 200);
    EXPECT_FALSE(engine->isInRegion(crate, ring));
    engine->removeRegion(8);
    EXPECT_FALSE(engine->isInRegion(crate, ring));
    EXPECT_TRUE(log.contains("Region does not exist."));
    step(2);
}

TEST_F(SimpleRegions, ARegionIsReachedByName)
{
    start();
    auto& registry = kestrum::rt::ClassRegistry::instance();
    std::unique_ptr<kestrum::rt::Object> made = registry.create("com.kestrum.models.Region");
    auto* empty = dynamic_cast<Region*>(made.get());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(registry.getField(*empty, "regionWidth").toFloat(), 0);
    EXPECT_FALSE(registry.getField(*empty, "isCircle").toBool());

    Region* zone = engine->createBoxRegion(0, 0, 50, 50);
    Actor* crate = make(Crate, 10, 10);
    const std::vector<Dynamic> args{Dynamic(static_cast<kestrum::rt::Object*>(crate))};
    registry.call(*zone, "addActor", args);
    EXPECT_TRUE(registry.call(*zone, "containsActor", args).toBool());
    EXPECT_EQ(registry.getField(*zone, "regionWidth").toFloat(), 50);
    EXPECT_EQ(registry.call(*zone, "getContainedActors").asMap()->size(), 1u);
}

// --- With the world --------------------------------------------------------------------------------------------

/// The engine's contact listener as far as regions go: a contact with a region enters the actor and is kept in
/// the actor's region contacts; its end takes it out of them and tells the region.
class RegionContacts : public kestrum::physics::RbContactListener {
public:
    void beginContact(kestrum::physics::RbContact* contact) override
    {
        contact->key = next++;
        if (auto [region, actor] = sides(contact); region) {
            region->addActor(actor);
            actor->regionContacts[contact->key] = contact;
        }
    }
    void endContact(kestrum::physics::RbContact* contact) override
    {
        if (auto [region, actor] = sides(contact); region) {
            actor->regionContacts.erase(contact->key);
            region->removeActor(actor);
        }
    }

private:
    static std::pair<Region*, Actor*> sides(kestrum::physics::RbContact* contact)
    {
        auto* a = dynamic_cast<Actor*>(static_cast<kestrum::rt::Object*>(contact->getFixtureA()->getUserData()));
        auto* b = dynamic_cast<Actor*>(static_cast<kestrum::rt::Object*>(contact->getFixtureB()->getUserData()));
        if (auto* r = dynamic_cast<Region*>(a); r && !dynamic_cast<Region*>(b)) {
            return {r, b};
        }
        if (auto* r = dynamic_cast<Region*>(b); r && !dynamic_cast<Region*>(a)) {
            return {r, a};
        }
        return {nullptr, nullptr};
    }
    int32_t next = 0;
};

TEST(PhysicsRegion, CrossingFromPieceToPieceOfAConcaveRegionIsNoExit)
{
    using namespace kestrum::physics;
    kestrum::physics::test::WorldScene scene(false, {0.0, 0.0});
    RegionContacts contacts;
    scene.world->setContactListener(&contacts);

    // An L of two pieces: a bar along y in [0, 2] for x in [0, 6], and a leg for x in [4, 6] down to y = 8.
    Region region;
    region.ID = 0;
    region.whenActorEntersListeners = kestrum::newListenerList();
    region.whenActorExitsListeners = kestrum::newListenerList();
    region.body = scene.body(RbBody::rb_staticBody, {0.0, 0.0});
    for (const auto& [center, half] :
         {std::pair{RbVec2{3.0, 1.0}, RbVec2{3.0, 1.0}}, std::pair{RbVec2{5.0, 5.0}, RbVec2{1.0, 3.0}}}) {
        RbPolygonShape piece;
        piece.setAsOrientedBox(half.x, half.y, center, 0.0);
        RbFixtureDef def;
        def.shape = &piece;
        def.isSensor = true;
        def.userData = static_cast<kestrum::rt::Object*>(&region);
        region.body->createFixture(def);
    }
    Events events;
    events.watch(region);

    // A small box enters the bar from the left, turns the corner into the leg and leaves it at the bottom.
    Actor mover;
    mover.ID = 7;
    mover.body = scene.box({-1.0, 1.0}, 0.25);
    mover.body->getFixtureList()->SetUserData(static_cast<kestrum::rt::Object*>(&mover));
    double lastInsideY = 0;
    for (int i = 0; i < 600; ++i) {
        const RbVec2& p = mover.body->getPosition();
        mover.body->setLinearVelocity(p.x < 5.0 ? RbVec2{4.0, 0.0} : RbVec2{0.0, 4.0});
        scene.run(1);
        region.innerUpdate(10, true);
        if (region.containsActor(&mover)) {
            lastInsideY = mover.body->getPosition().y;
        }
    }
    ASSERT_GT(mover.body->getPosition().y, 9.0);
    EXPECT_GT(lastInsideY, 7.5) << "inside until it leaves the leg, though it left the bar at the corner";
    EXPECT_EQ(events.take(), (Strings{"+7", "-7"}));
    scene.world->setContactListener(nullptr);
}

} // namespace
} // namespace tovrin::test

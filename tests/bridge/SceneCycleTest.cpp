// A scene with bodies, regions, terrain and joints loaded and cleaned up again and again: every load builds the
// same world, and nothing is left over or freed twice (run under AddressSanitizer to see the latter).
#include "bridge/BridgeFixture.h"

#include "kestrum/models/actor/Actor.h"
#include "physics/dynamics/RbWorld.h"

using namespace kestrum;
using tovrin::test::instanceJson;
using tovrin::test::physicsSceneJson;
using tovrin::test::regionBoxJson;
using tovrin::test::terrainBoxJson;

namespace {

struct SceneCycleTest : tovrin::test::BridgeFixture {};

struct Counts {
    int bodies, joints, contacts, actors, regions, terrain, tableJoints;
    bool operator==(const Counts&) const = default;
};

Counts countsOf(const Engine& engine)
{
    return {engine.world->getBodyCount(),
            engine.world->getJointCount(),
            engine.world->getContactCount(),
            static_cast<int>(engine.allActors.size()),
            static_cast<int>(engine.getRegions().size()),
            static_cast<int>(engine.getTerrainRegions().size()),
            static_cast<int>(engine.joints.size())};
}

} // namespace

TEST_F(SceneCycleTest, FiftyLoadsAndCleanUpsBuildTheSameWorldEachTime)
{
    const std::string instances =
        "[" + instanceJson(1, tovrin::test::Crate, 100, 270) + "," + instanceJson(2, tovrin::test::Crate, 140, 270) +
        "," + instanceJson(3, tovrin::test::Crate, 300, 200) + "," + instanceJson(4, tovrin::test::Block, 400, 250) +
        "," + instanceJson(5, tovrin::test::Ghost, 305, 150) + "]";
    writeScene(0, physicsSceneJson(0, R"("gravityY": 20, "actorInstances": )" + instances + R"(, "terrainRegions": [)" +
                                          terrainBoxJson(0, 0, 300, 640, 40) + R"(], "regions": [)" +
                                          regionBoxJson(0, 280, 180, 60, 100) +
                                          R"(], "joints": [
            {"$type": "ZrbStickJoint", "id": 1, "actor1": 1, "actor2": 2},
            {"$type": "ZrbHingeJoint", "id": 2, "actor1": 3, "actor2": -1},
            {"$type": "ZrbSlidingJoint", "id": 3, "actor1": 2, "actor2": 4, "x": 1, "y": 0}], )"));
    start();
    step(30);
    const Counts first = countsOf(*engine);
    EXPECT_EQ(first.joints, 3);
    EXPECT_EQ(first.regions, 1);
    EXPECT_EQ(first.terrain, 1);
    EXPECT_GT(first.contacts, 0);
    for (int i = 0; i < 50; ++i) {
        // Some cycles end with bodies removed, recycled or made by hand, some with listeners on them.
        if (i % 3 == 0) {
            engine->removeActor(engine->allActors.get(1));
        } else if (i % 3 == 1) {
            engine->recycleActor(engine->allActors.get(3));
            make(tovrin::test::Crate, 500, 100);
        }
        engine->cleanup();
        ASSERT_EQ(engine->world, nullptr);
        engine->loadScene(0);
        step(30);
        ASSERT_EQ(countsOf(*engine), first) << "cycle " << i;
    }
}

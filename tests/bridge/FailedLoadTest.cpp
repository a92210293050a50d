// Errors thrown half-way through building the world's contents, as damaged game data throws them when a behaviour
// is read for the first time: the bodies made so far never outlive their actors, and a start that fails leaves
// nothing behind on the root (run under AddressSanitizer to see the freed memory the faults reached).
#include "bridge/BridgeFixture.h"

#include "kestrum/behavior/Behavior.h"
#include "kestrum/behavior/BehaviorInstance.h"
#include "kestrum/models/Data.h"
#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/actor/ActorType.h"
#include "physics/dynamics/RbWorld.h"
#include "platform/display/Sprite.h"
#include "platform/display/WalkGuard.h"
#include "platform/runtime/TextError.h"
#include "support/FuzzRegressions.h"
#include "support/ShellRun.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace kestrum;
using tovrin::test::instanceJson;
using tovrin::test::physicsSceneJson;
using tovrin::test::regionBoxJson;
using tovrin::test::terrainBoxJson;

namespace {

constexpr int kDamagedBehavior = 99;
const char* kDamage = "Behavior 99 - List of 33554434 integer elements lies outside the data";

struct FailedLoad : tovrin::test::BridgeFixture {
    // Reading behaviour 99 throws, as the reader does for a damaged record; the others do not exist.
    static void damageBehavior()
    {
        Data::get().behaviors.initializer = [](const int32_t& id) -> BehaviorPtr {
            if (id == kDamagedBehavior) {
                throw rt::TextError(kDamage);
            }
            return nullptr;
        };
    }
    static rt::MapPtr damagedBehaviorValues()
    {
        auto values = std::make_shared<rt::DynamicStringMap>();
        values->set(std::to_string(kDamagedBehavior), rt::Dynamic::owned(std::make_shared<BehaviorInstance>(
                                                          kDamagedBehavior, std::make_shared<rt::DynamicStringMap>())));
        return values;
    }
};

} // namespace

// The error comes once the actor's body exists: the actor is never made, and neither is a body that would point
// at the freed actor until the world's end walked it.
TEST_F(FailedLoad, AnActorWhoseBehaviourCannotBeReadLeavesNoBodyInTheWorld)
{
    writeScene(
        0, physicsSceneJson(0, R"("gravityY": 20, "terrainRegions": [)" + terrainBoxJson(0, 0, 300, 640, 40) + "], "));
    start();
    make(tovrin::test::Crate, 100, 270);
    step(5);
    const int bodies = engine->world->getBodyCount();
    const size_t actors = engine->allActors.size();
    damageBehavior();
    type(tovrin::test::Crate)->behaviorValues = damagedBehaviorValues();
    try {
        make(tovrin::test::Crate, 100, 200);
        ADD_FAILURE() << "made";
    } catch (const rt::TextError& e) {
        EXPECT_EQ(std::string(e.text()), kDamage);
    }
    EXPECT_EQ(engine->world->getBodyCount(), bodies);
    EXPECT_EQ(engine->allActors.size(), actors);
    step(30);
    engine.reset();
}

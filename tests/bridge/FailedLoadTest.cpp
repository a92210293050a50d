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

// The first scene's behaviours are read after its terrain, regions and actors exist, and the start runs inside
// a walk that parks what is removed until it ends, after the failed engine is gone. The error reaches the caller
// with its text; the scene's actors and the world have gone with the engine, and the root holds nothing of it.
TEST_F(FailedLoad, AStartThatFailsAfterTheWorldIsBuiltReportsTheErrorAndLeavesNothingBehind)
{
    const std::string instances = "[" + instanceJson(1, tovrin::test::Crate, 100, 270) + "," +
                                  instanceJson(2, tovrin::test::Block, 400, 250) + "]";
    writeScene(0,
               physicsSceneJson(0, R"("gravityY": 20, "actorInstances": )" + instances + R"(, "terrainRegions": [)" +
                                       terrainBoxJson(0, 0, 300, 640, 40) + R"(], "regions": [)" +
                                       regionBoxJson(0, 280, 180, 60, 100) +
                                       R"(], "terrain": [{"position": {"x": 0, "y": 0}, "points": [{"x": 0, "y": 440},
                                              {"x": 640, "y": 440}, {"x": 640, "y": 480}, {"x": 0, "y": 480}]}],
                                          "snippets": [{"enabled": true, "id": 99, "properties": []}], )"));
    damageBehavior();
    stageRoot = std::make_unique<display::Sprite>();
    std::unique_ptr<Engine> failed;
    {
        display::WalkGuard starting;
        try {
            failed = std::make_unique<Engine>(stageRoot.get());
            ADD_FAILURE() << "started";
        } catch (const rt::TextError& e) {
            EXPECT_EQ(std::string(e.text()), kDamage);
        }
    }
    EXPECT_EQ(stageRoot->numChildren(), 0);
    EXPECT_EQ(Engine::engine, nullptr);
    stageRoot.reset();
}

// Game data that once crashed the real program, kept as the engine-start fuzz harness reads it: the first byte picks
// the game-data or tile file (by its place among their names in byte order), the rest is that file's damaged bytes.
// Each run ends in the "Error" exit with a message or plays on to its last frame, never in a signal.
TEST(FailedLoadProgram, DamagedGameDataThatOnceCrashedEndsInTheErrorExitOrPlaysOn)
{
    namespace fs = std::filesystem;
    const fs::path bin(TOVRIN_BIN_DIR);
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(bin / "assets" / "data")) {
        const std::string ext = entry.path().extension().string();
        if (ext == ".zrb" || ext == ".scn") {
            files.push_back(entry.path().filename().string());
        }
    }
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty()) << "no compiled content in " << bin;
    const fs::path dir = fs::temp_directory_path() / ("tovrin-damaged-" + std::to_string(::getpid()));
    for (const auto& input : tovrin::test::fuzzRegressions("engine_start")) {
        ASSERT_FALSE(input.bytes.empty()) << input.name;
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (const char* part : {"assets", "config", "manifest"}) {
            fs::copy(bin / part, dir / part, fs::copy_options::recursive);
        }
        const std::string file = files[static_cast<unsigned char>(input.bytes[0]) % files.size()];
        std::ofstream(dir / "assets" / "data" / file, std::ios::binary | std::ios::trunc) << input.bytes.substr(1);
        const tovrin::test::ShellRun run =
            tovrin::test::runShell("XDG_DATA_HOME=\"" + dir.string() + "\" \"" + std::string(TOVRIN_EXE) +
                                   "\" --root \"" + dir.string() + "/\" --headless --frames 30 --frame-ms 16");
        const int code = run.exitCode();
        EXPECT_TRUE(code == 0 || code == 255)
            << input.name << " (" << file << "): status " << run.status << "\n"
            << run.output.substr(run.output.size() > 3000 ? run.output.size() - 3000 : 0);
        if (code == 255) {
            EXPECT_NE(run.output.find("Error: "), std::string::npos) << input.name;
        }
    }
    fs::remove_all(dir);
}

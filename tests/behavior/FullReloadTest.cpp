// The full game reload on a live application: every static of the behaviour side goes back to its start, and the
// new engine builds the scene's and the actors' behaviours once more.
#include "behavior/BehaviorFixture.h"
#include "behavior/TestScripts.h"
#include "kestrum/app/ApplicationMain.h"
#include "kestrum/behavior/BehaviorManager.h"
#include "kestrum/behavior/Script.h"
#include "kestrum/models/Config.h"
#include "kestrum/models/actor/Actor.h"
#include "kestrum/physics/SpriteDebugGraphics.h"
#include "physics/dynamics/RbDebugDraw.h"
#include "physics/dynamics/RbWorld.h"
#include "platform/app/Application.h"
#include "platform/app/Timers.h"
#include "platform/display/Stage.h"
#include "platform/display/WalkGuard.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

using namespace kestrum;
using tovrin::test::actorInstance;
using tovrin::test::BehaviorFixture;
using tovrin::test::behaviorLog;
using tovrin::test::snippet;

namespace {

/// The program started headless for a few frames of 16 ms (two unless told), up to the engine made when the
/// preloader completes; taken down again with the statics reset.
struct HeadlessGame {
    /// The started program, or null (the failure reported) when it could not be created.
    app::Application* start(int frames = 2)
    {
        app::RunOptions run;
        run.headless = true;
        run.frames = frames;
        run.frameMs = 16;
        application = std::make_unique<app::Application>(ApplicationMain::buildConfig(), run);
        std::string error;
        if (!application->create(error)) {
            ADD_FAILURE() << error;
            return nullptr;
        }
        ApplicationMain::app = application.get();
        Universal::initWindow(&application->window());
        ApplicationMain::universal = application->stage().addChild(std::make_unique<Universal>());
        ApplicationMain::universal->preloaderComplete();
        return application.get();
    }
    ~HeadlessGame()
    {
        Script::resetStatics();
        Engine::resetStatics();
        if (application && ApplicationMain::universal) {
            application->stage().removeChild(ApplicationMain::universal);
        }
        ApplicationMain::universal = nullptr;
        ApplicationMain::app = nullptr;
        Universal::window = nullptr;
    }
    std::unique_ptr<app::Application> application;
};

} // namespace

TEST_F(BehaviorFixture, AFullReloadResetsTheStaticsAndRebuildsTheBehavioursOnce)
{
    writeScene(0, "[" + snippet(2) + "]", "[" + actorInstance(5, 20, 10, 10) + "]");
    HeadlessGame game;
    app::Application* started = game.start();
    ASSERT_NE(started, nullptr);
    app::Application& application = *started;
    Engine* before = Engine::engine;
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(Script::engine, before);
    auto count = [](const std::string& line) { return std::count(behaviorLog().begin(), behaviorLog().end(), line); };
    EXPECT_EQ(count("First init"), 1);

    Script::mpx = 4;
    Script::mry = 2;
    Script::imageApiAutoscale = false;
    Script::lastCreatedRegion = before->handle();
    // An object that outlives the reload: only the reset can let go of it.
    Actor::lastCollided = application.stage().handle();
    before->pause();
    before->setGameAttribute("coins", 99);
    ASSERT_TRUE(Engine::paused);

    ApplicationMain::reloadGame();
    Engine* after = Engine::engine;
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(Script::engine, after);
    EXPECT_EQ(after->root, ApplicationMain::universal);
    EXPECT_EQ(Script::mpx, 0);
    EXPECT_EQ(Script::mry, 0);
    EXPECT_TRUE(Script::imageApiAutoscale);
    EXPECT_FALSE(Script::lastCreatedRegion.get());
    EXPECT_FALSE(Actor::lastCollided.get()) << "the actor statics are reset too";
    EXPECT_FALSE(Engine::paused);
    EXPECT_EQ(after->getGameAttribute("coins").toInt(), 5) << "a new engine, a new attribute store";
    EXPECT_EQ(count("First init"), 2) << "the scene behaviour is made once more";
    EXPECT_EQ(std::count_if(behaviorLog().begin(), behaviorLog().end(),
                            [](const std::string& l) { return l.rfind("Mover init", 0) == 0; }),
              2)
        << "and the actor's";
    EXPECT_TRUE(after->behaviors->hasBehavior("First"));
    EXPECT_EQ(application.exec(), 0);

}

TEST_F(BehaviorFixture, AReloadFromInsideAFrameLeavesTheNewEngineItsDebugDrawer)
{
    Config::loadFromString(
        R"({"initSceneID": 0, "physicsMode": "NORMAL_PHYSICS", "debugDraw": true, "stageWidth": 640, "stageHeight": 480, "gameScale": 1, "scales": ["1x"]})",
        false);
    writeScene(0, "[]");
    HeadlessGame game;
    app::Application* started = game.start();
    ASSERT_NE(started, nullptr);
    app::Application& application = *started;
    ASSERT_NE(Engine::engine, nullptr);
    ASSERT_NE(Engine::engine->world, nullptr);
    const Engine* before = Engine::engine;
    {
        // A behaviour reloading the game during a step: the reload waits until the frame is over, and the old root
        // sprite and its engine go only then, before the new engine makes its own world and debug drawer.
        display::WalkGuard frame;
        ApplicationMain::reloadGame();
    }
    EXPECT_EQ(Engine::engine, before) << "no reload inside the frame";
    app::Timers::fireDue();
    Engine* after = Engine::engine;
    ASSERT_NE(after, nullptr);
    ASSERT_NE(after->world, nullptr);
    ASSERT_NE(Engine::debugDrawer, nullptr) << "the old engine's end took the new engine's drawer";
    auto* surface = dynamic_cast<SpriteDebugGraphics*>(Engine::debugDrawer->getSprite());
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->sprite(), after->debugLayer);
    EXPECT_TRUE(Engine::DEBUG_DRAW);
    EXPECT_EQ(application.exec(), 0) << "the new world draws its debug view without a freed drawer";

}

TEST_F(BehaviorFixture, AResetWithoutACurrentEngineStillTakesTheDrawerFromTheWorldThatDrawsWithIt)
{
    Config::loadFromString(
        R"({"initSceneID": 0, "physicsMode": "NORMAL_PHYSICS", "debugDraw": true, "stageWidth": 640, "stageHeight": 480, "gameScale": 1, "scales": ["1x"]})",
        false);
    writeScene(0, "[]");
    HeadlessGame game;
    ASSERT_NE(game.start(), nullptr);
    Engine* live = Engine::engine;
    ASSERT_NE(live, nullptr);
    // Reached by name from a behaviour: the first reset leaves no current engine, the live one then makes a new
    // world with a new shared drawer, and the second reset frees that drawer.
    Engine::resetStatics();
    live->initPhysics();
    ASSERT_NE(live->world->getDebugDraw(), nullptr);
    Engine::resetStatics();
    EXPECT_EQ(live->world->getDebugDraw(), nullptr) << "the world kept the freed drawer";
    live->world->step(0.01f, 3, 3);
    live->world->drawDebugData();
}

TEST_F(BehaviorFixture, AReloadAskedForDuringAStepOrALoadWaitsForTheNextFrame)
{
    // The code still running below the request belongs to the old engine: its step goes on over its actors, its
    // scene and the game data, so the reset that frees them waits until the frame is over.
    struct Case {
        const char* where;
        std::function<void(tovrin::test::Probe&, const std::function<void()>&)> arm;
    };
    const Case cases[] = {
        {"a when-updated listener",
         [](tovrin::test::Probe& p, const std::function<void()>& reload) {
             p.addWhenUpdatedListener(nullptr, p.listener([reload](rt::Args) {
                 reload();
                 return rt::Dynamic();
             }));
         }},
        {"the first scene's start", [](tovrin::test::Probe&, const std::function<void()>& reload) { reload(); }},
        {"the start of a scene switched to",
         [](tovrin::test::Probe& p, const std::function<void()>& reload) {
             if (p.behaviorName() == "Second") {
                 reload();
             } else {
                 Engine::engine->switchScene(1);
             }
         }},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        writeScene(0, "[" + snippet(2) + "]", "[" + actorInstance(5, 20, 10, 10) + "]");
        writeScene(1, "[" + snippet(3) + "]", "[" + actorInstance(6, 20, 30, 10) + "]");
        int asked = 0;
        tovrin::test::Probe::onInit = [&](tovrin::test::Probe& p) {
            if (asked == 0) {
                c.arm(p, [&] {
                    Engine* running = Engine::engine;
                    ++asked;
                    // Asked twice in one step: one reload.
                    ApplicationMain::reloadGame();
                    ApplicationMain::reloadGame();
                    EXPECT_EQ(Engine::engine, running) << c.where << ": the caller goes on with its engine";
                });
            }
        };
        HeadlessGame game;
        app::Application* started = game.start(4);
        ASSERT_NE(started, nullptr) << c.where;
        EXPECT_EQ(started->exec(), 0) << c.where;
        tovrin::test::Probe::onInit = nullptr;
        EXPECT_EQ(asked, 1) << c.where;
        ASSERT_NE(Engine::engine, nullptr) << c.where;
        EXPECT_EQ(std::count(behaviorLog().begin(), behaviorLog().end(), "First init"), 2) << c.where;
        EXPECT_NE(Engine::engine->scene, nullptr) << c.where;
    }
}

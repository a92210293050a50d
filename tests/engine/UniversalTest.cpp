// The root sprite's services: switching tracing by the configuration, and the hand-over of an engine that
// fails to start to the stage's uncaught-error handling.
#include "kestrum/app/Universal.h"
#include "kestrum/engine/Engine.h"
#include "kestrum/models/Config.h"
#include "kestrum/models/Data.h"
#include "kestrum/models/GameModel.h"
#include "platform/app/Assets.h"
#include "platform/display/Event.h"
#include "platform/display/Stage.h"
#include "platform/runtime/TextError.h"
#include "platform/runtime/Trace.h"

#include <gtest/gtest.h>

#include <optional>

using kestrum::Config;
using kestrum::Engine;
using kestrum::Universal;

TEST(Universal, TracingFollowsTheFlagThenTheReleaseMode)
{
    struct Step {
        std::optional<bool> flag;
        bool releaseMode;
        bool tracing;
    };
    const Step steps[] = {
        {true, true, true},                                       // forced on before the configuration is read
        {std::nullopt, true, false},                              // release mode silences
        {false, true, false},        {std::nullopt, false, true}, // and leaving release mode brings it back
        {false, false, true},
    };
    const bool before = kestrum::rt::Trace::enabled();
    const bool releaseBefore = Config::releaseMode;
    for (const auto& s : steps) {
        Config::releaseMode = s.releaseMode;
        Universal::setupTracing(s.flag);
        EXPECT_EQ(kestrum::rt::Trace::enabled(), s.tracing)
            << (s.flag ? (*s.flag ? "true" : "false") : "none") << " release " << s.releaseMode;
    }
    Config::releaseMode = releaseBefore;
    kestrum::rt::Trace::setEnabled(before);
}

TEST(Universal, AnEngineThatFailsToStartGoesToTheStagesUncaughtErrorHandling)
{
    // No game files below the asset root: the engine's start fails in Data.
    const std::string rootBefore = kestrum::app::Assets::defaultRootPath;
    kestrum::app::Assets::defaultRootPath = "/nonexistent-tovrin-root/";
    Engine::resetStatics();
    kestrum::GameModel::resetStatics();
    kestrum::Data::resetStatics();
    Config::loadFromString(R"({"stageWidth": 320, "stageHeight": 180, "gameScale": 1})", false);
    kestrum::display::Stage stage(320, 180);
    Universal* root = stage.addChild(std::make_unique<Universal>());
    EXPECT_EQ(Engine::stage, &stage);

    EXPECT_THROW(root->preloaderComplete(), std::exception);
    EXPECT_EQ(root->engine(), nullptr);
    EXPECT_EQ(Engine::engine, nullptr);
    EXPECT_FALSE(stage.hasEventListener(kestrum::display::Event::ENTER_FRAME));

    int seen = 0;
    stage.addEventListener("uncaughtError", [&](kestrum::display::Event& e) {
        ++seen;
        e.preventDefault();
    });
    EXPECT_NO_THROW(root->preloaderComplete());
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(root->engine(), nullptr);
    EXPECT_FALSE(stage.hasEventListener(kestrum::display::Event::ENTER_FRAME));

    Engine::resetStatics();
    kestrum::GameModel::resetStatics();
    kestrum::Data::resetStatics();
    Config::data = {};
    kestrum::app::Assets::defaultRootPath = rootBefore;
}

TEST(Universal, FullScreenFillsTheScreenTheWindowIsOnWhenItGoesThere)
{
    // A 320x180 game letterboxed in full screen. The window goes full screen on a 1920x1200 screen, then on a
    // 2560x1440 one (moved to another screen, or the screen's resolution changed while the game ran): each time
    // the picture is as large as that screen allows, and centred on it.
    Config::loadFromString(R"({"stageWidth": 320, "stageHeight": 180, "gameScale": 1,
                               "scaleMode": "SCALE_TO_FIT_LETTERBOX"})",
                           false);
    kestrum::display::Stage stage(320, 180);
    std::pair<unsigned, unsigned> screen{1920, 1200};
    stage.setFullScreenSize(1024, 768); // what the start knew; the source knows better
    stage.setFullScreenSizeSource([&]() -> std::optional<std::pair<unsigned, unsigned>> { return screen; });
    Universal* root = stage.addChild(std::make_unique<Universal>());

    struct Case {
        std::pair<unsigned, unsigned> screen;
        double scale, x, y;
    };
    for (const Case& c : {Case{{1920, 1200}, 6, 0, 60}, Case{{2560, 1440}, 8, 0, 0}, Case{{1280, 1024}, 4, 0, 152}}) {
        screen = c.screen;
        root->initScreen(true);
        EXPECT_EQ(root->scaleX(), c.scale) << c.screen.first << "x" << c.screen.second;
        EXPECT_EQ(root->scaleY(), c.scale);
        EXPECT_EQ(root->x(), c.x);
        EXPECT_EQ(root->y(), c.y);
    }
    // A source that knows no screen leaves the size set.
    stage.setFullScreenSizeSource([] { return std::optional<std::pair<unsigned, unsigned>>(); });
    EXPECT_EQ(stage.fullScreenWidth(), 1024u);
    EXPECT_EQ(stage.fullScreenHeight(), 768u);

    Engine::stage = nullptr;
    Config::data = {};
}

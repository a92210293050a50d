// The shell's start-up pieces that run without a window: the asset manifest registration, the marking of the
// preload list, and the reload's listener walk.
#include "kestrum/app/ApplicationMain.h"
#include "kestrum/app/Universal.h"
#include "kestrum/engine/Engine.h"
#include "kestrum/models/Config.h"
#include "kestrum/models/Data.h"
#include "kestrum/models/GameModel.h"
#include "model/GameFiles.h"
#include "platform/app/Application.h"
#include "platform/app/AssetLibrary.h"
#include "platform/app/Assets.h"
#include "platform/app/Clock.h"
#include "platform/app/Paths.h"
#include "platform/app/Timers.h"
#include "platform/audio/AudioDevice.h"
#include "platform/display/Event.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/runtime/Dynamic.h"
#include "platform/runtime/TextError.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace fs = std::filesystem;
using kestrum::ApplicationMain;
using kestrum::Engine;
using kestrum::ManifestResources;
using kestrum::app::Assets;
using kestrum::rt::Dynamic;

namespace {

struct ManifestFixture : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("tovrin-startup-" + std::to_string(::getpid()));

    void SetUp() override
    {
        Assets::reset();
        fs::create_directories(dir / "manifest");
        std::ofstream(dir / "manifest" / "default.json") << R"({"name": "default", "assets": []})";
    }
    void TearDown() override
    {
        Assets::reset();
        Assets::defaultRootPath.clear();
        ManifestResources::preloadLibraries.clear();
        ManifestResources::preloadLibraryNames.clear();
        kestrum::Engine::IMG_BASE.clear();
        fs::remove_all(dir);
    }
    static Dynamic configWithRoot(const std::string& root)
    {
        Dynamic config = Dynamic::map();
        config.asMap()->set("rootPath", root);
        return config;
    }
};

// A headless application running `frames` frames over the game files in place, with a root sprite on its stage
// as the shell makes them once `start` has opened its window. The statics it fills are cleared when it goes.
class HeadlessApplication {
public:
    explicit HeadlessApplication(int frames) : application(configuredGame(), frameCount(frames)) {}
    ~HeadlessApplication()
    {
        Engine::resetStatics();
        if (ApplicationMain::universal) {
            application.stage().removeChild(ApplicationMain::universal);
        }
        ApplicationMain::universal = nullptr;
        ApplicationMain::app = nullptr;
        kestrum::Universal::window = nullptr;
        kestrum::GameModel::resetStatics();
        kestrum::Data::resetStatics();
        kestrum::Config::data = {};
    }

    /// Opens the window and puts the root sprite on the stage; false, with `error`, when the window fails.
    bool start(std::string& error)
    {
        if (!application.create(error)) {
            return false;
        }
        ApplicationMain::app = &application;
        kestrum::Universal::initWindow(&application.window());
        ApplicationMain::universal = application.stage().addChild(std::make_unique<kestrum::Universal>());
        return true;
    }

    kestrum::app::Application application;

private:
    static Dynamic configuredGame()
    {
        kestrum::Config::loadFromString(R"({"stageWidth": 320, "stageHeight": 180, "gameScale": 1})", false);
        return ApplicationMain::buildConfig();
    }
    static kestrum::app::RunOptions frameCount(int frames)
    {
        kestrum::app::RunOptions run;
        run.headless = true;
        run.frames = frames;
        run.frameMs = 16;
        return run;
    }
};

} // namespace

TEST_F(ManifestFixture, TheManifestPathFollowsTheRootPath)
{
    ManifestResources::init(configWithRoot("data/"));
    EXPECT_EQ(Assets::defaultRootPath, "data/");
    EXPECT_EQ(Assets::libraryPaths["default"], "data/manifest/default.json");

    std::string exeDir = kestrum::app::Paths::executableDir();
    ASSERT_FALSE(exeDir.empty());
    EXPECT_EQ(exeDir.back(), '/');
    const Dynamic withoutRoot[] = {Dynamic(), Dynamic::map()};
    for (const Dynamic& config : withoutRoot) {
        ManifestResources::init(config);
        EXPECT_EQ(Assets::defaultRootPath, exeDir);
        EXPECT_EQ(Assets::libraryPaths["default"], exeDir + "manifest/default.json");
    }
}

// Without /proc the program still finds the folder it lives in, from the name it was started by: through a link,
// or relative to the working folder.
TEST(ExecutableDir, WithoutProcTheNameTheProgramWasStartedByLeadsToIt)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("tovrin-exe-dir-" + std::to_string(::getpid()));
    fs::create_directories(dir / "game folder");
    std::ofstream(dir / "game folder" / "tovrin") << "program";
    fs::create_directories(dir / "elsewhere");
    fs::create_symlink(dir / "game folder" / "tovrin", dir / "elsewhere" / "link");
    const fs::path working = fs::current_path();
    fs::current_path(dir);
    const std::string inGame = (fs::canonical(dir) / "game folder").string() + "/";
    const struct {
        const char* startedAs;
        std::string folder;
    } cases[] = {
        {"game folder/tovrin", inGame},
        {"./elsewhere/link", inGame},
        {"/nonexistent/tovrin", "/nonexistent/"},
        {"", fs::current_path().string() + "/"},
        {nullptr, fs::current_path().string() + "/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kestrum::app::Paths::executableDir(dir / "no proc here", c.startedAs), c.folder)
            << (c.startedAs ? c.startedAs : "(none)");
    }
    // With the link readable, it is the one that counts.
    EXPECT_EQ(kestrum::app::Paths::executableDir(dir / "elsewhere" / "link", "ignored"),
              (dir / "game folder").string() + "/");
    fs::current_path(working);
    fs::remove_all(dir);
}

TEST_F(ManifestFixture, WithoutALibraryThePreloaderGetsTheNameAndTheListMarksNothing)
{
    ManifestResources::init(configWithRoot(dir.string() + "/"));
    EXPECT_TRUE(ManifestResources::preloadLibraries.empty());
    EXPECT_EQ(ManifestResources::preloadLibraryNames, std::vector<std::string>{"default"});
    ApplicationMain::markPreloadPaths("assets/IMG_BASE/a.png\n");
    EXPECT_EQ(Assets::getLibrary("default"), nullptr);
}

TEST_F(ManifestFixture, PreloadLinesGetTheAssetScaleAndEmptyLinesMarkNothing)
{
    ManifestResources::init(configWithRoot(dir.string() + "/"));
    std::string error;
    kestrum::app::AssetLibrary* lib = Assets::loadLibrary("default", error);
    ASSERT_NE(lib, nullptr) << error;
    ManifestResources::init(configWithRoot(dir.string() + "/"));
    EXPECT_EQ(ManifestResources::preloadLibraries, std::vector<std::string>{"default"});
    EXPECT_TRUE(ManifestResources::preloadLibraryNames.empty());

    kestrum::Engine::IMG_BASE = "1.5x";
    ApplicationMain::markPreloadPaths("assets/graphics/IMG_BASE/bg.png\n\nIMG_BASE/x/IMG_BASE.png\r\nlast");
    const std::map<std::string, bool> expected = {
        {"assets/graphics/1.5x/bg.png", true},
        {"1.5x/x/1.5x.png\r", true}, // lines are not trimmed
        {"last", true},
    };
    EXPECT_EQ(lib->preload, expected);
}

TEST(SoundOutput, AHeadlessRunWithAFixedFrameTimeEndsItsSoundsByTheGamesClock)
{
    kestrum::app::CommandLine flags;
    flags.headless = true;
    EXPECT_TRUE(ApplicationMain::audioOptions(flags).nullOutput);
    EXPECT_FALSE(ApplicationMain::audioOptions(flags).clockMs) << "real time keeps the device's clock";
    flags.frameMs = 16;
    kestrum::app::Clock::setFixedFrameTime(16);
    kestrum::audio::AudioOptions sound = ApplicationMain::audioOptions(flags);
    ASSERT_TRUE(sound.clockMs);
    const double start = sound.clockMs();
    for (int frame = 0; frame < 10; ++frame) {
        kestrum::app::Clock::advanceFrame();
    }
    EXPECT_EQ(sound.clockMs() - start, 160);
    kestrum::app::Clock::setFixedFrameTime(0);
    flags.headless = false;
    EXPECT_FALSE(ApplicationMain::audioOptions(flags).clockMs) << "heard sounds play in real time";
}

TEST(Reload, ListenersAddedDuringTheWalkAreCalledInOrder)
{
    std::string calls;
    ApplicationMain::reloadListeners.clear();
    ApplicationMain::reloadListeners.push_back([&] {
        calls += 'a';
        // Enough new entries to make the list grow while it is walked.
        for (int i = 0; i < 16; ++i) {
            ApplicationMain::reloadListeners.push_back([&] { calls += 'n'; });
        }
    });
    ApplicationMain::reloadListeners.push_back([&] { calls += 'b'; });
    ApplicationMain::reloadGame();
    EXPECT_EQ(calls, "ab" + std::string(16, 'n'));
    EXPECT_EQ(kestrum::Engine::engine, nullptr);
    ApplicationMain::reloadListeners.clear();
}

TEST(Reload, ANewRootSpriteAndANewEngineOnTheSameApplication)
{
    tovrin::test::GameFileTexts game;
    tovrin::test::TempGameRoot assets(&game);
    HeadlessApplication headless(2);
    kestrum::app::Application& application = headless.application;
    std::string error;
    ASSERT_TRUE(headless.start(error)) << error;
    ApplicationMain::universal->preloaderComplete();
    ASSERT_NE(Engine::engine, nullptr);
    EXPECT_EQ(Engine::engine->root, ApplicationMain::universal);
    // Marks on the old objects tell them from new ones that may reuse their addresses.
    ApplicationMain::universal->setName("old root");
    Engine::engine->framesRun = 1000;

    ApplicationMain::reloadGame();
    EXPECT_EQ(ApplicationMain::app, &application);
    ASSERT_NE(ApplicationMain::universal, nullptr);
    EXPECT_NE(ApplicationMain::universal->name(), "old root");
    EXPECT_EQ(application.stage().numChildren(), 1);
    ASSERT_NE(Engine::engine, nullptr);
    EXPECT_EQ(Engine::engine->root, ApplicationMain::universal);
    EXPECT_EQ(Engine::engine->framesRun, 0);
    EXPECT_TRUE(Engine::engine->sceneInitialized);

    // The stage runs on without the old engine (this game has no scene, so the new one stops its own loop).
    EXPECT_EQ(application.exec(), 0);
}

TEST(Reload, AReloadWhileTheLoadingScreenWaitsLeavesOneEngineOnTheStage)
{
    tovrin::test::GameFileTexts game;
    tovrin::test::TempGameRoot assets(&game);
    assets.addFile("manifest/default.json", R"({"name": "default", "assets": []})");
    Assets::libraryPaths["default"] = assets.dir.string() + "/manifest/default.json";
    HeadlessApplication headless(6);
    kestrum::app::Application& application = headless.application;
    std::string error;
    ASSERT_TRUE(headless.start(error)) << error;

    // The loading screen holds on past "complete"; a reload is asked for while it waits, and then it lets go.
    auto owned = std::make_unique<kestrum::display::Sprite>();
    kestrum::display::Sprite* screen = owned.get();
    int frames = 0;
    screen->addEventListener(kestrum::display::Event::COMPLETE, [](kestrum::display::Event& e) { e.preventDefault(); });
    screen->addEventListener(kestrum::display::Event::ENTER_FRAME, [&](kestrum::display::Event&) {
        ++frames;
        if (frames == 1) {
            ApplicationMain::reloadGame();
        } else if (frames == 3) {
            kestrum::display::Event unload(kestrum::display::Event::UNLOAD);
            screen->dispatchEvent(unload);
        }
    });
    application.setPreloaderDisplay(std::move(owned));
    application.setPreloaderComplete([] { ApplicationMain::universal->preloaderComplete(); });
    application.preloadLibrary("default");
    EXPECT_EQ(application.exec(), 0);

    ASSERT_NE(Engine::engine, nullptr);
    EXPECT_EQ(Engine::engine, ApplicationMain::universal->engine());
    // Every stage event reaches the one engine there is, never one already gone.
    for (const char* type : {kestrum::display::Event::RESIZE, kestrum::display::Event::ACTIVATE,
                             kestrum::display::Event::DEACTIVATE, kestrum::display::Event::ENTER_FRAME}) {
        kestrum::display::Event event(type);
        application.stage().dispatchEvent(event);
    }

    Assets::reset();
}

TEST(Startup, AStartAskedForWhileTheApplicationRunsIsRefusedAndLeavesItAlone)
{
    tovrin::test::GameFileTexts game;
    tovrin::test::TempGameRoot assets(&game);
    HeadlessApplication headless(2);
    kestrum::app::Application& application = headless.application;
    std::string error;
    ASSERT_TRUE(headless.start(error)) << error;
    kestrum::Universal* root = ApplicationMain::universal;
    const kestrum::app::CommandLine optionsBefore = ApplicationMain::options;
    ApplicationMain::options.headless = true;
    ApplicationMain::options.frames = 2;
    ApplicationMain::options.root = assets.dir.string() + "/";

    // A behaviour may reach both by name; a second application over the running one would take its statics.
    for (const auto& start :
         {std::function<int()>([] { return ApplicationMain::create(ApplicationMain::buildConfig()); }),
          std::function<int()>([] { return ApplicationMain::main(); })}) {
        try {
            start();
            ADD_FAILURE() << "started";
        } catch (const kestrum::rt::TextError& e) {
            EXPECT_EQ(std::string(e.text()), "ApplicationMain - The application is already running.");
        }
        EXPECT_EQ(ApplicationMain::app, &application);
        EXPECT_EQ(ApplicationMain::universal, root);
        EXPECT_EQ(application.stage().numChildren(), 1);
    }

    ApplicationMain::options = optionsBefore;
}

TEST(Reload, AReloadAskedForByAReloadListenerWaitsForTheNextFrame)
{
    int calls = 0;
    ApplicationMain::reloadListeners.clear();
    ApplicationMain::reloadListeners.push_back([&] {
        ++calls;
        if (calls < 3) {
            ApplicationMain::reloadGame();
            ApplicationMain::reloadGame();
        }
    });
    ApplicationMain::reloadGame();
    EXPECT_EQ(calls, 1) << "not inside the reload that runs";
    kestrum::app::Timers::fireDue();
    EXPECT_EQ(calls, 2) << "once at the next frame for both requests";
    kestrum::app::Timers::fireDue();
    kestrum::app::Timers::fireDue();
    EXPECT_EQ(calls, 3);
    ApplicationMain::reloadListeners.clear();
    kestrum::app::Timers::clear();
}

// The window's focus, minimising and restoring, as SDL reports them, reach the engine through the shell's event
// pump: each real change of focus is one call of the focus listeners, a repeated report none, and the frames run
// on while the window is away.
TEST(WindowEvents, FocusChangesReachTheEngineOncePerChangeWhileTheFramesRunOn)
{
    tovrin::test::GameFileTexts game;
    tovrin::test::TempGameRoot assets(&game);
    HeadlessApplication headless(4);
    kestrum::app::Application& application = headless.application;
    // The flag outlives engines (a reload keeps it): this test starts with the window in focus, as a program does,
    // and leaves it so.
    Engine::inFocus = true;
    struct InFocusAgain {
        ~InFocusAgain() { Engine::inFocus = true; }
    } inFocusAgain;
    std::string error;
    ASSERT_TRUE(headless.start(error)) << error;
    ApplicationMain::universal->preloaderComplete();
    ASSERT_NE(Engine::engine, nullptr);
    std::vector<std::string> heard;
    Engine::engine->whenFocusChangedListeners->push_back(Dynamic(kestrum::rt::Function::make([&](kestrum::rt::Args a) {
        heard.push_back(a[0].toBool() ? "lost" : "gained");
        return Dynamic();
    })));
    auto send = [](SDL_WindowEventID what) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = static_cast<Uint8>(what);
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    };
    std::vector<int64_t> frames;
    application.addFrameHook([&](int64_t frame) {
        frames.push_back(frame);
        if (frame == 0) {
            send(SDL_WINDOWEVENT_FOCUS_LOST);
            send(SDL_WINDOWEVENT_MINIMIZED);
            send(SDL_WINDOWEVENT_HIDDEN);
            send(SDL_WINDOWEVENT_FOCUS_LOST);
        } else if (frame == 2) {
            send(SDL_WINDOWEVENT_SHOWN);
            send(SDL_WINDOWEVENT_RESTORED);
            send(SDL_WINDOWEVENT_FOCUS_GAINED);
            send(SDL_WINDOWEVENT_FOCUS_GAINED);
        }
        // What the frame's pump has handed on so far.
        if (frame == 1) {
            EXPECT_EQ(heard, std::vector<std::string>{"lost"});
            EXPECT_FALSE(Engine::inFocus);
        }
    });
    EXPECT_EQ(application.exec(), 0);
    EXPECT_EQ(frames, (std::vector<int64_t>{0, 1, 2, 3}));
    EXPECT_EQ(heard, (std::vector<std::string>{"lost", "gained"}));
    EXPECT_TRUE(Engine::inFocus);
    EXPECT_FALSE(Engine::engine->isPaused()) << "a focus change pauses nothing by itself";
}

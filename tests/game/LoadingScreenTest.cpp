// The loading screen: its bar's size from the screen and asset scales, the fill by progress, its look, and the
// application's preloader that shows it while the files load.
#include "game/KestrumPreloader.h"
#include "kestrum/app/ApplicationMain.h"
#include "kestrum/app/Universal.h"
#include "kestrum/engine/Engine.h"
#include "platform/app/Application.h"
#include "platform/app/Assets.h"
#include "platform/display/Event.h"
#include "platform/display/ProgressEvent.h"
#include "platform/display/Stage.h"
#include "support/GoldenImage.h"
#include "support/gl/HeadlessGl.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

using kestrum::Engine;
using kestrum::Universal;
using kestrum::display::ProgressEvent;
using scripts::KestrumPreloader;

namespace {

// Puts the window size and both scales into the engine's statics, which a KestrumPreloader made
// afterwards takes its layout from, so a Screen has to come before the preloader it is meant for.
// The destructor sets the scales back to 1 for the tests that follow.
struct Screen {
    Screen(double width, double height, double screenScale, double assetScale)
    {
        Universal::windowWidth = width;
        Universal::windowHeight = height;
        Engine::screenScaleX = Engine::screenScaleY = screenScale;
        Engine::SCALE = assetScale;
    }
    ~Screen()
    {
        Engine::screenScaleX = Engine::screenScaleY = 1;
        Engine::SCALE = 1;
    }
};

// The visible part of the bar is its scroll rectangle. A bar without one gives -1, which no test
// can mistake for an empty fill of 0.
double fillWidth(const KestrumPreloader& screen)
{
    return screen.bar->scrollRect() ? screen.bar->scrollRect()->width : -1;
}

// An asset library "default" of two files of 1000 bytes ("a" and "b") in a folder of its own, registered as the
// program registers its manifest.
struct TempLibrary {
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder.
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("tovrin-loading-" + std::to_string(::getpid()));
    TempLibrary()
    {
        std::filesystem::create_directories(root / "manifest");
        // Each stream is a temporary that closes at the end of its statement, so the files are
        // complete on disk before the library is registered.
        std::ofstream(root / "a.bin") << std::string(1000, 'a');
        std::ofstream(root / "b.bin") << std::string(1000, 'b');
        std::ofstream(root / "manifest" / "default.json")
            << R"({"name": "default", "assets": [{"id": "a", "path": "a.bin"}, {"id": "b", "path": "b.bin"}]})";
        kestrum::app::Assets::reset();
        kestrum::app::Assets::defaultRootPath = root.string() + "/";
        kestrum::app::Assets::libraryPaths["default"] = root.string() + "/manifest/default.json";
    }
    ~TempLibrary()
    {
        kestrum::app::Assets::reset();
        kestrum::app::Assets::defaultRootPath.clear();
        std::filesystem::remove_all(root);
    }
};

// The application brings its own GL context; the shared one of the other tests is made current again after it.
struct SharedContextBack {
    // Declare it before the Application: locals go in reverse order, so this destructor runs once
    // the application and its context are gone.
    ~SharedContextBack() { tovrin::test::headlessGl().makeCurrent(); }
};

// A windowless run with a bounded number of frames of 16 ms each, so exec() returns by itself and
// the timing doesn't depend on the machine.
kestrum::app::RunOptions headlessFrames(int frames)
{
    kestrum::app::RunOptions run;
    run.headless = true;
    run.frames = frames;
    run.frameMs = 16;
    return run;
}

} // namespace

TEST(LoadingScreen, TheBarFollowsTheScalesAndTheProgress)
{
    {
        // The inner block ends this Screen before the next one is made; ending later, its
        // destructor would put the scales back to 1 under the second preloader.
        Screen s(320, 180, 1, 1);
        KestrumPreloader screen;
        EXPECT_EQ(screen.barWidth, 120);
        EXPECT_EQ(screen.barHeight, 8);
        EXPECT_TRUE(screen.adFinished);
        EXPECT_FALSE(screen.started);
    }
    Screen s(641, 360, 2, 1);
    KestrumPreloader screen;
    EXPECT_EQ(screen.barWidth, 240);
    EXPECT_EQ(screen.barHeight, 16);
    // The odd width is chosen for this check: 641 * 0.5 - 120 is 200.5, where whole-number
    // arithmetic would give 200.
    EXPECT_DOUBLE_EQ(screen.bar->x(), 641 * 0.5 - 120) << "not truncated";
    EXPECT_EQ(fillWidth(screen), 0);

    struct Case {
        double loaded, total, width;
    };
    // With a bar of 240, 25 of 100 fills 60. More than the total, 300 of 100, stops at 240, and a
    // total of 0 gives an empty fill instead of a division by zero. That last case follows a full
    // bar, so it also shows that the fill can shrink again.
    for (const Case& c :
         {Case{0, 100, 0}, Case{25, 100, 60}, Case{100, 100, 240}, Case{300, 100, 240}, Case{5, 0, 0}}) {
        ProgressEvent event(ProgressEvent::PROGRESS, c.loaded, c.total);
        screen.dispatchEvent(event);
        EXPECT_DOUBLE_EQ(fillWidth(screen), c.width) << c.loaded << "/" << c.total;
    }
    kestrum::display::Event frame(kestrum::display::Event::ENTER_FRAME);
    screen.dispatchEvent(frame);
    EXPECT_TRUE(screen.started);
    // The event is made cancelable, as otherwise the check below would hold even for a screen that
    // called preventDefault().
    kestrum::display::Event complete(kestrum::display::Event::COMPLETE, false, true);
    screen.dispatchEvent(complete);
    EXPECT_FALSE(complete.isDefaultPrevented());
}

TEST(LoadingScreen, LooksAsDesignedHalfLoaded)
{
    (void)tovrin::test::headlessGl();
    // The bar is 120 wide at scale 1 and centred, so it spans x 20 to 140 and half a load fills it
    // up to 80. The pixels probed in row 45 lie on either side of that edge, at 30 and 130.
    Screen s(160, 90, 1, 1);
    kestrum::display::Stage stage(160, 90, 0xFFFFFF);
    auto* screen = stage.addChild(std::make_unique<KestrumPreloader>());
    ProgressEvent event(ProgressEvent::PROGRESS, 1, 2);
    screen->dispatchEvent(event);
    const auto pixels = tovrin::test::renderStage(stage);
    // The stage is white, so this dark corner shows that the screen paints its own background over
    // the whole stage.
    EXPECT_EQ(pixels[0], 0xFF121212u);
    EXPECT_EQ(pixels[static_cast<size_t>(45) * 160 + 30], 0xFF888888u) << "the fill";
    EXPECT_EQ(pixels[static_cast<size_t>(45) * 160 + 130], 0xFF444444u) << "the track";
    EXPECT_TRUE(tovrin::test::matchesGolden("game/loading_screen", pixels, 160, 90));
}

TEST(LoadingScreen, TheApplicationShowsItWhileTheFilesLoadThenTakesItAway)
{
    SharedContextBack contextBack;
    TempLibrary library;
    // The program's window and scales.
    Screen s(1280, 720, 1, 1);
    kestrum::app::Application application(kestrum::ApplicationMain::buildConfig(), headlessFrames(1));
    std::string error;
    ASSERT_TRUE(application.create(error)) << error;
    auto owned = std::make_unique<KestrumPreloader>();
    // Taken before the move, since the application owns the screen from then on. The pointer is
    // used only in the progress callback, while the screen is still on the stage.
    KestrumPreloader* screen = owned.get();
    application.setPreloaderDisplay(std::move(owned));
    std::vector<double> fills;
    std::vector<uint32_t> halfway;
    application.setPreloaderProgress([&](double loaded, double total) {
        // The total is in bytes: two files of 1000 each.
        EXPECT_EQ(total, 2000);
        EXPECT_EQ(screen->parent(), &application.stage()) << "on the stage while loading";
        fills.push_back(fillWidth(*screen));
        // Exactly one of the two files is in, so the picture taken here has the bar half full.
        if (loaded == 1000) {
            application.stage().render();
            halfway = application.stage().readPixels();
        }
    });
    int completions = 0;
    application.setPreloaderComplete([&] {
        ++completions;
        EXPECT_EQ(application.stage().numChildren(), 0) << "gone before the game starts";
    });
    application.preloadLibrary("default");
    EXPECT_EQ(application.exec(), 0);

    EXPECT_EQ(completions, 1);
    // One report comes before any file is in and one after each file: 0, 1000 and 2000 bytes give
    // fills of 0, 60 and 120. The callback sees the new width because the screen has already
    // handled the same progress.
    ASSERT_GE(fills.size(), 3u);
    EXPECT_EQ(fills.front(), 0);
    EXPECT_EQ(fills[1], 60) << "half of the 120-pixel bar";
    EXPECT_EQ(fills.back(), 120);
    EXPECT_TRUE(tovrin::test::matchesGolden("game/loading_screen_program", halfway, 1280, 720));
    // The files were read under the loading screen: the game reads them without touching the disk again.
    std::filesystem::remove(library.root / "a.bin");
    std::string bytes;
    EXPECT_TRUE(kestrum::app::Assets::getBytes("a", bytes));
    EXPECT_EQ(bytes, std::string(1000, 'a'));
}

TEST(LoadingScreen, AScreenThatCancelsCompleteStaysUntilItSendsUnload)
{
    SharedContextBack contextBack;
    TempLibrary library;
    kestrum::app::Application application(kestrum::ApplicationMain::buildConfig(), headlessFrames(6));
    std::string error;
    ASSERT_TRUE(application.create(error)) << error;
    auto owned = std::make_unique<kestrum::display::Sprite>();
    kestrum::display::Sprite* screen = owned.get();
    int frames = 0;
    bool unloaded = false;
    screen->addEventListener(kestrum::display::Event::COMPLETE, [](kestrum::display::Event& e) { e.preventDefault(); });
    screen->addEventListener(kestrum::display::Event::UNLOAD, [&](kestrum::display::Event&) { unloaded = true; });
    screen->addEventListener(kestrum::display::Event::ENTER_FRAME, [&](kestrum::display::Event&) {
        // Six frames are run and the screen lets go in its third, which leaves frames over for the
        // application to finish in.
        if (++frames == 3) {
            kestrum::display::Event unload(kestrum::display::Event::UNLOAD);
            screen->dispatchEvent(unload);
        }
    });
    application.setPreloaderDisplay(std::move(owned));
    // Stays -1 if completion never comes, so the check on the frame count fails in that case too.
    int64_t completedAt = -1;
    application.setPreloaderComplete([&] { completedAt = application.frameCount(); });
    application.preloadLibrary("default");
    EXPECT_EQ(application.exec(), 0);
    EXPECT_TRUE(unloaded);
    EXPECT_GE(completedAt, 2) << "not before the screen let go";
    EXPECT_EQ(application.stage().numChildren(), 0);
}

TEST(LoadingScreen, AScreenThatTakesItselfAwayEndsThePreloaderAllTheSame)
{
    // The screen leaves the stage and is dropped from inside one of its own listeners.
    const char* const moments[] = {"enterFrame", "progress", "complete", "unload", "later"};
    // Four of the moments are event names handed straight to addEventListener; "later" is none and
    // gets listeners of its own. Each moment has a fresh application and library, so no state
    // carries over.
    for (const std::string moment : moments) {
        SharedContextBack contextBack;
        TempLibrary library;
        kestrum::app::Application application(kestrum::ApplicationMain::buildConfig(), headlessFrames(6));
        std::string error;
        ASSERT_TRUE(application.create(error)) << error;
        auto owned = std::make_unique<kestrum::display::Sprite>();
        kestrum::display::Sprite* screen = owned.get();
        auto leave = [&application, screen](kestrum::display::Event&) {
            // Events such as progress come more than once; the screen is removed only while it
            // still has a parent.
            if (screen->parent()) {
                (void)application.stage().removeChild(screen);
            }
        };
        int frames = 0;
        if (moment == "later") {
            // Cancels "complete" and goes away two frames on without sending "unload".
            screen->addEventListener(kestrum::display::Event::COMPLETE,
                                     [](kestrum::display::Event& e) { e.preventDefault(); });
            screen->addEventListener(kestrum::display::Event::ENTER_FRAME, [&, leave](kestrum::display::Event& e) {
                // With "complete" cancelled and no "unload" sent, the screen's absence is all that
                // can tell the application to stop waiting.
                if (++frames == 3) {
                    leave(e);
                }
            });
        } else {
            screen->addEventListener(moment, leave);
        }
        application.setPreloaderDisplay(std::move(owned));
        int completions = 0;
        application.setPreloaderComplete([&] { ++completions; });
        application.preloadLibrary("default");
        EXPECT_EQ(application.exec(), 0) << moment;
        // Exactly one: leaving early must neither lose the completion, which would keep the game
        // from starting, nor bring it twice.
        EXPECT_EQ(completions, 1) << moment;
        EXPECT_EQ(application.stage().numChildren(), 0) << moment;
    }
}

// The loading screen: its bar's size from the screen and asset scales, the fill by progress, and its look.
#include "game/KestrumPreloader.h"
#include "kestrum/app/Universal.h"
#include "kestrum/engine/Engine.h"
#include "platform/display/Event.h"
#include "platform/display/ProgressEvent.h"
#include "platform/display/Stage.h"
#include "support/GoldenImage.h"
#include "support/gl/HeadlessGl.h"

#include <gtest/gtest.h>

using kestrum::Engine;
using kestrum::Universal;
using kestrum::display::ProgressEvent;
using scripts::KestrumPreloader;

namespace {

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

double fillWidth(const KestrumPreloader& screen)
{
    return screen.bar->scrollRect() ? screen.bar->scrollRect()->width : -1;
}

} // namespace

TEST(LoadingScreen, TheBarFollowsTheScalesAndTheProgress)
{
    {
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
    EXPECT_DOUBLE_EQ(screen.bar->x(), 641 * 0.5 - 120) << "not truncated";
    EXPECT_EQ(fillWidth(screen), 0);

    struct Case {
        double loaded, total, width;
    };
    for (const Case& c :
         {Case{0, 100, 0}, Case{25, 100, 60}, Case{100, 100, 240}, Case{300, 100, 240}, Case{5, 0, 0}}) {
        ProgressEvent event(ProgressEvent::PROGRESS, c.loaded, c.total);
        screen.dispatchEvent(event);
        EXPECT_DOUBLE_EQ(fillWidth(screen), c.width) << c.loaded << "/" << c.total;
    }
    kestrum::display::Event frame(kestrum::display::Event::ENTER_FRAME);
    screen.dispatchEvent(frame);
    EXPECT_TRUE(screen.started);
    kestrum::display::Event complete(kestrum::display::Event::COMPLETE, false, true);
    screen.dispatchEvent(complete);
    EXPECT_FALSE(complete.isDefaultPrevented());
}

TEST(LoadingScreen, LooksAsDesignedHalfLoaded)
{
    (void)tovrin::test::headlessGl();
    Screen s(160, 90, 1, 1);
    kestrum::display::Stage stage(160, 90, 0xFFFFFF);
    auto* screen = stage.addChild(std::make_unique<KestrumPreloader>());
    ProgressEvent event(ProgressEvent::PROGRESS, 1, 2);
    screen->dispatchEvent(event);
    const auto pixels = tovrin::test::renderStage(stage);
    EXPECT_EQ(pixels[0], 0xFF121212u);
    EXPECT_EQ(pixels[static_cast<size_t>(45) * 160 + 30], 0xFF888888u) << "the fill";
    EXPECT_EQ(pixels[static_cast<size_t>(45) * 160 + 130], 0xFF444444u) << "the track";
    EXPECT_TRUE(tovrin::test::matchesGolden("game/loading_screen", pixels, 160, 90));
}

// The program played while its window goes away and comes back: the focus lost and regained, the window
// minimised, hidden and restored, during a flight, at the landing that pays the run out, and while the shop strip
// is dragged (its button let go while the window has no focus, as SDL's capture of the mouse hands that release
// on). No key is held at those moments, so the events are what SDL sends for a real window: on a real focus loss
// SDL first lets go of the held keys, which is a release like any other.
#include "game/ProgramRun.h"
#include "platform/runtime/DynamicJson.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <future>
#include <string>

using tovrin::test::ProgramRun;

namespace {

// Run left under the falling ball and hit it; after the landing, open the shop and drag its strip to the left.
constexpr const char* kPlay = "5 key-down LEFT\n47 key-up LEFT\n56 key-down X\n58 key-up X\n"
                              "250 key-down S\n251 key-up S\n"
                              "280 mouse-move 600 300\n282 mouse-down left 600 300\n284 mouse-move 520 300\n"
                              "286 mouse-move 440 300\n288 mouse-move 360 300\n292 mouse-up left 360 300\n";

// The window away in the flight, minimised and hidden, then at the landing, then in the middle of the drag.
constexpr const char* kAway = "100 window focus-lost\n100 window minimized\n100 window hidden\n"
                              "150 window shown\n150 window restored\n150 window focus-gained\n"
                              "175 window focus-lost\n200 window focus-gained\n"
                              "289 window focus-lost\n300 window focus-gained\n";

constexpr int kFrames = 320;

} // namespace

// The window's comings and goings pause nothing and move nothing: the run ends on the same picture (the coins the
// landing paid out on the floor, the strip where the drag left it) and the same save as the run that kept it.
TEST(WindowAwayProgram, FocusAndMinimisingMidPlayChangeNothingThePlayerSeesOrKeeps)
{
    ProgramRun kept("window-kept");
    ProgramRun away("window-away");
    std::string awayScript = kPlay;
    awayScript += kAway;
    auto awayShot = std::async(std::launch::async, [&] { return away.play(awayScript, kFrames); });
    const ProgramRun::Shot keptShot = kept.play(kPlay, kFrames);
    const ProgramRun::Shot awayDone = awayShot.get();
    ASSERT_EQ(keptShot.exitCode, 0) << kept.log();
    ASSERT_EQ(awayDone.exitCode, 0) << away.log();
    ASSERT_FALSE(keptShot.pixels.empty());
    ASSERT_EQ(keptShot.pixels.size(), awayDone.pixels.size());
    size_t differing = 0;
    for (size_t i = 0; i < keptShot.pixels.size(); ++i) {
        differing += keptShot.pixels[i] != awayDone.pixels[i] ? 1 : 0;
    }
    EXPECT_EQ(differing, 0u);
    const kestrum::rt::Dynamic save = kept.savedGame();
    ASSERT_TRUE(save.isMap());
    EXPECT_EQ(save.member("totalHits").toFloat(), 1) << "the run that kept its window hit the ball";
    EXPECT_GT(save.member("coinsOwed").toFloat(), 0) << "and its landing spilled the coins of the run";
    EXPECT_EQ(kestrum::rt::toJson(save).dump(), kestrum::rt::toJson(away.savedGame()).dump());
}

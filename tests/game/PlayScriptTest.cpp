// The program itself, played by the script tests/game/scripts/play.txt: the player walks to the ball, swings and
// hits it several times, the ball flies above the screen and lands. The save the landing writes holds what the
// game's rules compute for that run, the screenshots at a hit, in flight and at the landing match their goldens,
// and the same script played again gives the same save and the same pictures.
// Disabled until the scene's global behaviour (which counts a freeze down and lets play go on after a hit) is in
// the program, and the script and its goldens are recorded: without it the first hit freezes the run for good.
#include "game/Design_16_16_bBall.h"
#include "platform/display/BitmapData.h"
#include "platform/runtime/DynamicJson.h"
#include "platform/runtime/FileIO.h"
#include "support/GoldenImage.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using kestrum::rt::Dynamic;

namespace {

// Frames of the script (16 ms each) at which the pictures are taken, and the frame the runs end on: the last
// lies inside the landing, after its save and before any coin is picked up.
constexpr int kHitFrame = 150;
constexpr int kFlightFrame = 390;
constexpr int kLandingFrame = 610;

struct PlayRun {
    Dynamic save;
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
};

// Plays the script for `frames` frames with a fresh save folder; the save and the last frame come back.
PlayRun play(int frames, const std::string& tag)
{
    PlayRun run;
    const fs::path dir = fs::temp_directory_path() / ("tovrin-play-" + std::to_string(::getpid()) + "-" + tag);
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path shot = dir / "shot.png";
    const std::string command = "XDG_DATA_HOME=\"" + dir.string() + "\" \"" + std::string(TOVRIN_EXE) +
                                "\" --headless --frame-ms 16 --seed 3 --input \"" + std::string(PLAY_SCRIPT) +
                                "\" --frames " + std::to_string(frames) + " --screenshot \"" + shot.string() +
                                "\" > \"" + (dir / "log.txt").string() + "\" 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (entry.path().filename().string().rfind("mySave", 0) == 0) {
            std::string text;
            if (kestrum::rt::readFile(entry.path().string(), text)) {
                run.save = kestrum::rt::parseJson(text);
            }
        }
    }
    std::string error;
    if (auto image = kestrum::display::BitmapData::fromFile(shot.string(), &error)) {
        run.width = image->width();
        run.height = image->height();
        for (int y = 0; y < run.height; ++y) {
            for (int x = 0; x < run.width; ++x) {
                run.pixels.push_back(image->getPixel32(x, y));
            }
        }
    } else {
        ADD_FAILURE() << "no screenshot: " << error;
    }
    fs::remove_all(dir);
    return run;
}

double field(const Dynamic& save, const char* name)
{
    return save.member(name).toFloat();
}

// The money of hit number s of a fresh save: every hit beats the record, so twice the base.
double hitGain(double s)
{
    return std::floor(std::floor(std::pow(s, 1.5) * 1.5 * 2) * 10);
}

void expectGolden(const PlayRun& run, const std::string& name)
{
    ASSERT_FALSE(run.pixels.empty());
    EXPECT_TRUE(tovrin::test::matchesGolden(name, run.pixels, run.width, run.height,
                                            {.channelTolerance = 8, .allowedFraction = 0.002}))
        << name;
}

} // namespace

TEST(PlayScript, DISABLED_TheScriptedRunHitsTheBallSeveralTimesAndTheLandingSavesItsOutcome)
{
    const PlayRun landing = play(kLandingFrame, "landing");
    const Dynamic& save = landing.save;
    ASSERT_TRUE(save.isMap()) << "the landing saves the game";

    // Several hits, each a new streak record from a fresh save; the landing ends the streak.
    const double hits = field(save, "totalHits");
    EXPECT_GE(hits, 3);
    EXPECT_DOUBLE_EQ(field(save, "recordHitStreak"), hits);
    EXPECT_DOUBLE_EQ(field(save, "hitStreak"), 0);
    EXPECT_DOUBLE_EQ(field(save, "hitDelay"), hits * 10 + 30);
    EXPECT_NEAR(field(save, "freeze"), std::pow(hits, 1.28) * 15 + 30, 1e-9) << "the landing's freeze";

    // The ball went above the screen once, at the last hit: its top is the record, paid ten per unit.
    const double distance = field(save, "recordDistance");
    EXPECT_GT(distance, 0);
    double earned = std::floor(distance) * 10;
    for (double s = 1; s <= hits; ++s) {
        earned += hitGain(s);
    }
    // The run is paid in coins of 100, 30 and 10, owed until picked up, and the rest without coins.
    const std::vector<int> coins = scripts::Design_16_16_bBall::getCoins(earned);
    const double inCoins = std::accumulate(coins.begin(), coins.end(), 0.0);
    EXPECT_DOUBLE_EQ(field(save, "coinsOwed"), inCoins);
    EXPECT_DOUBLE_EQ(field(save, "money"), earned - inCoins);
    EXPECT_DOUBLE_EQ(field(save, "collectedAmount"), 0) << "spent: the coins stand for it";
    expectGolden(landing, "game/play_landing");

    // The same script again: the same save and the same picture.
    const PlayRun again = play(kLandingFrame, "again");
    EXPECT_EQ(kestrum::rt::toJson(again.save).dump(), kestrum::rt::toJson(save).dump());
    EXPECT_EQ(again.pixels, landing.pixels);
}

TEST(PlayScript, DISABLED_PicturesAtAHitAndInFlightWithTheTrail)
{
    const PlayRun hit = play(kHitFrame, "hit");
    expectGolden(hit, "game/play_hit");
    const PlayRun flight = play(kFlightFrame, "flight");
    expectGolden(flight, "game/play_flight");
}

// The program itself, played by the script tests/game/scripts/play.txt: the player walks to the ball and hits it
// three times, straight up each time; the third hit sends it above the screen, and it falls back and lands. The
// save the landing writes holds what the game's rules compute for that run, the screenshots at a hit, in flight
// and at the landing match their goldens, and the same script played again gives the same save and pictures. Keys
// of the first frame reach the game too.
#include "game/Design_16_16_bBall.h"
#include "game/ProgramRun.h"
#include "platform/runtime/DynamicJson.h"
#include "platform/runtime/FileIO.h"
#include "support/GoldenImage.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <future>
#include <numeric>
#include <string>
#include <vector>

using kestrum::rt::Dynamic;
using tovrin::test::ProgramRun;

namespace {

// Frames of the script (16 ms each) at which the pictures are taken: the freeze after the second hit, with its
// lines and stars; the ball rising with its trail after the third; the ring of the landing, after its save and
// before any coin can be picked up.
constexpr int kHitFrame = 310;
constexpr int kFlightFrame = 500;
constexpr int kLandingFrame = 638;

std::string playScript()
{
    std::string text;
    EXPECT_TRUE(kestrum::rt::readFile(PLAY_SCRIPT, text)) << PLAY_SCRIPT;
    return text;
}

double field(const Dynamic& save, const char* name)
{
    return save.member(name).toFloat();
}

// The money of the hit at streak s of a fresh save: every hit beats the record, which doubles the base.
double hitGain(double s)
{
    return std::floor(std::floor(std::pow(s, 1.5) * 1.5 * 2) * 10);
}

void expectGolden(const ProgramRun::Shot& shot, const std::string& name)
{
    ASSERT_FALSE(shot.pixels.empty()) << name;
    EXPECT_TRUE(tovrin::test::matchesGolden(name, shot.pixels, shot.width, shot.height,
                                            {.channelTolerance = 8, .allowedFraction = 0.002}))
        << name;
}

// FNV-1a, 64 bits: a short fingerprint of a replay to quote.
uint64_t fingerprint(const void* data, size_t size)
{
    uint64_t hash = 14695981039346656037ull;
    for (size_t i = 0; i < size; ++i) {
        hash = (hash ^ static_cast<const unsigned char*>(data)[i]) * 1099511628211ull;
    }
    return hash;
}

std::string hex(uint64_t value)
{
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

} // namespace

TEST(PlayScript, TheScriptedRunHitsTheBallSeveralTimesAndTheLandingSavesItsOutcome)
{
    // The replay (the same script from a fresh save) plays at the same time as the first run.
    ProgramRun program("play");
    ProgramRun replay("replay");
    const std::string script = playScript();
    auto replayed = std::async(std::launch::async, [&] { return replay.play(script, kLandingFrame); });
    const ProgramRun::Shot landing = program.play(script, kLandingFrame);
    const ProgramRun::Shot again = replayed.get();
    const Dynamic save = program.savedGame();
    ASSERT_TRUE(save.isMap()) << "the landing saves the game";

    // Three hits, each a new streak record from a fresh save; the landing ends the streak and freezes play for
    // 3^1.28 x 15 + 30 steps.
    EXPECT_DOUBLE_EQ(field(save, "totalHits"), 3);
    EXPECT_DOUBLE_EQ(field(save, "recordHitStreak"), 3);
    EXPECT_DOUBLE_EQ(field(save, "hitStreak"), 0);
    EXPECT_DOUBLE_EQ(field(save, "hitDelay"), 3 * 10 + 30);
    EXPECT_NEAR(field(save, "freeze"), std::pow(3, 1.28) * 15 + 30, 1e-9);

    // Only the third hit took the ball above the screen: its centre rose to 276.5 pixels above the top edge, 14
    // units of 20 pixels, the record, which pays ten per unit at the top of the flight.
    EXPECT_DOUBLE_EQ(field(save, "recordDistance"), 14);
    const double earned = hitGain(1) + hitGain(2) + hitGain(3) + 14 * 10;
    EXPECT_DOUBLE_EQ(earned, 30 + 80 + 150 + 140);

    // The run is paid in coins of 100, 30 and 10: 400 is two 100s, five 30s and five 10s, nothing left over. The
    // coins stand on the coin account until they are picked up, and the collected amount is spent.
    const std::vector<int> coins = scripts::Design_16_16_bBall::getCoins(earned);
    EXPECT_EQ(coins.size(), 12u);
    EXPECT_DOUBLE_EQ(std::accumulate(coins.begin(), coins.end(), 0.0), 400);
    EXPECT_DOUBLE_EQ(field(save, "coinsOwed"), 400);
    EXPECT_DOUBLE_EQ(field(save, "money"), 0);
    EXPECT_DOUBLE_EQ(field(save, "collectedAmount"), 0);
    expectGolden(landing, "game/play_landing");

    // The replay: the same save and the same picture.
    const std::string saved = kestrum::rt::toJson(save).dump();
    const std::string savedAgain = kestrum::rt::toJson(replay.savedGame()).dump();
    EXPECT_EQ(savedAgain, saved);
    EXPECT_EQ(again.pixels, landing.pixels);
    const auto hashes = [](const std::string& json, const ProgramRun::Shot& shot) {
        return "save " + hex(fingerprint(json.data(), json.size())) + ", picture " +
               hex(fingerprint(shot.pixels.data(), shot.pixels.size() * sizeof(uint32_t)));
    };
    std::printf("replay 1: %s\nreplay 2: %s\n", hashes(saved, landing).c_str(), hashes(savedAgain, again).c_str());
    ::testing::Test::RecordProperty("replay1", hashes(saved, landing));
    ::testing::Test::RecordProperty("replay2", hashes(savedAgain, again));

    // Quitting in the middle of the landing loses nothing: the next start pays the coins still owed.
    program.play("", 150);
    const Dynamic next = program.savedGame();
    EXPECT_DOUBLE_EQ(field(next, "money"), 400);
    EXPECT_DOUBLE_EQ(field(next, "coinsOwed"), 0);
    EXPECT_DOUBLE_EQ(field(next, "freeze"), 0) << "a new start is not frozen";
}

TEST(PlayScript, PicturesAtAHitAndInFlightWithTheTrail)
{
    ProgramRun hit("hit");
    ProgramRun flight("flight");
    const std::string script = playScript();
    auto flown = std::async(std::launch::async, [&] { return flight.play(script, kFlightFrame); });
    expectGolden(hit.play(script, kHitFrame), "game/play_hit");
    expectGolden(flown.get(), "game/play_flight");
}

// Keys of the very first frame (the one that loads the game) reach the game: the tester's key pays its 1000, saved
// by the money's countdown, and Left held from then on turns and runs the player.
TEST(PlayScript, KeysOfTheFirstFrameReachTheGame)
{
    ProgramRun program("first-frame");
    program.play("0 key-down SHIFT\n0 key-down T\n0 key-up T\n0 key-up SHIFT\n0 key-down LEFT\n", 150);
    const Dynamic save = program.savedGame();
    ASSERT_TRUE(save.isMap()) << program.log();
    EXPECT_DOUBLE_EQ(field(save, "money"), 1000);
    EXPECT_FALSE(save.member("right").toBool()) << "the player faces left";
}

// What a player hears of the real game, without speakers: the automatic player plays on the engine's own frame
// loop while a SoundLog writes down every sound started, ended, cut, stopped, paused and every change of level,
// with the audio device on the game's clock and advanced after each frame as the program's main loop does.
// SOUNDLOG=file writes the whole log of the first runs there, one event a line.
#include "game/AutoPlayer.h"
#include "game/ContentFixture.h"
#include "game/Design_19_19_sbGlobal.h"
#include "game/GameContent.h"
#include "game/SoundLog.h"
#include "support/TestPaths.h"

#include "kestrum/models/SoundChannel.h"
#include "platform/app/Clock.h"
#include "platform/audio/AudioDevice.h"
#include "platform/display/Sprite.h"
#include "platform/store/SharedObject.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <fstream>

namespace {

using tovrin::test::AutoPlayer;
using tovrin::test::SoundLog;
using Kind = SoundLog::Kind;

// Sounds and channels of the game's rules.
constexpr int kHit = 49, kLand = 51, kRoll = 54;
constexpr int kRollChannel = 26, kHitChannel = 27, kLandChannel = 30;
// The master level the game's HUD sets, and the channel levels the player and the ball set.
constexpr double kMaster = 0.25, kHitLevel = 0.4, kLandLevel = 0.35;

class HeardSounds : public tovrin::test::ContentFixture {
protected:
    HeardSounds() { drawsWithGl = true; }
    void SetUp() override
    {
        ContentFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        openDevice();
        start();
        step();
    }

    // The null output on the game's clock, as the program runs headless with a fixed frame time.
    static void openDevice()
    {
        kestrum::audio::AudioOptions options;
        options.nullOutput = true;
        options.clockMs = [] { return static_cast<double>(kestrum::app::Clock::getTimer()); };
        kestrum::audio::AudioDevice::open(options);
    }

    AutoPlayer::Options options()
    {
        AutoPlayer::Options options;
        options.afterFrame = [this] {
            kestrum::audio::AudioDevice::get().update();
            if (log) {
                log->look();
            }
        };
        return options;
    }

    /// The game quits: the engine and what it shows go.
    void quit()
    {
        engine.reset();
        stageRoot.reset();
    }

    /// As a new process would: the game's statics go, the game starts again from the save.
    void startAgain()
    {
        kestrum::store::SharedObject::setDirectory(saveDir);
        prepare();
        start();
    }

    static int playing() { return static_cast<int>(kestrum::audio::AudioDevice::get().playingCount()); }

    std::unique_ptr<SoundLog> log;
};

TEST_F(HeardSounds, RunsPauseARestartAndAQuitSoundAsTheRulesSay)
{
    log = std::make_unique<SoundLog>(*engine);
    AutoPlayer player(*engine, saveFile(), options());
    player.playRuns(2, 2 * 60 * 1000 / 16, 3);
    ASSERT_EQ(player.runsLanded(), 2) << player.failures();

    // Every hit is heard, on its channel at its level; every run's landing too; the roll loops once.
    EXPECT_EQ(log->count(Kind::Start, kHit), player.hits()) << log->text();
    EXPECT_GE(log->count(Kind::Start, kLand), 2) << log->text();
    EXPECT_EQ(log->count(Kind::Loop, kRoll), 1) << log->text();
    for (const SoundLog::Event& e : log->events()) {
        if (e.kind == Kind::Start && e.sound == kHit) {
            EXPECT_EQ(e.channel, kHitChannel);
            EXPECT_NEAR(e.level, kHitLevel * kMaster, 1e-9);
        }
        if (e.kind == Kind::Start && e.sound == kLand && e.channel == kLandChannel) {
            EXPECT_NEAR(e.level, kLandLevel * kMaster, 1e-9);
        }
    }
    EXPECT_GT(log->count(Kind::End), 0) << "single plays end by themselves and free their channels";
    EXPECT_EQ(log->mostUnheld(), 0) << "an instance played on that no channel held";
    EXPECT_EQ(log->mostLoopsOfOneSound(), 1);

    if (const char* file = std::getenv("SOUNDLOG")) {
        std::ofstream(file) << log->text(log->events().size());
    }
    // Pausing silences the roll at once and for as long as the pause lasts; nothing new starts meanwhile.
    auto& roll = *engine->channels[kRollChannel];
    press("pause");
    player.playFrames(1);
    release("pause");
    const size_t pausedAt = log->events().size();
    player.playFrames(120);
    ASSERT_TRUE(engine->isPaused());
    ASSERT_TRUE(roll.currentSound);
    EXPECT_EQ(roll.currentSound->soundTransform().volume, 0);
    for (size_t i = pausedAt; i < log->events().size(); ++i) {
        const SoundLog::Event& e = log->events()[i];
        EXPECT_FALSE(e.kind == Kind::Start || e.kind == Kind::Loop) << log->text();
        EXPECT_FALSE(e.kind == Kind::Level && e.sound == kRoll && e.level > 0) << log->text();
    }
    press("pause");
    player.playFrames(1);
    release("pause");
    player.playFrames(60);
    EXPECT_FALSE(engine->isPaused());

    // A scene reload starts the roll anew on its channel, in place of the old one.
    auto* global = sceneScript<scripts::Design_19_19_sbGlobal>();
    ASSERT_TRUE(global);
    global->hotKey(82, true, false);
    player.playFrames(60);
    log->attach(*engine);
    player.attach(*engine);
    player.playFrames(30);
    EXPECT_EQ(log->mostLoopsOfOneSound(), 1) << log->text();
    EXPECT_EQ(log->mostUnheld(), 0) << log->text();

    // Quitting leaves nothing playing; starting again plays at the same levels.
    log.reset();
    quit();
    EXPECT_EQ(playing(), 0) << "sounds of the game that quit play on";
    startAgain();
    log = std::make_unique<SoundLog>(*engine);
    player.attach(*engine);
    player.playRuns(1, 2 * 60 * 1000 / 16, 2);
    EXPECT_DOUBLE_EQ(kestrum::SoundChannel::masterVolume, kMaster);
    EXPECT_EQ(log->count(Kind::Loop, kRoll), 1) << log->text();
    EXPECT_EQ(log->mostUnheld(), 0) << log->text();
    for (const SoundLog::Event& e : log->events()) {
        if (e.kind == Kind::Start && e.sound == kHit) {
            EXPECT_NEAR(e.level, kHitLevel * kMaster, 1e-9);
        }
    }
    EXPECT_TRUE(player.allHeld()) << player.failures();
    log.reset();
    quit();
    EXPECT_EQ(playing(), 0);
}

} // namespace

namespace {

// A purchase in the shop is heard once, at the master level, on a channel of its own: it cuts no sound of play.
TEST_F(HeardSounds, APurchaseIsHeardOnceAndCutsNothing)
{
    constexpr int kBought = 50, kRecordChannel = 28;
    set("money", kestrum::rt::Dynamic(3000.0));
    log = std::make_unique<SoundLog>(*engine);
    AutoPlayer player(*engine, saveFile(), options());
    player.playFrames(60);
    const size_t before = log->events().size();
    ASSERT_TRUE(player.buyTrustyStick());
    player.playFrames(120);
    if (const char* file = std::getenv("SOUNDLOG")) {
        std::ofstream(file) << log->text(log->events().size());
    }
    const std::vector<SoundLog::Event>& events = log->events();
    int bought = 0;
    for (size_t i = before; i < events.size(); ++i) {
        const SoundLog::Event& e = events[i];
        // The player's record tone is the same sound, on its own channel.
        if (e.kind != Kind::Start || e.sound != kBought || e.channel == kRecordChannel) {
            continue;
        }
        ++bought;
        EXPECT_NEAR(e.level, kMaster, 1e-9) << log->text();
        for (const SoundLog::Event& other : events) {
            EXPECT_FALSE(other.kind == Kind::Cut && other.step == e.step && other.channel == e.channel)
                << "the purchase cut sound " << other.sound << "\n"
                << log->text();
        }
    }
    EXPECT_EQ(bought, 1) << log->text();
    EXPECT_EQ(log->mostUnheld(), 0) << log->text();
}

} // namespace

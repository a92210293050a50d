// The automatic player on the real game: whole runs from a fresh save on the engine's own frame loop at a fixed
// frame time, a purchase once the money allows, the game started again on the same save, and every invariant a
// player relies on checked as it plays (tests/game/AutoPlayer.h names them).
// The long form (scripts/autoplay.sh, `make autoplay`) plays for AUTOPLAY_MINUTES minutes of play and prints the
// figures.
#include "game/AutoPlayer.h"
#include "game/GameContent.h"
#include "game/GameFixture.h"
#include "support/TestPaths.h"

#include "kestrum/behavior/Script.h"
#include "platform/display/Sprite.h"
#include "platform/runtime/Random.h"
#include "platform/store/SharedObject.h"

#include <cstdlib>
#include <iostream>
#include <string>

using tovrin::test::AutoPlayer;

namespace {

class AutoPlay : public tovrin::test::GameFixture {
protected:
    // The ball and the shop paint into bitmaps through GL.
    AutoPlay() { drawsWithGl = true; }

    /// As a new process would: the engine and the game's statics go, the game starts again from the save.
    void restart()
    {
        engine.reset();
        stageRoot.reset();
        kestrum::store::SharedObject::setDirectory(saveDir);
        prepare();
        start();
    }

    static long environment(const char* name, long fallback)
    {
        const char* value = std::getenv(name);
        return value && *value ? std::strtol(value, nullptr, 10) : fallback;
    }

    /// The player's options, with its events on stderr when AUTOPLAY_VERBOSE is set.
    static AutoPlayer::Options options()
    {
        AutoPlayer::Options options;
        if (environment("AUTOPLAY_VERBOSE", 0) != 0) {
            options.events = &std::cerr;
        }
        return options;
    }

    static constexpr int64_t kFramesPerMinute = 60 * 1000 / 16;
};

} // namespace

TEST_F(AutoPlay, PlaysWholeRunsBuysAndPlaysOnAfterARestartOnTheSameSave)
{
    AutoPlayer autoplayer(*engine, saveFile(), options());

    // A first run of 7 hits, each a record, and its distance records pay for the cheapest item.
    autoplayer.playRuns(1, 2 * kFramesPerMinute, 7);
    EXPECT_GE(autoplayer.money(), 2500);
    EXPECT_TRUE(autoplayer.buyTrustyStick());
    autoplayer.checkSave();

    restart();
    autoplayer.attach(*engine);
    autoplayer.playRuns(1, 2 * kFramesPerMinute, 2);
    autoplayer.playRuns(1, 2 * kFramesPerMinute, 1);
    autoplayer.checkSave();

    std::cout << autoplayer.report();
    EXPECT_EQ(autoplayer.runsLanded(), 3);
    EXPECT_GE(autoplayer.hits(), 10) << "the player keeps the ball up";
    EXPECT_TRUE(autoplayer.allHeld()) << autoplayer.failures();
}

// The long form: AUTOPLAY_MINUTES (default 5) minutes of play, restarting the game on the same save every
// AUTOPLAY_RESTART_MINUTES (default 2) and buying whenever the money allows; AUTOPLAY_SEED seeds the player and
// AUTOPLAY_STREAK_CAP lets the ball drop at that streak (default 12, 0 never on purpose).
TEST_F(AutoPlay, DISABLED_Long)
{
    AutoPlayer::Options options = this->options();
    options.seed = static_cast<unsigned>(environment("AUTOPLAY_SEED", 1));
    options.streakCap = static_cast<int>(environment("AUTOPLAY_STREAK_CAP", 12));
    kestrum::rt::Random::seed(static_cast<int>(options.seed));
    AutoPlayer autoplayer(*engine, saveFile(), options);
    const int64_t frames = environment("AUTOPLAY_MINUTES", 5) * kFramesPerMinute;
    const int64_t restartEvery = std::max(1L, environment("AUTOPLAY_RESTART_MINUTES", 2)) * kFramesPerMinute;
    int64_t nextRestart = restartEvery;
    bool bought = false;
    while (autoplayer.framesPlayed() < frames) {
        // The last run is played to its end, however long it takes.
        autoplayer.playRuns(1, 20 * kFramesPerMinute);
        if (!bought && autoplayer.money() >= 2500) {
            bought = autoplayer.buyTrustyStick();
            EXPECT_TRUE(bought);
        }
        if (autoplayer.framesPlayed() >= nextRestart) {
            nextRestart += restartEvery;
            autoplayer.checkSave();
            restart();
            autoplayer.attach(*engine);
        }
    }
    autoplayer.checkSave();
    std::cout << autoplayer.report();
    EXPECT_TRUE(autoplayer.allHeld()) << autoplayer.failures();
}

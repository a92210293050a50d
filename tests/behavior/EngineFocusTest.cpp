// Pause, focus, full screen, the screen reload and the statistics overlay, with the listeners behaviours register
// for them.
#include "behavior/BehaviorFixture.h"
#include "behavior/TestScripts.h"
#include "kestrum/app/Universal.h"
#include "kestrum/engine/StatsOverlay.h"
#include "kestrum/graphics/Scale.h"
#include "kestrum/models/Config.h"
#include "kestrum/models/actor/Actor.h"
#include "platform/display/KeyboardEvent.h"
#include "platform/display/Stage.h"
#include "support/LogCapture.h"

#include <algorithm>

using namespace kestrum;
using tovrin::test::BehaviorFixture;
using tovrin::test::LogCapture;
using tovrin::test::Probe;
using tovrin::test::snippet;

namespace {

// Records pause, focus, full screen, screen size and game scale events as text lines in calls,
// then drives the engine's methods directly and compares those lines in order. SetUp sets the
// probe hook before start(), since the listeners are added while the scene's behaviour
// initialises. Calls made during the start would be recorded too, and tests clear the list between
// stages. The last test uses the plain BehaviorFixture instead, with actors of its own.
struct FocusTest : BehaviorFixture {
    std::vector<std::string> calls;
    // When set, a lost focus pauses the game, as a game asks for it through its focus listener.
    bool pauseOnFocusLoss = false;

    void SetUp() override
    {
        BehaviorFixture::SetUp();
        writeScene(0, "[" + snippet(2) + "]");
        Probe::onInit = [this](Probe& p) {
            // The inner listener copies the text, because it runs long after the argument is gone;
            // p is only needed while the hook itself runs.
            auto record = [this, &p](const std::string& what) {
                return p.listener([this, what](rt::Args a) {
                    std::string line = what;
                    // Leaves out the last argument, which is the listener list: {true, list} gives
                    // "paused true", and a call with the list alone gives just the name. Adding to
                    // i, not subtracting from the unsigned size, keeps the bound from wrapping at
                    // zero.
                    for (size_t i = 0; i + 1 < a.size(); ++i) {
                        line += " " + a[i].toString();
                    }
                    EXPECT_TRUE(a.back().isList()) << "the list comes last";
                    calls.push_back(line);
                    return rt::Dynamic();
                });
            };
            p.addPauseListener(record("paused"));
            p.addFocusChangeListener(p.listener([this](rt::Args a) {
                // Recorded before pause() is called, because pause() runs its own listeners at
                // once: "focus lost true" therefore comes before "paused true".
                calls.push_back("focus lost " + a[0].toString());
                if (pauseOnFocusLoss && a[0].toBool()) {
                    Engine::engine->pause();
                }
                return rt::Dynamic();
            }));
            p.addFullscreenListener(record("fullscreen"));
            p.addScreenSizeListener(record("screen size"));
            p.addGameScaleListener(record("game scale"));
        };
        start();
    }

    // Counts only lines equal to the whole text. The cast makes the signed result of std::count
    // comparable with unsigned literals such as 2u.
    size_t traced(const LogCapture& log, const std::string& line) const
    {
        return static_cast<size_t>(std::count(log.lines().begin(), log.lines().end(), line));
    }
};

} // namespace

TEST_F(FocusTest, PauseIsDroppedDuringATransitionWhileUnpauseIsNot)
{
    engine->switchScene(1);
    ASSERT_TRUE(engine->isTransitioning());
    LogCapture log;
    engine->pause();
    EXPECT_FALSE(engine->isPaused());
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(log.contains("Pause ignored during a scene transition"));
    // The flag is set directly because pause() was just refused, so the paused state cannot be
    // reached through it during the transition.
    Engine::paused = true;
    engine->unpause();
    EXPECT_FALSE(Engine::paused);
    EXPECT_EQ(calls, std::vector<std::string>{"paused false"});
}

TEST_F(FocusTest, PauseAndUnpauseTellTheListeners)
{
    engine->pause();
    EXPECT_TRUE(engine->isPaused());
    engine->unpause();
    EXPECT_FALSE(engine->isPaused());
    EXPECT_EQ(calls, (std::vector<std::string>{"paused true", "paused false"}));
}

TEST_F(FocusTest, EachRealFocusChangeIsOneCallAndTheGameMayPauseOnIt)
{
    pauseOnFocusLoss = true;
    engine->onFocusLost();
    // A repeat without a change in between must add no line; the same holds for the second
    // onFocus() below.
    engine->onFocusLost();
    EXPECT_EQ(calls, (std::vector<std::string>{"focus lost true", "paused true"}));
    EXPECT_TRUE(engine->isPaused()) << "the game asked for a pause on focus loss";
    calls.clear();
    engine->onFocus();
    engine->onFocus();
    EXPECT_EQ(calls, std::vector<std::string>{"focus lost false"}) << "focus alone resumes nothing";
    EXPECT_TRUE(engine->isPaused());
}

TEST_F(FocusTest, FullScreenSwitchesOnceAndEscapeLeavesIt)
{
    // Made after SetUp has started the engine, so the counts below cover only the two full screen
    // requests.
    LogCapture log;
    engine->setFullScreen(true);
    engine->setFullScreen(true);
    EXPECT_EQ(traced(log, "Set fullScreen: true"), 2u);
    EXPECT_EQ(traced(log, "initScreen"), 1u) << "only the change reloads the screen";
    // Counts one kind of line and not the whole list, since the screen reload may call other
    // listeners as well.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "fullscreen"), 1);
    // The root is on no stage in this fixture, so the full screen state must change without one.
    EXPECT_EQ(stageRoot->stage(), nullptr);

    calls.clear();
    // A key other than Escape comes first, to show that not just any key leaves full screen.
    display::KeyboardEvent other(display::KeyboardEvent::KEY_DOWN, 65);
    engine->onKeyDown(&other);
    EXPECT_TRUE(engine->isFullScreen);
    display::KeyboardEvent escape(display::KeyboardEvent::KEY_DOWN, 27);
    engine->onKeyDown(&escape);
    EXPECT_FALSE(engine->isFullScreen);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "fullscreen"), 1);
    engine->toggleFullScreen();
    EXPECT_TRUE(engine->isFullScreen);
}

TEST_F(FocusTest, TheScreenReloadCallsTheListenersOfWhatChanged)
{
    engine->reloadScreen();
    EXPECT_TRUE(calls.empty()) << "nothing changed";

    Config::stageWidth = 800;
    engine->reloadScreen();
    EXPECT_EQ(Engine::screenWidth, 800);
    EXPECT_EQ(Engine::screenWidthHalf, 400);
    EXPECT_EQ(calls, std::vector<std::string>{"screen size"});

    calls.clear();
    // Differs from the 800 of the last reload, so width and scale change in a single reload and
    // the order of the two listeners can be seen.
    Config::stageWidth = 640;
    Config::gameScale = 2;
    Config::scales = {&Scale::_1X, &Scale::_2X};
    engine->reloadScreen();
    EXPECT_EQ(Engine::SCALE, 2);
    EXPECT_EQ(calls, (std::vector<std::string>{"game scale", "screen size"})) << "game scale first";
    EXPECT_EQ(Engine::screenScaleX, stageRoot->scaleX());
}

TEST_F(FocusTest, TheStatisticsOverlaySitsAtTheTopRightOfTheStage)
{
    display::Stage stage(640, 480);
    Engine::stage = &stage;
    engine->setStatsVisible(true);
    StatsOverlay* overlay = engine->stats.get();
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->parent(), &stage);
    EXPECT_DOUBLE_EQ(overlay->x(), 640 - overlay->width());
    EXPECT_DOUBLE_EQ(overlay->y(), 0);
    engine->setStatsVisible(true);
    EXPECT_EQ(stage.numChildren(), 1);
    // At 1000 the frame from 0 is still counted along with those at 500 and 1000, so the result is
    // 3 and not 2.
    overlay->frame(0);
    overlay->frame(500);
    overlay->frame(1000);
    EXPECT_EQ(overlay->framesPerSecond(), 3);
    EXPECT_GT(StatsOverlay::residentBytes(), 0);
    engine->setStatsVisible(false);
    EXPECT_EQ(stage.numChildren(), 0);
    EXPECT_FALSE(engine->stats.get());
    // The stage is a local of this test, so the static pointer must be cleared before it goes out
    // of scope, or teardown and later tests would find it dangling.
    Engine::stage = nullptr;
}

TEST_F(BehaviorFixture, AScaleChangeWithActorsInPlayAndInThePoolsRefreshesThem)
{
    writeScene(0, "[]",
               "[" + tovrin::test::actorInstance(5, 20, 10, 10) + "," + tovrin::test::actorInstance(6, 20, 50, 10) +
                   "," + tovrin::test::actorInstance(7, 20, 90, 10) + "]");
    start();
    // The list belongs to the test: filtering it by type, and recycling or removing actors
    // afterwards, does not change what the loop below walks.
    std::vector<Actor*> balls = engine->allActors.actors();
    std::erase_if(balls, [](Actor* a) { return a->typeID != 20; });
    ASSERT_EQ(balls.size(), 3u);
    engine->recycleActor(balls[0]);
    engine->removeActor(balls[1]);
    for (Actor* a : balls) {
        // The removed actor is only compared by address and not touched again; the recycled one
        // stays valid, as it is kept for reuse.
        if (a != balls[1]) {
            // Cleared so that a true flag at the end must come from the calls after this loop.
            a->updateMatrix = false;
        }
    }
    // Zoomed before the reload on purpose: a reload that worked out the scale from Config alone
    // would lose the factor of 2 checked at the end.
    engine->setZoom(2);
    Config::gameScale = 2;
    Config::scales = {&Scale::_1X, &Scale::_2X};
    engine->reloadScreen();
    EXPECT_EQ(Engine::SCALE, 2);
    EXPECT_TRUE(balls[0]->updateMatrix) << "a parked actor redraws at the new scale";
    EXPECT_TRUE(balls[2]->updateMatrix);
    EXPECT_DOUBLE_EQ(Engine::screenScaleX, Engine::unzoomedScaleX * 2) << "the zoom is applied again";
    EXPECT_EQ(Engine::screenWidth, 320);
}

/*
 * Drives the engine under a simulated clock and checks how frame time becomes fixed steps of 10
 * ms, and what runs within a step. A frame goes through onUpdate: the time since lastTime, capped
 * at 200, is added to acc, steps are taken out of it, and the frame is drawn. Tests of whole
 * frames call frameAt, while tests of tasks, input and the debug view mostly call
 * engine.update(10) for a single step. Much of the state is static, so the fixture resets it
 * before each of its tests. The remaining tests cover start-up, cleanup, layers and what a reset
 * keeps.
 */
#include "kestrum/engine/Engine.h"
#include "kestrum/models/scene/Layer.h"
#include "kestrum/models/scene/Scene.h"
#include "platform/app/Clock.h"
#include "platform/tween/Tweens.h"

#include <gtest/gtest.h>

using kestrum::Engine;
using kestrum::TimedTask;
using kestrum::rt::Args;
using kestrum::rt::Dynamic;
using kestrum::rt::Function;

namespace {

// Runs an engine without a display root. The scene is declared first so that it outlives the
// engine that points to it.
struct LoopFixture : ::testing::Test {
    kestrum::Scene scene;
    Engine engine;

    void SetUp() override
    {
        // The members are built before SetUp runs, so this reset comes after the engine's
        // constructor and leaves Engine::engine null. The lines below set by hand what a frame
        // needs: a scene, the initialised flag and a starting time that agrees with the clock.
        Engine::resetStatics();
        kestrum::app::Clock::setSimulatedTime(0);
        engine.scene = &scene;
        engine.sceneInitialized = true;
        engine.lastTime = 0;
    }

    // Runs one whole frame and returns how many steps it took. The argument is the time on the
    // clock, not the length of the frame, so callers must keep adding to it.
    int frameAt(int32_t now)
    {
        int64_t before = engine.stepsRun;
        kestrum::app::Clock::setSimulatedTime(now);
        engine.onUpdate();
        return static_cast<int>(engine.stepsRun - before);
    }
};

} // namespace

TEST_F(LoopFixture, FixedStepsFromFrameTimes)
{
    // Frames 16 ms apart from an empty accumulator.
    const int expectedSteps[] = {1, 2, 1, 2, 1, 2, 2, 1};
    // A step runs only while acc is greater than 10, not when it equals 10. Frame 1: 6 + 16 = 22,
    // two steps, 2 left. Frame 4: 4 + 16 = 20, one step, and the 10 left over waits for the next
    // frame. Over all eight frames 128 ms give 12 steps and 8 left.
    const double expectedLeft[] = {6, 2, 8, 4, 10, 6, 2, 8};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(frameAt(16 * (i + 1)), expectedSteps[i]) << "frame " << i;
        EXPECT_DOUBLE_EQ(engine.acc, expectedLeft[i]) << "frame " << i;
    }
}

TEST_F(LoopFixture, TheFrameTimeIsCappedAt200)
{
    struct Case {
        double accBefore;
        int32_t frameMs;
        int steps;
        double accAfter;
    };
    // Exactly 10 ms runs no step and 11 ms runs one. A frame of 250 counts as 200: from an empty
    // acc that is 19 steps with 10 left, and with 10 already waiting it is 210, so 20 steps with
    // 10 left.
    const Case cases[] = {
        {0, 10, 0, 10}, {0, 11, 1, 1}, {0, 200, 19, 10}, {10, 250, 20, 10}, {0, 250, 19, 10},
    };
    int32_t now = 0;
    for (const auto& c : cases) {
        engine.acc = c.accBefore;
        // Starts each case at the time where the one before it ended, so that only frameMs passes.
        engine.lastTime = now;
        int64_t total = Engine::totalElapsedTime;
        now += c.frameMs;
        EXPECT_EQ(frameAt(now), c.steps) << c.frameMs;
        EXPECT_DOUBLE_EQ(engine.acc, c.accAfter) << c.frameMs;
        // The time above the cap is dropped from game time as well: a frame of 250 ms adds 200 to
        // the total.
        EXPECT_EQ(Engine::totalElapsedTime - total, std::min(c.frameMs, 200));
    }
}

TEST_F(LoopFixture, AStepSizeOfNoLengthRunsNoStepAndIsNotMadeUpForLater)
{
    // Taking steps of zero or negative length out of acc would never bring it down, so such a
    // frame must run none. Its 100 ms are thrown away: the next 16 ms give one step and leave 6,
    // where a kept 100 would have made 116 and eleven steps.
    for (int size : {0, -10}) {
        Engine::STEP_SIZE = size;
        EXPECT_EQ(frameAt(100), 0) << size;
        EXPECT_EQ(engine.acc, 0) << size;
        Engine::STEP_SIZE = 10;
        EXPECT_EQ(frameAt(116), 1) << size;
        EXPECT_DOUBLE_EQ(engine.acc, 6) << size;
        // Turns the clock back along with lastTime, so the second size starts from the same state
        // as the first.
        kestrum::app::Clock::setSimulatedTime(0);
        engine.lastTime = 0;
        engine.acc = 0;
    }
}

TEST_F(LoopFixture, GameTimePastTheThirtyTwoBitRangeKeepsCountingAndTheTweenClockKeepsGoingForward)
{
    // About 24.8 days of play: the next frames cross 2^31 milliseconds.
    Engine::totalElapsedTime = INT32_MAX - 5;
    int32_t now = 0;
    double clock = 0;
    for (int i = 1; i <= 3; ++i) {
        now += 16;
        frameAt(now);
        // The first frame already crosses the limit, ending 11 past INT32_MAX. The sum is made in
        // 64 bits so that the expected value does not overflow itself.
        EXPECT_EQ(Engine::totalElapsedTime, int64_t{INT32_MAX} - 5 + 16 * i);
        const double seconds = kestrum::tween::Tweens::shared().time();
        // A total cut to 32 bits would turn negative at the crossing, and the tween clock would
        // jump back with it.
        EXPECT_GT(seconds, clock) << "frame " << i;
        EXPECT_DOUBLE_EQ(seconds, static_cast<double>(Engine::totalElapsedTime) / 1000.0);
        clock = seconds;
    }
}

TEST_F(LoopFixture, ATimerThatWrapsOrGoesBackNeitherStopsTheStepsNorTurnsGameTimeBack)
{
    // The fixed frame time past the timer's 32-bit range: it wraps as the real timer does after 24.8 days.
    kestrum::app::Clock::setSimulatedTime(INT32_MAX - 5);
    engine.lastTime = INT32_MAX - 5;
    kestrum::app::Clock::setFixedFrameTime(16);
    kestrum::app::Clock::advanceFrame();
    const int32_t wrapped = kestrum::app::Clock::getTimer();
    kestrum::app::Clock::setFixedFrameTime(0); // frameAt sets the time itself
    // Five milliseconds reach INT32_MAX, the sixth wraps to INT32_MIN and ten more follow. The
    // frame must still see a difference of 16, although the new time is far below lastTime.
    EXPECT_EQ(wrapped, INT32_MIN + 10);
    const int64_t total = Engine::totalElapsedTime;
    EXPECT_EQ(frameAt(wrapped), 1) << "16 ms across the wrap";
    EXPECT_EQ(Engine::totalElapsedTime - total, 16);
    // The 6 left from the frame before and 16 more make 22: two steps, with 2 left.
    EXPECT_EQ(frameAt(wrapped + 16), 2) << "the frames after it step as before";


    // A clock set back: no time passes, and the frames after it step at once.
    engine.lastTime = 100000;
    const int64_t before = Engine::totalElapsedTime;
    // The difference is -1000 and counts as zero. lastTime must still move back to 99000, or the
    // steps would stand still until the clock had passed 100000 again.
    EXPECT_EQ(frameAt(99000), 0);
    EXPECT_EQ(Engine::totalElapsedTime, before);
    // The 2 left from before the jump is still there: 2 + 16 = 18 gives one step.
    EXPECT_EQ(frameAt(99016), 1);
    EXPECT_EQ(Engine::totalElapsedTime - before, 16);
}

TEST_F(LoopFixture, UpdateListenersRunEachStepBeforeTheFrameIsDrawn)
{
    std::vector<double> elapsed;
    engine.whenUpdatedListeners->push_back(Dynamic(Function::make([&](Args args) {
        elapsed.push_back(args[0].toFloat());
        return Dynamic();
    })));
    EXPECT_EQ(frameAt(35), 3);
    // A listener is given the length of the step, not of the frame: 35 ms make three calls with 10
    // each, and 5 ms stay in acc.
    EXPECT_EQ(elapsed, (std::vector<double>{10, 10, 10}));
}

TEST_F(LoopFixture, NothingStepsBeforeTheSceneIsInitialised)
{
    engine.sceneInitialized = false;
    EXPECT_EQ(frameAt(50), 0);
    // The time is still collected while no step may use it.
    EXPECT_DOUBLE_EQ(engine.acc, 50);
}

// The interval of 25 does not fit the 10 ms steps, so a call comes in the first step at or after
// each multiple of 25: at 30, 50, 80, 100 and 130 ms. The 5 ms overshoot at 30 counts towards the
// next call, which is why that one comes two steps later and not three. Starting again from zero
// each time would give 3, 6, 9 and 12.
TEST_F(LoopFixture, TasksRunInFixedStepsAndCarryTheirOvershoot)
{
    std::vector<int64_t> laterCalls;
    std::vector<int64_t> periodicCalls;
    // stepsRun already includes the running step when tasks are called, so the third step records
    // 3.
    engine.addTask(std::make_shared<TimedTask>([&](TimedTask&) { laterCalls.push_back(engine.stepsRun); }, 25, false));
    engine.addTask(
        std::make_shared<TimedTask>([&](TimedTask&) { periodicCalls.push_back(engine.stepsRun); }, 25, true));
    for (int i = 1; i <= 13; ++i) {
        engine.update(10);
        engine.acc = 0;
    }
    EXPECT_EQ(laterCalls, (std::vector<int64_t>{3}));
    EXPECT_EQ(periodicCalls, (std::vector<int64_t>{3, 5, 8, 10, 13}));
    EXPECT_EQ(engine.tasks.size(), 1u) << "the one-shot task is gone";
}

TEST_F(LoopFixture, ATaskCreatedByATaskRunsInTheSameStep)
{
    int inner = 0;
    std::vector<std::string> order;
    engine.addTask(std::make_shared<TimedTask>(
        [&](TimedTask&) {
            order.push_back("outer");
            // This adds to the task list while update is walking it. The walk must survive the
            // growth, still reach the task that was already waiting, and go on to the new one,
            // whose delay of 0 is due at once.
            engine.addTask(std::make_shared<TimedTask>([&](TimedTask&) { ++inner; }, 0, false));
        },
        10, false));
    engine.addTask(std::make_shared<TimedTask>([&](TimedTask&) { order.push_back("next"); }, 10, false));
    engine.update(10);
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(order, (std::vector<std::string>{"outer", "next"}));
    EXPECT_TRUE(engine.tasks.empty());
}

// The interval is one step long, so the task would fire in the first update if the pause did not
// hold it. It stays in the list and fires in the first step after the pause.
TEST_F(LoopFixture, TasksWithoutAnActorWaitWhileTheEngineIsPaused)
{
    int calls = 0;
    auto task = std::make_shared<TimedTask>([&](TimedTask&) { ++calls; }, 10, false);
    engine.addTask(task);
    Engine::paused = true;
    engine.update(10);
    engine.update(10);
    EXPECT_EQ(calls, 0);
    Engine::paused = false;
    engine.update(10);
    EXPECT_EQ(calls, 1);
}

TEST(EngineStatics, ResetKeepsTheCameraLimitAndFocus)
{
    Engine::limitCameraToScene = false;
    Engine::inFocus = false;
    Engine::SCALE = 2;
    Engine::ngID = "x";
    Engine::resetStatics();
    EXPECT_FALSE(Engine::limitCameraToScene);
    EXPECT_FALSE(Engine::inFocus);
    EXPECT_EQ(Engine::SCALE, 1);
    EXPECT_EQ(Engine::ngID, "");
    EXPECT_EQ(Engine::engine, nullptr);
    // Put back by hand: resetStatics keeps these two, so later tests would otherwise inherit
    // false.
    Engine::limitCameraToScene = true;
    Engine::inFocus = true;

    Engine e;
    // The arguments go top, left, bottom, right. The values all differ so that a swapped pair
    // shows up.
    e.setOffscreenTolerance(1, 2, 3, 4);
    EXPECT_EQ(Engine::paddingTop, 1);
    EXPECT_EQ(Engine::paddingLeft, 2);
    EXPECT_EQ(Engine::paddingBottom, 3);
    EXPECT_EQ(Engine::paddingRight, 4);
    Engine::resetStatics();
}

#include "kestrum/app/Universal.h"
#include "kestrum/models/Config.h"
#include "kestrum/models/Data.h"
#include "kestrum/models/GameModel.h"
#include "model/GameFiles.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"

// The odd sizes show that the halves are whole numbers rounded down: 1281 gives 640 and 721 gives
// 360, while sceneWidth keeps the full 1281.
TEST(EngineStartup, BuildsTheRootChildrenInOrderAndHalvesTheScreen)
{
    Engine::resetStatics();
    tovrin::test::GameFileTexts game;
    tovrin::test::TempGameRoot assets(&game);
    kestrum::Config::loadFromString(R"({"physicsMode": "SIMPLE_PHYSICS", "debugDraw": true})", false);
    kestrum::Universal::logicalWidth = 1281;
    kestrum::Universal::logicalHeight = 721;
    kestrum::display::Sprite root;
    {
        // The inner block ends the engine before root goes, and shows that its destructor clears
        // Engine::engine.
        Engine engine(&root);
        EXPECT_EQ(Engine::engine, &engine);
        EXPECT_TRUE(Engine::NO_PHYSICS);
        EXPECT_TRUE(Engine::DEBUG_DRAW);
        EXPECT_EQ(Engine::screenWidthHalf, 640);
        EXPECT_EQ(Engine::screenHeightHalf, 360);
        EXPECT_EQ(Engine::sceneWidth, 1281);
        // Checked with ASSERT because the loop asks root for six children by index.
        ASSERT_EQ(root.numChildren(), 6);
        const kestrum::display::DisplayObject* expected[] = {engine.colorLayer, engine.master,
                                                             engine.hudLayer,   engine.transitionLayer,
                                                             engine.debugLayer, engine.shaderLayer};
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(root.getChildAt(i), expected[i]) << i;
        }
        EXPECT_TRUE(engine.sceneInitialized);
    }
    EXPECT_EQ(Engine::engine, nullptr);
    Engine::resetStatics();
    kestrum::GameModel::resetStatics();
    kestrum::Data::resetStatics();
    kestrum::Config::data = {};
}

#include "kestrum/models/actor/Animation.h"

TEST_F(LoopFixture, SharedAnimationTimersAdvanceAfterTheUpdateListenersOfEachStep)
{
    kestrum::Animation animation(0, "walk", nullptr, {}, {}, true, true, 2, 1, 0, 0, {100, 100}, 2, 2, 1);
    kestrum::Animation::allAnimations.push_back(&animation);
    std::vector<double> seen;
    engine.whenUpdatedListeners->push_back(Dynamic(Function::make([&](Args) {
        seen.push_back(animation.sharedTimer);
        return Dynamic();
    })));
    EXPECT_EQ(frameAt(35), 3);
    // The listener sees the timer as the previous step left it, so the first value is 0. Each step
    // adds its 10 only after the listeners have run, which brings the timer to 30 after three
    // steps.
    EXPECT_EQ(seen, (std::vector<double>{0, 10, 20}));
    EXPECT_EQ(animation.sharedTimer, 30);
}

TEST_F(LoopFixture, TheDebugViewFollowsTheCameraOnlyWithPhysicsAndDebugDrawing)
{
    struct Case {
        bool noPhysics;
        bool debugDraw;
        double expectedX;
    };
    // Only the first row has both physics and debug drawing. There the view moves against the
    // camera: a camera at 30, 40 puts it at -30, -40.
    const Case cases[] = {{false, true, -30}, {true, true, 0}, {false, false, 0}};
    kestrum::display::Sprite debugLayer;
    engine.debugLayer = &debugLayer;
    for (const auto& c : cases) {
        // Back to zero for each row; otherwise the -30 from the first row would remain and fail
        // the rows that expect no movement.
        debugLayer.setX(0);
        debugLayer.setY(0);
        Engine::NO_PHYSICS = c.noPhysics;
        Engine::DEBUG_DRAW = c.debugDraw;
        Engine::cameraX = 30;
        Engine::cameraY = 40;
        engine.update(10);
        EXPECT_EQ(debugLayer.x(), c.expectedX) << c.noPhysics << c.debugDraw;
        EXPECT_EQ(debugLayer.y(), c.expectedX == 0 ? 0 : -40) << c.noPhysics << c.debugDraw;
    }
    // The sprite is local to this test and the engine outlives it, so the pointer must not stay
    // behind.
    engine.debugLayer = nullptr;
    Engine::resetStatics();
}

TEST_F(LoopFixture, EachFrameStartsWithEmptyLayerAndHUDOverlays)
{
    using kestrum::Layer;
    Layer layer(1, "play", 0, 1, 1, 1, kestrum::display::BlendMode::Normal, nullptr);
    Layer hud(-1, "__hud__", -1, 0, 0, 1, kestrum::display::BlendMode::Normal, nullptr);
    // The HUD layer is not among the interactive layers, so draw has to clear its overlay
    // separately. Both get a rectangle first, since an overlay that was never drawn on would pass
    // anyway.
    engine.interactiveLayers = {&layer};
    engine.hudLayer = &hud;
    layer.overlay->graphics().drawRect(0, 0, 4, 4);
    hud.overlay->graphics().drawRect(0, 0, 4, 4);
    engine.draw();
    EXPECT_TRUE(layer.overlay->graphics().isEmpty());
    EXPECT_TRUE(hud.overlay->graphics().isEmpty());
    // Both layers are locals that go before the engine does, so it must let go of them here.
    engine.interactiveLayers.clear();
    engine.hudLayer = nullptr;
}

TEST(EngineCleanup, DropsTheEndOfSoundListenersOfTheScene)
{
    Engine engine;
    // Null and 3 serve only as keys here; no sound has to play. The cleanup must empty both maps.
    engine.soundListeners[nullptr] = kestrum::newListenerList();
    engine.channelListeners[3] = kestrum::newListenerList();
    engine.cleanup();
    EXPECT_TRUE(engine.soundListeners.empty());
    EXPECT_TRUE(engine.channelListeners.empty());
}

TEST(EngineLayers, ARemovedLayerLeavesNoActorContainerBehind)
{
    Engine::resetStatics();
    Engine engine;
    kestrum::display::Sprite master;
    engine.master = &master;
    auto* layer = engine.master->addChild(kestrum::display::makeOwned<kestrum::Layer>(
        5, "play", 0, 1, 1, 1, kestrum::display::BlendMode::Normal, nullptr));
    engine.interactiveLayers = {layer};
    engine.refreshLayers();
    // This entry points to a container that belongs to the layer, so removeLayer has to drop it
    // along with the layer.
    engine.actorsPerLayer[5] = layer->actorContainer;
    engine.removeLayer(layer);
    EXPECT_EQ(engine.actorsPerLayer.count(5), 0u);
    EXPECT_EQ(master.numChildren(), 0);
    // With no layer left the top layer is -1.
    EXPECT_EQ(engine.getTopLayer(), -1);
    // master is declared after the engine and so destroyed before it; the pointer is cleared
    // first.
    engine.master = nullptr;
}

#include "kestrum/input/Input.h"

// The listener adds 64 entries to the map its own list was found in. The poll therefore must not
// rely on a position in the map that it took before the call. One call is expected, and 64 new
// entries plus jump make 65.
TEST_F(LoopFixture, AKeyListenerMayRegisterListenersForOtherControlsDuringThePoll)
{
    using kestrum::Input;
    Input::define("jump", {65});
    Input::simulateKeyPress("jump");
    int calls = 0;
    auto list = kestrum::newListenerList();
    list->push_back(Dynamic(Function::make([&](Args args) {
        ++calls;
        EXPECT_TRUE(args[0].toBool());
        // Enough new controls to make the map move its entries.
        for (int i = 0; i < 64; ++i) {
            engine.whenKeyPressedListeners["extra" + std::to_string(i)] = kestrum::newListenerList();
        }
        return Dynamic();
    })));
    engine.whenKeyPressedListeners["jump"] = list;
    // The list is put into the map directly, so the flag is set by hand too.
    engine.hasKeyPressedListeners = true;
    engine.update(10);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(engine.whenKeyPressedListeners.size(), 65u);
    Input::resetStatics();
}

TEST_F(LoopFixture, TasksFollowTheirOwnFlagsAndCancellation)
{
    // What a task does to itself (or what is done to it from outside before step 1), and the steps in which
    // it is called over five steps.
    struct Case {
        const char* name;
        int32_t interval;
        bool repeats;
        std::function<void(TimedTask&)> inside;
        bool cancelFirst;
        std::vector<int64_t> calls;
        bool keptAtEnd;
    };
    // A periodic task that sets done inside its own call keeps running, while done set from
    // outside before the first step prevents every call. Clearing repeats inside the call makes
    // that call the last. An interval of 0 means once per step, not over and over within one, and
    // a negative delay is due in the first step.
    const Case cases[] = {
        {"cancelled before it fires", 10, false, nullptr, true, {}, false},
        {"sets its own done", 10, true, [](TimedTask& t) { t.done = true; }, false, {1, 2, 3, 4, 5}, true},
        {"clears its own repeats", 10, true, [](TimedTask& t) { t.repeats = false; }, false, {1}, false},
        {"periodic with no interval", 0, true, nullptr, false, {1, 2, 3, 4, 5}, true},
        {"one-shot with a negative delay", -5, false, nullptr, false, {1}, false},
    };
    for (const auto& c : cases) {
        engine.tasks.clear();
        // stepsRun goes on counting from case to case, so each case subtracts its own start.
        const int64_t start = engine.stepsRun;
        std::vector<int64_t> calls;
        auto task = std::make_shared<TimedTask>(
            [&](TimedTask& self) {
                calls.push_back(engine.stepsRun - start);
                if (c.inside) {
                    c.inside(self);
                }
            },
            c.interval, c.repeats);
        engine.addTask(task);
        // Set after addTask, so that the cancellation meets a task that is already in the list.
        task->done = c.cancelFirst;
        for (int i = 0; i < 5; ++i) {
            engine.update(10);
        }
        EXPECT_EQ(calls, c.calls) << c.name;
        EXPECT_EQ(engine.tasks.size(), c.keptAtEnd ? 1u : 0u) << c.name;
    }
}

TEST_F(LoopFixture, RemoveTaskTakesOutTheFirstEntryOnly)
{
    int calls = 0;
    auto task = std::make_shared<TimedTask>([&](TimedTask&) { ++calls; }, 10, true);
    engine.addTask(task);
    // The same task may stand in the list twice, and one removeTask takes out a single entry. The
    // single call at the end comes from the entry that is left.
    engine.addTask(task);
    engine.removeTask(task);
    ASSERT_EQ(engine.tasks.size(), 1u);
    // Removing a task that was never added changes nothing.
    engine.removeTask(std::make_shared<TimedTask>(nullptr, 10, false));
    EXPECT_EQ(engine.tasks.size(), 1u);
    engine.update(10);
    EXPECT_EQ(calls, 1);
}

#include "kestrum/graphics/transitions/Transition.h"

TEST_F(LoopFixture, APressAndAMoveInOneStepRunPressedThenMovedButNotDragged)
{
    using kestrum::Input;
    std::vector<std::string> order;
    auto record = [&](const char* name) {
        return Dynamic(Function::make([&order, name](Args) {
            order.push_back(name);
            return Dynamic();
        }));
    };
    engine.whenMousePressedListeners->push_back(record("pressed"));
    engine.whenMouseMovedListeners->push_back(record("moved"));
    engine.whenMouseDraggedListeners->push_back(record("dragged"));
    Input::mouseX = 5.7;
    Input::mouseY = 3;
    Input::mousePressed = Input::mouseDown = true;
    engine.update(10);
    // The mouse is down and has moved, but the step of the press itself does not count as a drag.
    // The next step, with the button still held and no new press, does.
    EXPECT_EQ(order, (std::vector<std::string>{"pressed", "moved"}));
    // The press position is cut to a whole number: 5.7 becomes 5.
    EXPECT_EQ(Engine::mousePressX, 5);
    order.clear();
    // update runs only a step, without the input update that onUpdate makes after the steps, so
    // the press is cleared by hand.
    Input::mousePressed = false;
    Input::mouseX = 8;
    engine.update(10);
    EXPECT_EQ(order, (std::vector<std::string>{"moved", "dragged"}));
    Input::resetStatics();
    Input::mouseX = Input::mouseY = 0;
    Input::mousePressed = Input::mouseDown = false;
}

TEST_F(LoopFixture, ALeavingTransitionWithoutASceneStillCountsStepsAndDraws)
{
    using kestrum::Layer;
    engine.scene = nullptr;
    engine.sceneInitialized = false;
    auto leaving = std::make_shared<kestrum::Transition>(1.0);
    // The active transition alone keeps the steps going. Without one, an uninitialised scene would
    // leave all 35 ms in acc; here three steps run and 5 is left.
    leaving->active = true;
    engine.leave = leaving;
    Layer layer(1, "play", 0, 1, 1, 1, kestrum::display::BlendMode::Normal, nullptr);
    engine.interactiveLayers = {&layer};
    layer.overlay->graphics().drawRect(0, 0, 4, 4);
    kestrum::Input::mousePressed = true;
    EXPECT_EQ(frameAt(35), 3);
    EXPECT_DOUBLE_EQ(engine.acc, 5);
    EXPECT_FALSE(kestrum::Input::mousePressed) << "the input was updated after the steps";
    EXPECT_TRUE(layer.overlay->graphics().isEmpty()) << "the frame was drawn";
    engine.interactiveLayers.clear();
    engine.leave = nullptr;
}

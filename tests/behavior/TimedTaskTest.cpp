// Timed tasks made through the script interface: whole-millisecond delays, the engine's task list, the behaviour
// named when a task fails, and tasks bound to actors.
#include "kestrum/behavior/TimedTask.h"
#include "behavior/BehaviorFixture.h"
#include "behavior/TestScripts.h"
#include "kestrum/behavior/Script.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/TextError.h"
#include "support/LogCapture.h"

#include <algorithm>
#include <functional>
#include <string>

using namespace kestrum;
using tovrin::test::BehaviorFixture;
using tovrin::test::LogCapture;
using tovrin::test::Probe;
using tovrin::test::snippet;

namespace {

struct TaskTest : BehaviorFixture {
    void SetUp() override
    {
        BehaviorFixture::SetUp();
        writeScene(0, "[" + snippet(2) + "]");
    }
    // Runs `steps` engine steps exactly.
    void steps(int count)
    {
        for (int i = 0; i < count; ++i) {
            engine->update(Engine::STEP_SIZE);
        }
    }
};

} // namespace

TEST_F(TaskTest, DelaysAreWholeMillisecondsAndTasksJoinTheEngine)
{
    start();
    std::vector<int64_t> later, periodic, at;
    TimedTaskPtr a = Script::runLater(25.9, [&](TimedTask&) { later.push_back(engine->stepsRun); });
    TimedTaskPtr b = Script::runPeriodically(25, [&](TimedTask&) { periodic.push_back(engine->stepsRun); });
    TimedTaskPtr c = Script::runLater(0.9, [&](TimedTask&) { at.push_back(engine->stepsRun); });
    EXPECT_EQ(a->interval, 25);
    EXPECT_EQ(c->interval, 0);
    EXPECT_FALSE(a->repeats);
    EXPECT_TRUE(b->repeats);
    EXPECT_EQ(engine->tasks.size(), 3u);
    int64_t start = engine->stepsRun;
    steps(13);
    for (int64_t& s : later) {
        s -= start;
    }
    for (int64_t& s : periodic) {
        s -= start;
    }
    EXPECT_EQ(later, std::vector<int64_t>{3});
    EXPECT_EQ(periodic, (std::vector<int64_t>{3, 5, 8, 10, 13}));
    EXPECT_EQ(at, std::vector<int64_t>{start + 1}) << "a delay under 1 ms runs at the first visit";
}

TEST_F(TaskTest, AFailingTaskIsTracedWithItsBehaviourAndEnds)
{
    int calls = 0;
    int others = 0;
    Probe::onInit = [&](Probe&) {
        Script::runPeriodically(10, [&](TimedTask&) {
            ++calls;
            throw rt::TextError("task failed");
        });
    };
    start();
    Script::runPeriodically(10, [&](TimedTask&) { ++others; });
    LogCapture log;
    steps(3);
    EXPECT_EQ(calls, 1) << "a failed task does not fire again";
    EXPECT_EQ(others, 3) << "play goes on";
    EXPECT_TRUE(log.contains("Error in timed task for behavior: First\ntask failed"));
    EXPECT_EQ(engine->tasks.size(), 1u);

    // Any other error is no text and is not caught.
    Script::runLater(0, [](TimedTask&) { throw std::logic_error("broken"); });
    EXPECT_THROW(steps(1), std::logic_error);
}

TEST_F(TaskTest, TasksAreReachableByName)
{
    start();
    int calls = 0;
    rt::Dynamic work(rt::Function::make([&](rt::Args a) {
        EXPECT_TRUE(a[0].as<TimedTask>());
        ++calls;
        return rt::Dynamic();
    }));
    auto& registry = rt::ClassRegistry::instance();
    rt::Dynamic runLater = registry.getStatic("com.kestrum.behavior.Script", "runLater");
    rt::Dynamic task = runLater(std::vector<rt::Dynamic>{rt::Dynamic(20), work});
    ASSERT_TRUE(task.as<TimedTask>());
    EXPECT_EQ(registry.getField(*task.asObject(), "interval").toInt(), 20);
    steps(2);
    EXPECT_EQ(calls, 1);

    // A null function fails when it fires, with the runtime's text.
    LogCapture log;
    runLater(std::vector<rt::Dynamic>{rt::Dynamic(0), rt::Dynamic()});
    steps(1);
    EXPECT_TRUE(log.contains("Null Function Pointer"));
}

TEST_F(TaskTest, TasksMadeChangedOrCancelledWhileTheyRun)
{
    start();
    std::vector<std::string> log;
    auto at = [&](const std::string& what) { log.push_back(what + "@" + std::to_string(engine->stepsRun)); };

    // A task made inside a task is visited in the same step, already advanced by it.
    Script::runLater(10, [&](TimedTask&) {
        at("outer");
        Script::runLater(0, [&](TimedTask&) { at("inner0"); });
        Script::runLater(10, [&](TimedTask&) { at("inner10"); });
        Script::runLater(11, [&](TimedTask&) { at("inner11"); });
    });
    // Cancelled from outside before it fires: dropped unheard.
    TimedTaskPtr cancelled = Script::runLater(20, [&](TimedTask&) { at("cancelled"); });
    // A periodic task cannot end itself through `done`, only by clearing `repeats`.
    int selfDone = 0, selfStop = 0, everyStep = 0;
    Script::runPeriodically(10, [&](TimedTask& t) {
        ++selfDone;
        t.done = true;
    });
    Script::runPeriodically(10, [&](TimedTask& t) {
        if (++selfStop == 2) {
            t.repeats = false;
        }
    });
    Script::runPeriodically(0, [&](TimedTask&) { ++everyStep; });
    const int64_t first = engine->stepsRun + 1;
    cancelled->done = true;
    steps(4);

    EXPECT_EQ(log,
              (std::vector<std::string>{"outer@" + std::to_string(first), "inner0@" + std::to_string(first),
                                        "inner10@" + std::to_string(first), "inner11@" + std::to_string(first + 1)}));
    EXPECT_EQ(selfDone, 4);
    EXPECT_EQ(selfStop, 2);
    EXPECT_EQ(everyStep, 4);
    EXPECT_EQ(std::count(engine->tasks.begin(), engine->tasks.end(), cancelled), 0);
    EXPECT_EQ(engine->tasks.size(), 2u) << "the self-done and the every-step tasks remain";
}

TEST_F(TaskTest, ATaskThatAlwaysMakesAnotherLetsTheStepEnd)
{
    start();
    // Each call asks for the next at once: the task made by a task of the step runs in that step, the one it
    // makes waits for the next step.
    std::vector<int64_t> calls;
    std::function<void(TimedTask&)> again = [&](TimedTask&) {
        calls.push_back(engine->stepsRun);
        // Stops a runaway step before it hangs the test.
        if (calls.size() > 100) {
            throw rt::TextError("the step does not end");
        }
        Script::runLater(0, again);
    };
    Script::runLater(0, again);
    const int64_t first = engine->stepsRun + 1;
    steps(3);
    EXPECT_EQ(calls, (std::vector<int64_t>{first, first, first + 1, first + 1, first + 2, first + 2}));
    EXPECT_EQ(engine->tasks.size(), 1u) << "only the task waiting for the next step";
}

TEST_F(TaskTest, TasksRemovedDuringTheLoopLeaveEveryOtherTaskItsTurn)
{
    start();
    // The middle task removes the one before it and then itself: the one after it still runs in that step,
    // and the periodic one that removed itself runs no more.
    std::string log;
    TimedTaskPtr first, middle;
    first = Script::runPeriodically(10, [&](TimedTask&) { log += 'a'; });
    middle = Script::runPeriodically(10, [&](TimedTask&) {
        log += 'b';
        engine->removeTask(first);
        engine->removeTask(middle);
    });
    Script::runPeriodically(10, [&](TimedTask&) { log += 'c'; });
    steps(1);
    EXPECT_EQ(log, "abc");
    steps(2);
    EXPECT_EQ(log, "abccc");
    EXPECT_EQ(engine->tasks.size(), 1u);
    // Outside the loop a removal takes the task out at once.
    TimedTaskPtr later = Script::runLater(10, [&](TimedTask&) { log += 'x'; });
    engine->removeTask(later);
    EXPECT_EQ(std::count(engine->tasks.begin(), engine->tasks.end(), later), 0);
}

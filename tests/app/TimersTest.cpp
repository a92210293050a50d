// Delayed calls: order, cancelling (also from a call firing), delays at the ends of the range and across the clock's
// wrap, and calls handed over from other threads.
#include "platform/app/Timers.h"
#include "platform/app/Clock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace Timers = kestrum::app::Timers;
using kestrum::app::Clock::setSimulatedTime;

TEST(Timers, CallsFallDueInOrderAndLongDelaysWait)
{
    Timers::clear();
    setSimulatedTime(1000);
    std::string calls;
    Timers::delay(20, [&] { calls += 'b'; });
    Timers::delay(-5, [&] { calls += 'a'; }); // a negative delay counts as none
    int cancelled = Timers::delay(10, [&] { calls += 'x'; });
    Timers::delay(INT32_MAX, [&] { calls += 'z'; });
    Timers::cancel(cancelled);
    Timers::fireDue();
    EXPECT_EQ(calls, "a");
    setSimulatedTime(1020);
    Timers::fireDue();
    EXPECT_EQ(calls, "ab");
    setSimulatedTime(INT32_MAX - 1);
    Timers::fireDue();
    EXPECT_EQ(calls, "ab") << "the longest delay does not wrap around";
    Timers::clear();
    setSimulatedTime(0);
}

TEST(Timers, ACallCancelledByAnotherThatFellDueWithItDoesNotRun)
{
    Timers::clear();
    setSimulatedTime(0);
    std::string calls;
    int first = 0;
    int second = 0;
    first = Timers::delay(5, [&] {
        calls += 'a';
        Timers::cancel(second);
        Timers::cancel(first); // already running: nothing to stop
    });
    second = Timers::delay(10, [&] { calls += 'b'; });
    Timers::delay(15, [&] {
        calls += 'c';
        Timers::delay(0, [&] { calls += 'd'; }); // added while firing: runs at the next firing
    });
    setSimulatedTime(20);
    Timers::fireDue();
    EXPECT_EQ(calls, "ac");
    Timers::fireDue();
    EXPECT_EQ(calls, "acd");
    Timers::clear();
    setSimulatedTime(0);
}

TEST(Timers, CallsFallDueAcrossTheClocksWrap)
{
    Timers::clear();
    setSimulatedTime(INT32_MAX - 10);
    std::string calls;
    Timers::delay(100, [&] { calls += 'b'; });
    Timers::delay(5, [&] { calls += 'a'; });
    Timers::delay(INT32_MAX, [&] { calls += 'z'; });
    setSimulatedTime(INT32_MIN + 50); // 61 ms later
    Timers::fireDue();
    EXPECT_EQ(calls, "a");
    setSimulatedTime(INT32_MIN + 89);
    Timers::fireDue();
    EXPECT_EQ(calls, "ab");
    Timers::clear();
    setSimulatedTime(0);
}

TEST(Timers, PostedCallsRunAtTheNextFiringInTheirOrderAfterDueTimers)
{
    Timers::clear();
    setSimulatedTime(0);
    std::string calls;
    Timers::delay(0, [&] { calls += 't'; });
    // Posted from several threads at once; each thread's own calls keep their order.
    std::vector<std::thread> threads;
    std::vector<std::string> perThread(4);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &perThread] {
            for (int i = 0; i < 50; ++i) {
                Timers::post([t, i, &perThread] { perThread[t] += std::to_string(i) + ","; });
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    Timers::post([&] {
        calls += 'p';
        Timers::post([&] { calls += 'q'; }); // posted while firing: waits for the next firing
    });
    EXPECT_EQ(calls, "") << "nothing runs before the main loop fires";
    Timers::fireDue();
    EXPECT_EQ(calls, "tp");
    std::string expected;
    for (int i = 0; i < 50; ++i) {
        expected += std::to_string(i) + ",";
    }
    for (const std::string& order : perThread) {
        EXPECT_EQ(order, expected);
    }
    Timers::fireDue();
    EXPECT_EQ(calls, "tpq");
    Timers::post([&] { calls += 'x'; });
    Timers::clear();
    Timers::fireDue();
    EXPECT_EQ(calls, "tpq") << "clear drops posted calls too";
}

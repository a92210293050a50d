// Delayed calls: order, cancelling, and delays at the ends of the range.
#include "platform/app/Timers.h"
#include "platform/app/Clock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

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

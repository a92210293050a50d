/*
 * Serves one millisecond count from shared state, either measured on the steady clock since that
 * state was first used or moved by hand in fixed mode.
 */
#include "platform/app/Clock.h"

#include <chrono>

namespace kestrum::app::Clock {

namespace {
struct ClockState {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    int32_t frameMs = 0;
    int32_t simulated = 0;
    bool fixed = false;
};

ClockState& state()
{
    static ClockState s;
    return s;
}
} // namespace

int32_t getTimer()
{
    auto& s = state();
    if (s.fixed) {
        return s.simulated;
    }
    auto elapsed = std::chrono::steady_clock::now() - s.start;
    return static_cast<int32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void setFixedFrameTime(int32_t frameMs)
{
    auto& s = state();
    // Zero or less returns to real time; the simulated count is kept and resumes when fixed mode
    // does.
    s.fixed = frameMs > 0;
    s.frameMs = frameMs;
}

void advanceFrame()
{
    auto& s = state();
    if (s.fixed) {
        // A 32-bit count of milliseconds that wraps, as the real timer's does after 24.8 days.
        s.simulated = static_cast<int32_t>(static_cast<uint32_t>(s.simulated) + static_cast<uint32_t>(s.frameMs));
    }
}

void setSimulatedTime(int32_t ms)
{
    auto& s = state();
    // The step stays as it was: with none set, `advanceFrame` adds 0 and time stands still.
    s.fixed = true;
    s.simulated = ms;
}

} // namespace kestrum::app::Clock

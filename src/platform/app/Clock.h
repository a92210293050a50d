// The program's millisecond timer. Real time by default; with a fixed frame time every frame advances it by
// exactly that much, which makes whole runs deterministic.
#pragma once

#include <cstdint>

namespace kestrum::app::Clock {

/// Whole milliseconds since the program started (or the simulated time in fixed mode). A 32-bit count: it wraps
/// from the largest int32 to the smallest, so callers take differences of it in 32 bits.
int32_t getTimer();

/// Switches to simulated time advancing `frameMs` per `advanceFrame` call; 0 returns to real time.
void setFixedFrameTime(int32_t frameMs);
/// Called once per frame by the main loop; moves simulated time on.
void advanceFrame();
/// Sets simulated time directly (tests).
void setSimulatedTime(int32_t ms);

} // namespace kestrum::app::Clock

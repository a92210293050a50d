// Delayed calls on the main thread, fired by the main loop before each frame's update.
#pragma once

#include <cstdint>
#include <functional>

namespace kestrum::app::Timers {

/// Calls `fn` once, at the first frame at least `delayMs` after now. Returns an id for `cancel`.
int delay(int32_t delayMs, std::function<void()> fn);
/// Cancels a pending call; unknown ids are ignored.
void cancel(int id);
/// Fires every due call in the order they fall due; called by the main loop.
void fireDue();
/// Drops every pending call (tests, shutdown).
void clear();

} // namespace kestrum::app::Timers

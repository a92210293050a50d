// Delayed calls on the main thread, fired by the main loop before each frame's update, and calls handed over
// from worker threads to run there. Lifetime: the pending calls are held until they fire or are cleared.
#pragma once

#include <cstdint>
#include <functional>

namespace kestrum::app::Timers {

/// Calls `fn` once, at the first frame at least `delayMs` after now. Returns an id for `cancel`.
int delay(int32_t delayMs, std::function<void()> fn);
/// Cancels a pending call, also one that fell due together with the call now running; unknown ids are ignored.
void cancel(int id);
/// Hands `fn` to the main thread: it runs at the next `fireDue`, after the due timers. Safe from any thread;
/// calls posted together run in the order they were posted.
void post(std::function<void()> fn);
/// Fires every due call in the order they fall due, then the posted calls; called by the main loop.
void fireDue();
/// Drops every pending and posted call (tests, shutdown).
void clear();

} // namespace kestrum::app::Timers

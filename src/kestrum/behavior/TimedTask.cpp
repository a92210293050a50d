#include "kestrum/behavior/TimedTask.h"

#include "kestrum/engine/Engine.h"
#include "kestrum/models/actor/Actor.h"
#include "platform/runtime/TextError.h"
#include "platform/runtime/Trace.h"

#include <algorithm>
#include <cstdint>

namespace kestrum {

TimedTask::TimedTask(Work toExecute, int32_t interval, bool repeats, Actor* actor)
    : toExecute(std::move(toExecute)), interval(interval), repeats(repeats), actor(actor), hasActor(actor != nullptr),
      timer(interval)
{
}

namespace {

// Counted in 64 bits and kept within range: extreme intervals must not wrap the count around.
int32_t clampTime(int64_t ms)
{
    return static_cast<int32_t>(std::clamp<int64_t>(ms, INT32_MIN, INT32_MAX));
}

} // namespace

void TimedTask::update(int32_t elapsed)
{
    Actor* owner = actor.get();
    // An actor removed from play stays allocated until the end of its step: it is gone for its tasks already.
    if (hasActor && (!owner || !owner->isAlive() || owner->destroyed)) {
        done = true;
        return;
    }
    // An actor's task follows its actor's pause, not the engine's.
    if (!hasActor && Engine::paused) {
        return;
    }
    if (owner && owner->isPaused()) {
        return;
    }
    timer = clampTime(static_cast<int64_t>(timer) - elapsed);
    if (timer > 0) {
        return;
    }
    try {
        if (!toExecute) {
            throw rt::TextError("Null Function Pointer");
        }
        toExecute(*this);
    } catch (const rt::TextError& e) {
        // Left as it was, the task would fire again at every step and fail the same way.
        rt::trace("Error in timed task for behavior: " + behaviorName + "\n" + e.text());
        done = true;
        return;
    }
    // The overshoot carries over, so periodic calls do not drift.
    done = !repeats;
    if (repeats) {
        timer = clampTime(static_cast<int64_t>(timer) + interval);
    }
}

} // namespace kestrum

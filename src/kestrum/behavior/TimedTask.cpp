#include "kestrum/behavior/TimedTask.h"

#include "kestrum/engine/Engine.h"
#include "platform/runtime/TextError.h"

namespace kestrum {

TimedTask::TimedTask(Work toExecute, int32_t interval, bool repeats)
    : toExecute(std::move(toExecute)), interval(interval), repeats(repeats), timer(interval)
{
}

void TimedTask::update(int32_t elapsed)
{
    if (Engine::paused) {
        return;
    }
    timer -= elapsed;
    if (timer > 0) {
        return;
    }
    if (!toExecute) {
        throw rt::TextError("Null Function Pointer");
    }
    toExecute(*this);
    // The overshoot carries over, so periodic calls do not drift.
    done = !repeats;
    if (repeats) {
        timer += interval;
    }
}

} // namespace kestrum

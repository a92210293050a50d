// A delayed or periodic call counted in the engine's fixed steps. Lifetime: owned by the engine's task list
// (shared with the script that created it, which may cancel it); tasks never outlive their scene.
#pragma once

#include "platform/runtime/Dynamic.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace kestrum {

class TimedTask : public rt::Object {
public:
    using Work = std::function<void(TimedTask&)>;

    /// A task that calls `toExecute` after `interval` ms, and again every `interval` ms when `repeats`.
    TimedTask(Work toExecute, int32_t interval, bool repeats);

    Work toExecute;
    int32_t interval;
    bool repeats;
    rt::ObjectHandle actor; ///< The actor the task belongs to (none: the engine's); recycling it ends the task.
    int32_t timer;
    bool done = false;

    /// Advances the task by `elapsed` ms and calls it when due. Errors from the work propagate unchanged.
    void update(int32_t elapsed);
};

using TimedTaskPtr = std::shared_ptr<TimedTask>;

} // namespace kestrum

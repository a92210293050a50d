// A delayed or periodic call counted in the engine's fixed steps, optionally bound to an actor (it then pauses
// with the actor and ends when the actor dies). Lifetime: owned by the engine's task list, shared with the script
// that created it (which may cancel it); tasks never outlive their scene. The actor is referred to by handle.
#pragma once

#include "platform/runtime/Dynamic.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kestrum {

class Actor;

class TimedTask : public rt::Object, public std::enable_shared_from_this<TimedTask> {
public:
    using Work = std::function<void(TimedTask&)>;

    /// An empty task (reflective creation without arguments): no work, interval 0.
    TimedTask() = default;
    /// A task that calls `toExecute` after `interval` ms, and again every `interval` ms when `repeats`.
    TimedTask(Work toExecute, int32_t interval, bool repeats, Actor* actor = nullptr);

    Work toExecute;
    int32_t interval = 0;
    bool repeats = false;
    rt::Ref<Actor> actor;  ///< The actor the task belongs to, or none.
    bool hasActor = false; ///< Made for an actor (which may since be gone: the task then ends).
    int32_t timer = 0;
    bool done = false;
    /// The behaviour that made the task, named when its work throws.
    std::string behaviorName;

    /// Advances the task by `elapsed` ms and calls it when due: an actor task ends once its actor is not alive
    /// and waits while it is paused; a task without actor waits while the engine is paused. A text thrown by the
    /// work is traced with the behaviour's name and ends the task; other errors propagate unchanged.
    void update(int32_t elapsed);
};

using TimedTaskPtr = std::shared_ptr<TimedTask>;

} // namespace kestrum

// An event sent through an EventDispatcher, and the type names the kit dispatches.
// Lifetime: created by whoever dispatches it, usually on the stack; listeners must not keep it (a dynamic value
// that refers to it reads null once it is gone).
#pragma once

#include "platform/runtime/Object.h"

#include <string>

namespace kestrum::display {

class EventDispatcher;

enum class EventPhase { Capturing = 1, AtTarget = 2, Bubbling = 3 };

class Event : public rt::Object {
public:
    static constexpr const char* ENTER_FRAME = "enterFrame";
    static constexpr const char* EXIT_FRAME = "exitFrame";
    static constexpr const char* ACTIVATE = "activate";
    static constexpr const char* DEACTIVATE = "deactivate";
    static constexpr const char* RESIZE = "resize";
    static constexpr const char* ADDED = "added";
    static constexpr const char* ADDED_TO_STAGE = "addedToStage";
    static constexpr const char* REMOVED = "removed";
    static constexpr const char* REMOVED_FROM_STAGE = "removedFromStage";
    static constexpr const char* COMPLETE = "complete";
    static constexpr const char* UNLOAD = "unload";
    static constexpr const char* RENDER = "render";
    static constexpr const char* IO_ERROR = "ioError";

    explicit Event(std::string type, bool bubbles = false, bool cancelable = false)
        : type_(std::move(type)), bubbles_(bubbles), cancelable_(cancelable)
    {
    }
    ~Event() override = default;

    const std::string& type() const { return type_; }
    bool bubbles() const { return bubbles_; }
    bool cancelable() const { return cancelable_; }
    /// The object the event was dispatched to.
    EventDispatcher* target() const { return target_; }
    /// The object whose listener runs at the moment.
    EventDispatcher* currentTarget() const { return currentTarget_; }
    EventPhase eventPhase() const { return phase_; }

    /// Cancels the default action of a cancelable event (no effect otherwise).
    void preventDefault()
    {
        if (cancelable_) {
            defaultPrevented_ = true;
        }
    }
    bool isDefaultPrevented() const { return defaultPrevented_; }
    /// Stops the event from reaching further objects (the current object's listeners still run).
    void stopPropagation() { stopped_ = true; }
    /// Stops the event at once, also for the current object's remaining listeners.
    void stopImmediatePropagation() { stopped_ = stoppedNow_ = true; }

private:
    friend class EventDispatcher;
    std::string type_;
    bool bubbles_;
    bool cancelable_;
    bool defaultPrevented_ = false;
    bool stopped_ = false;
    bool stoppedNow_ = false;
    EventPhase phase_ = EventPhase::AtTarget;
    EventDispatcher* target_ = nullptr;
    EventDispatcher* currentTarget_ = nullptr;
};

} // namespace kestrum::display

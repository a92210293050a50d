// Listener lists by event type, with capture/target/bubble dispatch along the display list.
// Lifetime: listeners are shared function handles; the dispatcher keeps a reference while registered.
// Listeners may add or remove listeners (or objects) while an event is being dispatched.
#pragma once

#include "platform/display/Event.h"
#include "platform/runtime/Object.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace kestrum::display {

using EventListener = std::function<void(Event&)>;
/// A listener with identity: removal and duplicate checks compare handles.
using ListenerHandle = std::shared_ptr<EventListener>;

class EventDispatcher : public rt::Object {
public:
    EventDispatcher() = default;
    ~EventDispatcher() override;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    /// Wraps a function as a listener handle.
    static ListenerHandle listener(EventListener fn) { return std::make_shared<EventListener>(std::move(fn)); }

    /// Registers `fn` for `type`; higher priority runs first, equal priority in registration order.
    /// Registering the same handle, type and phase again changes nothing.
    void addEventListener(const std::string& type, const ListenerHandle& fn, bool useCapture = false, int priority = 0);
    /// Convenience: wraps `fn` and returns the handle to remove it with.
    ListenerHandle addEventListener(const std::string& type, EventListener fn, bool useCapture = false,
                                    int priority = 0);
    /// Unregisters the handle; a listener not yet reached in a running dispatch is not called any more.
    void removeEventListener(const std::string& type, const ListenerHandle& fn, bool useCapture = false);
    void removeAllEventListeners();
    bool hasEventListener(const std::string& type) const;

    /// Sends `event` to this object (capture and bubble through the parents when it is on a display list).
    /// Returns false when a listener prevented the default action.
    bool dispatchEvent(Event& event);

    /// Sends a broadcast event ("enterFrame", "exitFrame", "activate", "deactivate", "render") to every
    /// dispatcher in the process listening for it, in the order they started listening.
    static void broadcast(Event& event);

protected:
    /// The next object up the display list, for capture and bubbling.
    virtual EventDispatcher* eventParent() const { return nullptr; }

private:
    struct Entry {
        ListenerHandle fn;
        bool capture;
        int priority;
        bool removed = false;
    };
    using EntryPtr = std::shared_ptr<Entry>;

    void invoke(Event& event, bool capturePhase);
    static bool isBroadcastType(const std::string& type);

    std::unordered_map<std::string, std::vector<EntryPtr>> listeners_;
    bool inBroadcastList_ = false;
};

} // namespace kestrum::display

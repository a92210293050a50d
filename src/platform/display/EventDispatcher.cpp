/*
 * Keeps listeners by event type and calls them along two routes. A dispatched event goes from the
 * topmost parent down to the target and, if it bubbles, back up; a broadcast goes to the
 * registered dispatchers one by one, without parents. Both routes end in the same per-object call,
 * which works on a copy of the list, so listeners may register and unregister while it runs.
 * Registering for a broadcast type also enters the dispatcher in a process-wide list, which is
 * tidied only at the next broadcast.
 */
#include "platform/display/EventDispatcher.h"

#include "platform/display/WalkGuard.h"

#include <algorithm>

namespace kestrum::display {

namespace {
// Holds handles rather than pointers: a dispatcher that has been destroyed reads as null here and
// is dropped by the next broadcast.
std::vector<rt::ObjectHandle>& broadcastList()
{
    static std::vector<rt::ObjectHandle> list;
    return list;
}
} // namespace

EventDispatcher::~EventDispatcher() = default;

bool EventDispatcher::isBroadcastType(const std::string& type)
{
    return type == Event::ENTER_FRAME || type == Event::EXIT_FRAME || type == Event::ACTIVATE ||
           type == Event::DEACTIVATE || type == Event::RENDER;
}

void EventDispatcher::addEventListener(const std::string& type, const ListenerHandle& fn, bool useCapture, int priority)
{
    // Checked before the lookup below, which creates a list: a type has a key only while it has
    // listeners, and hasEventListener relies on that.
    if (!fn) {
        return;
    }
    auto& list = listeners_[type];
    for (const auto& entry : list) {
        // Priority is not compared, so registering again with another priority keeps the first
        // one.
        if (entry->fn == fn && entry->capture == useCapture) {
            return;
        }
    }
    auto entry = std::make_shared<Entry>(Entry{fn, useCapture, priority});
    // Inserts before the first entry of lower priority: with 5, 0, 0 registered, a 3 goes to index
    // 1 and another 0 to the end.
    auto at = std::find_if(list.begin(), list.end(), [&](const EntryPtr& e) { return e->priority < priority; });
    list.insert(at, std::move(entry));
    // The flag keeps a dispatcher from being listed twice. Removing listeners leaves it set, so
    // one that listens again before the next broadcast keeps its old place.
    if (isBroadcastType(type) && !inBroadcastList_) {
        inBroadcastList_ = true;
        broadcastList().push_back(handle());
    }
}

ListenerHandle EventDispatcher::addEventListener(const std::string& type, EventListener fn, bool useCapture,
                                                 int priority)
{
    ListenerHandle h = listener(std::move(fn));
    addEventListener(type, h, useCapture, priority);
    return h;
}

void EventDispatcher::removeEventListener(const std::string& type, const ListenerHandle& fn, bool useCapture)
{
    auto it = listeners_.find(type);
    if (it == listeners_.end()) {
        return;
    }
    auto& list = it->second;
    for (auto e = list.begin(); e != list.end(); ++e) {
        if ((*e)->fn == fn && (*e)->capture == useCapture) {
            (*e)->removed = true;
            list.erase(e);
            break;
        }
    }
    if (list.empty()) {
        listeners_.erase(it);
    }
}

void EventDispatcher::removeAllEventListeners()
{
    for (auto& [type, list] : listeners_) {
        for (auto& e : list) {
            // A running invoke shares these entries through its snapshot and skips them by this
            // flag; clearing the map alone would not reach it.
            e->removed = true;
        }
    }
    listeners_.clear();
}

bool EventDispatcher::hasEventListener(const std::string& type) const
{
    return listeners_.count(type) != 0;
}

void EventDispatcher::invoke(Event& event, bool capturePhase)
{
    auto it = listeners_.find(event.type());
    if (it == listeners_.end()) {
        return;
    }
    // A snapshot: listeners added now wait for the next dispatch; removed ones are skipped by their flag.
    const std::vector<EntryPtr> snapshot = it->second;
    event.currentTarget_ = this;
    for (const auto& entry : snapshot) {
        if (entry->removed || entry->capture != capturePhase) {
            continue;
        }
        (*entry->fn)(event);
        if (event.stoppedNow_) {
            return;
        }
    }
}

bool EventDispatcher::dispatchEvent(Event& event)
{
    WalkGuard guard;
    event.target_ = this;
    event.stopped_ = event.stoppedNow_ = false;
    // Nearest parent first, so capture walks it backwards and bubbling forwards. It is collected
    // before any listener runs, so moving the object meanwhile does not change the route.
    std::vector<EventDispatcher*> path;
    for (EventDispatcher* p = eventParent(); p; p = p->eventParent()) {
        path.push_back(p);
    }
    event.phase_ = EventPhase::Capturing;
    for (auto p = path.rbegin(); p != path.rend() && !event.stopped_; ++p) {
        (*p)->invoke(event, true);
    }
    if (!event.stopped_) {
        event.phase_ = EventPhase::AtTarget;
        invoke(event, false);
        // Capture listeners registered on the target itself also hear it at the target, as others do.
        if (!event.stopped_) {
            invoke(event, true);
        }
    }
    if (event.bubbles()) {
        event.phase_ = EventPhase::Bubbling;
        for (auto p = path.begin(); p != path.end() && !event.stopped_; ++p) {
            (*p)->invoke(event, false);
        }
    }
    event.currentTarget_ = nullptr;
    return !event.isDefaultPrevented();
}

void EventDispatcher::broadcast(Event& event)
{
    WalkGuard guard;
    auto& list = broadcastList();
    // Forget dispatchers that are gone or no longer listen to anything broadcast.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](const rt::ObjectHandle& h) {
                                  auto* d = h.as<EventDispatcher>();
                                  if (!d) {
                                      return true;
                                  }
                                  const bool listens =
                                      std::any_of(d->listeners_.begin(), d->listeners_.end(),
                                                  [](const auto& kv) { return isBroadcastType(kv.first); });
                                  // Clearing the flag lets a later addEventListener list the
                                  // dispatcher again, at the end.
                                  d->inBroadcastList_ = listens;
                                  return !listens;
                              }),
               list.end());
    const std::vector<rt::ObjectHandle> snapshot = list;
    for (const auto& h : snapshot) {
        // Looked up again for each handle, since an earlier listener may have destroyed this
        // dispatcher.
        if (auto* d = h.as<EventDispatcher>()) {
            event.target_ = d;
            // Reset for each dispatcher, so stopping a broadcast silences only the current one's
            // remaining listeners.
            event.stopped_ = event.stoppedNow_ = false;
            event.phase_ = EventPhase::AtTarget;
            d->invoke(event, false);
        }
    }
    event.currentTarget_ = nullptr;
}

} // namespace kestrum::display

// Listener dispatch: the walk every listener list of the engine, its actors and behaviours is called through.
#include "kestrum/engine/Engine.h"

#include "platform/runtime/TextError.h"
#include "platform/runtime/Trace.h"

#include <algorithm>
#include <array>

namespace kestrum {

ListenerList newListenerList()
{
    return std::make_shared<rt::DynamicList>();
}

// --- Listener dispatch ---------------------------------------------------------------------------------------

void Engine::invokeListenerWalk(const ListenerList& given, rt::Args values)
{
    // Hold the list itself: callers pass the engine's own fields, which a listener's `cleanup` or `loadScene`
    // empties or replaces while the walk is on it.
    const ListenerList listeners = given;
    if (!listeners) {
        return;
    }
    static constexpr const char* kMembers[] = {"invokeListeners",  "invokeListeners2", "invokeListeners3",
                                               "invokeListeners4", "invokeListeners5", "invokeListeners6"};
    const char* member = values.size() < std::size(kMembers) ? kMembers[values.size()] : kMembers[0];
    // Arguments: the event's values, then the list itself.
    std::vector<rt::Dynamic> args(values.begin(), values.end());
    args.emplace_back(listeners);
    size_t i = 0;
    while (i < listeners->size()) {
        // Copy the entry: the call may change the list under us.
        rt::Dynamic f = (*listeners)[i];
        try {
            f(args);
        } catch (const rt::TextError& e) {
            rt::traceAt(e.text(), {"Engine", 0, std::string("com.kestrum.Engine.") + member});
            ++i;
            continue;
        }
        // A listener that removed itself let the next one move down into slot i.
        if (std::find(listeners->begin(), listeners->end(), f) != listeners->end()) {
            ++i;
        }
    }
}

void Engine::invokeListeners(const ListenerList& listeners)
{
    invokeListenerWalk(listeners, {});
}

void Engine::invokeListeners2(const ListenerList& listeners, const rt::Dynamic& a)
{
    std::array values{a};
    invokeListenerWalk(listeners, values);
}

void Engine::invokeListeners3(const ListenerList& listeners, const rt::Dynamic& a, const rt::Dynamic& b)
{
    std::array values{a, b};
    invokeListenerWalk(listeners, values);
}

void Engine::invokeListeners4(const ListenerList& listeners, const rt::Dynamic& a, const rt::Dynamic& b,
                              const rt::Dynamic& c)
{
    std::array values{a, b, c};
    invokeListenerWalk(listeners, values);
}

void Engine::invokeListeners5(const ListenerList& listeners, const rt::Dynamic& a, const rt::Dynamic& b,
                              const rt::Dynamic& c, const rt::Dynamic& d)
{
    std::array values{a, b, c, d};
    invokeListenerWalk(listeners, values);
}

void Engine::invokeListeners6(const ListenerList& listeners, const rt::Dynamic& a, const rt::Dynamic& b,
                              const rt::Dynamic& c, const rt::Dynamic& d, const rt::Dynamic& e)
{
    std::array values{a, b, c, d, e};
    invokeListenerWalk(listeners, values);
}

} // namespace kestrum

// One behaviour's interest in one platform event code, with the function to call for it.
// Lifetime: held by the engine's nativeListeners list, replaced when a scene loads.
#pragma once

#include "kestrum/event/EventMaster.h"
#include "platform/runtime/Dynamic.h"

namespace kestrum {

class NativeListener : public rt::Object {
public:
    NativeListener() = default;
    NativeListener(int metaType, int type, rt::Dynamic fn) : metaType(metaType), type(type), fn(std::move(fn)) {}

    /// Calls `fn` for every pending event of this listener's kind and code: with no arguments for ads, with
    /// the event's text for game-centre and keyboard events. The events stay pending.
    void checkEvents(const EventMaster& table) const;

    int metaType = 0;
    int type = 0;
    rt::Dynamic fn;
};

} // namespace kestrum

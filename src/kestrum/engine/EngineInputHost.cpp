/*
 * Hands the input side the engine's current state through the InputHost interface, reading the
 * engine's fields afresh on each call and caching nothing. A list comes back as a shared pointer,
 * so the caller holds the engine's own list, not a snapshot of its entries.
 */
#include "kestrum/engine/EngineInputHost.h"

#include "kestrum/engine/Engine.h"

namespace kestrum {

rt::ListPtr EngineInputHost::listeners(InputListeners which)
{
    switch (which) {
    case InputListeners::AnyKeyPressed:
        return engine_.whenAnyKeyPressedListeners;
    case InputListeners::AnyKeyReleased:
        return engine_.whenAnyKeyReleasedListeners;
    case InputListeners::AnyGamepadPressed:
        return engine_.whenAnyGamepadPressedListeners;
    case InputListeners::AnyGamepadReleased:
        return engine_.whenAnyGamepadReleasedListeners;
    case InputListeners::Swiped:
        return engine_.whenSwipedListeners;
    case InputListeners::MultiTouchStart:
        return engine_.whenMTStartListeners;
    case InputListeners::MultiTouchDrag:
        return engine_.whenMTDragListeners;
    case InputListeners::MultiTouchEnd:
        return engine_.whenMTEndListeners;
    }
    return nullptr;
}

rt::ListPtr EngineInputHost::keyStateListeners(const std::string& control)
{
    // A control without an entry gives null, and the lookup adds none.
    ListenerList* list = engine_.whenKeyPressedListeners.find(control);
    return list ? *list : nullptr;
}

bool EngineInputHost::keyPollOccurred() const
{
    return engine_.keyPollOccurred;
}

// The stage is a static of Engine, so the answer does not depend on engine_.
bool EngineInputHost::hasStage() const
{
    return Engine::stage != nullptr;
}

} // namespace kestrum

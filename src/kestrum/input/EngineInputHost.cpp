/*
 * Maps Input's requests onto the fields of the current engine. Each method tests Engine::engine
 * before reading through it, so a call made without an engine gives null or false.
 */
#include "kestrum/input/EngineInputHost.h"

#include "kestrum/engine/Engine.h"

namespace kestrum {

rt::ListPtr EngineInputHost::listeners(InputListeners which)
{
    Engine* engine = Engine::engine;
    if (!engine) {
        return nullptr;
    }
    switch (which) {
    case InputListeners::AnyKeyPressed:
        return engine->whenAnyKeyPressedListeners;
    case InputListeners::AnyKeyReleased:
        return engine->whenAnyKeyReleasedListeners;
    case InputListeners::AnyGamepadPressed:
        return engine->whenAnyGamepadPressedListeners;
    case InputListeners::AnyGamepadReleased:
        return engine->whenAnyGamepadReleasedListeners;
    case InputListeners::Swiped:
        return engine->whenSwipedListeners;
    case InputListeners::MultiTouchStart:
        return engine->whenMTStartListeners;
    case InputListeners::MultiTouchDrag:
        return engine->whenMTDragListeners;
    case InputListeners::MultiTouchEnd:
        return engine->whenMTEndListeners;
    }
    // Reached only when `which` matches none of the cases above.
    return nullptr;
}

rt::ListPtr EngineInputHost::keyStateListeners(const std::string& control)
{
    Engine* engine = Engine::engine;
    if (!engine) {
        return nullptr;
    }
    // The lookup gives a null pointer for a control with no entry, so it is tested before it is
    // dereferenced.
    const ListenerList* list = engine->whenKeyPressedListeners.find(control);
    return list ? *list : nullptr;
}

bool EngineInputHost::keyPollOccurred() const
{
    return Engine::engine && Engine::engine->keyPollOccurred;
}

bool EngineInputHost::hasStage() const
{
    // The stage is a static of Engine, separate from the instance, so both are tested. While this
    // is false, Input::enable() and Input::enableJoystick() return without doing anything and can
    // be called again later.
    return Engine::engine && Engine::stage;
}

} // namespace kestrum

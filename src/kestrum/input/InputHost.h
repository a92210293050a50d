// What Input needs from the engine: its listener lists, its key-poll flag, whether it has a stage, and the
// persistent store for controller maps. The engine implements it and hands itself to Input::setHost.
// Lifetime: owned by the engine; Input holds a non-owning pointer that the engine clears before it goes.
#pragma once

#include "platform/runtime/Dynamic.h"

#include <string>

namespace kestrum {

/// The engine's listener lists that the input handlers call directly.
enum class InputListeners {
    AnyKeyPressed,      ///< whenAnyKeyPressedListeners: (key event, list)
    AnyKeyReleased,     ///< whenAnyKeyReleasedListeners: (key event, list)
    AnyGamepadPressed,  ///< whenAnyGamepadPressedListeners: (identifier, list)
    AnyGamepadReleased, ///< whenAnyGamepadReleasedListeners: (identifier, list)
    Swiped,             ///< whenSwipedListeners: (list)
    MultiTouchStart,    ///< whenMTStartListeners: (touch event, list)
    MultiTouchDrag,     ///< whenMTDragListeners: (touch event, list)
    MultiTouchEnd,      ///< whenMTEndListeners: (touch event, list)
};

class InputHost {
public:
    virtual ~InputHost() = default;

    /// One of the engine's listener lists (a list of function values), or null when it has none.
    virtual rt::ListPtr listeners(InputListeners which) = 0;
    /// The key-state listeners of a control (whenKeyPressedListeners), or null when there are none.
    virtual rt::ListPtr keyStateListeners(const std::string& control) = 0;
    /// True once this step's key-state poll has run (the engine's keyPollOccurred).
    virtual bool keyPollOccurred() const = 0;
    /// True when the engine has a stage; Input.enable and enableJoystick wait for it.
    virtual bool hasStage() const { return true; }
    /// True when touch events can arrive (a touch device is present).
    virtual bool touchSupported() const;

    /// Saves a map into the persistent store under `name` (each key a field of the stored object, flushed at
    /// once); false, traced, when the store could not write it. By default the shared-object store.
    [[nodiscard]] virtual bool saveSharedMap(const std::string& name, const rt::MapPtr& map);
    /// Loads the fields stored under `name` into a new map; an empty map when nothing is stored there.
    virtual rt::MapPtr loadSharedMap(const std::string& name);
};

} // namespace kestrum

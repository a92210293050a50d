// A key event with the kit's key codes (see Keyboard.h) and the typed character code.
// Lifetime: as Event.
#pragma once

#include "platform/display/Event.h"

#include <cstdint>

namespace kestrum::display {

class KeyboardEvent : public Event {
public:
    static constexpr const char* KEY_DOWN = "keyDown";
    static constexpr const char* KEY_UP = "keyUp";

    explicit KeyboardEvent(std::string type, uint32_t key = 0, uint32_t character = 0)
        : Event(std::move(type), true, true), keyCode(key), charCode(character)
    {
    }

    uint32_t keyCode = 0;  ///< The kit's key code.
    uint32_t charCode = 0; ///< The character the key typed (Shift applied), 0 for none.
    int keyLocation = 0;   ///< 0 standard, 1 left, 2 right, 3 numeric pad.
    bool shiftKey = false;
    bool ctrlKey = false;
    bool altKey = false;
};

} // namespace kestrum::display

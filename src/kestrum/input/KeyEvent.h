// A keyboard event as the input handlers and the any-key listeners see it: type and key code.
// Lifetime: a value object; handed to listeners as an owned Dynamic reference, so a listener may keep it.
#pragma once

#include "platform/runtime/Object.h"

#include <string>

namespace kestrum {

class KeyEvent : public rt::Object {
public:
    static constexpr const char* KEY_DOWN = "keyDown";
    static constexpr const char* KEY_UP = "keyUp";

    KeyEvent() = default;
    KeyEvent(std::string type, int keyCode) : type(std::move(type)), keyCode(keyCode) {}

    /// Cancels the platform's default action for this event (only the flag is kept).
    void preventDefault() { defaultPrevented = true; }

    std::string type;
    int keyCode = 0;
    bool defaultPrevented = false;
};

} // namespace kestrum

// A mouse event: button, move and wheel, with stage and local coordinates.
// Lifetime: as Event.
#pragma once

#include "platform/display/Event.h"

namespace kestrum::display {

class MouseEvent : public Event {
public:
    static constexpr const char* MOUSE_DOWN = "mouseDown";
    static constexpr const char* MOUSE_UP = "mouseUp";
    static constexpr const char* MOUSE_MOVE = "mouseMove";
    static constexpr const char* MOUSE_WHEEL = "mouseWheel";
    static constexpr const char* CLICK = "click";
    static constexpr const char* MOUSE_OVER = "mouseOver";
    static constexpr const char* MOUSE_OUT = "mouseOut";
    static constexpr const char* RIGHT_MOUSE_DOWN = "rightMouseDown";
    static constexpr const char* RIGHT_MOUSE_UP = "rightMouseUp";
    static constexpr const char* MIDDLE_MOUSE_DOWN = "middleMouseDown";
    static constexpr const char* MIDDLE_MOUSE_UP = "middleMouseUp";

    explicit MouseEvent(std::string type, bool bubbles = true) : Event(std::move(type), bubbles, false) {}

    double stageX = 0.0; ///< Stage pixels.
    double stageY = 0.0;
    double localX = 0.0; ///< In the target's own space.
    double localY = 0.0;
    int delta = 0; ///< Wheel lines; positive away from the user.
    bool buttonDown = false;
    bool shiftKey = false;
    bool ctrlKey = false;
    bool altKey = false;
};

} // namespace kestrum::display

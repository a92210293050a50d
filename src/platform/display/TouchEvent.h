// A touch event for one touch point. Lifetime: as Event.
#pragma once

#include "platform/display/Event.h"

namespace kestrum::display {

class TouchEvent : public Event {
public:
    static constexpr const char* TOUCH_BEGIN = "touchBegin";
    static constexpr const char* TOUCH_MOVE = "touchMove";
    static constexpr const char* TOUCH_END = "touchEnd";

    explicit TouchEvent(std::string type) : Event(std::move(type), true, false) {}

    int touchPointID = 0;
    bool isPrimaryTouchPoint = false;
    double stageX = 0.0; ///< Stage pixels.
    double stageY = 0.0;
    double localX = 0.0;
    double localY = 0.0;
    double pressure = 1.0;
};

} // namespace kestrum::display

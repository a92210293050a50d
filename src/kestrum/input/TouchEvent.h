// One touch-point event: its type, touch-point identifier and position on the stage (window pixels).
// Lifetime: a value object; stored in Input's touch map and handed to listeners as an owned Dynamic reference.
#pragma once

#include "platform/runtime/Object.h"

#include <string>

namespace kestrum {

class TouchEvent : public rt::Object {
public:
    static constexpr const char* TOUCH_BEGIN = "touchBegin";
    static constexpr const char* TOUCH_MOVE = "touchMove";
    static constexpr const char* TOUCH_END = "touchEnd";

    TouchEvent() = default;
    TouchEvent(std::string type, int touchPointID, double stageX, double stageY)
        : type(std::move(type)), touchPointID(touchPointID), stageX(stageX), stageY(stageY)
    {
    }

    std::string type;
    int touchPointID = 0;
    double stageX = 0; ///< Window pixels.
    double stageY = 0; ///< Window pixels.
};

} // namespace kestrum

// Sent when the window enters or leaves full screen. Lifetime: as Event.
#pragma once

#include "platform/display/Event.h"

namespace kestrum::display {

class FullScreenEvent : public Event {
public:
    static constexpr const char* FULL_SCREEN = "fullScreen";

    FullScreenEvent(std::string type, bool isFullScreen, bool isInteractive)
        : Event(std::move(type), false, false), fullScreen(isFullScreen), interactive(isInteractive)
    {
    }

    bool fullScreen;
    bool interactive;
};

} // namespace kestrum::display

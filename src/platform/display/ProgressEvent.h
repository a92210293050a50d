// Loading progress. Lifetime: as Event.
#pragma once

#include "platform/display/Event.h"

namespace kestrum::display {

// Passes false for bubbling. Both counts are stored unchecked, so code computing a fraction must
// handle a zero total itself.
class ProgressEvent : public Event {
public:
    static constexpr const char* PROGRESS = "progress";

    ProgressEvent(std::string type, double loaded, double total)
        : Event(std::move(type), false, false), bytesLoaded(loaded), bytesTotal(total)
    {
    }

    double bytesLoaded;
    double bytesTotal;
};

} // namespace kestrum::display

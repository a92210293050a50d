#include "kestrum/event/NativeListener.h"

namespace kestrum {

void NativeListener::checkEvents(const EventMaster& table) const
{
    auto list = table.eventTable.find(metaType);
    if (list == table.eventTable.end()) {
        return;
    }
    // A copy: a called function may add events to the table it is walking.
    const EventMaster::EventList events = list->second;
    for (const auto& event : events) {
        if (event->type != type) {
            continue;
        }
        if (metaType == EventMaster::TYPE_ADS) {
            fn();
        } else if (metaType == EventMaster::TYPE_GAMECENTER || metaType == EventMaster::TYPE_KEYBOARD) {
            const rt::Dynamic text(event->data1);
            fn(rt::Args(&text, 1));
        }
    }
}

} // namespace kestrum

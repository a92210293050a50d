/*
 * Creates the three kinds' lists up front and later empties them while keeping their keys.
 */
#include "kestrum/event/EventMaster.h"

namespace kestrum {

EventMaster::EventMaster()
{
    eventTable[TYPE_ADS];
    eventTable[TYPE_GAMECENTER];
    eventTable[TYPE_KEYBOARD];
}

void EventMaster::clear()
{
    for (auto& [kind, events] : eventTable) {
        events.clear();
    }
}

} // namespace kestrum

// The table of pending platform events by kind (ads, game centre, keyboard), in arrival order.
// Lifetime: one per engine (Engine.events), replaced on a full game reload; shares its events.
#pragma once

#include "kestrum/event/KestrumEvent.h"
#include "platform/runtime/Object.h"

#include <map>
#include <memory>
#include <vector>

namespace kestrum {

class EventMaster : public rt::Object, public std::enable_shared_from_this<EventMaster> {
public:
    static constexpr int TYPE_ADS = 1;
    static constexpr int TYPE_GAMECENTER = 3;
    static constexpr int TYPE_KEYBOARD = 4;

    using EventList = std::vector<std::shared_ptr<KestrumEvent>>;

    /// A table with an empty list under each kind.
    EventMaster();

    /// Appends an event to the ads list (its code is not checked against the kind).
    void addAdEvent(std::shared_ptr<KestrumEvent> event) { eventTable[TYPE_ADS].push_back(std::move(event)); }
    void addGameCenterEvent(std::shared_ptr<KestrumEvent> event)
    {
        eventTable[TYPE_GAMECENTER].push_back(std::move(event));
    }
    void addKeyboardEvent(std::shared_ptr<KestrumEvent> event)
    {
        eventTable[TYPE_KEYBOARD].push_back(std::move(event));
    }
    /// Empties every kind's list in place.
    void clear();

    std::map<int, EventList> eventTable;
};

} // namespace kestrum

/*
 * Checks how events queued in an EventMaster reach listeners. Events are added by kind, and a
 * NativeListener then scans the table for its kind and code and calls its function on a match.
 * Scanning does not consume events; they stay until the table is cleared.
 */
#include "kestrum/event/EventMaster.h"
#include "kestrum/event/KestrumEvent.h"
#include "kestrum/event/NativeListener.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/TextError.h"

#include <gtest/gtest.h>

using namespace kestrum;

namespace {

// Notes the first argument of a call as text, or "()" for a call without arguments. The function
// holds a pointer to the recorder, so the recorder must outlive it.
struct Recorder {
    std::vector<std::string> calls;
    rt::Dynamic fn()
    {
        return rt::Dynamic(rt::Function::make([this](rt::Args args) {
            calls.push_back(args.empty() ? "()" : args[0].toString());
            return rt::Dynamic();
        }));
    }
};

TEST(PlatformEventTest, ListenersReceiveTheirCodeOnlyAndEventsStayPending)
{
    EventMaster table;
    // Same kind but another code: "score" must not show up in the records of the listeners for
    // 300.
    table.addGameCenterEvent(std::make_shared<KestrumEvent>(KestrumEvent::GAME_CENTER_SCORE, "score"));
    table.addGameCenterEvent(std::make_shared<KestrumEvent>(KestrumEvent::GAME_CENTER_READY));
    table.addKeyboardEvent(std::make_shared<KestrumEvent>(KestrumEvent::KEYBOARD_DONE, "typed"));
    table.addAdEvent(std::make_shared<KestrumEvent>(KestrumEvent::AD_LOADED, "ignored text"));

    Recorder ready, ready2, keyboard, ad;
    NativeListener(EventMaster::TYPE_GAMECENTER, 300, ready.fn()).checkEvents(table);
    NativeListener(EventMaster::TYPE_GAMECENTER, 300, ready2.fn()).checkEvents(table);
    NativeListener(EventMaster::TYPE_KEYBOARD, 401, keyboard.fn()).checkEvents(table);
    NativeListener(EventMaster::TYPE_ADS, 102, ad.fn()).checkEvents(table);
    NativeListener(7, 102, ad.fn()).checkEvents(table); // no such kind

    EXPECT_EQ(ready.calls, (std::vector<std::string>{""})); // an absent text is the empty string
    EXPECT_EQ(ready2.calls, ready.calls);
    EXPECT_EQ(keyboard.calls, (std::vector<std::string>{"typed"}));
    // One entry covers two things: an ad event's text is not passed on, and the listener of kind 7
    // did not fire although its code matches.
    EXPECT_EQ(ad.calls, (std::vector<std::string>{"()"}));

    table.clear();
    // Clearing empties the lists but keeps the three entries of the table, so checking again finds
    // nothing and does not fail.
    EXPECT_EQ(table.eventTable.size(), 3u);
    NativeListener(EventMaster::TYPE_GAMECENTER, 300, ready.fn()).checkEvents(table);
    EXPECT_EQ(ready.calls.size(), 1u);
}

TEST(PlatformEventTest, MatchingEventForAListenerWithoutFunctionThrows)
{
    EventMaster table;
    table.addAdEvent(std::make_shared<KestrumEvent>(KestrumEvent::AD_CLICKED));
    // The missing function matters only on a match: code 104 meets the queued event and throws,
    // while 105 finds nothing to call.
    EXPECT_THROW(NativeListener(EventMaster::TYPE_ADS, 104, rt::Dynamic()).checkEvents(table), rt::TextError);
    EXPECT_NO_THROW(NativeListener(EventMaster::TYPE_ADS, 105, rt::Dynamic()).checkEvents(table));
}

TEST(PlatformEventTest, ReachableByName)
{
    auto& registry = rt::ClassRegistry::instance();
    // Built with the type alone, the event's data1 reads as an empty string.
    auto event = registry.create("com.kestrum.event.KestrumEvent", std::vector<rt::Dynamic>{rt::Dynamic(400)});
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(registry.getField(*event, "type").toInt(), 400);
    EXPECT_EQ(registry.getField(*event, "data1").toString(), "");
    auto button = registry.create("com.kestrum.JoystickButton");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(registry.getField(*button, "a").isList());
}

} // namespace

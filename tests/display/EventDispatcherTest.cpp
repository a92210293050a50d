/*
 * Sends events through a bare dispatcher, a parent and child pair, and a stage, and records which
 * listeners ran and in what order. The bare dispatcher shows ordering, changes to the listener
 * list during a dispatch, and cancelling; the pair shows the path from capture through target to
 * bubble; the stage shows the frame broadcast and events raised by state changes. Each
 * dispatchEvent call gets a fresh Event, so nothing left in one by an earlier dispatch can affect
 * the next.
 */
#include "platform/display/EventDispatcher.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kestrum::display;

TEST(EventDispatcherTest, PriorityThenRegistrationOrderAndDuplicatesIgnored)
{
    EventDispatcher d;
    std::vector<std::string> calls;
    // Duplicates are recognised by handle, so the callback is wrapped once here and the same
    // handle is registered twice.
    auto a = EventDispatcher::listener([&](Event&) { calls.push_back("a"); });
    d.addEventListener("x", a);
    d.addEventListener("x", a); // same handle again: still once
    d.addEventListener("x", [&](Event&) { calls.push_back("b"); });
    // Registered last but run first: priority 2 beats the default of the others. The false before
    // it is the capture flag.
    d.addEventListener(
        "x", [&](Event&) { calls.push_back("high"); }, false, 2);
    Event e("x");
    d.dispatchEvent(e);
    EXPECT_EQ(calls, (std::vector<std::string>{"high", "a", "b"}));
}

TEST(EventDispatcherTest, ListenersChangedDuringDispatch)
{
    EventDispatcher d;
    std::vector<std::string> calls;
    // Declared before the first listener, which captures it by reference, and filled in only after
    // that listener is registered, so that second comes later in the order.
    ListenerHandle second;
    ListenerHandle late = EventDispatcher::listener([&](Event&) { calls.push_back("late"); });
    d.addEventListener("x", [&](Event&) {
        calls.push_back("first");
        d.removeEventListener("x", second); // not reached yet: must not run
        d.addEventListener("x", late);      // added now: runs from the next dispatch on
    });
    second = d.addEventListener("x", [&](Event&) { calls.push_back("second"); });
    Event e("x");
    d.dispatchEvent(e);
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    calls.clear();
    Event again("x");
    d.dispatchEvent(again);
    // The first listener adds late again in this dispatch, but the same handle counts once.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "late"}));
}

TEST(EventDispatcherTest, CaptureTargetBubbleAndStop)
{
    Sprite root;
    auto* child = root.addChild(std::make_unique<Sprite>());
    std::vector<std::string> calls;
    root.addEventListener(
        "ping", [&](Event& e) { calls.push_back("capture"); }, true);
    root.addEventListener("ping", [&](Event& e) { calls.push_back("bubble"); });
    child->addEventListener("ping", [&](Event& e) {
        calls.push_back("target");
        EXPECT_EQ(e.target(), child);
    });
    Event bubbling("ping", true);
    child->dispatchEvent(bubbling);
    EXPECT_EQ(calls, (std::vector<std::string>{"capture", "target", "bubble"}));

    calls.clear();
    // An event that does not bubble still passes the parent's capture listener on its way down.
    Event flat("ping", false);
    child->dispatchEvent(flat);
    EXPECT_EQ(calls, (std::vector<std::string>{"capture", "target"}));

    calls.clear();
    // Registered after the recording listener, so "target" is still noted before the event is
    // stopped; only the parent's bubble listener is cut off.
    child->addEventListener("ping", [&](Event& e) { e.stopPropagation(); });
    Event stopped("ping", true);
    child->dispatchEvent(stopped);
    EXPECT_EQ(calls, (std::vector<std::string>{"capture", "target"}));
}

TEST(EventDispatcherTest, CancelableEventReportsPreventDefault)
{
    EventDispatcher d;
    d.addEventListener("complete", [](Event& e) { e.preventDefault(); });
    // The flags are bubbles, then cancelable; dispatchEvent returns false once a listener has
    // prevented the default.
    Event cancelable("complete", false, true);
    EXPECT_FALSE(d.dispatchEvent(cancelable));
    Event plain("complete");
    EXPECT_TRUE(d.dispatchEvent(plain)); // not cancelable: preventDefault does nothing
}

TEST(EventDispatcherTest, EnterFrameReachesListenersAndSurvivesRemovalDuringWalk)
{
    Stage stage(64, 64);
    auto* a = stage.addChild(std::make_unique<Sprite>());
    auto* b = stage.addChild(std::make_unique<Sprite>());
    int aFrames = 0;
    int bFrames = 0;
    a->addEventListener(Event::ENTER_FRAME, [&](Event&) {
        ++aFrames;
        // Removing and dropping b while the broadcast runs: b stays alive until the walk ends.
        stage.removeChild(b);
    });
    // Watches b without owning it, so it can report the deletion, which a raw pointer cannot.
    auto bHandle = b->handle();
    b->addEventListener(Event::ENTER_FRAME, [&](Event&) { ++bFrames; });
    stage.enterFrame();
    EXPECT_EQ(aFrames, 1);
    EXPECT_FALSE(bHandle); // deleted once the broadcast finished
    stage.enterFrame();
    EXPECT_EQ(aFrames, 2);
    // Whether b still hears the frame in which it was removed is left open, so 0 and 1 both pass.
    EXPECT_LE(bFrames, 1);
}

TEST(EventDispatcherTest, ActivateAndResizeOnlyOnChange)
{
    Stage stage(64, 64);
    std::vector<std::string> calls;
    stage.addEventListener(Event::ACTIVATE, [&](Event&) { calls.push_back("activate"); });
    stage.addEventListener(Event::DEACTIVATE, [&](Event&) { calls.push_back("deactivate"); });
    stage.addEventListener(Event::RESIZE, [&](Event&) { calls.push_back("resize"); });
    stage.setActive(true); // already active
    stage.setActive(false);
    stage.setActive(true);
    stage.setSize(64, 64);
    // A change in width alone is enough for the one resize event; the call before it repeats the
    // current size and raises none.
    stage.setSize(80, 64);
    EXPECT_EQ(calls, (std::vector<std::string>{"deactivate", "activate", "resize"}));
    EXPECT_EQ(stage.stageWidth(), 80);
}

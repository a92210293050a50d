/*
 * Checks how the engine calls a list of listeners: in what order when the list changes on the way,
 * what an error in one of them does to the rest, and which arguments they get. Each test fills a
 * Walk with listeners named by a letter and passes its list to one of the invokeListeners
 * functions. Every call adds its letter to a string, so a skipped or extra call can be read from
 * the result.
 */
#include "kestrum/engine/Engine.h"
#include "platform/runtime/TextError.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

using kestrum::Engine;
using kestrum::ListenerList;
using kestrum::rt::Args;
using kestrum::rt::Dynamic;
using kestrum::rt::Function;

namespace {

// Holds a list and the record of its calls. The listeners keep a pointer to the Walk that made
// them, so it must stay where it is while they can be called.
struct Walk {
    ListenerList list = kestrum::newListenerList();
    std::string calls;

    Dynamic add(char name, std::function<void(Args)> body = {})
    {
        Dynamic f(Function::make([this, name, body](Args args) {
            // Recorded before the body runs, so a listener that throws still leaves its letter.
            calls += name;
            if (body) {
                body(args);
            }
            return Dynamic();
        }));
        list->push_back(f);
        return f;
    }
    void remove(const Dynamic& f)
    {
        auto it = std::find(list->begin(), list->end(), f);
        if (it != list->end()) {
            list->erase(it);
        }
    }
};

} // namespace

TEST(ListenerDispatch, ChangesDuringTheWalk)
{
    {
        Walk w;
        Engine::invokeListeners(w.list);
        EXPECT_EQ(w.calls, "");
    }
    {
        Walk w;  // g removes itself: nobody is skipped.
        w.add('f');
        Dynamic g;
        // g is captured by reference because the body needs the value that add has yet to return;
        // it is assigned before the walk starts. When g takes itself out, h moves to position 1,
        // and the walk must look there again.
        g = w.add('g', [&](Args) { w.remove(g); });
        w.add('h');
        Engine::invokeListeners(w.list);
        EXPECT_EQ(w.calls, "fgh");
    }
    {
        Walk w;  // g removes f, placed before it: h is skipped in this walk.
        Dynamic f = w.add('f');
        // With f gone, g stands at 0 and h at 1, the position the walk has just finished, so it
        // goes on to 2 and ends.
        w.add('g', [&](Args) { w.remove(f); });
        w.add('h');
        Engine::invokeListeners(w.list);
        EXPECT_EQ(w.calls, "fg");
    }
    {
        Walk w;  // f appends k: k runs in the same walk.
        // The length must be read again after each call, or k would wait for the next walk.
        w.add('f', [&](Args) { w.add('k'); });
        w.add('g');
        Engine::invokeListeners(w.list);
        EXPECT_EQ(w.calls, "fgk");
    }
}

TEST(ListenerDispatch, TextErrorsAreTracedOtherErrorsPropagate)
{
    tovrin::test::LogCapture log;
    Walk w;
    w.add('f', [](Args) { throw kestrum::rt::TextError("boom"); });
    // An empty entry does not end the walk either: it is logged as a null function, and g still
    // runs.
    w.list->emplace_back();  // an empty entry
    w.add('g');
    Engine::invokeListeners3(w.list, Dynamic(true), Dynamic(false));
    EXPECT_EQ(w.calls, "fg");
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0], "boom");
    EXPECT_EQ(log.lines()[1], "Null Function Pointer");
    // The logged position names the variant that was called.
    EXPECT_EQ(log.positions()[0].method, "com.kestrum.Engine.invokeListeners3");

    log.clear();
    Walk cast;  // a typed access of the wrong type is the runtime's own text error
    cast.add('f', [](Args args) { (void)args[0].asMap(); });
    cast.add('g');
    Engine::invokeListeners2(cast.list, Dynamic(7));
    EXPECT_EQ(cast.calls, "fg");
    EXPECT_TRUE(log.contains("Invalid Cast"));

    Walk other;
    other.add('f', [](Args) { throw std::runtime_error("not a text"); });
    other.add('g');
    // Only text errors are caught for each listener. This one leaves the walk at once, so g is
    // never called.
    EXPECT_THROW(Engine::invokeListeners(other.list), std::runtime_error);
    EXPECT_EQ(other.calls, "f");
}

TEST(ListenerDispatch, ValuesComeFirstThenTheList)
{
    Walk w;
    std::vector<Dynamic> seen;
    w.add('f', [&](Args args) { seen.assign(args.begin(), args.end()); });
    // The number in the name counts the list as an argument: three values and the list make four.
    Engine::invokeListeners4(w.list, Dynamic(1), Dynamic("b"), Dynamic(2.5));
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], Dynamic(1));
    EXPECT_EQ(seen[1], Dynamic("b"));
    EXPECT_EQ(seen[2], Dynamic(2.5));
    EXPECT_EQ(seen[3], Dynamic(w.list));
}

/*
 * Drives a tween kit with a simulated clock and checks the values, callbacks and traces that
 * result. A test starts tweens on a Box, whose fields are found by their registered names, or on
 * Accessor pairs of getter and setter; step() then sets the kit's time and updates it, and the
 * expectations read the target. A tween moves its target during an update, or at once if its
 * duration is zero. The later tests let handlers, accessors and easings stop, replace or destroy
 * what is being updated, or throw, in the middle of that work.
 */
#include "platform/tween/Tweens.h"

#include "platform/runtime/ClassRegistry.h"
#include "support/TestSetup.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace kestrum::tween;
using kestrum::rt::Object;

namespace {

// Tween target with double fields and one int field, so that both kinds of write are covered.
// area() has no setter and is registered as a property that can be read but not tweened.
class Box : public Object {
public:
    double x = 0;
    double y = 0;
    double alpha = 1;
    int width = 0;
    double area() const { return x * y; }
};

// The constant exists for its initializer, which hands the hook over during static initialization,
// before any test body runs. Tweens given by name depend on this registration.
const bool registered = tovrin::test::addSetupHook([] {
    kestrum::rt::ClassBuilder<Box>("test.tween.Box")
        .field("x", &Box::x)
        .field("y", &Box::y)
        .field("alpha", &Box::alpha)
        .field("width", &Box::width)
        .property("area", &Box::area);
});

// GoogleTest builds a new fixture for each test, so the clock starts at zero and the kit empty.
// Members are destroyed in reverse order: box goes before kit, which may still hold tweens on it.
class TweensTest : public ::testing::Test {
protected:
    // One engine step of 10 ms.
    void step(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            ++steps;
            // The time is computed from the step count instead of summed up, so rounding errors
            // don't pile up and step 100 lands on 1.0. The count carries over between calls, which
            // keeps the time rising.
            kit.setTime(steps * 0.01);
            kit.update();
        }
    }

    Tweens kit;
    Box box;
    int steps = 0;
    std::vector<std::string> log;
};

TEST_F(TweensTest, MovesRegisteredFieldsLinearlyAndCompletesOnce)
{
    int completions = 0;
    kit.tween(box, 1.0, {{"x", 100}, {"alpha", 0}}).onComplete([&] { ++completions; });
    // 25 steps are a quarter of the second: x is 100 * 0.25 = 25 and alpha is 1 - 0.25 = 0.75. At
    // the end the exact target values are expected, without a tolerance.
    step(25);
    EXPECT_NEAR(box.x, 25, 1e-9);
    EXPECT_NEAR(box.alpha, 0.75, 1e-9);
    step(75);
    EXPECT_EQ(box.x, 100);
    EXPECT_EQ(box.alpha, 0);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(kit.isTweening(box));
    step(10);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(kit.size(), 0u);
}

TEST_F(TweensTest, IntFieldsReceiveTruncatedValues)
{
    box.width = 0;
    kit.tween(box, 1.0, {{"width", -10}});
    step(15); // -1.5
    // Truncation goes toward zero; rounding down would give -2 here.
    EXPECT_EQ(box.width, -1);
    step(85);
    EXPECT_EQ(box.width, -10);
}

TEST_F(TweensTest, EasingShapesTheCurve)
{
    kit.tween(box, 1.0, {{"x", 100}}).ease(Quad::easeIn);
    step(50);
    // Quadratic ease-in squares the progress: 0.5 * 0.5 = 0.25 of the way to 100.
    EXPECT_NEAR(box.x, 25, 1e-9);
}

TEST_F(TweensTest, UnknownOrReadOnlyPropertiesAreRefused)
{
    for (const char* name : {"nope", "area"}) {
        try {
            kit.tween(box, 1.0, {{name, 1}});
            ADD_FAILURE() << name;
        } catch (const kestrum::rt::TextError& e) {
            EXPECT_EQ(std::string(e.text()), std::string("Invalid field:") + name);
        }
    }
    // A refused call must not leave a half-built tween in the kit.
    EXPECT_EQ(kit.size(), 0u);
}

TEST_F(TweensTest, AccessorsReachPlainMembers)
{
    double volume = 1;
    int updates = 0;
    kit.tween(box, 0.5, {Accessor{"volume", [&] { return volume; }, [&](double v) { volume = v; }, 0}}).onUpdate([&] {
        ++updates;
    });
    // Half of the 0.5 s takes volume from 1 to 0.5. onUpdate runs once per step, the final one
    // included, hence 50 calls in the end.
    step(25);
    EXPECT_NEAR(volume, 0.5, 1e-9);
    EXPECT_EQ(updates, 25);
    step(25);
    EXPECT_EQ(volume, 0);
    EXPECT_EQ(updates, 50);
}

TEST_F(TweensTest, DelayWaitsAndReadsTheStartWhenItBegins)
{
    kit.tween(box, 1.0, {{"x", 110}}).delay(0.5);
    step(30);
    EXPECT_EQ(box.x, 0);
    box.x = 10; // moved by something else while the tween waits
    // Step 50 is the end of the delay: the tween begins with x still at 10 and takes that as its
    // start. Halfway from 10 to 110 is then 60, where a start read at creation would have given
    // 55.
    step(20);
    EXPECT_EQ(box.x, 10);
    step(50);
    EXPECT_NEAR(box.x, 60, 1e-9);
    step(50);
    EXPECT_EQ(box.x, 110);
}

TEST_F(TweensTest, SnappingWritesWholeNumbers)
{
    kit.tween(box, 0.35, {{"y", 300}}).ease(Expo::easeOut).snapping();
    for (int i = 0; i < 35; ++i) {
        step();
        EXPECT_EQ(box.y, std::floor(box.y)) << "step " << i;
    }
    EXPECT_EQ(box.y, 300);
}

TEST_F(TweensTest, ZeroDurationSetsAtOnceAndCompletesAtTheNextUpdate)
{
    bool completed = false;
    kit.tween(box, 0, {{"x", 4}, {"y", 4}}).onComplete([&] { completed = true; });
    EXPECT_EQ(box.x, 4);
    EXPECT_EQ(box.y, 4);
    // The handler is attached only after tween() has returned, so completion has to wait for an
    // update even though the values are already written.
    EXPECT_FALSE(completed);
    box.x = 2; // the tween does not write again
    step();
    EXPECT_TRUE(completed);
    EXPECT_EQ(box.x, 2);
}

TEST_F(TweensTest, ANewTweenOfTheSamePropertyReplacesTheRunningOne)
{
    bool firstCompleted = false;
    kit.tween(box, 1.0, {{"x", 100}, {"y", 100}}).onComplete([&] { firstCompleted = true; });
    step(50);
    kit.tween(box, 1.0, {{"x", 0}});
    // The second tween started at x = 50 and is halfway to 0, hence 25. The first reaches its full
    // second in the same steps and completes with y alone.
    step(50);
    EXPECT_NEAR(box.x, 25, 1e-9) << "x now follows the new tween from 50 to 0";
    EXPECT_EQ(box.y, 100) << "y stays with the first tween";
    EXPECT_TRUE(firstCompleted);

    // A tween stripped of every property ends without completing.
    bool replacedCompleted = false;
    kit.tween(box, 1.0, {{"alpha", 0}}).onComplete([&] { replacedCompleted = true; });
    step(10);
    kit.tween(box, 1.0, {{"alpha", 1}});
    step(200);
    EXPECT_FALSE(replacedCompleted);
    EXPECT_EQ(box.alpha, 1);

    // Other targets and overwrite off are left alone.
    Box other;
    kit.tween(other, 1.0, {{"x", 10}});
    kit.tween(box, 1.0, {{"x", 10}});
    kit.tween(box, 1.0, {{"y", 0}});
    kit.tween(box, 1.0, {{"y", 50}}, false);
    // The four are x on other, x on box, and two on box.y: passing false keeps the last call from
    // displacing the tween to 0.
    EXPECT_EQ(kit.size(), 4u);
}

TEST_F(TweensTest, StopEndsPropertiesWithoutCompletion)
{
    bool completed = false;
    kit.tween(box, 1.0, {{"x", 100}, {"y", 100}}).onComplete([&] { completed = true; });
    step(10);
    // Only x leaves the tween, at 10; y goes on to 20 in the next ten steps. Without names, stop()
    // takes all that is left on the target.
    kit.stop(box, {"x"});
    step(10);
    EXPECT_NEAR(box.x, 10, 1e-9);
    EXPECT_NEAR(box.y, 20, 1e-9);
    kit.stop(box);
    step(100);
    EXPECT_NEAR(box.y, 20, 1e-9);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(kit.isTweening(box));
}

TEST_F(TweensTest, PauseHoldsAndResumeGoesOnFromThere)
{
    Box other;
    bool completed = false;
    kit.tween(box, 1.0, {{"x", 100}}).onComplete([&] { completed = true; });
    kit.tween(other, 1.0, {{"x", 100}});
    step(30);
    kit.pause(box);
    step(50);
    EXPECT_NEAR(box.x, 30, 1e-9);
    EXPECT_NEAR(other.x, 80, 1e-9) << "only the paused target holds";
    kit.pause(box); // pausing twice changes nothing
    kit.resume(box);
    step(20);
    EXPECT_NEAR(box.x, 50, 1e-9);
    // The time spent paused doesn't count: 0.30 + 0.20 + 0.49 = 0.99 s of progress, one step short
    // of the end.
    step(49);
    EXPECT_FALSE(completed);
    step(1);
    EXPECT_TRUE(completed);
    EXPECT_EQ(box.x, 100);
}

TEST_F(TweensTest, CompletionsRunInOrderAndHandlersMayChangeTheKit)
{
    Box a, b, c;
    kit.tween(a, 0.2, {{"x", 1}}).onComplete([&] { log.push_back("a"); });
    kit.tween(b, 0.1, {{"x", 1}}).onComplete([&] {
        log.push_back("b");
        // Chained tween: starts from where b is now, first moves at the next step.
        kit.tween(b, 0.1, {{"x", 0}}).onComplete([&] { log.push_back("b2"); });
        EXPECT_EQ(b.x, 1);
    });
    kit.tween(c, 0.2, {{"x", 1}}).onComplete([&] { log.push_back("c"); });
    kit.tween(box, 0.2, {{"x", 1}}).onComplete([&] {
        log.push_back("box");
        kit.stop(a); // already completed this step: nothing happens
    });
    step(10);
    EXPECT_EQ(log, (std::vector<std::string>{"b"}));
    step(10);
    // b2 was created during step 10 and is due at step 20 like a, c and box, but it comes last
    // because tweens due together complete in the order they were created.
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a", "c", "box", "b2"}));
    EXPECT_EQ(b.x, 0);

    // A handler that stops a tween due later in the same pass keeps it from completing.
    log.clear();
    kit.tween(a, 0.1, {{"y", 1}}).onComplete([&] {
        log.push_back("a");
        kit.stop(c);
    });
    kit.tween(c, 0.1, {{"y", 1}}).onComplete([&] { log.push_back("c"); });
    // Both tweens are due in this pass. The kit finishes a, handler included, before it moves c,
    // so c.y stays at the 0.9 of the ninth step.
    step(10);
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    EXPECT_NEAR(c.y, 0.9, 1e-9) << "c stopped before its last update";
}

TEST_F(TweensTest, ADestroyedTargetEndsQuietly)
{
    auto doomed = std::make_unique<Box>();
    bool called = false;
    double volume = 0;
    kit.tween(*doomed, 1.0, {{"x", 100}}).onComplete([&] { called = true; });
    Box* raw = doomed.get();
    // The getter reads through a raw pointer that dangles once doomed is reset, so the kit must
    // not call it after that.
    kit.tween(*doomed, 1.0, {Accessor{"volume", [raw] { return raw->x; }, [&](double v) { volume = v; }, 1}})
        .onUpdate([&] { called = true; });
    step(10);
    // Clears what onUpdate set during the first ten steps, so that only calls after the
    // destruction show up.
    called = false;
    doomed.reset();
    step(100);
    EXPECT_FALSE(called);
    EXPECT_EQ(kit.size(), 0u);

    // A target destroyed by a handler in the middle of a pass.
    auto fragile = std::make_unique<Box>();
    // The first update already destroys the target, well before the tween's tenth and last step,
    // so completion must never come.
    kit.tween(*fragile, 0.1, {{"x", 1}}).onUpdate([&] { fragile.reset(); }).onComplete([&] { called = true; });
    step(20);
    EXPECT_FALSE(called);
}

TEST_F(TweensTest, AThrownTextInAHandlerIsTracedAndOthersGoOn)
{
    tovrin::test::LogCapture traces;
    Box other;
    kit.tween(box, 0.1, {{"x", 1}}).onComplete([] { throw kestrum::rt::TextError("boom"); });
    kit.tween(other, 0.1, {{"x", 1}}).onComplete([&] { log.push_back("other"); });
    step(10);
    EXPECT_EQ(log, (std::vector<std::string>{"other"}));
    // Stops the test here if the count differs, because the next line indexes the first trace.
    ASSERT_EQ(traces.lines().size(), 1u);
    EXPECT_NE(traces.lines()[0].find("boom"), std::string::npos);
}

TEST_F(TweensTest, ResetDropsEverything)
{
    kit.tween(box, 1.0, {{"x", 100}}).onComplete([&] { log.push_back("done"); });
    kit.reset();
    step(200);
    // reset() neither jumps to the end values nor calls the completion handlers.
    EXPECT_EQ(box.x, 0);
    EXPECT_TRUE(log.empty());
}

// Accessors run game code, which may stop or overwrite the properties of the very tween calling them. Each
// accessor holds heap data that it reads after the call, as game code would; the walk stays on live properties.
TEST_F(TweensTest, AccessorsMayStopOrOverwriteTheirOwnTween)
{
    auto held = std::make_shared<std::vector<double>>();
    // Builds an accessor running from 0 to 1 that records its writes in held. The side effect
    // comes before the recording, so the setter still needs its captures after the kit has dropped
    // the tween.
    auto accessor = [&, held](const char* name, std::function<void()> sideEffect) {
        return Accessor{name, [] { return 0.0; },
                        [held, sideEffect](double v) {
                            if (sideEffect) {
                                sideEffect();
                            }
                            held->push_back(v);
                        },
                        1};
    };
    struct Case {
        const char* name;
        double seconds;
        std::function<void()> sideEffect;
        size_t writes; // values written over three steps
    };
    const auto stopAll = [&] { kit.stop(box); };
    const auto stopOthers = [&] { kit.stop(box, {"b", "c"}); };
    const auto overwriteB = [&] { kit.tween(box, 1, {Accessor{"b", [] { return 0.0; }, [](double) {}, 2}}); };
    // The write counts follow from who survives. Stopping everything leaves the one write of a in
    // progress; stopping b and c leaves a with one write in each of three steps; overwriting b
    // leaves a and c, 2 * 3 = 6, since the replacement's setter records nothing. With zero
    // duration the single write happens inside tween() itself.
    const Case cases[] = {
        {"stops every property", 1, stopAll, 1},
        {"stops the others", 1, stopOthers, 3},
        {"overwrites the others", 1, overwriteB, 6},
        {"stops a tween applied at once", 0, stopAll, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        held->clear();
        std::vector<Accessor> properties;
        properties.push_back(accessor("a", c.sideEffect));
        properties.push_back(accessor("b", nullptr));
        properties.push_back(accessor("c", nullptr));
        bool completed = false;
        // Chaining stays safe even when the setters stopped the tween before it was returned.
        kit.tween(box, c.seconds, std::move(properties)).onComplete([&] { completed = true; });
        step(3);
        EXPECT_EQ(held->size(), c.writes);
        EXPECT_FALSE(completed);
        // Drops the surviving tweens, whose handlers refer to this round's completed variable,
        // before it goes out of scope.
        kit.reset();
    }
}

// Getters, setters and easings are game code as much as handlers are: a text they throw is traced, the tweens
// after them still move, and the throwing tween still reaches its end instead of failing again at every step.
TEST_F(TweensTest, AThrownTextInAnAccessorOrEasingIsTracedAndOthersGoOn)
{
    // The return type must be spelled out: a body that only throws would be deduced as void and
    // wouldn't fit the getter's signature.
    const auto fails = []() -> double { throw kestrum::rt::TextError("broken accessor"); };
    struct Case {
        const char* name;
        std::function<double()> get;
        std::function<void(double)> set;
        Easing ease;
    };
    const Case cases[] = {
        {"getter", fails, [](double) {}, {}},
        {"setter", [] { return 0.0; }, [&](double) { fails(); }, {}},
        {"easing", [] { return 0.0; }, [](double) {}, [&](double) { return fails(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Created anew in each round, so the first line found belongs to the case being run.
        tovrin::test::LogCapture traces;
        Box other;
        bool completed = false;
        kit.tween(box, 0.1, {Accessor{"broken", c.get, c.set, 1}}).ease(c.ease).onComplete([&] { completed = true; });
        kit.tween(other, 0.1, {{"x", 1}}).onComplete([&] { log.push_back("other"); });
        step(10);
        EXPECT_EQ(other.x, 1);
        EXPECT_EQ(log, (std::vector<std::string>{"other"}));
        EXPECT_TRUE(completed);
        EXPECT_EQ(kit.size(), 0u);
        ASSERT_FALSE(traces.lines().empty());
        EXPECT_NE(traces.lines()[0].find("broken accessor"), std::string::npos);
        log.clear();
    }
}

// Getters and easings are game code that may destroy the target or stop the tween before the setters run: no
// setter is called after that, and the tween ends without completing.
TEST_F(TweensTest, GameCodeThatEndsATweenBeforeItsSettersStopsTheWalk)
{
    struct Case {
        const char* name;
        bool inEasing; // else in the first getter
        bool destroy;  // else stop
        double seconds;
    };
    const Case cases[] = {
        {"a getter destroys the target", false, true, 1},
        {"a getter stops the tween", false, false, 1},
        {"a getter destroys the target of a tween applied at once", false, true, 0},
        {"the easing destroys the target", true, true, 1},
        {"the easing stops the tween", true, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto target = std::make_unique<Box>();
        Box* raw = target.get();
        // raw is captured by value because target turns null on reset. The stop branch still needs
        // the object, which exists in that case.
        const auto ending = [&, raw] {
            if (c.destroy) {
                target.reset();
            } else {
                kit.stop(*raw);
            }
        };
        // Each accessor reads and writes the target itself, as accessors do.
        int writes = 0;
        const auto reads = [raw] { return raw->y; };
        const auto write = [&writes, raw](double v) {
            ++writes;
            raw->y = v;
        };
        // Reads the value before ending the tween, since raw may dangle afterwards. The second
        // accessor has no such hook, so any later call to it would touch a destroyed Box.
        const auto firstRead = [&, reads] {
            const double value = reads();
            if (!c.inEasing) {
                ending();
            }
            return value;
        };
        bool completed = false;
        // With zero duration the getter ends the tween inside this call, yet the returned
        // reference must still accept onComplete.
        Tween& tween = kit.tween(*raw, c.seconds, {Accessor{"a", firstRead, write, 1}, Accessor{"b", reads, write, 1}})
                           .onComplete([&] { completed = true; });
        if (c.inEasing) {
            tween.ease([&](double k) {
                ending();
                return k;
            });
        }
        step(3);
        // Zero covers both setters: a must not write after its own getter or the easing ended the
        // tween, and b must not be reached either.
        EXPECT_EQ(writes, 0);
        EXPECT_FALSE(completed);
        EXPECT_EQ(kit.size(), 0u);
        kit.reset();
    }
}

} // namespace

// Scene transitions: the base's flags, each transition's arithmetic and its safe edge cases, goldens of every
// transition at the start, half way and the end, and the engine's switch through the frame loop.
#include "GraphicsFixture.h"
#include "support/GoldenImage.h"
#include "support/LogCapture.h"

#include "kestrum/graphics/transitions/BlindsTransition.h"
#include "kestrum/graphics/transitions/BubblesTransition.h"
#include "kestrum/graphics/transitions/CircleTransition.h"
#include "kestrum/graphics/transitions/CrossfadeTransition.h"
#include "kestrum/graphics/transitions/FadeInTransition.h"
#include "kestrum/graphics/transitions/FadeOutTransition.h"
#include "kestrum/graphics/transitions/PixelizeTransition.h"
#include "kestrum/graphics/transitions/RectangleTransition.h"
#include "kestrum/graphics/transitions/SlideTransition.h"
#include "platform/app/Clock.h"
#include "platform/runtime/Random.h"
#include "platform/tween/Tweens.h"

#include <functional>

using namespace kestrum;
using tovrin::test::kWindowHeight;
using tovrin::test::kWindowWidth;

namespace {

// Two ways of driving time meet in this fixture. The golden tests move the tween clock by hand:
// `paintScene` gives a known picture, and `expectGolden` starts a transition over it, steps the
// tween time and compares the frames. The frame loop tests call `runFrameLoop` once and then
// `frameAfter` repeatedly, so that `onUpdate` itself decides when to load the scene and move from
// `leave` to `enter`. Transitions add their shapes to `transitionLayer`, so an empty layer is the
// sign that cleanup worked.
class TransitionTest : public tovrin::test::EngineShell {
protected:
    /// A recognisable scene: a colour background, stripes and a disc, in one of two palettes.
    void paintScene(bool second)
    {
        // Old content goes first, so a second call replaces the scene instead of stacking on it.
        // `transitionLayer` is left alone, which lets a running transition survive a repaint.
        engine->master->removeChildren();
        engine->colorLayer->graphics().clear();
        engine->colorLayer->graphics().beginFill(second ? 0x204080 : 0x80C0E0);
        engine->colorLayer->graphics().drawRect(0, 0, kWindowWidth, kWindowHeight);
        engine->colorLayer->graphics().endFill();
        // `master` takes ownership, so `s` stays valid only until the next `removeChildren`.
        auto* s = engine->master->addChild(display::makeOwned<display::Shape>());
        auto& gr = s->graphics();
        for (int i = 0; i < 4; ++i) {
            gr.beginFill(second ? 0xF0A030 : 0x30A040);
            // The stripes start at x = 10, 48, 86 and 124, and the last ends at 144. The margins
            // differ, 10 pixels on the left and 16 on the right, so a mirrored picture would not
            // match.
            gr.drawRect(10 + i * 38, 10, 20, 100);
            gr.endFill();
        }
        gr.beginFill(second ? 0xFFFFFF : 0xC02020);
        gr.drawCircle(80, 60, 25);
        gr.endFill();
    }

    /// Starts `t`, then renders it at progress 0, one half and 1 of its one-second tween, side by side.
    void expectGolden(const std::string& name, Transition& t, const std::function<void()>& afterStart = {})
    {
        paintScene(false);
        // `advanceTo` takes an absolute tween time, so the steps are counted from the current
        // time. A test may then call this helper twice, as `BubblesGolden` does.
        const double base = tween::Tweens::shared().time();
        t.start();
        // The crossfade and slide tests use this hook to paint the second palette once `start` has
        // run, so that the transition begins on one scene and plays over another.
        if (afterStart) {
            afterStart();
        }
        std::vector<uint32_t> strip(static_cast<size_t>(kWindowWidth) * 3 * kWindowHeight);
        const double times[] = {0, 0.5, 1.0};
        for (int k = 0; k < 3; ++k) {
            advanceTo(base + times[k]);
            t.draw(nullptr);
            const auto frame = render();
            for (int y = 0; y < kWindowHeight; ++y) {
                for (int x = 0; x < kWindowWidth; ++x) {
                    // A strip row is three windows wide, and `k` shifts the frame into its third.
                    // In a 160 pixel wide window, pixel (5, 1) of frame 2 goes from index 165 to
                    // 480 + 320 + 5 = 805.
                    strip[static_cast<size_t>(y) * kWindowWidth * 3 + k * kWindowWidth + x] =
                        frame[static_cast<size_t>(y) * kWindowWidth + x];
                }
            }
        }
        EXPECT_TRUE(t.isComplete()) << name;
        EXPECT_TRUE(tovrin::test::matchesGolden("graphics/transition_" + name, strip, kWindowWidth * 3, kWindowHeight,
                                                {3, 0.002}));
        t.cleanup();
        EXPECT_EQ(engine->transitionLayer->numChildren(), 0) << name;
    }

    /// Lets the engine's own frame loop run on a simulated clock from 0, the scenes it loads noted in `loaded`.
    void runFrameLoop()
    {
        // The loader records the id and builds no scene, so `sceneInitialized` is set by hand.
        engine->sceneLoader = [this](int id) { loaded.push_back(id); };
        engine->sceneInitialized = true;
        app::Clock::setFixedFrameTime(0);
        app::Clock::setSimulatedTime(0);
        // Matches the clock's start at 0, so the first frame sees just the milliseconds passed to
        // `frameAfter`.
        engine->lastTime = 0;
    }
    /// One frame of that loop, `ms` after the last.
    void frameAfter(int ms)
    {
        app::Clock::setSimulatedTime(app::Clock::getTimer() + ms);
        // The engine runs before the tweens here, so a tween that ends in this call is there for
        // `onUpdate` to see in the next one. Loops built on this need a few frames beyond the
        // plain duration.
        engine->onUpdate();
        // Without a scene no step runs; this stands in for the steps' tween updates.
        tween::Tweens::shared().update();
    }

    // Ids in the order of loading with repeats kept, so a scene loaded twice shows up as an extra
    // entry.
    std::vector<int> loaded;
};

} // namespace

TEST_F(TransitionTest, BaseFlags)
{
    // A zero duration makes a transition active and complete from construction, while any wait, as
    // in `half`, leaves both flags off until it is started. The two flags are independent: `reset`
    // clears completion but not activity, and `deactivate` clears activity.
    Transition instant(0);
    EXPECT_TRUE(instant.isActive());
    EXPECT_TRUE(instant.isComplete());
    Transition half(0.5);
    EXPECT_FALSE(half.isActive());
    EXPECT_FALSE(half.isComplete());
    instant.reset();
    EXPECT_FALSE(instant.isComplete());
    EXPECT_TRUE(instant.isActive());
    instant.stop();
    // A second `stop` must be harmless and leave the transition complete.
    instant.stop();
    EXPECT_TRUE(instant.isComplete());
    instant.deactivate();
    EXPECT_FALSE(instant.isActive());
}

TEST_F(TransitionTest, FadesTweenTheAlphaOfOneShape)
{
    FadeOutTransition fade(2, 0x00FF0000);
    fade.cleanup(); // before start: nothing to remove
    fade.start();
    // An assertion that ends the test, because the next line fetches child 0.
    ASSERT_EQ(engine->transitionLayer->numChildren(), 1);
    // The layer owns this shape, so the pointer must not be used after `cleanup`.
    auto* rect = engine->transitionLayer->getChildAt(0);
    EXPECT_EQ(rect->alpha(), 0);
    EXPECT_EQ(rect->width(), kWindowWidth + 4);
    advanceTo(1);
    // The alpha follows time linearly: 1 second of 2 gives 0.5.
    EXPECT_DOUBLE_EQ(rect->alpha(), 0.5);
    advanceTo(2);
    EXPECT_EQ(rect->alpha(), 1);
    advanceTo(2.01);
    EXPECT_TRUE(fade.isComplete());
    fade.cleanup();
    fade.cleanup();
    EXPECT_EQ(engine->transitionLayer->numChildren(), 0);
}

TEST_F(TransitionTest, SizesAndDirections)
{
    tovrin::test::LogCapture log;
    RectangleTransition rectIn(Transition::IN, 1);
    EXPECT_EQ(rectIn.endWidth, kWindowWidth);
    EXPECT_EQ(rectIn.endHeight, kWindowHeight);
    RectangleTransition rectBad("sideways", 1);
    // An unknown direction leaves the rectangle already complete, so nothing would wait for it.
    EXPECT_TRUE(rectBad.isComplete());
    EXPECT_TRUE(log.contains("Invalid transition direction: sideways"));

    CircleTransition circleOut(Transition::OUT, 1);
    EXPECT_EQ(circleOut.beginRadius, 100); // ceil(hypot(80, 60))
    CircleTransition circleBad("up", 1);
    // The circle handles an unknown direction differently: it is not complete and keeps an end
    // radius of 0.
    EXPECT_FALSE(circleBad.isComplete());
    EXPECT_EQ(circleBad.endRadius, 0);

    SlideTransition slide(engine->master, engine->colorLayer, 1, SlideTransition::SLIDE_LEFT);
    // The new scene's offset and the travel cancel out: with a 160 pixel window, -160 + 160 = 0,
    // so the scene comes to rest in place.
    EXPECT_EQ(slide.newSceneMatrix.tx, -kWindowWidth);
    EXPECT_EQ(slide.tx, kWindowWidth);
    log.clear();
    SlideTransition slideBad(engine->master, engine->colorLayer, 1, "Left");
    EXPECT_TRUE(slideBad.isComplete());
    EXPECT_TRUE(log.contains("Invalid slide direction: Left"));

    // No blinds: no band and no division by zero on the way.
    BlindsTransition none(Transition::IN, 1, 0);
    EXPECT_EQ(none.beginBlindWidth, 0);
    none.start();
    advanceTo(0.5);
    none.draw(nullptr);
    EXPECT_TRUE(engine->transitionLayer->getChildAt(0)->getBounds(nullptr).width == 0);
    none.cleanup();
}

TEST_F(TransitionTest, WipesInCoverTheScreenFromTheirStart)
{
    // Right after `start`, before any frame is drawn, the screen is all colour.
    const int color = 0x00C03070;
    std::vector<std::unique_ptr<Transition>> wipes;
    wipes.push_back(std::make_unique<RectangleTransition>(Transition::IN, 1, color));
    wipes.push_back(std::make_unique<CircleTransition>(Transition::IN, 1, color));
    wipes.push_back(std::make_unique<BlindsTransition>(Transition::IN, 1, 10, color));
    wipes.push_back(std::make_unique<BubblesTransition>(Transition::IN, 1, 50, color));
    for (auto& wipe : wipes) {
        // No colour of this palette equals `color`, so any uncovered pixel is counted.
        paintScene(false);
        wipe->start();
        const auto pixels = render();
        int other = 0;
        for (uint32_t p : pixels) {
            // Rendered pixels carry full alpha in the top byte, which `color` lacks. Counting the
            // mismatches gives one failure with a total instead of a message for every pixel.
            other += p != (0xFF000000u | static_cast<uint32_t>(color));
        }
        EXPECT_EQ(other, 0) << wipe->toString();
        // Empties the layer, so the next wipe has to cover the screen by itself.
        wipe->cleanup();
    }
}

TEST_F(TransitionTest, PixelizeGridAndDegenerateSizes)
{
    paintScene(false);
    PixelizeTransition big(1, 15, 15);
    big.start();
    big.draw(nullptr);
    // On a 160 by 120 screen, 160 / 15 rounds up to 11 columns, which reach 165 and overflow by 5.
    // 120 / 15 is exactly 8 rows with no overflow, and half of 15 truncates to 7.
    EXPECT_EQ(big.c, 11);
    EXPECT_EQ(big.r, 8);
    EXPECT_EQ(big.xOverflow, 5);
    EXPECT_EQ(big.yOverflow, 0);
    EXPECT_EQ(big.halfSize, 7);
    big.cleanup();

    // Sizes of zero or below must give no cells. The shape is still added to the layer, but with
    // empty bounds.
    for (int size : {0, -3}) {
        PixelizeTransition degenerate(1, size, size);
        degenerate.start();
        degenerate.draw(nullptr);
        EXPECT_EQ(degenerate.c, 0);
        EXPECT_TRUE(engine->transitionLayer->getChildAt(0)->getBounds(nullptr).width == 0);
        degenerate.cleanup();
    }
}

TEST_F(TransitionTest, BubbleGridFitsTheScreen)
{
    rt::Random::seed(3);
    BubblesTransition bubbles(Transition::OUT, 1);
    bubbles.start();
    EXPECT_EQ(bubbles.bubblePositions.size(), 48u); // 6 rows of 8 cells of 20 pixels
    // The diagonal of a 20 pixel cell is about 28.3, which rounds up to 29.
    EXPECT_EQ(bubbles.endRadius, 29);
    for (const auto& p : bubbles.bubblePositions) {
        EXPECT_GE(p.x, 0);
        EXPECT_LE(p.x, kWindowWidth);
    }
    bubbles.cleanup();

    // Even a count of one gives no positions here, so `start` and `cleanup` must cope with an
    // empty grid.
    for (int count : {1, 0, -4}) {
        BubblesTransition few(Transition::IN, 1, count);
        few.start();
        EXPECT_TRUE(few.bubblePositions.empty());
        EXPECT_EQ(few.endRadius, 0);
        few.cleanup();
    }
    // This is a static value that later transitions would read too, so the zero width case comes
    // after those that need the real width.
    Engine::screenWidth = 0;
    BubblesTransition empty(Transition::IN, 1);
    empty.start();
    EXPECT_TRUE(empty.bubblePositions.empty());
    empty.cleanup();
}

TEST_F(TransitionTest, FadeOutGolden)
{
    // The literal is too large for `int` and would be unsigned, hence the cast.
    FadeOutTransition t(1, static_cast<int>(0xFF000000));
    expectGolden("fade_out", t);
}

TEST_F(TransitionTest, FadeInGolden)
{
    FadeInTransition t(1, 0x600060);
    expectGolden("fade_in", t);
}

TEST_F(TransitionTest, CrossfadeGolden)
{
    CrossfadeTransition t(engine->root, 1);
    expectGolden("crossfade", t, [&] { paintScene(true); });
}

TEST_F(TransitionTest, SlideGolden)
{
    SlideTransition t(engine->master, engine->colorLayer, 1, SlideTransition::SLIDE_LEFT);
    expectGolden("slide_left", t, [&] { paintScene(true); });
}

TEST_F(TransitionTest, RectangleGolden)
{
    RectangleTransition t(Transition::IN, 1, 0x000000);
    expectGolden("rectangle_in", t);
}

TEST_F(TransitionTest, CircleGolden)
{
    CircleTransition t(Transition::OUT, 1, 0x202020);
    expectGolden("circle_out", t);
}

TEST_F(TransitionTest, BlindsGolden)
{
    BlindsTransition t(Transition::IN, 1, 8, 0x000000);
    expectGolden("blinds_in", t);
}

TEST_F(TransitionTest, PixelizeGolden)
{
    PixelizeTransition t(1, 1, 15);
    expectGolden("pixelize_out", t);
}

TEST_F(TransitionTest, BubblesGolden)
{
    // One seed serves both transitions, which draw from the same random sequence in turn. Swapping
    // them or adding a draw between them would change the pictures.
    rt::Random::seed(11);
    BubblesTransition in(Transition::IN, 1, 50, 0x000000);
    expectGolden("bubbles_in", in);
    BubblesTransition out(Transition::OUT, 1, 50, 0x000000);
    expectGolden("bubbles_out", out);
}

TEST_F(TransitionTest, EngineSwitchesThroughTheFrameLoop)
{
    tovrin::test::LogCapture log;
    runFrameLoop();

    // No transitions: the zero-length leaving one completes at once and the next frame switches.
    engine->switchScene(5);
    EXPECT_TRUE(log.contains("Switching to scene 5"));
    EXPECT_TRUE(engine->isTransitioning());
    frameAfter(16);
    EXPECT_EQ(loaded, std::vector<int>{5});
    EXPECT_FALSE(engine->isTransitioning());
    // The entering transition is kept but inactive, which is why `isTransitioning` is already
    // false. The check ends the test before a null pointer could be used.
    ASSERT_NE(engine->enter, nullptr);
    EXPECT_FALSE(engine->enter->isActive());

    // A fade out, then a fade in: a switch asked for meanwhile is ignored.
    auto out = std::make_shared<FadeOutTransition>(0.1);
    auto in = std::make_shared<FadeInTransition>(0.1);
    engine->switchScene(7, out, in);
    EXPECT_TRUE(engine->isTransitioningOut());
    // Removes the messages of the earlier switches, so a match on "Switching" could come only from
    // the request for scene 9.
    log.clear();
    engine->switchScene(9);
    EXPECT_FALSE(log.contains("Switching"));
    // The fade needs 100 ms, or five frames of 20 ms. The limit of eight leaves room for the
    // engine to notice the end, and stops the loop if `leave` is never cleared.
    for (int i = 0; i < 8 && engine->leave; ++i) {
        frameAfter(20);
    }
    EXPECT_EQ(loaded, (std::vector<int>{5, 7}));
    EXPECT_EQ(engine->leave, nullptr);
    // By the time `leave` is gone, the scene has been loaded and the fade in started, so no frame
    // shows the new scene uncovered.
    EXPECT_TRUE(in->isActive());
    // The fade in's shape is in place; the fade out's is gone.
    EXPECT_EQ(engine->transitionLayer->numChildren(), 1);
    for (int i = 0; i < 10 && engine->enter; ++i) {
        frameAfter(20);
    }
    EXPECT_EQ(engine->enter, nullptr);
    EXPECT_FALSE(in->isActive());
    EXPECT_EQ(engine->transitionLayer->numChildren(), 0);

    // A leaving transition that already ran is reset and runs again.
    engine->switchScene(8, out, nullptr);
    EXPECT_FALSE(out->isComplete());
    app::Clock::setFixedFrameTime(0);
}

TEST_F(TransitionTest, ReusedTransitionsRunAgainAndLeaveNothingOverTheNewScene)
{
    runFrameLoop();
    auto out = std::make_shared<FadeOutTransition>(0.1);
    auto in = std::make_shared<FadeInTransition>(0.1);
    for (int sceneID : {7, 8}) {
        engine->switchScene(sceneID, out, in);
        // The two fades take 200 ms together and the limit allows 400 ms, so a switch that hangs
        // fails the checks below instead of looping forever.
        for (int i = 0; i < 20 && (engine->leave || engine->enter); ++i) {
            frameAfter(20);
            if (!engine->leave && engine->enter) {
                // On the second pass `in` still carries the state of its first run, so this checks
                // that it was really started again. Completion also counts, as the engine may not
                // have dropped a finished transition yet.
                EXPECT_TRUE(in->isActive() || in->isComplete()) << sceneID;
            }
        }
        EXPECT_EQ(engine->leave, nullptr) << sceneID;
        EXPECT_EQ(engine->enter, nullptr) << sceneID;
        EXPECT_EQ(engine->transitionLayer->numChildren(), 0) << "nothing stays over scene " << sceneID;
    }
    EXPECT_EQ(loaded, (std::vector<int>{7, 8}));
}

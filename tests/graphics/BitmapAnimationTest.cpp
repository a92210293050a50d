// Bitmap animations: frame timing, looping, the shared clock of synchronised models, frame jumps, durations,
// and a golden of frames drawn through the drawing context.
#include "GraphicsFixture.h"
#include "support/GoldenImage.h"

#include "kestrum/graphics/BitmapAnimation.h"
#include "kestrum/graphics/G.h"
#include "kestrum/models/Config.h"
#include "kestrum/models/actor/Animation.h"

using namespace kestrum;

namespace {

// Drives BitmapAnimation from a model whose fields a test can change while the animation runs. The
// animation reads the model through a pointer, so each test declares the model first and lets it
// outlive the animation. Time goes in through update, which moves the frame and raises
// needsUpdate; the shown picture follows only once updateBitmap is called. Loops that are also
// synchronised take their frame and timer from the model instead. Engine::SCALE and
// Config::disposeImages are global, so a test that changes them puts them back.
struct FakeModel : AnimationModel {
    bool looping = false;
    bool sync = false;
    std::vector<int32_t> durations;
    std::vector<display::BitmapDataPtr> frames;
    int32_t frameWidth = 8, frameHeight = 8;
    double sharedTimer = 0;
    int32_t sharedFrameIndex = 0;
    // False makes getCurrentImage give the unloaded picture, but only while Config::disposeImages
    // is on.
    bool readable = true;
    display::BitmapDataPtr unloaded = std::make_shared<display::BitmapData>(1, 1);

    bool isLooping() const override { return looping; }
    bool isSynced() const override { return sync; }
    const std::vector<int32_t>& frameDurations() const override { return durations; }
    const std::vector<display::BitmapDataPtr>& frameImages() const override { return frames; }
    int32_t frameWidthPixels() const override { return frameWidth; }
    int32_t frameHeightPixels() const override { return frameHeight; }
    double sharedTime() const override { return sharedTimer; }
    int32_t sharedFrame() const override { return sharedFrameIndex; }
    bool checkImageReadable() override { return readable; }
    display::BitmapDataPtr unloadedImage() const override { return unloaded; }
};

// Makes one 8x8 frame for each duration, so an empty list gives a model without frames.
FakeModel model(std::vector<int32_t> durations, bool looping)
{
    FakeModel m;
    m.durations = std::move(durations);
    m.looping = looping;
    const uint32_t colors[] = {0xFFE03030, 0xFF30C030, 0xFF3050E0, 0xFFE0C020};
    for (size_t i = 0; i < m.durations.size(); ++i) {
        // The colours repeat from the fifth frame on: frame 4 is red like frame 0, but its dark
        // bar is 5 pixels wide instead of 1.
        auto frame = std::make_shared<display::BitmapData>(8, 8, true, colors[i % 4]);
        frame->fillRect({0, 0, static_cast<double>(i + 1), 2}, 0xFF000000); // i + 1 dark pixels mark frame i
        m.frames.push_back(frame);
    }
    return m;
}

} // namespace

TEST(BitmapAnimationTest, AdvancesOneFrameAtATimeByDuration)
{
    struct Step {
        double elapsed;
        int frame;
        double timer;
        bool needsUpdate;
        bool finished;
    };
    // Not looping: the last frame keeps spending its duration and stays finished.
    FakeModel once = model({100, 100, 100}, false);
    BitmapAnimation a(&once);
    // Each row goes on from the state the row before it left. 150 passes the 100 of frame 0 and
    // leaves 50; 50 + 100 passes frame 1 and leaves 50 again; the third step spends frame 2's 100
    // with no frame to go to; 30 more makes 80.
    const Step steps[] = {
        {150, 1, 50, true, false},
        {100, 2, 50, true, false},
        {100, 2, 50, false, true},
        {30, 2, 80, false, true},
    };
    for (const Step& s : steps) {
        // No bitmap is updated in this loop, so the flag is cleared by hand; otherwise the true
        // from an earlier row would still stand in the third.
        a.needsUpdate = false;
        a.update(s.elapsed);
        EXPECT_EQ(a.getCurrentFrame(), s.frame);
        EXPECT_DOUBLE_EQ(a.timer, s.timer);
        EXPECT_EQ(a.needsBitmapUpdate(), s.needsUpdate);
        EXPECT_EQ(a.isFinished(), s.finished);
    }

    // Looping: past the last frame comes frame 0, and it never finishes.
    FakeModel loop = model({100, 100, 100}, true);
    BitmapAnimation b(&loop);
    // Frame 1 with 50 left over, frame 2 with 50 left over, then the wrap to frame 0.
    for (double t : {150.0, 100.0, 100.0}) {
        b.update(t);
    }
    EXPECT_EQ(b.getCurrentFrame(), 0);
    EXPECT_FALSE(b.isFinished());

    // A long step passes one frame only; the surplus is spent one frame per later call.
    FakeModel fast = model({10, 10, 10, 10}, true);
    BitmapAnimation c(&fast);
    // Frame 0 takes 10 of the 1000, and the 990 left lets even a step of 0 move on to frame 2.
    c.update(1000);
    EXPECT_EQ(c.getCurrentFrame(), 1);
    c.update(0);
    EXPECT_EQ(c.getCurrentFrame(), 2);

    // Zero and negative durations advance at once.
    FakeModel odd = model({0, -20, 50}, false);
    BitmapAnimation d(&odd);
    // Frame 0 costs nothing, so the timer stays at 1; taking off frame 1's -20 then raises it to
    // 21.
    d.update(1);
    EXPECT_EQ(d.getCurrentFrame(), 1);
    d.update(0);
    EXPECT_EQ(d.getCurrentFrame(), 2);
    EXPECT_DOUBLE_EQ(d.timer, 21);
}

TEST(BitmapAnimationTest, OneFrameAnimationsAreFinishedFromTheStart)
{
    // Looping is on, yet a single frame has nowhere to go and counts as finished before any
    // update.
    FakeModel single = model({100}, true);
    BitmapAnimation a(&single);
    EXPECT_TRUE(a.isFinished());
    a.update(500);
    EXPECT_EQ(a.getCurrentFrame(), 0);
    FakeModel none = model({}, false);
    BitmapAnimation b(&none);
    // With no frames, update must not reach into the empty lists, and the picture stays null.
    b.update(50);
    EXPECT_TRUE(b.isFinished());
    EXPECT_EQ(b.bitmapData(), nullptr);
}

TEST(BitmapAnimationTest, SynchronisedLoopsFollowTheSharedClock)
{
    FakeModel shared = model({100, 100, 100}, true);
    shared.sync = true;
    BitmapAnimation a(&shared);
    BitmapAnimation b(&shared);
    shared.sharedFrameIndex = 2;
    shared.sharedTimer = 40;
    // The two steps differ widely to show that elapsed time plays no part: both animations end on
    // the model's frame 2 and timer 40.
    a.update(5);
    b.update(1000);
    for (auto* anim : {&a, &b}) {
        EXPECT_EQ(anim->getCurrentFrame(), 2);
        EXPECT_DOUBLE_EQ(anim->timer, 40);
        EXPECT_TRUE(anim->needsBitmapUpdate());
    }
    // Synchronised but not looping: its own clock.
    FakeModel onceSynced = model({100, 100}, false);
    onceSynced.sync = true;
    // A shared frame other than 0 would show up below if the animation wrongly followed the shared
    // clock.
    onceSynced.sharedFrameIndex = 1;
    BitmapAnimation c(&onceSynced);
    c.update(50);
    EXPECT_EQ(c.getCurrentFrame(), 0);
    EXPECT_DOUBLE_EQ(c.timer, 50);
}

TEST(BitmapAnimationTest, FramesAndDurationsCanBeSet)
{
    FakeModel m = model({100, 100, 100}, false);
    BitmapAnimation a(&m);
    for (int frame : {-1, 3}) {
        // Starting from frame 1 makes the fall to 0 visible; from frame 0 an ignored call would
        // look the same.
        a.setFrame(1);
        a.setFrame(frame);
        EXPECT_EQ(a.getCurrentFrame(), 0);
    }
    // Four steps of 100 finish three frames of 100 whether or not a timer exactly equal to the
    // duration already advances.
    a.update(100);
    a.update(100);
    a.update(100);
    a.update(100);
    ASSERT_TRUE(a.isFinished());
    a.needsUpdate = false;
    // The animation is on frame 2 already, so no new picture is needed, but the timer and the
    // finished state start over.
    a.setFrame(2);
    EXPECT_FALSE(a.needsBitmapUpdate());
    EXPECT_FALSE(a.isFinished());
    EXPECT_EQ(a.timer, 0);
    a.reset();
    EXPECT_TRUE(a.needsBitmapUpdate());
    EXPECT_EQ(a.getCurrentFrame(), 0);

    // Changing a duration copies the model's list first, even when the frame is out of range.
    a.setFrameDuration(7, 50);
    EXPECT_TRUE(a.individualDurations);
    EXPECT_EQ(a.getFrameDurations(), m.durations);
    // Only this animation's copy changes. The model's list keeps its 100, so a second animation on
    // the same model is unaffected.
    a.setFrameDuration(1, 20);
    EXPECT_EQ(a.getFrameDurations(), (std::vector<int32_t>{100, 20, 100}));
    EXPECT_EQ(m.durations[1], 100);
    BitmapAnimation other(&m);
    EXPECT_EQ(other.getFrameDurations()[1], 100);
    // One value sets the duration of all three frames.
    other.setFrameDurations(30);
    EXPECT_EQ(other.getFrameDurations(), (std::vector<int32_t>{30, 30, 30}));
    other.update(31);
    EXPECT_EQ(other.getCurrentFrame(), 1);
}

TEST(BitmapAnimationTest, ShowsTheFrameWhenTheEngineUpdatesTheBitmap)
{
    FakeModel m = model({100, 100}, true);
    Engine::SCALE = 2;
    BitmapAnimation a(&m);
    // The bitmap is centred on its origin: half of the 8 pixel frame, times the scale of 2, to the
    // left. At scale 1 it is -4.
    EXPECT_EQ(a.x(), -8);
    EXPECT_EQ(a.bitmapData(), m.frames[0]);
    a.update(150);
    EXPECT_EQ(a.bitmapData(), m.frames[0]);
    a.updateBitmap();
    EXPECT_EQ(a.bitmapData(), m.frames[1]);
    EXPECT_FALSE(a.needsBitmapUpdate());
    Engine::SCALE = 1;
    // The new scale reaches the position through this call.
    a.framesUpdated();
    EXPECT_EQ(a.x(), -4);

    Config::disposeImages = true;
    m.readable = false;
    EXPECT_EQ(a.getCurrentImage(), m.unloaded);
    Config::disposeImages = false;
    EXPECT_EQ(a.getCurrentImage(), m.frames[1]);
}

// A fixture class of its own also gives these tests their own suite name; GoogleTest does not let
// TEST and TEST_F share one.
class BitmapAnimationDrawTest : public tovrin::test::EngineShell {};

TEST_F(BitmapAnimationDrawTest, DrawsChosenFrames)
{
    FakeModel m = model({100, 100, 100, 100}, true);
    BitmapAnimation anim(&m);
    G g;
    g.graphics = &engine->transitionLayer->graphics();
    g.translate(10, 10);
    // Frames 0..3 in a row, reached by time; then frame 2 by setFrame, half transparent and turned.
    for (int i = 0; i < 4; ++i) {
        anim.updateBitmap();
        anim.draw(g, i * 20.0, 0, 0, 1);
        // One more than the duration of 100, so each pass moves exactly one frame; the surplus
        // only grows to 4 over the loop.
        anim.update(101);
    }
    anim.setFrame(2);
    anim.updateBitmap();
    g.alpha = 0.5;
    anim.draw(g, 0, 30, 0, 1);
    g.alpha = 1;
    g.translate(40, 40);
    anim.draw(g, 0, 0, 0.7, 1);
    Config::disposeImages = true;
    m.readable = false;
    anim.draw(g, 60, 0, 0, 1); // nothing: the frame's pixels are gone
    Config::disposeImages = false;
    EXPECT_TRUE(tovrin::test::matchesGolden("graphics/animation_frames", render(), tovrin::test::kWindowWidth,
                                            tovrin::test::kWindowHeight));
}

TEST(BitmapAnimationTest, RunsOnAnAnimationResource)
{
    Animation resource(1, "run", nullptr, {}, {}, true, true, 16, 8, 0, 0, {50, 50}, 2, 2, 1);
    BitmapAnimation a(&resource);
    EXPECT_EQ(a.getNumFrames(), 2);
    EXPECT_EQ(a.x(), -resource.frameWidth * 0.5 * Engine::SCALE);
    resource.sharedFrameIndex = 1;
    resource.sharedTimer = 20;
    a.update(5);
    EXPECT_EQ(a.getCurrentFrame(), 1);
    EXPECT_DOUBLE_EQ(a.timer, 20);
    // Off the shared clock, the animation goes on from the timer it last copied: 20 + 31 is past
    // the 50 of frame 1, and the loop wraps to frame 0.
    resource.sync = false;
    a.update(31);
    EXPECT_EQ(a.getCurrentFrame(), 0);
}

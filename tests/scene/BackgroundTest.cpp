// Backgrounds at a camera offset: a still background scrolling by its parallax arithmetic, a scrolling bitmap
// with parallax, scrolling and wrap-around, repetition, animation, and the colour backgrounds.
#include "scene/SceneFixture.h"

#include "kestrum/models/scene/ColorBackground.h"
#include "kestrum/models/scene/ImageBackground.h"
#include "kestrum/models/scene/ScrollingBitmap.h"
#include "kestrum/models/scene/layers/BackgroundLayer.h"
#include "platform/display/Graphics.h"
#include "support/LogCapture.h"

using namespace kestrum;

namespace {

// Loads background layers and scrolling bitmaps without starting an engine, moves them to chosen
// camera offsets and compares their positions with numbers worked out by hand. The fixture
// supplies resource 6, an 800 x 480 picture, while the other pictures are made in memory at the
// sizes a case needs. Screen and scene sizes are engine statics that the scroll factors depend on,
// so they are set for each test.
struct BackgroundTest : tovrin::test::SceneFixture {
    void SetUp() override
    {
        // The base SetUp resets the engine statics, so the sizes below have to come after it.
        SceneFixture::SetUp();
        Engine::SCALE = 1;
        Engine::screenWidth = 640;
        Engine::screenHeight = 480;
        Engine::sceneWidth = 1280;
        Engine::sceneHeight = 480;
    }
};

display::BitmapDataPtr image(int w, int h)
{
    return std::make_shared<display::BitmapData>(w, h);
}

} // namespace

TEST_F(BackgroundTest, AStillBackgroundScrollsJustEnoughToReachTheScenesEdge)
{
    // The 800-pixel image over a 640-pixel screen and a 1280-pixel scene: 1 - 480 / 640.
    BackgroundLayer layer(9, "sky", 0, 1, 1, 1, display::BlendMode::Normal, 6, false);
    layer.load();
    // The scene is 640 pixels wider than the screen and the image 160 wider, and 160 / 640 = 0.25.
    // At the last camera offset, 640, the layer has moved by 160 and the image's right edge meets
    // the screen's.
    EXPECT_DOUBLE_EQ(layer.scrollFactorX, 0.25);
    EXPECT_DOUBLE_EQ(layer.scrollFactorY, 0) << "as tall as the screen: fixed";
    EXPECT_EQ(layer.getBitmap(), layer.bitmap);
    layer.updatePosition(401, 100, 10);
    EXPECT_DOUBLE_EQ(layer.x(), -100) << "0.25 x 401 truncated";
    EXPECT_DOUBLE_EQ(layer.y(), 0);

    // Its own scroll factors win when asked for.
    BackgroundLayer custom(10, "sky", 0, 0.5, 0.5, 1, display::BlendMode::Normal, 6, true);
    custom.load();
    custom.updatePosition(101, 0, 10);
    // 101 x 0.5 = 50.5, truncated to 50; the computed factor of 0.25 would have given -25.
    EXPECT_DOUBLE_EQ(custom.x(), -50);

    tovrin::test::LogCapture log;
    // The fixture defines resources 5 and 6 only, so 99 finds nothing.
    BackgroundLayer missing(11, "none", 0, 1, 1, 1, display::BlendMode::Normal, 99, false);
    missing.load();
    EXPECT_TRUE(log.contains("Warning: Could not load a background. Ignoring..."));
    EXPECT_EQ(missing.getBitmap(), nullptr);
}

TEST_F(BackgroundTest, ANewPictureReplacesTheShownOneInsteadOfStackingOverIt)
{
    BackgroundLayer layer(9, "sky", 0, 1, 1, 1, display::BlendMode::Normal, 6, false);
    layer.load();
    // The handle watches the first picture without keeping it alive, which lets the check after
    // the steps see that it was released.
    const rt::ObjectHandle first = layer.getBitmap()->handle();
    struct Step {
        const char* what;
        std::function<void()> run;
    } steps[] = {
        {"a still picture", [&] { layer.loadFromImg(image(100, 50), false); }},
        {"a repeating picture", [&] { layer.loadFromImg(image(60, 40), true); }},
        {"another still picture", [&] { layer.loadFromImg(image(30, 30), false); }},
        {"the resource again", [&] { layer.reload(6); }},
        {"a picture after the reload", [&] { layer.loadFromImg(image(20, 20), false); }},
    };
    // The steps share one layer and run in order, so each must clear away what the one before it
    // left, whether that was a single picture, a repeated one or the reloaded resource.
    for (const Step& step : steps) {
        step.run();
        EXPECT_EQ(layer.numChildren(), 1) << step.what;
        EXPECT_EQ(layer.getChildAt(0), layer.getBitmap()) << step.what;
    }
    EXPECT_FALSE(first) << "the first picture is gone, not kept underneath";
    EXPECT_EQ(layer.bitmap->bitmapData()->width(), 20);
}

TEST_F(BackgroundTest, AScrollingBitmapFollowsTheCameraByParallaxAndScrollsByItself)
{
    ScrollingBitmap parallax(image(200, 100), 0, 0, 0.5, 0);
    parallax.update(300, 0, 10);
    EXPECT_DOUBLE_EQ(parallax.xPos, -150);
    EXPECT_DOUBLE_EQ(parallax.image1->x(), -150);
    // The copies stand one image width, 200, to either side of image1: -150 - 200 and -150 + 200.
    EXPECT_DOUBLE_EQ(parallax.images[1]->x(), -350) << "the left copy";
    EXPECT_DOUBLE_EQ(parallax.images[2]->x(), 50) << "the right copy";
    parallax.update(900, 0, 10);
    EXPECT_DOUBLE_EQ(parallax.xPos, -50) << "-450 wraps within one image width";

    // 30 tenths of a pixel per update, at a camera offset: the parallax position plus the scroll offset.
    ScrollingBitmap both(image(200, 100), 30, 0, 0.5, 0);
    both.update(300, 0, 10);
    EXPECT_DOUBLE_EQ(both.xP, 3);
    // 300 x 0.5 gives -150, and the bitmap's own 3 pixels are added to that.
    EXPECT_DOUBLE_EQ(both.image1->x(), -147);

    ScrollingBitmap scrolling(image(200, 100), 30, 0);
    int updates = 0;
    // xP grows by 3 an update: 198 after 66, and the 67th would make 201, so it returns to 0.
    // Since 0 also meets the loop condition, the break is what ends the count there; the cap of
    // 100 ends it if xP never wraps.
    while (scrolling.xP <= 200 && updates < 100) {
        scrolling.update(0, 0, 10);
        ++updates;
        if (scrolling.xP == 0) {
            break;
        }
    }
    EXPECT_EQ(updates, 67) << "back to 0 on the update that takes it past 200";
    scrolling.update(0, 0, 10);
    EXPECT_DOUBLE_EQ(scrolling.image1->x(), 3);
    scrolling.stop();
    scrolling.update(0, 0, 10);
    EXPECT_DOUBLE_EQ(scrolling.xPos, scrolling.xP) << "stopped: stands at the kept offset";
    EXPECT_DOUBLE_EQ(scrolling.xP, 3);
    // Scrolling resumes from the kept 3, not from 0.
    scrolling.start();
    scrolling.update(0, 0, 10);
    EXPECT_DOUBLE_EQ(scrolling.xP, 6);
}

TEST_F(BackgroundTest, RepetitionTilesToTheScreenAndAnimationStepsFrames)
{
    ImageBackground repeated(-1, -1, "", {}, 0, 0, true);
    repeated.img = image(100, 80);
    repeated.drawRepeated(nullptr, 640, 480);
    // 640 / 100 needs a seventh column for the remainder. 480 / 80 is exactly 6, yet a seventh row
    // is expected as well.
    EXPECT_EQ(repeated.img->width(), 700);
    EXPECT_EQ(repeated.img->height(), 560);
    EXPECT_TRUE(repeated.repeated);
    ImageBackground large(-1, -1, "", {}, 0, 0, true);
    large.img = image(1000, 1000);
    large.drawRepeated(nullptr, 640, 480);
    EXPECT_EQ(large.img->width(), 1000);

    // Durations 100 and 200: frame 1 after 100 ms, frame 0 again after 200 more.
    BackgroundLayer layer(9, "sky", 0, 1, 1, 1, display::BlendMode::Normal, 6, false);
    auto two = std::make_shared<ImageBackground>(-1, -1, "", std::vector<int32_t>{100, 200}, 0, 0, false);
    two->frames = {image(700, 480), image(700, 480)};
    two->img = two->frames[0];
    // The layer takes a raw pointer, so the test keeps the model alive. Resource 6 has a single
    // frame, so the animation seen below can only come from this model.
    layer.model = two.get();
    layer.load();
    ASSERT_TRUE(layer.isAnimated);
    // The third argument is the elapsed time: ten updates of 10 ms use up frame 0's 100 ms, and
    // the twenty further down use up frame 1's 200.
    for (int i = 0; i < 10; ++i) {
        layer.updatePosition(0, 0, 10);
    }
    EXPECT_EQ(layer.currIndex, 1);
    EXPECT_EQ(layer.bitmap->bitmapData(), two->frames[1]);
    for (int i = 0; i < 20; ++i) {
        layer.updatePosition(0, 0, 10);
    }
    EXPECT_EQ(layer.currIndex, 0);
    layer.setImage(two->frames[1]);
    EXPECT_EQ(layer.currIndex, 0);
    // `two` is declared after the layer and so destroyed before it; clearing the pointer keeps the
    // layer from holding a dead model.
    layer.model = nullptr;
}

TEST_F(BackgroundTest, ColourBackgrounds)
{
    EXPECT_EQ(ColorBackground(ColorBackground::WHITE).bgColor, 0xFFFFFF);
    display::Graphics g;
    // Both draws go to the same Graphics, so the transparent one has to come first, while g is
    // still empty.
    ColorBackground(ColorBackground::TRANSPARENT).draw(g, 0, 0, 640, 480);
    EXPECT_TRUE(g.isEmpty());
    ColorBackground(0x123456).draw(g, 0, 0, 640, 480);
    EXPECT_FALSE(g.isEmpty());
}

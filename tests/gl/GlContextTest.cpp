// Opening, closing and reopening the GL context: objects made in a context that is gone are neither deleted in
// the next one nor drawn from stale names; they upload again.
#include "platform/gl/GlContext.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Shader.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

using namespace kestrum;

namespace {
gl::GlContextOptions headless()
{
    return {.title = "gl tests", .width = 32, .height = 32, .headless = true};
}
} // namespace

TEST(GlContextTest, OpensHeadlessAndReadsBack)
{
    gl::GlContext context;
    ASSERT_TRUE(context.open(headless())) << context.error();
    EXPECT_TRUE(context.isOpen());
    EXPECT_EQ(gl::GlContext::current(), &context);
    EXPECT_EQ(context.drawableWidth(), 32);
    EXPECT_GE(context.maxTextureSize(), 1024);
    display::Stage stage(32, 32, 0x112233);
    stage.render();
    EXPECT_EQ(stage.readPixels()[0], 0xFF112233u);
    context.close();
    EXPECT_EQ(gl::GlContext::current(), nullptr);
    stage.render(); // no context: nothing happens
    EXPECT_TRUE(stage.readPixels().empty());
}

// The offscreen surface is made at the window's first size; a window made larger (a game scale above 1) must draw
// and read back whole, with what the context holds still there.
TEST(GlContextTest, AHeadlessWindowResizedLargerDrawsWhole)
{
    gl::GlContext context;
    ASSERT_TRUE(context.open(headless())) << context.error();
    auto image = std::make_shared<display::BitmapData>(4, 4, true, 0xFFFF0000);
    display::Stage stage(32, 32, 0x112233);
    auto* bitmap = stage.addChild(display::makeOwned<display::Bitmap>(image));
    stage.render(); // the image is uploaded in the first size
    const struct {
        int width;
        int height;
    } sizes[] = {{96, 64}, {40, 200}, {16, 16}};
    for (const auto& size : sizes) {
        context.resize(size.width, size.height);
        EXPECT_EQ(context.drawableWidth(), size.width);
        EXPECT_EQ(context.drawableHeight(), size.height);
        stage.setSize(size.width, size.height);
        bitmap->setX(size.width - 4);
        bitmap->setY(size.height - 4);
        stage.render();
        const std::vector<uint32_t> pixels = stage.readPixels();
        ASSERT_EQ(pixels.size(), static_cast<size_t>(size.width * size.height));
        const size_t last = pixels.size() - 1;
        EXPECT_EQ(pixels[0], 0xFF112233u) << size.width << "x" << size.height << ": the far corner";
        EXPECT_EQ(pixels[static_cast<size_t>(size.width) - 1], 0xFF112233u) << size.width << "x" << size.height;
        EXPECT_EQ(pixels[last], 0xFFFF0000u) << size.width << "x" << size.height << ": the image drawn there";
    }
    EXPECT_EQ(gl::GlContext::current(), &context);
}

// Headless, the game lays itself out for the desktop's size in full screen; the window must have that size too.
TEST(GlContextTest, AHeadlessWindowInFullScreenHasTheDesktopsSize)
{
    gl::GlContext context;
    ASSERT_TRUE(context.open(headless())) << context.error();
    SDL_DisplayMode desktop;
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0) << SDL_GetError();
    context.setFullscreen(true);
    EXPECT_TRUE(context.fullscreen());
    ASSERT_EQ(context.drawableWidth(), desktop.w);
    ASSERT_EQ(context.drawableHeight(), desktop.h);
    display::Stage stage(desktop.w, desktop.h, 0x112233);
    stage.render();
    const std::vector<uint32_t> pixels = stage.readPixels();
    ASSERT_EQ(pixels.size(), static_cast<size_t>(desktop.w) * static_cast<size_t>(desktop.h));
    EXPECT_EQ(pixels.front(), 0xFF112233u);
    EXPECT_EQ(pixels.back(), 0xFF112233u);

    context.setFullscreen(false);
    context.resize(32, 32);
    EXPECT_FALSE(context.fullscreen());
    EXPECT_EQ(context.drawableWidth(), 32);
    EXPECT_EQ(context.drawableHeight(), 32);
}

TEST(GlContextTest, ObjectsSurviveAContextChange)
{
    auto image = std::make_shared<display::BitmapData>(4, 4, true, 0xFFFF0000);
    auto shader = std::make_shared<display::Shader>();
    display::Stage stage(32, 32, 0xFFFFFF);
    auto* bitmap = stage.addChild(display::makeOwned<display::Bitmap>(image));
    bitmap->setShader(shader);
    auto* shape = stage.addChild(display::makeOwned<display::Shape>());
    shape->setX(8);
    shape->graphics().beginFill(0x0000FF);
    shape->graphics().drawRect(0, 0, 4, 4);
    shape->graphics().endFill();
    for (int round = 0; round < 2; ++round) {
        gl::GlContext context;
        ASSERT_TRUE(context.open(headless())) << context.error();
        stage.render();
        const auto pixels = stage.readPixels();
        EXPECT_EQ(pixels[0], 0xFFFF0000u) << "round " << round;
        EXPECT_EQ(pixels[9], 0xFF0000FFu) << "round " << round;
    }
    // The objects outlive both contexts and are destroyed without one.
}

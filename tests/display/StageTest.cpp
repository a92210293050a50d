// Frames of a stage that does not change: after the first frame they make no GL objects and upload no whole
// pictures, whatever the stage holds (vector shapes, bitmaps, tiles, pictures composited off screen, a surface
// drawn into every frame as transitions capture the scene). Pictures that change every frame keep their GL
// objects and upload what changed.
#include "support/gl/HeadlessGl.h"

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/Tile.h"
#include "platform/display/Tilemap.h"
#include "platform/display/Tileset.h"
#include "platform/gl/GlContext.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace kestrum::display;
namespace gl = kestrum::gl;

namespace {

Owned<Shape> stageBox(double w, double h, uint32_t color)
{
    auto s = makeOwned<Shape>();
    s->graphics().beginFill(color, 1.0);
    s->graphics().drawRect(0, 0, w, h);
    s->graphics().endFill();
    return s;
}

} // namespace

TEST(StageFrames, AStillStageMakesNoGLObjectsAfterItsFirstFrame)
{
    gl::GlContext& context = tovrin::test::headlessGl();
    Stage stage(64, 64, 0x000000);
    stage.addChild(stageBox(20, 20, 0xFF0000));
    auto sheet = std::make_shared<BitmapData>(16, 16, true, 0xFF00FF00);
    stage.addChild(makeOwned<Bitmap>(sheet))->setX(24);
    auto* tiles = stage.addChild(
        makeOwned<Tilemap>(32, 16, std::make_shared<Tileset>(sheet, std::vector{Rectangle(0, 0, 8, 8)})));
    tiles->setY(40);
    tiles->addTile(std::make_unique<Tile>(0, 0, 0));
    tiles->addTile(std::make_unique<Tile>(0, 8, 0));
    // Pictures composited off screen: a group drawn as one layer, and a mode computed against what lies below.
    auto* group = stage.addChild(makeOwned<Sprite>());
    group->setBlendMode(gl::BlendMode::Layer);
    group->setAlpha(0.5);
    group->addChild(stageBox(10, 10, 0x0000FF))->setX(40);
    group->addChild(stageBox(10, 10, 0x00FFFF))->setX(45);
    auto* overlay = stage.addChild(stageBox(12, 12, 0x808080));
    overlay->setBlendMode(gl::BlendMode::Overlay);
    overlay->setY(20);
    auto capture = std::make_shared<BitmapData>(64, 64, true, 0);
    auto frame = [&] {
        capture->draw(*stage.getChildAt(0));
        stage.render();
        context.swap();
    };

    frame();
    const gl::GlObjectCounts before = gl::objectCounts();
    for (int i = 0; i < 30; ++i) {
        frame();
    }
    const gl::GlObjectCounts after = gl::objectCounts();
    EXPECT_EQ(after.textures, before.textures);
    EXPECT_EQ(after.textureStorage, before.textureStorage);
    EXPECT_EQ(after.framebuffers, before.framebuffers);
    EXPECT_EQ(after.buffers, before.buffers);
    // The pictures still show: the layer's group at half alpha, the overlay over black.
    const auto pixels = stage.readPixels();
    EXPECT_EQ(pixels[5 * 64 + 5], 0xFFFF0000u);
    EXPECT_NE(pixels[5 * 64 + 42], 0xFF000000u);
}

TEST(StageFrames, ADrawingRedrawnTheSameEveryFrameIsNotPaintedAgain)
{
    gl::GlContext& context = tovrin::test::headlessGl();
    Stage stage(64, 64, 0x000000);
    auto* shape = stage.addChild(makeOwned<Shape>());
    auto draw = [&](uint32_t color, double width) {
        shape->graphics().clear();
        shape->graphics().lineStyle(2, 0x00FF00);
        shape->graphics().beginFill(color, 1.0);
        shape->graphics().drawCircle(20, 20, width);
        shape->graphics().endFill();
        stage.render();
        context.swap();
        return stage.readPixels();
    };
    const auto first = draw(0xFF0000, 10);
    auto uploads = [] { return gl::objectCounts().textureStorage + gl::objectCounts().textureUpdates; };
    const int64_t painted = uploads();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(draw(0xFF0000, 10), first);
    }
    EXPECT_EQ(uploads(), painted);
    // Any change is painted: another colour, another size.
    const auto blue = draw(0x0000FF, 10);
    EXPECT_EQ(blue[20 * 64 + 20], 0xFF0000FFu);
    const auto wider = draw(0x0000FF, 14);
    EXPECT_EQ(blue[20 * 64 + 34], 0xFF000000u);
    EXPECT_NE(wider[20 * 64 + 34], 0xFF000000u); // the wider circle's outline
    EXPECT_GT(uploads(), painted + 1);
}

TEST(StageFrames, ADrawingWhoseSizeChangesByAFewPixelsKeepsItsTextureStorage)
{
    // A ring that grows and shrinks by a pixel or two each frame, as a flash or a trail does: its texture's
    // storage is made once, not every frame, and it shows what the same drawing made anew shows.
    gl::GlContext& context = tovrin::test::headlessGl();
    auto drawRing = [](Shape& shape, double radius) {
        shape.graphics().clear();
        shape.graphics().lineStyle(2, 0x00FF00);
        shape.graphics().beginFill(0xFF0000, 0.5);
        shape.graphics().drawCircle(32, 32, radius);
        shape.graphics().endFill();
    };
    auto fresh = [&](double radius) {
        Stage stage(64, 64, 0x000000);
        drawRing(*stage.addChild(makeOwned<Shape>()), radius);
        stage.render();
        context.swap();
        return stage.readPixels();
    };
    Stage stage(64, 64, 0x000000);
    auto* ring = stage.addChild(makeOwned<Shape>());
    int64_t storageMade = 0; // by the ring's frames alone
    auto frame = [&](double radius) {
        const int64_t before = gl::objectCounts().textureStorage;
        drawRing(*ring, radius);
        stage.render();
        context.swap();
        storageMade += gl::objectCounts().textureStorage - before;
        return stage.readPixels();
    };
    frame(10);
    const int64_t made = storageMade;
    for (double radius : {11.0, 12.5, 10.0, 9.0, 11.5, 12.0, 10.5}) {
        EXPECT_EQ(frame(radius), fresh(radius)) << "radius " << radius;
    }
    EXPECT_EQ(storageMade, made);
    // One larger than its storage gets new storage, and one that becomes far smaller than its storage storage
    // of its own size: a large texture is not kept for a small drawing.
    EXPECT_EQ(frame(28), fresh(28));
    EXPECT_EQ(storageMade, made + 1);
    EXPECT_EQ(frame(2), fresh(2));
    EXPECT_EQ(storageMade, made + 2);
}

TEST(StageFrames, ABitmapFillIsPaintedAgainOnlyWhenItsPixelsChange)
{
    gl::GlContext& context = tovrin::test::headlessGl();
    Stage stage(64, 64, 0x000000);
    auto pattern = std::make_shared<BitmapData>(8, 8, true, 0xFFFF0000);
    auto* shape = stage.addChild(makeOwned<Shape>());
    auto frame = [&] {
        shape->graphics().clear();
        shape->graphics().beginBitmapFill(pattern);
        shape->graphics().drawCircle(20, 20, 12);
        shape->graphics().endFill();
        stage.render();
        context.swap();
        return stage.readPixels();
    };
    auto uploads = [] { return gl::objectCounts().textureStorage + gl::objectCounts().textureUpdates; };
    const auto red = frame();
    ASSERT_EQ(red[20 * 64 + 20], 0xFFFF0000u);
    const int64_t painted = uploads();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(frame(), red);
    }
    EXPECT_EQ(uploads(), painted);
    // New pixels under the same fill: the drawing shows them.
    pattern->fillRect(pattern->rect(), 0xFF0000FF);
    EXPECT_EQ(frame()[20 * 64 + 20], 0xFF0000FFu);
}

TEST(StageFrames, ASurfaceMadeAnewEveryFrameReusesItsGLObjects)
{
    gl::GlContext& context = tovrin::test::headlessGl();
    Stage stage(64, 64, 0x000000);
    auto* shown = stage.addChild(makeOwned<Bitmap>());
    auto box = stageBox(4, 4, 0x00FF00);
    // As a trail is: a surface sized to what it shows this frame, drawn into, shown.
    auto frame = [&](int size) {
        auto surface = std::make_shared<BitmapData>(size, size, true, 0);
        Matrix at;
        at.translate(size - 4, size - 4);
        surface->draw(*box, at);
        shown->setBitmapData(surface);
        stage.render();
        context.swap();
        return stage.readPixels();
    };
    frame(10);
    frame(11);
    const gl::GlObjectCounts before = gl::objectCounts();
    for (int size = 12; size < 20; ++size) {
        const auto pixels = frame(size);
        EXPECT_EQ(pixels[(size - 2) * 64 + size - 2], 0xFF00FF00u) << size;
        EXPECT_EQ(pixels[(size - 6) * 64 + size - 6], 0xFF000000u) << size; // cleared, not the last picture
    }
    EXPECT_EQ(gl::objectCounts().textures, before.textures);
    EXPECT_EQ(gl::objectCounts().framebuffers, before.framebuffers);
}

TEST(StageFrames, APaintingOverAClearedSurfaceUploadsWhatChangedAndShowsAll)
{
    gl::GlContext& context = tovrin::test::headlessGl();
    Stage stage(64, 64, 0x000000);
    auto surface = std::make_shared<BitmapData>(64, 64, true, 0);
    stage.addChild(makeOwned<Bitmap>(surface));
    // Each frame clears the surface and paints one square at another place, as the ball paints its halves.
    auto frame = [&](double x, double y) {
        surface->fillRect(surface->rect(), 0);
        surface->withCairo([&](cairo_t* cr) {
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_rectangle(cr, x, y, 8, 8);
            cairo_fill(cr);
        });
        stage.render();
        context.swap();
        return stage.readPixels();
    };
    frame(4, 4);
    const auto moved = frame(40, 30);
    EXPECT_EQ(moved[34 * 64 + 44], 0xFFFFFFFFu);
    EXPECT_EQ(moved[8 * 64 + 8], 0xFF000000u); // the last square is gone
    const auto back = frame(4, 4);
    EXPECT_EQ(back[8 * 64 + 8], 0xFFFFFFFFu);
    EXPECT_EQ(back[34 * 64 + 44], 0xFF000000u);
    // Nothing painted: nothing shows.
    surface->fillRect(surface->rect(), 0);
    surface->withCairo([](cairo_t*) {});
    stage.render();
    context.swap();
    EXPECT_EQ(stage.readPixels()[8 * 64 + 8], 0xFF000000u);
}

TEST(StageFrames, OpaqueRectanglesOnWholePixelsShowWhatTheirRasterWouldWithoutOne)
{
    gl::GlContext& context = tovrin::test::headlessGl();
    struct Rect {
        double x, y, w, h;
        uint32_t color;
    };
    struct Case {
        const char* name;
        std::vector<Rect> rects;
        double shapeX, shapeY;
        ColorTransform color;
    };
    const Case cases[] = {
        {"a flash past every edge at a place between pixels", {{-64, -64, 192, 192, 0xFFFFFF}}, -3.3, -1.7, {}},
        {"the flash at half alpha", {{-64, -64, 192, 192, 0xFFFFFF}}, 0.4, 0.5, {1, 1, 1, 0.5}},
        {"the flash tinted and offset", {{-64, -64, 192, 192, 0xFFFFFF}}, 0, 0, {0.5, 0.25, 1, 1, 10, 0, -20, 0}},
        {"a coloured rectangle inside", {{10, 12, 20, 8, 0x3C334C}}, 0.4, 0.6, {}},
        {"overlapping rectangles, the last on top", {{4, 4, 30, 30, 0xFF0000}, {20, -8, 30, 20, 0x0000FF}}, 2, 3, {}},
        {"a rectangle drawn from its far corner", {{40, 40, -16, -12, 0x00FF00}}, 0, 0, {}},
    };
    auto uploads = [] { return gl::objectCounts().textureStorage + gl::objectCounts().textureUpdates; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage stage(64, 64, 0x000000);
        stage.addChild(stageBox(32, 64, 0x808080)); // a half to blend over
        stage.render();
        context.swap();
        auto* shape = stage.addChild(makeOwned<Shape>());
        shape->setX(c.shapeX);
        shape->setY(c.shapeY);
        shape->setColorTransform(c.color);
        auto draw = [&](bool withCircle) {
            Graphics& g = shape->graphics();
            g.clear();
            for (const Rect& r : c.rects) {
                g.beginFill(r.color, 1.0);
                g.drawRect(r.x, r.y, r.w, r.h);
                g.endFill();
            }
            if (withCircle) {
                // Far off the stage, a circle makes the drawing one raster.
                g.beginFill(0xFFFFFF, 1.0);
                g.drawCircle(-300, -300, 2);
                g.endFill();
            }
            stage.render();
            context.swap();
            return stage.readPixels();
        };
        const int64_t before = uploads();
        const auto quads = draw(false);
        EXPECT_EQ(uploads(), before) << "no raster painted";
        EXPECT_EQ(quads, draw(true));
    }
}

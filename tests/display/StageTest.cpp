// Frames of a stage that does not change: after the first frame they make no GL objects and upload no whole
// pictures, whatever the stage holds (vector shapes, bitmaps, tiles, pictures composited off screen, a surface
// drawn into every frame as transitions capture the scene).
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

#include <gtest/gtest.h>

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
    const int64_t painted = gl::objectCounts().textureStorage;
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(draw(0xFF0000, 10), first);
    }
    EXPECT_EQ(gl::objectCounts().textureStorage, painted);
    // Any change is painted: another colour, another size.
    const auto blue = draw(0x0000FF, 10);
    EXPECT_EQ(blue[20 * 64 + 20], 0xFF0000FFu);
    const auto wider = draw(0x0000FF, 14);
    EXPECT_EQ(blue[20 * 64 + 34], 0xFF000000u);
    EXPECT_NE(wider[20 * 64 + 34], 0xFF000000u); // the wider circle's outline
    EXPECT_GT(gl::objectCounts().textureStorage, painted + 1);
}

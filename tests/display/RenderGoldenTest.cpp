// Tiny deterministic scenes rendered headless and compared with their goldens.
#include "support/GoldenImage.h"
#include "support/gl/HeadlessGl.h"

#include "platform/display/Bitmap.h"
#include "platform/display/ColorMatrixFilter.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/Tilemap.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <numbers>

#include <gtest/gtest.h>

using namespace kestrum::display;
using tovrin::test::matchesGolden;
using tovrin::test::renderStage;

namespace {

Owned<Shape> box(double w, double h, uint32_t color, double alpha = 1.0)
{
    auto s = makeOwned<Shape>();
    s->graphics().beginFill(color, alpha);
    s->graphics().drawRect(0, 0, w, h);
    s->graphics().endFill();
    return s;
}

uint32_t at(const std::vector<uint32_t>& p, int w, int x, int y)
{
    return p[static_cast<size_t>(y) * w + x];
}

/// One orange column of 6 x 28 per blend mode, 8 pixels apart, over a grey stage (8 pixels wide per mode, 32
/// high) whose lower half is a blue band, rendered.
std::vector<uint32_t> blendColumns(std::initializer_list<BlendMode> modes)
{
    const int width = static_cast<int>(modes.size()) * 8;
    Stage stage(width, 32, 0x808080);
    auto* band = stage.addChild(box(width, 16, 0x3366CC));
    band->setY(16);
    int column = 0;
    for (BlendMode mode : modes) {
        auto* s = stage.addChild(box(6, 28, 0xCC6633));
        s->setX(1 + column * 8);
        s->setY(2);
        s->setBlendMode(mode);
        ++column;
    }
    return renderStage(stage);
}

} // namespace

TEST(RenderGoldenTest, Transforms)
{
    Stage stage(64, 64, 0xFFFFFF);
    auto* plain = stage.addChild(box(16, 16, 0xFF0000));
    plain->setX(4);
    plain->setY(4);
    auto* group = stage.addChild(makeOwned<Sprite>());
    group->setX(40);
    group->setY(12);
    group->setRotation(45);
    auto* inner = group->addChild(box(12, 12, 0x0000FF));
    inner->setX(-6);
    inner->setY(-6);
    auto* scaled = stage.addChild(box(8, 4, 0x00AA00));
    scaled->setX(8);
    scaled->setY(36);
    scaled->setScaleX(4);
    scaled->setScaleY(5);
    const auto pixels = renderStage(stage);
    ASSERT_EQ(pixels.size(), 64u * 64u);
    EXPECT_EQ(at(pixels, 64, 10, 10), 0xFFFF0000u);
    EXPECT_EQ(at(pixels, 64, 2, 2), 0xFFFFFFFFu);
    EXPECT_EQ(at(pixels, 64, 38, 50), 0xFF00AA00u);
    EXPECT_EQ(at(pixels, 64, 40, 12), 0xFF0000FFu);
    EXPECT_TRUE(matchesGolden("transforms", pixels, 64, 64));
    EXPECT_EQ(stage.frameStats().drawCalls, 3); // three shapes, three cached textures
}

TEST(RenderGoldenTest, AlphaAndNestedAlpha)
{
    Stage stage(64, 64, 0xFFFFFF);
    auto* back = stage.addChild(box(40, 40, 0x000000));
    back->setX(4);
    back->setY(4);
    auto* half = stage.addChild(box(24, 24, 0xFF0000));
    half->setX(20);
    half->setY(20);
    half->setAlpha(0.5);
    auto* group = stage.addChild(makeOwned<Sprite>());
    group->setAlpha(0.5);
    auto* inner = group->addChild(box(16, 16, 0x0000FF, 0.5)); // 0.5 fill x 0.5 group = 0.25
    inner->setX(44);
    inner->setY(44);
    const auto pixels = renderStage(stage);
    const uint32_t overBlack = at(pixels, 64, 30, 30);
    EXPECT_NEAR(int((overBlack >> 16) & 0xFF), 128, 2);
    EXPECT_NEAR(int(overBlack & 0xFF), 0, 1);
    const uint32_t quarter = at(pixels, 64, 50, 50);
    EXPECT_NEAR(int((quarter >> 16) & 0xFF), 191, 2); // white with a quarter of blue
    EXPECT_TRUE(matchesGolden("alpha", pixels, 64, 64));
}

TEST(RenderGoldenTest, BlendModes)
{
    // One column per mode over a grey/colour background.
    const auto pixels = blendColumns({BlendMode::Normal, BlendMode::Add, BlendMode::Multiply, BlendMode::Screen,
                                      BlendMode::Subtract, BlendMode::Lighten, BlendMode::Darken, BlendMode::Erase});
    auto red = [&](int col, int y) { return int((at(pixels, 64, 3 + col * 8, y) >> 16) & 0xFF); };
    EXPECT_NEAR(red(0, 8), 0xCC, 1);              // normal
    EXPECT_NEAR(red(1, 8), 255, 1);               // add: 0x80 + 0xCC clamps
    EXPECT_NEAR(red(2, 8), 0x80 * 0xCC / 255, 2); // multiply
    EXPECT_NEAR(red(4, 24), 0, 1);                // subtract: 0x33 - 0xCC clamps at 0
    EXPECT_NEAR(red(5, 24), 0xCC, 1);             // lighten
    EXPECT_NEAR(red(6, 8), 0x80, 1);              // darken
    EXPECT_TRUE(matchesGolden("blend_modes", pixels, 64, 32));
}

TEST(RenderGoldenTest, VectorDrawing)
{
    Stage stage(96, 64, 0xFFFFFF);
    auto* s = stage.addChild(makeOwned<Shape>());
    Graphics& g = s->graphics();
    g.lineStyle(3, 0x000000);
    g.beginFill(0xFFCC00);
    g.drawCircle(16, 16, 12);
    g.endFill();
    g.lineStyle();
    g.beginFill(0x00AA00, 0.8);
    g.drawRoundRect(34, 4, 26, 24, 10);
    g.endFill();
    g.beginFill(0x3366FF);
    g.drawEllipse(66, 6, 26, 18);
    g.endFill();
    // A closed polygon from moveTo/lineTo, and a curve.
    g.beginFill(0xCC0000);
    g.moveTo(6, 60);
    g.lineTo(18, 36);
    g.lineTo(30, 60);
    g.endFill();
    g.lineStyle(2, 0x8800AA, 1.0, CapsStyle::Round);
    g.moveTo(36, 60);
    g.curveTo(48, 30, 60, 60);
    // A tapering line: each segment keeps its own width.
    for (int i = 0; i < 4; ++i) {
        g.lineStyle(8 - i * 2, 0x000088, 1.0, CapsStyle::None);
        if (i == 0) {
            g.moveTo(66, 40);
        }
        g.lineTo(72 + i * 6, 40 + i * 5);
    }
    // A vertical gradient box.
    Matrix gm;
    gm.createGradientBox(10, 20, std::numbers::pi / 2, 0, 0);
    g.lineStyle();
    g.beginGradientFill(GradientType::Linear, {0xFF0000, 0x0000FF}, {1.0, 1.0}, {0, 255}, gm);
    g.drawRect(0, 0, 10, 20);
    g.endFill();
    s->setX(0);
    const auto pixels = renderStage(stage);
    EXPECT_EQ(at(pixels, 96, 16, 16), 0xFFFFCC00u);
    EXPECT_EQ(at(pixels, 96, 18, 50), 0xFFCC0000u);
    EXPECT_TRUE(matchesGolden("vector_drawing", pixels, 96, 64));
    g.clear();
    EXPECT_TRUE(g.isEmpty());
    EXPECT_TRUE(s->getBounds(s).isEmpty());
}

TEST(RenderGoldenTest, BitmapDrawingWithColorTransforms)
{
    // A 4x4 checker bitmap scaled up without smoothing, tinted, and drawn into another bitmap.
    auto checker = std::make_shared<BitmapData>(4, 4, true, 0);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            checker->setPixel32(x, y, (x + y) % 2 ? 0xFF000000u : 0xFFFFFFFFu);
        }
    }
    Stage stage(64, 64, 0x336699);
    auto* big = stage.addChild(makeOwned<Bitmap>(checker));
    big->setScaleX(6);
    big->setScaleY(6);
    big->setX(2);
    big->setY(2);
    auto* tinted = stage.addChild(makeOwned<Bitmap>(checker));
    tinted->setScaleX(6);
    tinted->setScaleY(6);
    tinted->setX(36);
    tinted->setY(2);
    tinted->setColorTransform(ColorTransform(1, 0.5, 0, 1, 0, 0, 64, 0));

    // Burned in: a flat recolour through aMul = 255 (every visible pixel becomes the offset colour).
    auto canvas = std::make_shared<BitmapData>(24, 24, true, 0);
    auto dot = std::make_shared<BitmapData>(8, 8, true, 0);
    dot->fillRect({2, 2, 4, 4}, 0x80FFFFFF);
    Matrix m;
    m.scale(3, 3);
    canvas->draw(dot, m, ColorTransform(0, 0, 0, 255, 255, 128, 0, 0));
    EXPECT_EQ(canvas->getPixel32(12, 12), 0xFFFF8000u);
    EXPECT_EQ(canvas->getPixel32(1, 1), 0u);
    auto* burned = stage.addChild(makeOwned<Bitmap>(canvas));
    burned->setX(20);
    burned->setY(36);

    const auto pixels = renderStage(stage);
    EXPECT_EQ(at(pixels, 64, 3, 3), 0xFFFFFFFFu);
    EXPECT_EQ(at(pixels, 64, 9, 3), 0xFF000000u);
    EXPECT_EQ(at(pixels, 64, 37, 3), 0xFFFF8040u); // white tinted
    EXPECT_TRUE(matchesGolden("bitmap_color_transform", pixels, 64, 64));
}

TEST(RenderGoldenTest, TilemapBatchedAndClipped)
{
    // A 16x8 sheet with two 8x8 tiles: red and green with a dark corner.
    auto sheet = std::make_shared<BitmapData>(16, 8, true, 0);
    sheet->fillRect({0, 0, 8, 8}, 0xFFCC3333);
    sheet->fillRect({8, 0, 8, 8}, 0xFF33CC33);
    sheet->fillRect({0, 0, 2, 2}, 0xFF000000);
    sheet->fillRect({8, 0, 2, 2}, 0xFF000000);
    auto tileset = std::make_shared<Tileset>(sheet);
    const int red = tileset->addRect({0, 0, 8, 8});
    const int green = tileset->addRect({8, 0, 8, 8});
    Stage stage(64, 64, 0xFFFFFF);
    auto* map = stage.addChild(makeOwned<Tilemap>(40, 40, tileset, false));
    map->setX(4);
    map->setY(4);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            map->addTile(std::make_unique<Tile>((x + y) % 2 ? green : red, x * 8, y * 8));
        }
    }
    auto group = std::make_unique<TileContainer>(20, 20);
    group->setAlpha(0.5);
    auto* turned = group->addTile(std::make_unique<Tile>(red, 0, 0, 2, 2, 45, 4, 4));
    ASSERT_NE(turned, nullptr);
    map->addTile(std::move(group));
    map->addTile(std::make_unique<Tile>(99, 0, 0)); // unknown id: skipped
    const auto pixels = renderStage(stage);
    EXPECT_EQ(stage.frameStats().drawCalls, 1);
    EXPECT_EQ(at(pixels, 64, 5, 5), 0xFF000000u);
    EXPECT_EQ(at(pixels, 64, 8, 8), 0xFFCC3333u);
    EXPECT_EQ(at(pixels, 64, 46, 46), 0xFFFFFFFFu); // outside the 40x40 clip
    EXPECT_TRUE(matchesGolden("tilemap", pixels, 64, 64));
}

TEST(RenderGoldenTest, ColorMatrixFilterAndScrollRect)
{
    Stage stage(64, 32, 0xFFFFFF);
    // A tint filter on a sprite applies to its children; the filter keeps the array it was given.
    auto tint = std::make_shared<std::vector<double>>(
        std::vector<double>{0.5, 0, 0, 0, 0, /**/ 0, 0.5, 0, 0, 0, /**/ 0, 0, 0.5, 0, 128, /**/ 0, 0, 0, 1, 0});
    auto* tinted = stage.addChild(makeOwned<Sprite>());
    tinted->addChild(box(12, 12, 0xFFFFFF));
    tinted->setX(2);
    tinted->setY(2);
    tinted->setFilters({std::make_shared<ColorMatrixFilter>(tint)});
    // A clipped sprite: only the 10x10 window at (5, 5) of its content shows, at its own origin.
    auto* clipped = stage.addChild(makeOwned<Sprite>());
    clipped->setX(20);
    clipped->setY(2);
    auto* big = clipped->addChild(box(20, 20, 0x00AA00));
    ASSERT_NE(big, nullptr);
    auto* mark = clipped->addChild(box(4, 4, 0xAA0000));
    mark->setX(5);
    mark->setY(5);
    clipped->setScrollRect(Rectangle(5, 5, 10, 10));
    auto pixels = renderStage(stage);
    const uint32_t t = at(pixels, 64, 6, 6);
    EXPECT_NEAR(int((t >> 16) & 0xFF), 128, 1);
    EXPECT_NEAR(int(t & 0xFF), 255, 1);
    EXPECT_EQ(at(pixels, 64, 21, 3), 0xFFAA0000u); // the mark sits at the clip's corner
    EXPECT_EQ(at(pixels, 64, 28, 8), 0xFF00AA00u);
    EXPECT_EQ(at(pixels, 64, 31, 8), 0xFFFFFFFFu); // right of the 10-pixel window
    EXPECT_TRUE(matchesGolden("filter_scroll_rect", pixels, 64, 32));

    (*tint)[14] = 0; // the same array, changed: the blue offset is gone on the next frame
    pixels = renderStage(stage);
    EXPECT_NEAR(int(at(pixels, 64, 6, 6) & 0xFF), 128, 1);
}

TEST(RenderGoldenTest, LayerCompositesItsChildrenFirst)
{
    Stage stage(48, 16, 0x0000FF);
    // Erase inside a layer cuts only the layer's own picture: the stage shows through, not a hole.
    auto* masked = stage.addChild(makeOwned<Sprite>());
    masked->setBlendMode(BlendMode::Layer);
    masked->addChild(box(16, 16, 0xFF0000));
    auto* cut = masked->addChild(box(8, 16, 0xFFFFFF));
    cut->setBlendMode(BlendMode::Erase);
    // A half-transparent layer: overlapping children do not show through each other.
    auto* group = stage.addChild(makeOwned<Sprite>());
    group->setX(24);
    group->setBlendMode(BlendMode::Layer);
    group->setAlpha(0.5);
    group->addChild(box(16, 16, 0xFFFFFF));
    auto* over = group->addChild(box(8, 16, 0xFFFFFF));
    ASSERT_NE(over, nullptr);
    const auto pixels = renderStage(stage);
    EXPECT_EQ(at(pixels, 48, 2, 8), 0xFF0000FFu);  // erased: the stage colour
    EXPECT_EQ(at(pixels, 48, 12, 8), 0xFFFF0000u); // kept
    EXPECT_EQ(at(pixels, 48, 26, 8), at(pixels, 48, 36, 8));
    EXPECT_NEAR(int((at(pixels, 48, 26, 8) >> 16) & 0xFF), 128, 2);
}

TEST(RenderGoldenTest, BlendModesAgainstTheDestination)
{
    const auto pixels =
        blendColumns({BlendMode::Difference, BlendMode::Hardlight, BlendMode::Overlay, BlendMode::Invert});
    auto channel = [&](int col, int y, int shift) { return int((at(pixels, 32, 3 + col * 8, y) >> shift) & 0xFF); };
    EXPECT_NEAR(channel(0, 8, 16), 0xCC - 0x80, 2); // difference
    EXPECT_NEAR(channel(0, 24, 0), 0xCC - 0x33, 2);
    EXPECT_NEAR(channel(1, 8, 0), 2 * 0x80 * 0x33 / 255, 2);   // hardlight, dark source: multiply
    EXPECT_NEAR(channel(2, 24, 16), 2 * 0x33 * 0xCC / 255, 2); // overlay, dark destination: multiply
    EXPECT_NEAR(channel(3, 24, 0), 255 - 0xCC, 2);             // invert
    EXPECT_EQ(at(pixels, 32, 0, 8), 0xFF808080u);              // around the shapes nothing changes
    EXPECT_TRUE(matchesGolden("blend_modes_destination", pixels, 32, 32));
}

TEST(RenderGoldenTest, TransformsAndDrawingsOutOfReachDrawNothingAndSpareTheRest)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    auto image = std::make_shared<BitmapData>(4, 4, true, 0xFF00FF00);
    for (double value : {nan, inf, -inf, 1e300}) {
        Stage stage(16, 16, 0xFFFFFF);
        auto* plain = stage.addChild(makeOwned<Bitmap>(image));
        plain->setX(2);
        plain->setY(2);
        // Composited off-screen first: their areas in pixels come from these values.
        auto* layer = stage.addChild(makeOwned<Sprite>());
        layer->addChild(makeOwned<Bitmap>(image));
        layer->setBlendMode(BlendMode::Layer);
        layer->setScaleX(value);
        layer->setRotation(value);
        auto* difference = stage.addChild(makeOwned<Bitmap>(image));
        difference->setBlendMode(BlendMode::Difference);
        difference->setScaleY(value);
        // Rasterised by the vector drawing: a shape far away and one with an endless stroke.
        auto* far = stage.addChild(box(4, 4, 0xFF0000));
        far->setX(value);
        auto* away = stage.addChild(makeOwned<Shape>());
        away->graphics().beginFill(0xFF0000);
        away->graphics().drawRect(std::isnan(value) ? 1e12 : value, 0, 4, 4);
        away->graphics().endFill();
        // A clip whose sides in pixels lie beyond an int's reach of each other.
        auto* wide = stage.addChild(makeOwned<Bitmap>(image));
        wide->setX(-2e9);
        wide->setScrollRect(Rectangle(0, 0, 4e9, std::isnan(value) ? 10 : value));
        auto* stroked = stage.addChild(makeOwned<Shape>());
        stroked->graphics().lineStyle(inf, 0xFF0000);
        stroked->graphics().moveTo(0, 0);
        stroked->graphics().lineTo(8, 8);
        const auto pixels = renderStage(stage);
        EXPECT_EQ(at(pixels, 16, 3, 3), 0xFF00FF00u) << value;
        EXPECT_EQ(at(pixels, 16, 12, 12), 0xFFFFFFFFu) << value;
    }
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SHADOW_MEMORY 1
#endif
#endif
#if !defined(__SANITIZE_ADDRESS__) && !defined(SHADOW_MEMORY)
// A drawing whose raster cannot be allocated is left out of the frame: a circle rasterised at the largest
// texture side, 16,384 pixels square, wants 1 GiB, which a child capped to a little more than it holds now
// cannot get. (The address-space cap would stop a sanitized build's shadow memory, so this runs unsanitized.)
// Run in the child: draws a blue dot under the huge circle with the address space capped, and exits 0 when the
// dot is what the frame shows.
[[noreturn]] void drawAHugeCircleOutOfMemory()
{
    tovrin::test::headlessGl();
    Stage stage(16, 16, 0xFFFFFF);
    stage.addChild(box(4, 4, 0x0000FF))->setX(8);
    auto* huge = stage.addChild(makeOwned<Shape>());
    huge->graphics().beginFill(0xFF0000);
    huge->graphics().drawCircle(0, 0, 1e6);
    huge->graphics().endFill();
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const rlim_t cap = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (rlim_t{512} << 20);
    const rlimit limit{cap, cap};
    ::setrlimit(RLIMIT_AS, &limit);
    const auto pixels = renderStage(stage);
    std::exit(at(pixels, 16, 9, 1) == 0xFF0000FFu ? 0 : 1);
}

TEST(RenderGoldenTest, ADrawingWhoseRasterCannotBeAllocatedIsLeftOut)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(drawAHugeCircleOutOfMemory(), ::testing::ExitedWithCode(0), "");
}
#endif

// A stage drawn at one pixel per cell (for a screen pass that reads one point of each cell) shows, in each
// pixel, what the stage drawn at full size shows at that cell's point: shapes with edges off the pixel grid,
// bitmaps scaled, smoothed and rotated, clips, a group composited as a layer, a mode computed against what lies
// below, a colour transform.
#include "support/gl/HeadlessGl.h"

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/gl/GlContext.h"
#include "platform/gl/RenderDevice.h"
#include "platform/gl/RenderTarget.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace kestrum::display;
namespace gl = kestrum::gl;

namespace {

constexpr int side = 96;

Owned<Shape> box(double x, double y, double w, double h, uint32_t color)
{
    auto s = makeOwned<Shape>();
    s->graphics().beginFill(color, 1.0);
    s->graphics().drawRect(x, y, w, h);
    s->graphics().endFill();
    return s;
}

std::shared_ptr<BitmapData> checker()
{
    auto data = std::make_shared<BitmapData>(8, 8, true, 0);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            data->setPixel32(x, y, (x + y) % 2 ? 0xFFF0C020u : (x == 0 ? 0x00000000u : 0xFF2040E0u));
        }
    }
    return data;
}

void fill(Stage& stage)
{
    stage.addChild(box(3, 5, 17, 9, 0xFF0000));
    stage.addChild(box(10.5, 20.25, 13.3, 7.7, 0x00FF00));
    auto pattern = checker();
    auto* big = stage.addChild(makeOwned<Bitmap>(pattern));
    big->setX(30);
    big->setY(2);
    big->setScaleX(3);
    big->setScaleY(3);
    auto* smooth = stage.addChild(makeOwned<Bitmap>(pattern, PixelSnapping::Auto, true));
    smooth->setX(60.3);
    smooth->setY(30.6);
    smooth->setScaleX(2.5);
    smooth->setScaleY(2.5);
    auto* turned = stage.addChild(makeOwned<Bitmap>(pattern));
    turned->setX(30);
    turned->setY(50);
    turned->setScaleX(3);
    turned->setScaleY(3);
    turned->setRotation(30);
    auto* clipped = stage.addChild(makeOwned<Sprite>());
    clipped->addChild(box(0, 0, 60, 60, 0x8080FF));
    clipped->setX(5);
    clipped->setY(60);
    clipped->setScrollRect(Rectangle(2, 3, 21, 13));
    auto* group = stage.addChild(makeOwned<Sprite>());
    group->setBlendMode(gl::BlendMode::Layer);
    group->setAlpha(0.5);
    group->addChild(box(60, 60, 17, 13, 0x0000FF));
    group->addChild(box(69, 65, 17, 13, 0x00FFFF));
    auto* overlay = stage.addChild(box(0, 0, 30, 22, 0x808080));
    overlay->setBlendMode(gl::BlendMode::Overlay);
    overlay->setX(55);
    overlay->setY(71);
    auto* faded = stage.addChild(box(1, 80, 26, 14, 0xFFFFFF));
    faded->setAlpha(0.7);
}

// The stage drawn into a target of its size / cell, read back in GL's row order (bottom row first).
std::vector<uint32_t> drawn(Stage& stage, int cell)
{
    gl::GlContext& context = tovrin::test::headlessGl();
    gl::RenderTarget target;
    EXPECT_TRUE(target.create(side / cell, side / cell));
    target.bind();
    if (cell > 1) {
        context.renderDevice().setStageGrid(gl::CellGrid{cell, 0.5f, cell - 0.5f});
    }
    stage.render();
    auto pixels = target.readPixels();
    gl::RenderTarget::bindFramebuffer(0);
    return pixels;
}

int channelGap(uint32_t a, uint32_t b)
{
    int gap = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        gap = std::max(gap, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    }
    return gap;
}

} // namespace

TEST(CellFrame, EachPixelShowsWhatTheFullFrameShowsAtItsCellsPoint)
{
    tovrin::test::headlessGl();
    Stage stage(side, side, 0x203040);
    fill(stage);
    const auto full = drawn(stage, 1);
    for (int cell : {2, 4}) {
        const auto cells = drawn(stage, cell);
        const int n = side / cell;
        ASSERT_EQ(cells.size(), static_cast<size_t>(n * n));
        int off = 0;
        for (int j = 0; j < n; ++j) {
            for (int i = 0; i < n; ++i) {
                // GL row j of the cells (from the bottom) is the cell whose point is the full frame's row j * cell.
                const uint32_t want = full[static_cast<size_t>(j * cell * side + i * cell)];
                const uint32_t got = cells[static_cast<size_t>(j * n + i)];
                if (channelGap(want, got) > 2) {
                    ++off;
                    ADD_FAILURE() << "cell " << cell << " at (" << i << ", " << j << "): " << std::hex << got
                                  << " where the full frame has " << want;
                }
            }
        }
        EXPECT_EQ(off, 0) << "cell " << cell;
    }
    // With no grid asked for, the next frame is drawn at full size again.
    EXPECT_EQ(drawn(stage, 1), full);
}

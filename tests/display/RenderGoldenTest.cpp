// Tiny deterministic scenes rendered headless and compared with their goldens.
#include "HeadlessGl.h"
#include "support/GoldenImage.h"

#include "platform/display/Bitmap.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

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

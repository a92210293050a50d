#include "platform/display/Graphics.h"
#include "platform/display/Shader.h"
#include "platform/display/Shape.h"
#include "platform/display/Tilemap.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kestrum::display;

TEST(TilemapAndGraphicsTest, TileGroupsOwnAndHandBackTiles)
{
    auto sheet = std::make_shared<BitmapData>(8, 8, true, 0);
    auto set = std::make_shared<Tileset>(sheet);
    EXPECT_EQ(set->addRect({0, 0, 4, 4}), 0);
    EXPECT_EQ(set->addRect({4, 0, 4, 4}), 1);
    EXPECT_EQ(set->getRect(2), nullptr);
    Tilemap map(32, 16, set);
    auto* group = static_cast<TileContainer*>(map.addTile(std::make_unique<TileContainer>()));
    auto* a = group->addTile(std::make_unique<Tile>(0, 1, 2));
    auto* b = map.addTileAt(std::make_unique<Tile>(1), 0);
    EXPECT_EQ(map.numTiles(), 2);
    EXPECT_EQ(map.getTileAt(0), b);
    EXPECT_TRUE(map.contains(a));
    EXPECT_EQ(a->parent(), group);
    auto taken = group->removeTile(a);
    ASSERT_EQ(taken.get(), a);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_FALSE(map.contains(a));
    EXPECT_EQ(group->removeTile(a), nullptr);
    map.removeTiles();
    EXPECT_EQ(map.numTiles(), 0);

    // Width and height of a tile map resize its clip; they do not scale it.
    map.setWidth(64);
    EXPECT_EQ(map.width(), 64);
    EXPECT_EQ(map.scaleX(), 1);

    Tile turned(0, 10, 10, 2, 2, 90, 1, 1);
    const Point p = turned.matrix().transformPoint({1, 1}); // the origin sits at x, y
    EXPECT_NEAR(p.x, 10, 1e-9);
    EXPECT_NEAR(p.y, 10, 1e-9);
    const Point q = turned.matrix().transformPoint({2, 1}); // one texel right -> two pixels down when turned
    EXPECT_NEAR(q.x, 10, 1e-9);
    EXPECT_NEAR(q.y, 12, 1e-9);
}

TEST(TilemapAndGraphicsTest, GraphicsBoundsIncludeStrokes)
{
    Graphics g;
    EXPECT_TRUE(g.bounds().isEmpty());
    g.beginFill(0xFF0000);
    g.drawRect(10, 10, 20, 10);
    g.endFill();
    EXPECT_EQ(g.bounds(), Rectangle(10, 10, 20, 10));
    g.lineStyle(4, 0);
    g.moveTo(0, 0);
    g.lineTo(5, 0);
    EXPECT_EQ(g.bounds(), Rectangle(-2, -2, 32, 22));
    g.lineStyle(std::nan("")); // no line
    g.drawCircle(100, 100, 5);
    EXPECT_EQ(g.bounds().right(), 105);
    EXPECT_TRUE(g.hitTest(15, 15));
    EXPECT_FALSE(g.hitTest(200, 15));
    g.lineTo(std::nan(""), 3); // ignored by the bounds, not a crash
    EXPECT_EQ(g.bounds().right(), 105);
    g.clear();
    EXPECT_TRUE(g.isEmpty());
}

TEST(TilemapAndGraphicsTest, ShaderKeepsSourcesAndParameters)
{
    Shader shader;
    EXPECT_NE(shader.glVertexSource().find("kit_Position"), std::string::npos);
    EXPECT_NE(shader.glFragmentSource().find("kit_Texture"), std::string::npos);
    shader.setParameter("color", {60, 51, 76, 255});
    EXPECT_EQ(shader.parameter("color"), (std::vector<float>{60, 51, 76, 255}));
    EXPECT_TRUE(shader.parameter("missing").empty());
    EXPECT_FALSE(shader.failed());
}

// Tile layers: the window of cells a draw builds, animated tiles over time, autotile variants chosen from the
// neighbours, and the autotile formats and strips behind them.
#include "kestrum/models/scene/TileLayer.h"
#include "kestrum/engine/Engine.h"
#include "kestrum/models/scene/Autotile.h"
#include "kestrum/models/scene/AutotileFormat.h"
#include "kestrum/models/scene/Scene.h"
#include "kestrum/models/scene/Tile.h"
#include "kestrum/models/scene/Tileset.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace kestrum;

namespace {

struct TileLayerTest : ::testing::Test {
    Scene scene;
    Tileset tileset{5, -1, "t", 2, 1, 32, 32, false};

    void SetUp() override
    {
        Engine::resetStatics();
        TileLayer::resetStatics();
        Engine::screenWidth = 640;
        Engine::screenHeight = 480;
        Engine::sceneWidth = 3200;
        Engine::sceneHeight = 3200;
        scene.tileWidth = scene.tileHeight = 32;
        tileset.tiles.push_back(
            std::make_unique<Tile>(0, -1, "", 0, std::vector<int32_t>{}, nullptr, nullptr, &tileset));
        tileset.tiles.push_back(
            std::make_unique<Tile>(1, -1, "", 1, std::vector<int32_t>{100, 200}, nullptr, nullptr, &tileset));
        tileset.pixels = std::make_shared<display::BitmapData>(64, 32);
        tileset.setupFLTileset();
    }
    void TearDown() override
    {
        Engine::resetStatics();
        TileLayer::resetStatics();
    }
    Tile* tile(int id) { return tileset.tiles[static_cast<size_t>(id)].get(); }

    static int tilesShown(const TileLayer& layer)
    {
        int n = 0;
        for (const auto& [ts, map] : layer.tilemaps) {
            n += map->numTiles();
        }
        return n;
    }
};

std::shared_ptr<AutotileFormat> formatWithOneVariantPerFlags()
{
    std::vector<CornersPtr> corners;
    for (int i = 0; i < 256; ++i) {
        corners.push_back(std::make_shared<Corners>());
    }
    return std::make_shared<AutotileFormat>("each", 1, 2, 3, corners);
}

} // namespace

TEST_F(TileLayerTest, DrawBuildsTheScreensCellsPlusTwoFromTheView)
{
    TileLayer layer(1, 0, &scene, 100, 100);
    layer.draw(0, 0); // nothing ever placed: the tile maps are not even made
    EXPECT_TRUE(layer.tilemaps.empty());
    for (int r = 0; r < 100; ++r) {
        for (int c = 0; c < 100; ++c) {
            layer.setTileAt(r, c, tile(0), false);
        }
    }
    layer.draw(100, 40);
    ASSERT_EQ(layer.tilemaps.size(), 1u);
    display::Tilemap* map = layer.tilemaps.front().second;
    // Columns 3..24 and rows 1..17.
    EXPECT_EQ(map->numTiles(), 22 * 17);
    EXPECT_DOUBLE_EQ(map->getTileAt(0)->x(), 3 * 32);
    EXPECT_DOUBLE_EQ(map->getTileAt(0)->y(), 1 * 32);
    EXPECT_EQ(map->getTileAt(0)->id(), tileset.sheetMap.at(0));

    // A view left of the layer shows from column 0 only; a window past the far edge is cut.
    layer.draw(-64, 0);
    EXPECT_EQ(tilesShown(layer), (20 + 2 - 2) * 17);
    layer.draw(97 * 32, 0);
    EXPECT_EQ(tilesShown(layer), 3 * 17);
    EXPECT_EQ(layer.tilemaps.size(), 1u) << "the same tileset keeps one tile map";

    // Still tiles in the same window are left as shown; a changed cell or a moved window rebuilds.
    layer.draw(100, 40);
    map->getTileAt(0)->setId(99); // a mark that a rebuild would wipe
    layer.draw(100, 40);
    EXPECT_EQ(map->getTileAt(0)->id(), 99) << "nothing changed: nothing rebuilt";
    layer.setTileAt(1, 3, nullptr);
    layer.draw(100, 40);
    EXPECT_EQ(map->numTiles(), 22 * 17 - 1);
    layer.setTileAt(1, 3, tile(0));

    // Outside the layer nothing is written or read.
    TileLayer empty(2, 0, &scene, 3, 3);
    empty.setTileAt(5, 0, tile(0));
    EXPECT_TRUE(empty.noTiles);
    EXPECT_EQ(empty.getTileAt(-1, 0), nullptr);
}

TEST_F(TileLayerTest, AnimatedTileFramesOverTime)
{
    Tile* animated = tile(1);
    struct Step {
        int steps;
        int frame;
        int time;
    };
    // 10 ms steps against durations 100 and 200: the frame turns when the time exceeds the duration.
    const Step expected[] = {{10, 0, 100}, {1, 1, 10}, {19, 1, 200}, {1, 0, 10}, {9, 0, 100}, {1, 1, 10}};
    for (const Step& s : expected) {
        for (int i = 0; i < s.steps; ++i) {
            animated->update(10);
        }
        EXPECT_EQ(animated->currFrame, s.frame);
        EXPECT_EQ(animated->currTime, s.time);
    }
    animated->currTime = 0;
    animated->update(2.9);
    EXPECT_EQ(animated->currTime, 2) << "whole milliseconds count";
    Engine::paused = true;
    animated->update(500);
    EXPECT_EQ(animated->currTime, 2) << "no tile advances while paused";
    Engine::paused = false;
    Tile* still = tile(0);
    still->update(500);
    EXPECT_FALSE(still->updateSource);

    // Through the engine: the step marks the tile layers for a redraw, and the draw shows the current frame.
    animated->loadAnimationPixels(std::make_shared<display::BitmapData>(64, 32));
    animated->currFrame = animated->currTime = 0;
    animated->updateSource = false;
    TileLayer layer(1, 0, &scene, 4, 4);
    layer.setTileAt(0, 0, animated, false);
    Engine engine;
    engine.scene = &scene;
    engine.animatedTiles = std::make_shared<std::vector<Tile*>>(std::vector<Tile*>{animated});
    for (int i = 0; i < 11; ++i) {
        engine.update(10);
    }
    EXPECT_TRUE(engine.tileUpdated);
    layer.draw(0, 0);
    ASSERT_EQ(layer.tilemaps.size(), 1u);
    EXPECT_EQ(layer.tilemaps.front().first, animated->data.get());
    EXPECT_EQ(layer.tilemaps.front().second->getTileAt(0)->id(), 1);
    EXPECT_FALSE(animated->updateSource);
}

// Frame lengths a damaged tileset can bring: one of no or negative length lasts no time, so each step turns the
// frame; one that never ends holds its frame while the time saturates instead of overflowing.
TEST_F(TileLayerTest, AnimatedTilesWithOddFrameLengthsStayInStep)
{
    struct Case {
        std::vector<int32_t> durations;
        int steps;
        int frame;
    };
    const Case cases[] = {
        {{INT32_MIN, 5}, 1, 1}, {{-5, -5}, 3, 1}, {{0, 0}, 4, 0}, {{INT32_MAX, 1}, 1000, 0}, {{5, INT32_MIN}, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.durations[0]) + ", " + std::to_string(c.durations[1]));
        Tile animated(1, -1, "", 0, c.durations, nullptr, nullptr, &tileset);
        for (int i = 0; i < c.steps; ++i) {
            animated.update(10);
        }
        EXPECT_EQ(animated.currFrame, c.frame);
        EXPECT_GE(animated.currTime, 0);
    }

    Tile endless(1, -1, "", 0, {INT32_MAX, 100}, nullptr, nullptr, &tileset);
    endless.currTime = INT32_MAX - 5;
    endless.update(1e300); // a step past any length: saturated, then beyond the frame's length
    EXPECT_EQ(endless.currFrame, 1);
    EXPECT_GE(endless.currTime, 0);
}

// Views at the ends of the integer range over cells of one pixel, and a screen zoomed out past the range: the
// window of cells ends at the layer's edge instead of overflowing.
TEST_F(TileLayerTest, DrawFromViewsAtTheEndsOfTheIntegerRange)
{
    scene.tileWidth = scene.tileHeight = 1;
    struct Case {
        int screen;
        int view;
        int shown;
    };
    for (const Case& c : {Case{640, INT32_MAX, 0}, Case{640, INT32_MAX - 100, 0}, Case{640, INT32_MIN, 0},
                          Case{INT32_MAX, 0, 2}, Case{INT32_MAX, INT32_MAX, 0}, Case{INT32_MAX, -30, 2}}) {
        SCOPED_TRACE(std::to_string(c.screen) + " at " + std::to_string(c.view));
        Engine::screenWidth = Engine::screenHeight = c.screen;
        TileLayer layer(1, 0, &scene, 40, 40);
        layer.setTileAt(3, 3, tile(0));
        layer.setTileAt(39, 39, tile(0));
        layer.draw(c.view, c.view);
        EXPECT_EQ(tilesShown(layer), c.shown);
    }
}

TEST_F(TileLayerTest, AutotileVariantFollowsTheNeighbours)
{
    Tile autotile(2, -1, "", 0, {100}, formatWithOneVariantPerFlags(), nullptr, &tileset);
    Tile other(3, -1, "", 0, {100}, nullptr, nullptr, &tileset);
    ASSERT_EQ(autotile.autotiles.size(), 256u);
    struct Case {
        const char* pattern; // the cells of a 3 x 3 layer, row by row: A the autotile, o another tile, . empty
        int row, col;
        int flags;
    };
    using A = Autotile;
    const Case cases[] = {
        {".........", 1, 1, 255},
        {"AAAAAAAAA", 1, 1, 0},
        {"...AAA...", 1, 1, A::CORNER_TL | A::CORNER_TR | A::CORNER_BL | A::CORNER_BR | A::SIDE_T | A::SIDE_B},
        {".A..A..A.", 1, 1, A::CORNER_TL | A::CORNER_TR | A::CORNER_BL | A::CORNER_BR | A::SIDE_L | A::SIDE_R},
        {"ooooAoooo", 1, 1, 255},
        {"AA.AA....", 0, 0, 0},
        {"A........", 0, 0, A::SIDE_R | A::SIDE_B | A::CORNER_BR},
        {"AAAAAAAA.", 1, 1, A::CORNER_BR},
    };
    for (const Case& c : cases) {
        TileLayer layer(1, 0, &scene, 3, 3);
        for (int i = 0; i < 9; ++i) {
            Tile* t = c.pattern[i] == 'A' ? &autotile : c.pattern[i] == 'o' ? &other : nullptr;
            layer.setTileAt(i / 3, i % 3, t, false);
        }
        layer.setTileAt(c.row, c.col, &autotile); // updates the 3 x 3 around it
        EXPECT_EQ(layer.autotileData[c.row][c.col], c.flags) << c.pattern;
    }

    // Without updating, a placed tile resets its cell's variant and leaves the neighbours alone.
    TileLayer layer(1, 0, &scene, 3, 3);
    layer.setTileAt(0, 0, &autotile);
    EXPECT_EQ(layer.autotileData[0][0], A::SIDE_R | A::SIDE_B | A::CORNER_BR);
    layer.setTileAt(0, 1, &autotile, false);
    EXPECT_EQ(layer.autotileData[0][0], A::SIDE_R | A::SIDE_B | A::CORNER_BR);
    EXPECT_EQ(layer.autotileData[0][1], 0);
}

TEST_F(TileLayerTest, AnAnimatedAutotileShowsItsBaseTilesFrame)
{
    // Two frames of 100 ms and a format of one variant: every cell draws variant 0.
    Tile autotile(
        2, -1, "", 0, {100, 100},
        std::make_shared<AutotileFormat>("one", 1, 2, 3, std::vector<CornersPtr>(256, std::make_shared<Corners>())),
        nullptr, &tileset);
    ASSERT_EQ(autotile.autotiles.size(), 1u);
    Tile& variant = *autotile.autotiles[0];
    variant.loadAnimationPixels(std::make_shared<display::BitmapData>(64, 32)); // leaves the variant on frame 1
    TileLayer layer(1, 0, &scene, 4, 4);
    layer.setTileAt(1, 1, &autotile);
    const int expectedFrames[] = {0, 1, 0};
    for (int frame : expectedFrames) {
        EXPECT_EQ(autotile.currFrame, frame);
        layer.draw(0, 0);
        ASSERT_EQ(layer.tilemaps.size(), 1u);
        EXPECT_EQ(layer.tilemaps.front().first, variant.data.get());
        EXPECT_EQ(layer.tilemaps.front().second->getTileAt(0)->id(), frame) << "the variant follows its base tile";
        for (int i = 0; i < 11; ++i) {
            autotile.update(10);
        }
    }
}

TEST(AutotileFormatTest, VariantsAreTheDistinctCornerObjectsInOrderOfFirstUse)
{
    auto a = std::make_shared<Corners>();
    auto b = std::make_shared<Corners>();
    auto c = std::make_shared<Corners>();
    std::vector<CornersPtr> corners(256, b);
    corners[0] = a;
    corners[255] = c;
    AutotileFormat format("f", 1, 2, 3, corners);
    EXPECT_EQ(format.autotileArrayLength, 3);
    EXPECT_EQ(format.animIndex[0], 0);
    EXPECT_EQ(format.animIndex[1], 1);
    EXPECT_EQ(format.animIndex[254], 1);
    EXPECT_EQ(format.animIndex[255], 2);
    EXPECT_EQ(format.defaultAnimationIndex, 2);
    EXPECT_EQ(format.animCorners, (std::vector<CornersPtr>{a, b, c}));

    // Equal points in two objects are two variants; a short list folds the rest into one blank variant.
    std::vector<CornersPtr> twins{std::make_shared<Corners>(), std::make_shared<Corners>()};
    AutotileFormat twinFormat("t", 2, 2, 3, twins);
    EXPECT_EQ(twinFormat.autotileArrayLength, 3);
    EXPECT_EQ(twinFormat.animCorners[2], nullptr);
    EXPECT_EQ(Corners({0, 0}, {1, 0}, {0, 1}, {1, 1}).toString(),
              "TL: " + display::Point(0, 0).toString() + ", TR: " + display::Point(1, 0).toString() +
                  ", BL: " + display::Point(0, 1).toString() + ", BR: " + display::Point(1, 1).toString());
}

TEST(AutotileFormatTest, StripsAreComposedFromQuarterPieces)
{
    // A 2 x 3 cell sheet of 32-pixel cells (one frame): each 16-pixel piece has a colour of its own.
    display::BitmapData sheet(64, 96);
    for (int py = 0; py < 6; ++py) {
        for (int px = 0; px < 4; ++px) {
            sheet.fillRect(display::Rectangle(px * 16, py * 16, 16, 16), 0xFF000000u | (px << 16) | (py << 8));
        }
    }
    auto corners = std::make_shared<Corners>(display::Point(1, 2), display::Point(3, 0), display::Point(0, 5),
                                             display::Point(2, 4));
    AutotileFormat format("f", 1, 2, 3, std::vector<CornersPtr>(256, corners));
    Tileset tileset(5, -1, "t", 2, 1, 32, 32, false);
    Tile tile(0, -1, "", 0, {100}, nullptr, nullptr, &tileset);
    auto strips = tile.createAutotileAnimations(sheet, format);
    ASSERT_EQ(strips.size(), 1u);
    ASSERT_EQ(strips[0]->width(), 32);
    ASSERT_EQ(strips[0]->height(), 32);
    auto pieceAt = [&](int x, int y) { return strips[0]->getPixel32(x, y); };
    EXPECT_EQ(pieceAt(0, 0), 0xFF000000u | (1 << 16) | (2 << 8));
    EXPECT_EQ(pieceAt(16, 0), 0xFF000000u | (3 << 16) | (0 << 8));
    EXPECT_EQ(pieceAt(0, 16), 0xFF000000u | (0 << 16) | (5 << 8));
    EXPECT_EQ(pieceAt(31, 31), 0xFF000000u | (2 << 16) | (4 << 8));
}

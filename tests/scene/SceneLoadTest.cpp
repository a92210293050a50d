// Loading a scene from its files: layer order and lookups, tiles from the tile file, the background layer, and
// the damaged files that stop a load with a message.
#include "scene/SceneFixture.h"

#include "kestrum/behavior/BehaviorInstance.h"
#include "kestrum/models/GameModel.h"
#include "kestrum/models/collision/Grid.h"
#include "kestrum/models/scene/Layer.h"
#include "kestrum/models/scene/Scene.h"
#include "kestrum/models/scene/Tile.h"
#include "kestrum/models/scene/TileLayer.h"
#include "kestrum/models/scene/layers/BackgroundLayer.h"
#include "platform/display/Sprite.h"
#include "platform/runtime/TextError.h"
#include "support/EngineState.h"
#include "support/FuzzRegressions.h"
#include "support/LogCapture.h"

#include <filesystem>

using namespace kestrum;
using tovrin::test::LogCapture;
using tovrin::test::sceneJson;
using tovrin::test::TempGameRoot;
using tovrin::test::tileFileBytes;

namespace {

// Data order 0 is the front: "front" (ID 3), "middle" (ID 7), "back" (ID 1), then the background (ID 9).
const char* kLayers = R"([
    {"$type": "ZrbColorBackground", "color": 1193046},
    {"$type": "ZrbInteractiveLayer", "id": 3, "name": "front", "order": 0, "opacity": 100, "blendmode": "normal",
     "scrollFactorX": 1, "scrollFactorY": 1},
    {"$type": "ZrbInteractiveLayer", "id": 7, "name": "middle", "order": 1, "opacity": 50, "blendmode": "add",
     "scrollFactorX": 1, "scrollFactorY": 1},
    {"$type": "ZrbInteractiveLayer", "id": 1, "name": "back", "order": 2, "opacity": 100, "blendmode": "normal",
     "scrollFactorX": 0.5, "scrollFactorY": 1},
    {"$type": "ZrbImageBackground", "id": 9, "name": "sky", "order": 3, "opacity": 100, "blendmode": "normal",
     "resourceID": 6, "customScroll": false}
])";

struct SceneLoad : tovrin::test::SceneFixture {};

} // namespace

TEST_F(SceneLoad, LayersAreStackedBackToFrontAndFoundByIdNameAndOrder)
{
    // 20 x 15 cells; block for layer 1: cells 0..2 still, then two animated; layer 7 also shows the animated tile.
    writeScene(0, sceneJson(0, 2, kLayers),
               tileFileBytes({{1, 0, {{-1, 5, 0, 3}, {-3, 5, 1, 2}}}, {7, 1, {{0, -1, 0, 20}, {7, 5, 1, 1}}}}));
    start();
    ASSERT_NE(engine->scene, nullptr);

    // Placed back to front: background, back, middle, front.
    ASSERT_EQ(engine->master->numChildren(), 4);
    const int expectedIds[] = {9, 1, 7, 3};
    for (int i = 0; i < 4; ++i) {
        auto* layer = dynamic_cast<RegularLayer*>(engine->master->getChildAt(i));
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->ID, expectedIds[i]) << i;
        EXPECT_EQ(layer->order, i) << i;
        EXPECT_EQ(engine->layersToDraw.at(i), layer);
    }
    EXPECT_EQ(engine->getTopLayer(), 3);
    EXPECT_EQ(engine->getMiddleLayer(), 7);
    EXPECT_EQ(engine->getBottomLayer(), 1);
    EXPECT_EQ(engine->getLayerByName("middle")->ID, 7);
    EXPECT_EQ(engine->getLayerById(1)->layerName, "back");
    EXPECT_EQ(engine->getLayerByOrder(2)->ID, 1);
    EXPECT_EQ(engine->getNextLayerID(), 10);
    EXPECT_EQ(engine->interactiveLayers.size(), 3u);
    EXPECT_EQ(engine->backgroundLayers.size(), 1u);
    EXPECT_DOUBLE_EQ(engine->getLayerById(7)->alpha(), 0.5);
    EXPECT_EQ(engine->getLayerById(7)->blendMode(), display::BlendMode::Add);

    LogCapture log;
    EXPECT_EQ(engine->getLayerById(-1), nullptr);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(engine->getLayerById(42), engine->topLayer);
    EXPECT_EQ(engine->getLayerByName("nope"), engine->topLayer);
    EXPECT_EQ(engine->getLayerByOrder(3), engine->topLayer);
    const std::vector<std::string> expectedLog = {"Layer ID \"42\" does not exist",
                                                  "Assuming top layer",
                                                  "Layer name \"nope\" does not exist",
                                                  "Assuming top layer",
                                                  "Layer order identifier \"3\" is not FRONT, MIDDLE, or BACK.",
                                                  "Assuming top layer"};
    EXPECT_EQ(log.lines(), expectedLog);

    // Tiles from the file: variants as stored, the animated tile listed once and restarted.
    auto* back = dynamic_cast<Layer*>(engine->getLayerById(1));
    ASSERT_NE(back->tiles, nullptr);
    EXPECT_EQ(back->tiles->numCols, 20);
    EXPECT_EQ(back->tiles->numRows, 15);
    EXPECT_EQ(back->tiles->getTileAt(0, 2)->tileID, 0);
    EXPECT_EQ(back->tiles->getTileAt(0, 3)->tileID, 1);
    EXPECT_EQ(back->tiles->getTileAt(0, 5), nullptr);
    EXPECT_EQ(back->tiles->autotileData[0][0], 0);
    EXPECT_EQ(back->tiles->autotileData[0][4], 2);
    auto* middle = dynamic_cast<Layer*>(engine->getLayerById(7));
    EXPECT_EQ(middle->tiles->getTileAt(1, 0)->tileID, 1) << "the second run starts on the next row";
    EXPECT_EQ(middle->tiles->autotileData[1][0], 7);
    ASSERT_EQ(engine->animatedTiles->size(), 1u);
    EXPECT_TRUE(engine->animatedTiles->front()->updateSource);
    EXPECT_TRUE(dynamic_cast<Layer*>(engine->getLayerById(3))->tiles->noTiles) << "no block: an empty tile layer";

    // The 800-pixel background between the 640-pixel screen and the 640-pixel scene stays fixed.
    auto* sky = dynamic_cast<BackgroundLayer*>(engine->getLayerById(9));
    ASSERT_NE(sky->bgChild, nullptr);
    EXPECT_DOUBLE_EQ(sky->scrollFactorX, 0);

    // The first draw builds the visible tiles of every layer that has some.
    engine->draw();
    ASSERT_FALSE(back->tiles->tilemaps.empty());
    int shown = 0;
    for (auto& [tileset, tilemap] : back->tiles->tilemaps) {
        shown += tilemap->numTiles();
    }
    EXPECT_EQ(shown, 5);
}

TEST_F(SceneLoad, TileFileCellsFillTheGridOfTheLaterBlockAndStopAtTheLastRow)
{
    // 20 x 15 = 300 cells. An earlier block for layer 1 fills every cell with the solid tile; the later block
    // for the same layer replaces it: 19 still (not solid) cells, 3 solid ones across the row end, a tile ID the
    // tileset lacks, empty cells up to the last cell, then a solid run of 5 that only reaches the last cell.
    writeScene(0, sceneJson(0, 2, kLayers),
               tileFileBytes({{1, 0, {{0, 5, 1, 300}}},
                              {1, 0, {{-1, 5, 0, 19}, {-5, 5, 1, 3}, {6, 5, 9, 1}, {7, -1, 0, 276}, {3, 5, 1, 5}}}}));
    start();
    auto* back = dynamic_cast<Layer*>(engine->getLayerById(1));
    ASSERT_NE(back, nullptr);
    const TileLayer& tiles = *back->tiles;
    ASSERT_NE(tiles.grid, nullptr);

    struct Cell {
        int row, col;
        int tileID; // -1: empty
        bool solid;
        int variant;
    };
    const Cell cells[] = {
        {0, 0, 0, false, 0},   {0, 18, 0, false, 0}, {0, 19, 1, true, 4},  {1, 0, 1, true, 4},
        {1, 1, 1, true, 4},    {1, 2, -1, false, 0}, {1, 3, -1, false, 0}, {7, 10, -1, false, 0},
        {14, 18, -1, false, 0}, {14, 19, 1, true, 3},
    };
    for (const Cell& c : cells) {
        const Tile* tile = tiles.getTileAt(c.row, c.col);
        if (c.tileID < 0) {
            EXPECT_EQ(tile, nullptr) << c.row << "," << c.col;
        } else {
            ASSERT_NE(tile, nullptr) << c.row << "," << c.col;
            EXPECT_EQ(tile->tileID, c.tileID) << c.row << "," << c.col;
        }
        EXPECT_EQ(tiles.grid->getTile(c.col, c.row), c.solid) << c.row << "," << c.col;
        EXPECT_EQ(tiles.autotileData[c.row][c.col], c.variant) << c.row << "," << c.col;
    }
    ASSERT_EQ(engine->animatedTiles->size(), 1u) << "the animated tile is listed once";
    EXPECT_EQ(engine->animatedTiles->front()->tileID, 1);
}

TEST_F(SceneLoad, ASceneWithoutLayersGetsTheDefaultLayer)
{
    writeScene(0, sceneJson(0, 0, "[]"));
    start();
    ASSERT_EQ(engine->master->numChildren(), 1);
    auto* layer = dynamic_cast<Layer*>(engine->master->getChildAt(0));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->layerName, "default");
    EXPECT_EQ(engine->topLayer, layer);
    EXPECT_EQ(engine->middleLayer, layer);
    EXPECT_EQ(engine->bottomLayer, layer);
    EXPECT_EQ(layer->tiles->numCols, 20);
}

TEST_F(SceneLoad, EventSnippetBecomesASceneBehaviour)
{
    std::string json = sceneJson(0, 0, "[]");
    json.replace(json.find("\"eventSnippetID\": -1"), 20, "\"eventSnippetID\": 0");
    writeScene(0, json);
    start();
    ASSERT_NE(engine->scene->behaviorValues, nullptr);
    const rt::Dynamic* value = engine->scene->behaviorValues->find("0");
    ASSERT_NE(value, nullptr);
    auto* instance = value->as<BehaviorInstance>();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->behaviorID, 0);
}

TEST_F(SceneLoad, DamagedTileFilesAndZeroTileSizesStopTheLoadWithAMessage)
{
    struct Case {
        const char* what;
        int depth;
        std::string tiles;
        int tileWidth;
        const char* message;
    };
    std::string shortBlock = tileFileBytes({{1, 0, {{0, 5, 0, 1}}}});
    shortBlock.resize(shortBlock.size() - 3);
    std::string oddLength = tileFileBytes({{1, 0, {}}});
    oddLength[3] = 12;
    oddLength += "abcd";
    const Case cases[] = {
        {"more blocks than the file holds", 4, tileFileBytes({{1, 0, {}}}), 32, "4 block lengths do not fit"},
        {"a block past the end", 1, shortBlock, 32, "runs past the end of the file"},
        {"a length that is no whole run", 1, oddLength, 32, "has a length of 12 bytes"},
        {"a negative count", -1, tileFileBytes({}), 32, "-1 block lengths"},
        {"a zero tile width", 0, tileFileBytes({}), 0, "both sides must be positive"},
    };
    writeScene(0, sceneJson(0, 0, "[]"));
    start();
    for (const Case& c : cases) {
        writeScene(0, sceneJson(0, c.depth, "[]", c.tileWidth), c.tiles.empty() ? std::string("\0", 1) : c.tiles);
        Scene* scene = GameModel::get().scenes.at(0).get();
        try {
            scene->load();
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const rt::TextError& e) {
            EXPECT_NE(std::string(e.text()).find(c.message), std::string::npos) << c.what << ": " << e.text();
            // Either file may be the damaged one: a tile file that does not fit names the scene data too.
            if (c.tileWidth > 0) {
                EXPECT_NE(std::string(e.text()).find("scene-0.scn"), std::string::npos) << c.what << ": " << e.text();
                EXPECT_NE(std::string(e.text()).find("scene-0.zrb"), std::string::npos) << c.what << ": " << e.text();
            }
        }
        EXPECT_EQ(scene->layers, nullptr) << c.what << ": left unloaded";
    }
}

// A scene whose record counts tile layers needs its tile file: one that is missing or cannot be read stops the
// load with the file named, instead of a scene without its tiles and their collision. A scene without tile layers
// needs none.
TEST_F(SceneLoad, ATileFileThatCannotBeReadStopsTheLoadNamingIt)
{
    writeScene(0, sceneJson(0, 0, "[]"));
    start();
    const std::filesystem::path tiles = root->dir / "assets/data/scene-0.scn";
    Scene* scene = GameModel::get().scenes.at(0).get();
    const char* layers = R"([{"$type": "ZrbInteractiveLayer", "id": 1, "name": "ground", "order": 0}])";
    struct Case {
        const char* what;
        void (*damage)(const std::filesystem::path&);
    };
    const Case cases[] = {
        {"missing", [](const std::filesystem::path& file) { std::filesystem::remove(file); }},
        {"a directory",
         [](const std::filesystem::path& file) {
             std::filesystem::remove(file);
             std::filesystem::create_directory(file);
         }},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(tiles);
        writeScene(0, sceneJson(0, 1, layers), tileFileBytes({{1, 0, {{0, 5, 0, 3}}}}));
        scene->load();
        ASSERT_EQ(scene->layers->count(1), 1u) << c.what;
        c.damage(tiles);
        try {
            scene->load();
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const rt::TextError& e) {
            EXPECT_EQ(std::string(e.text()), "Scene 0 - Could not load the tile file \"assets/data/scene-0.scn\".")
                << c.what;
        }
        EXPECT_EQ(scene->layers, nullptr) << c.what << ": left unloaded";
    }
    std::filesystem::remove_all(tiles);
    writeScene(0, sceneJson(0, 0, layers));
    scene->load();
    EXPECT_EQ(scene->layers->count(1), 1u) << "no tile layers, no tile file needed";
}

TEST_F(SceneLoad, AGridTooLargeToHoldStopsTheLoadWithAMessage)
{
    writeScene(0, sceneJson(0, 0, "[]"));
    start();
    // 640 x 480 one-pixel tiles in three layer records and two tile-file blocks fit; a far larger scene does not.
    const std::string layers = R"([{"$type": "ZrbInteractiveLayer", "id": 1}, {"$type": "ZrbInteractiveLayer", "id": 2},
                                   {"$type": "ZrbInteractiveLayer", "id": 3}])";
    std::string json = sceneJson(0, 2, layers, 1, 1);
    writeScene(0, json, tileFileBytes({{1, 0, {}}, {2, 0, {}}}));
    Scene* scene = GameModel::get().scenes.at(0).get();
    scene->load();
    EXPECT_EQ(scene->layers->size(), 3u);
    json.replace(json.find("\"width\": 640"), 12, "\"width\": 2000000000");
    writeScene(0, json, tileFileBytes({{1, 0, {}}, {2, 0, {}}}));
    try {
        scene->load();
        ADD_FAILURE() << "loaded";
    } catch (const rt::TextError& e) {
        EXPECT_EQ(std::string(e.text()), "Scene 0 - \"assets/data/scene-0.zrb\" lays out 2000000000 x 480 tiles in up "
                                         "to 5 layers; a scene holds at most 16777216 tile cells.");
    }
    EXPECT_EQ(scene->layers, nullptr);
    // Tiles wider than the scene leave no columns, but every row is still kept.
    json = sceneJson(0, 2, layers, 1000, 1);
    json.replace(json.find("\"height\": 480"), 13, "\"height\": 2000000000");
    writeScene(0, json, tileFileBytes({{1, 0, {}}, {2, 0, {}}}));
    EXPECT_THROW(scene->load(), rt::TextError);
    EXPECT_EQ(scene->layers, nullptr);
}

// The tile file's runs fill the cells row by row; a scene narrower than its tiles, or of a negative size, has no
// cells for them, so they place nothing, instead of writing past the end of every row.
TEST_F(SceneLoad, TileRunsOfASceneWithoutCellsPlaceNothing)
{
    writeScene(0, sceneJson(0, 0, "[]"));
    start();
    struct Case {
        const char* what;
        const char* size; // replaces "width": 640, "height": 480
    };
    const Case cases[] = {
        {"narrower than a tile", R"("width": 16, "height": 480)"},
        {"a negative width", R"("width": -640, "height": 480)"},
        {"a negative height", R"("width": 640, "height": -480)"},
        {"both negative", R"("width": -640, "height": -480)"},
    };
    const std::string layers = R"([{"$type": "ZrbInteractiveLayer", "id": 1, "name": "ground", "order": 0}])";
    Scene* scene = GameModel::get().scenes.at(0).get();
    for (const Case& c : cases) {
        std::string json = sceneJson(0, 1, layers);
        json.replace(json.find(R"("width": 640, "height": 480)"), 27, c.size);
        writeScene(0, json, tileFileBytes({{1, 0, {{0, 5, 1, 300}}}}));
        scene->load();
        ASSERT_EQ(scene->layers->count(1), 1u) << c.what;
        auto* layer = dynamic_cast<Layer*>(scene->layers->at(1));
        ASSERT_TRUE(layer && layer->tiles) << c.what;
        const TileLayer& tiles = *layer->tiles;
        for (const auto& row : tiles.autotileData) {
            EXPECT_TRUE(row.empty()) << c.what;
        }
        EXPECT_EQ(tiles.getTileAt(0, 0), nullptr) << c.what;
        EXPECT_TRUE(scene->animatedTiles->empty()) << c.what;
    }
}

// Scene data files that once crashed the scene-data fuzz harness, read as it reads them: in place of the real game's
// first scene, beside its tile file and resources, with physics and without. Each loads, or is refused with a
// message naming one of the scene's files.
TEST(SceneLoadDamaged, SceneDataThatOnceCrashedLoadsOrIsRefusedNamingTheFile)
{
    tovrin::test::resetEngineStatics();
    const TempGameRoot root(nullptr);
    Engine::IMG_BASE = "1x";
    // The game data is copied, to be replaced; the pictures and sounds are the real ones.
    namespace fs = std::filesystem;
    fs::create_directories(root.dir / "assets");
    for (const auto& entry : fs::directory_iterator(fs::path(TOVRIN_BIN_DIR) / "assets")) {
        const fs::path to = root.dir / "assets" / entry.path().filename();
        if (entry.path().filename() == "data") {
            fs::copy(entry.path(), to, fs::copy_options::recursive);
        } else {
            fs::create_directory_symlink(entry.path(), to);
        }
    }
    for (const auto& input : tovrin::test::fuzzRegressions("scene_data")) {
        root.addFile("assets/data/scene-0.zrb", input.bytes);
        for (bool noPhysics : {false, true}) {
            Engine::NO_PHYSICS = noPhysics;
            Scene scene(0, "damaged");
            try {
                scene.load();
            } catch (const rt::TextError& e) {
                EXPECT_NE(std::string(e.text()).find("scene-0."), std::string::npos) << input.name << ": " << e.text();
                EXPECT_EQ(scene.layers, nullptr) << input.name << ": left unloaded";
            }
        }
    }
    Engine::NO_PHYSICS = false;
    tovrin::test::resetEngineStatics();
}

TEST_F(SceneLoad, RegionsAndTerrainRegionsGetShapesOrBoxes)
{
    std::string json = sceneJson(0, 0, "[]");
    json.pop_back();
    json += R"(, "regions": [
        {"id": 4, "name": "zone", "x": 10, "y": 20, "shape": {"$type": "ZrbPolyRegion", "width": 40, "height": 40,
         "points": [{"x": 0, "y": 0}, {"x": 40, "y": 0}, {"x": 40, "y": 40}, {"x": 20, "y": 10}, {"x": 0, "y": 40}]}},
        {"id": 5, "name": "ring", "x": 0, "y": 0, "shape": {"$type": "ZrbCircle", "radius": 15}}],
      "terrainRegions": [{"id": 2, "name": "floor", "x": 30, "y": 50, "groupID": 1, "color": 255,
         "shape": {"$type": "ZrbPolyRegion", "width": 100, "height": 10,
         "points": [{"x": 0, "y": 0}, {"x": 100, "y": 0}, {"x": 100, "y": 10}, {"x": 0, "y": 10}]}}]})";
    writeScene(0, json);
    start();
    Scene& scene = *engine->scene;
    ASSERT_EQ(scene.regions->size(), 2u);
    const RegionDef& zone = *scene.regions->at(4);
    EXPECT_EQ(zone.name, "zone");
    EXPECT_DOUBLE_EQ(zone.x, 10);
    EXPECT_EQ(zone.shapes.size(), 2u) << "a concave outline: one shape per convex piece";
    EXPECT_EQ(zone.shape, zone.shapes.front());
    EXPECT_FALSE(zone.simpleBounds);
    const RegionDef& ring = *scene.regions->at(5);
    ASSERT_EQ(ring.shapes.size(), 1u);
    EXPECT_DOUBLE_EQ(ring.shape->m_radius, 1.5) << "physics units";
    const TerrainDef& floor = *scene.terrainRegions->at(2);
    EXPECT_DOUBLE_EQ(floor.x, 3);
    EXPECT_DOUBLE_EQ(floor.y, 5);
    EXPECT_EQ(floor.groupID, 1);
    EXPECT_EQ(floor.fillColor, 255);
    EXPECT_EQ(floor.shapes.size(), 1u);

    // Without the rigid-body world regions are boxes.
    Engine::NO_PHYSICS = true;
    scene.load();
    EXPECT_TRUE(scene.regions->at(4)->shapes.empty());
    EXPECT_EQ(scene.regions->at(4)->shape, nullptr);
    EXPECT_DOUBLE_EQ(scene.regions->at(4)->simpleBounds->width, 40);
    EXPECT_DOUBLE_EQ(scene.regions->at(5)->simpleBounds->height, 30);
    Engine::NO_PHYSICS = false;
    scene.unload();
    EXPECT_EQ(scene.regions, nullptr);
    EXPECT_EQ(scene.terrainRegions, nullptr);
}

TEST_F(SceneLoad, LayersInsertedAndRemovedKeepTheTablesInStep)
{
    writeScene(0, sceneJson(0, 0, kLayers));
    start();
    auto* inserted = engine->master->getChildAt(0); // the background stays at the back
    engine->insertLayer(display::makeOwned<Layer>(12, "new", 0, 1, 1, 1, display::BlendMode::Normal, nullptr), 1);
    ASSERT_EQ(engine->master->numChildren(), 5);
    EXPECT_EQ(engine->master->getChildAt(0), inserted);
    RegularLayer* layer = engine->getLayerByName("new");
    EXPECT_EQ(layer->ID, 12);
    EXPECT_EQ(engine->getLayerById(12), layer);
    EXPECT_EQ(engine->layersToDraw.at(1), layer);
    EXPECT_EQ(engine->getBottomLayer(), 12);
    EXPECT_EQ(engine->getTopLayer(), 3);
    EXPECT_EQ(engine->getNextLayerID(), 13);
    EXPECT_EQ(engine->getNumberOfLayers(), 5);

    engine->removeLayer(layer);
    EXPECT_EQ(engine->getNumberOfLayers(), 4);
    EXPECT_EQ(engine->getBottomLayer(), 1);
    EXPECT_EQ(engine->getNextLayerID(), 10);
    EXPECT_EQ(engine->interactiveLayers.size(), 3u);
    engine->setScrollFactor(1, 0.25);
    EXPECT_DOUBLE_EQ(engine->getLayerById(1)->scrollFactorY, 0.25) << "y follows x when not given";
}

TEST_F(SceneLoad, OfTwoLayerRecordsWithOneIdTheLaterIsKeptWithTheTilesAndTheRepeatIsTraced)
{
    writeScene(0, sceneJson(0, 1, R"([
        {"$type": "ZrbInteractiveLayer", "id": 3, "name": "first", "order": 0, "opacity": 100,
         "scrollFactorX": 1, "scrollFactorY": 1},
        {"$type": "ZrbInteractiveLayer", "id": 3, "name": "second", "order": 1, "opacity": 100,
         "scrollFactorX": 1, "scrollFactorY": 1}])"),
               tileFileBytes({{3, 0, {{0, 5, 0, 4}}}}));
    LogCapture log;
    start();
    EXPECT_TRUE(log.contains("Scene 0 - Two layer records have the ID 3 (\"first\" and \"second\"); the later one is "
                             "kept"));
    ASSERT_EQ(engine->interactiveLayers.size(), 1u);
    auto* kept = dynamic_cast<Layer*>(engine->getLayerById(3));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->layerName, "second");
    ASSERT_NE(kept->tiles->getTileAt(0, 3), nullptr) << "the kept layer shows the tiles of its ID";
    EXPECT_FALSE(kept->tiles->noTiles);
}

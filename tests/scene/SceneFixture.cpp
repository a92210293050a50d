/*
 * Lays out a small game in a temporary folder and builds the engine over it. SetUp writes the game
 * records and pictures, writeScene adds a scene's files, and start creates the engine, which loads
 * scene 0 at once, so that scene is written first. Scene records go through ZrbWriter, while tile
 * files are assembled here byte by byte.
 */
#include "scene/SceneFixture.h"

#include "kestrum/io/zrb/Typedefs.h"
#include "kestrum/models/Config.h"
#include "kestrum/models/Data.h"
#include "kestrum/zrb/ZrbWriter.h"
#include "platform/display/Sprite.h"
#include "platform/runtime/DynamicJson.h"
#include "support/EngineState.h"

namespace tovrin::test {

namespace {

// Writes the highest byte first. The unsigned cast keeps the shifts free of sign bits, so -1
// becomes four FF bytes.
void putInt32(std::string& out, int32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<char>((static_cast<uint32_t>(v) >> shift) & 0xFF));
    }
}

void putInt16(std::string& out, int16_t v)
{
    out.push_back(static_cast<char>((static_cast<uint16_t>(v) >> 8) & 0xFF));
    out.push_back(static_cast<char>(static_cast<uint16_t>(v) & 0xFF));
}

GameFileTexts gameTexts()
{
    GameFileTexts texts;
    texts.game = R"({"$type": "ZrbGame", "atlases": [{"id": 0, "name": "all", "members": [5, 6], "allScenes": true}]})";
    texts.scenes = R"({"$list": "ZrbSceneHeader", "items": [{"id": 0, "name": "First"}, {"id": 1, "name": "Second"}]})";
    // IDs 5 and 6 recur in the picture names in SetUp, and the sizes must agree: two 32-pixel
    // tiles across and one down match the 64 x 32 pictures.
    texts.resources = R"([
        {"$type": "ZrbTileset", "id": 5, "atlasID": 0, "name": "ground", "across": 2, "down": 1,
         "tileWidth": 32, "tileHeight": 32,
         "tiles": [{"id": 0, "collision": -1, "frames": 0, "autotile": -1},
                   {"id": 1, "collision": 0, "frames": 1, "durations": [100, 200], "autotile": -1}]},
        {"$type": "ZrbBackground", "id": 6, "atlasID": 0, "name": "hills", "numFrames": 1, "durations": [],
         "width": 800, "height": 480}
    ])";
    return texts;
}

} // namespace

std::string tileFileBytes(const std::vector<TileBlock>& blocks)
{
    std::string out;
    for (const TileBlock& block : blocks) {
        // Two 32-bit fields take 8 bytes and each run of four 16-bit values takes 8 more, so a
        // block of two runs has length 24. All lengths come before the first block, in block
        // order.
        putInt32(out, static_cast<int32_t>(8 + 8 * block.runs.size()));
    }
    for (const TileBlock& block : blocks) {
        putInt32(out, block.layerID);
        putInt32(out, block.zOrder);
        for (const TileRun& run : block.runs) {
            putInt16(out, run.variant);
            putInt16(out, run.tileset);
            putInt16(out, run.tile);
            putInt16(out, run.length);
        }
    }
    return out;
}

// Tests edit this text: they search for pieces such as "width": 640 and drop the closing brace to
// append fields, so its spacing and ending matter. `depth` is the number of blocks expected in the
// tile file.
std::string sceneJson(int id, int depth, const std::string& layersJson, int tileWidth, int tileHeight)
{
    return R"({"$type": "ZrbScene", "id": )" + std::to_string(id) + R"(, "width": 640, "height": 480, "tileWidth": )" +
           std::to_string(tileWidth) + R"(, "tileHeight": )" + std::to_string(tileHeight) +
           R"(, "eventSnippetID": -1, "depth": )" + std::to_string(depth) + R"(, "layers": )" + layersJson + "}";
}

void SceneFixture::SetUp()
{
    resetEngineStatics();
    kestrum::Config::loadFromString(R"({"initSceneID": 0})", false);
    root = makeGameFolder(gameTexts(), 640, 480);
    root->addFile("assets/graphics/1x/tileset-5.png", pngBytes(64, 32, 0xFF336699));
    root->addFile("assets/graphics/1x/tileset-5-1.png", pngBytes(64, 32, 0xFF993366));
    root->addFile("assets/graphics/1x/background-6-0.png", pngBytes(800, 480, 0xFF223344));
}

void SceneFixture::TearDown()
{
    // The engine holds a raw pointer to stageRoot, so it goes first; the folder goes last.
    engine.reset();
    stageRoot.reset();
    resetEngineStatics();
    kestrum::Config::data = {};
    root.reset();
}

void SceneFixture::writeScene(int id, const std::string& json, const std::string& tiles)
{
    kestrum::ZrbWriter writer(kestrum::Typedefs::get());
    writer.setRoot(kestrum::rt::parseJson(json));
    const std::string dataPath = (root->dir / ("assets/data/scene-" + std::to_string(id) + ".zrb")).string();
    writer.saveFile(dataPath);
    // With no tiles given, a tile file from an earlier call for the same scene stays in place.
    if (!tiles.empty()) {
        root->addFile("assets/data/scene-" + std::to_string(id) + ".scn", tiles);
    }
}

void SceneFixture::start()
{
    stageRoot = std::make_unique<kestrum::display::Sprite>();
    engine = std::make_unique<kestrum::Engine>(stageRoot.get());
}

} // namespace tovrin::test

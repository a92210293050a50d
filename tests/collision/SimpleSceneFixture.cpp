/*
 * Writes a tiny game as JSON text, turns it into game files in a folder and runs the engine on
 * them with simple physics. SetUp lays down what each test shares: the config, the resources and
 * the game folder. start then adds scene 0 and constructs the engine, which loads the scene from
 * those files, so make and step work only after it. Engine statics and the config outlive a single
 * test, which is why both ends of a test reset them.
 */
#include "collision/SimpleSceneFixture.h"

#include "kestrum/io/zrb/Typedefs.h"
#include "kestrum/models/Config.h"
#include "kestrum/models/Data.h"
#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/actor/ActorType.h"
#include "kestrum/zrb/ZrbWriter.h"
#include "platform/display/Sprite.h"
#include "platform/runtime/DynamicJson.h"
#include "support/EngineState.h"

namespace tovrin::test {

namespace {

// The single shape spans the whole frame, from (0, 0) to (w, h), so the collision box is as large
// as the picture. The origin is the centre by integer division: 32 x 64 gives (16, 32), and an odd
// size rounds down. The name is pasted in unescaped, so it must hold no quotes or backslashes.
std::string sprite(int id, const std::string& name, int w, int h, bool sensor)
{
    const std::string W = std::to_string(w), H = std::to_string(h);
    return R"({"$type": "ZrbSprite", "id": )" + std::to_string(id) + R"(, "atlasID": 0, "name": ")" + name +
           R"(", "defaultAnimation": 0, "animations": [{"id": 0, "name": "still", "width": )" + W + R"(, "height": )" +
           H + R"(, "across": 1, "down": 1, "numFrames": 1, "durations": [1000], "loop": true,
           "originX": )" +
           std::to_string(w / 2) + R"(, "originY": )" + std::to_string(h / 2) + R"(,
           "shapes": [{"id": 0, "sensor": )" +
           (sensor ? "true" : "false") + R"(, "groupID": -1000,
           "shape": {"$type": "ZrbPolygon", "points": [{"x": 0, "y": 0}, {"x": )" +
           W + R"(, "y": 0},
           {"x": )" +
           W + R"(, "y": )" + H + R"(}, {"x": 0, "y": )" + H + R"(}]}}]}]})";
}

// `spriteID` must be the ID of a sprite record in the same resource list; simpleGame gives each
// type the sprite numbered one above it.
std::string actorType(int id, const std::string& name, int spriteID, int group, bool ignoreGravity)
{
    return R"({"$type": "ZrbActorType", "id": )" + std::to_string(id) + R"(, "atlasID": 0, "name": ")" + name +
           R"(", "sprite": )" + std::to_string(spriteID) + R"(, "groupID": )" + std::to_string(group) +
           R"(, "bodyType": 2, "physicsMode": 0, "fixedRotation": true, "ignoreGravity": )" +
           (ignoreGravity ? "true" : "false") + R"(, "autoScale": true, "eventSnippetID": -1})";
}

GameFileTexts simpleGame()
{
    GameFileTexts texts;
    // The atlas lists each resource ID used below, so a new resource needs its ID here too. The
    // collision pairs all include crates (4); walls and ghosts have no pair with each other.
    texts.game = R"({"$type": "ZrbGame", "atlases": [{"id": 0, "name": "all", "members": [1, 2, 3, 4, 5, 6, 7, 8, 9],
        "allScenes": true}],
        "groups": [{"id": 4, "name": "Crates"}, {"id": 5, "name": "Walls"}, {"id": 6, "name": "Ghosts"}],
        "cgroups": [{"group1": 4, "group2": 1}, {"group1": 4, "group2": 5}, {"group1": 4, "group2": 4},
                    {"group1": 4, "group2": 6}],
        "shapes": [{"id": 0, "points": [{"x": 0, "y": 0}, {"x": 16, "y": 0}, {"x": 16, "y": 16}, {"x": 0, "y": 16}]}]})";
    texts.scenes = R"({"$list": "ZrbSceneHeader", "items": [{"id": 0, "name": "Drop"}]})";
    // Only the crate obeys gravity; the other types hang where they are put. The ghost differs by
    // its sensor shape, and the slab joins group 1 directly. Tile 0 uses shape 0, the 16 x 16
    // square, while tile 1 has no shape.
    texts.resources = "[" + actorType(Crate, "Crate", 2, CratesGroup, false) + "," + sprite(2, "Crate", 16, 16, false) +
                      "," + actorType(Wall, "Wall", 4, WallsGroup, true) + "," + sprite(4, "Wall", 32, 64, false) +
                      "," + actorType(Ghost, "Ghost", 6, GhostsGroup, true) + "," + sprite(6, "Ghost", 16, 16, true) +
                      "," + actorType(Slab, "Slab", 8, 1, true) + "," + sprite(8, "Slab", 64, 16, false) + "," +
                      R"({"$type": "ZrbTileset", "id": 9, "atlasID": 0, "name": "ground", "across": 2, "down": 1,
                         "tileWidth": 16, "tileHeight": 16,
                         "tiles": [{"id": 0, "collision": 0, "frames": 0, "autotile": -1},
                                   {"id": 1, "collision": -1, "frames": 1, "autotile": -1}]}])";
    return texts;
}

} // namespace

TileBlock solidRow(int row, int column, int length)
{
    // Cells are counted row by row, 20 to a row: row 13, column 2 has 262 cells before it, written
    // as one empty run.
    const int before = row * 20 + column;
    TileBlock block{0, 0, {}};
    // A row starting at cell 0 has nothing before it, and an empty run of length 0 is left out.
    if (before > 0) {
        block.runs.push_back({0, -1, 0, static_cast<int16_t>(before)});
    }
    block.runs.push_back({0, 9, 0, static_cast<int16_t>(length)});
    return block;
}

void SimpleScene::SetUp()
{
    resetEngineStatics();
    kestrum::Config::loadFromString(R"({"initSceneID": 0, "physicsMode": "SIMPLE_PHYSICS"})", false);
    root = makeGameFolder(simpleGame(), 320, 240);
}

void SimpleScene::TearDown()
{
    // The engine was built on a raw pointer to the root sprite, so it goes first.
    engine.reset();
    stageRoot.reset();
    resetEngineStatics();
    kestrum::Config::data = {};
    root.reset();
}

void SimpleScene::start(double gravityY, const std::vector<TileBlock>& tiles, const std::string& extraJson)
{
    std::string json = R"({"$type": "ZrbScene", "id": 0, "width": 320, "height": 240, "tileWidth": 16,
        "tileHeight": 16, "eventSnippetID": -1, "gravityY": )" +
                       std::to_string(gravityY) + R"(, "depth": )" + std::to_string(tiles.size()) + R"(,
        "layers": [{"$type": "ZrbInteractiveLayer", "id": 0, "name": "play", "order": 0, "opacity": 100,
                    "scrollFactorX": 1, "scrollFactorY": 1}])";
    // The extra text follows a comma inside the record, so it must be bare members without outer
    // braces.
    if (!extraJson.empty()) {
        json += ", " + extraJson;
    }
    json += "}";
    kestrum::ZrbWriter writer(kestrum::Typedefs::get());
    writer.setRoot(kestrum::rt::parseJson(json));
    writer.saveFile((root->dir / "assets/data/scene-0.zrb").string());
    if (!tiles.empty()) {
        root->addFile("assets/data/scene-0.scn", tileFileBytes(tiles));
    }
    stageRoot = std::make_unique<kestrum::display::Sprite>();
    // The constructor loads the scene, so both scene files must be on disk by now.
    engine = std::make_unique<kestrum::Engine>(stageRoot.get());
    // A failed ASSERT here leaves start only; the calling test carries on.
    ASSERT_TRUE(kestrum::Engine::NO_PHYSICS);
    ASSERT_NE(engine->scene, nullptr);
}

kestrum::ActorType* SimpleScene::type(SimpleType id) const
{
    return actorTypeOf(id);
}

kestrum::Actor* SimpleScene::make(SimpleType id, double x, double y)
{
    return engine->createActorOfType(type(id), x, y, 0);
}

void SimpleScene::step(int count)
{
    stepEngine(*engine, count);
}

} // namespace tovrin::test

/*
 * Builds a tiny game in a temporary folder and runs the engine on it. SetUp resets the statics and
 * the clock and writes the game, resource and image files; start() then adds the configuration and
 * two scene files and creates the engine, which loads the first scene from them. Until start() has
 * run, engine is null, so stepping, frames and the layer getters must come after it. TearDown
 * takes the world apart so that nothing goes while something else still points to it.
 */
#include "behavior/ScriptWorldFixture.h"

#include "kestrum/app/Universal.h"
#include "kestrum/io/zrb/Typedefs.h"
#include "kestrum/models/Config.h"
#include "kestrum/models/Data.h"
#include "kestrum/models/actor/ActorType.h"
#include "kestrum/models/scene/Layer.h"
#include "kestrum/models/scene/layers/BackgroundLayer.h"
#include "kestrum/zrb/ZrbWriter.h"
#include "physics/dynamics/RbWorld.h"
#include "platform/app/Clock.h"
#include "platform/display/Sprite.h"
#include "platform/runtime/DynamicJson.h"
#include "support/EngineState.h"

namespace tovrin::test {

namespace {

// A square of the whole 32-pixel design tile: the game's shape points are scaled by 3.1 into physics units,
// and 32 pixels are 3.2 of them.
constexpr const char* kGame = R"({"$type": "ZrbGame",
    "atlases": [{"id": 0, "name": "all", "members": [1, 2, 6, 7, 9], "allScenes": true}],
    "groups": [{"id": 4, "name": "Crates"}],
    "cgroups": [{"group1": 4, "group2": 1}, {"group1": 4, "group2": 4}],
    "gameAttributes": {"coins": 5},
    "shapes": [{"id": 0, "points": [{"x": 0, "y": 0}, {"x": 1.032258064516129, "y": 0},
                                    {"x": 1.032258064516129, "y": 1.032258064516129},
                                    {"x": 0, "y": 1.032258064516129}]}]})";

// The IDs have to agree with the constants in the fixture class, as the tests look resources up by
// them. Tile 0 is the solid one: its collision 0 names shape 0 of the game text, while -1 on the
// others names none. Tile 2 has two durations, one for each frame of its own image.
constexpr const char* kResources = R"([
    {"$type": "ZrbActorType", "id": 1, "atlasID": 0, "name": "Crate", "sprite": 2, "groupID": 4, "bodyType": 2,
     "physicsMode": 0, "fixedRotation": true, "autoScale": true, "pausable": true, "eventSnippetID": -1},
    {"$type": "ZrbSprite", "id": 2, "atlasID": 0, "name": "Crate", "defaultAnimation": 0,
     "animations": [{"id": 0, "name": "still", "width": 16, "height": 16, "across": 1, "down": 1, "numFrames": 1,
       "durations": [1000], "loop": true, "originX": 8, "originY": 8,
       "shapes": [{"id": 0, "sensor": false, "groupID": -1000, "density": 1,
         "shape": {"$type": "ZrbPolygon", "points": [{"x": 0, "y": 0}, {"x": 16, "y": 0}, {"x": 16, "y": 16},
                                                     {"x": 0, "y": 16}]}}]}]},
    {"$type": "ZrbBackground", "id": 6, "atlasID": 0, "name": "hills", "numFrames": 1, "durations": [],
     "width": 640, "height": 240},
    {"$type": "ZrbBackground", "id": 7, "atlasID": 0, "name": "clouds", "numFrames": 1, "durations": [], "repeats": true,
     "width": 640, "height": 240},
    {"$type": "ZrbTileset", "id": 9, "atlasID": 0, "name": "ground", "across": 3, "down": 1,
     "tileWidth": 16, "tileHeight": 16,
     "tiles": [{"id": 0, "collision": 0, "metadata": "rock", "frames": 0, "autotile": -1},
               {"id": 1, "collision": -1, "metadata": "grass", "frames": 1, "autotile": -1},
               {"id": 2, "collision": -1, "frames": 2, "durations": [100, 200], "autotile": -1}]},
    {"$type": "ZrbFont", "id": 22, "atlasID": 5, "name": "Score"}
])";

// layers is pasted in as it stands, so it must be a complete JSON array. Gravity is written with
// six decimals, 4 as 4.000000.
std::string sceneJson(int id, double gravityY, int depth, const std::string& layers)
{
    return R"({"$type": "ZrbScene", "id": )" + std::to_string(id) +
           R"(, "width": 320, "height": 240, "tileWidth": 16, "tileHeight": 16, "eventSnippetID": -1, "gravityY": )" +
           std::to_string(gravityY) + R"(, "depth": )" + std::to_string(depth) + R"(, "layers": )" + layers + "}";
}

// Runs at both ends of a test, so a world starts from known statics whatever ran before it and
// leaves none of its own behind.
void resetAll()
{
    resetEngineStatics();
    kestrum::physics::RbWorld::m_continuousPhysics = false;
}

} // namespace

void ScriptWorld::SetUp()
{
    resetAll();
    kestrum::app::Clock::setFixedFrameTime(0);
    kestrum::app::Clock::setSimulatedTime(0);
    GameFileTexts texts;
    texts.game = kGame;
    texts.scenes = R"({"$list": "ZrbSceneHeader", "items": [{"id": 0, "name": "Main"}, {"id": 1, "name": "Other"}]})";
    texts.resources = kResources;
    root = makeGameFolder(texts, 320, 240);
    // Three 16-pixel tiles side by side make 48 by 16; the next image holds the two 16-pixel
    // frames of animated tile 2, hence 32 wide.
    root->addFile("assets/graphics/1x/tileset-9.png", pngBytes(48, 16, 0xFF336699));
    root->addFile("assets/graphics/1x/tileset-9-2.png", pngBytes(32, 16, 0xFF993366));
    root->addFile("assets/graphics/1x/background-6-0.png", pngBytes(640, 240, 0xFF223344));
    root->addFile("assets/graphics/1x/background-7-0.png", pngBytes(640, 240, 0xFFEEEEEE));
}

void ScriptWorld::TearDown()
{
    // The engine was given a raw pointer to stageRoot, so it goes first; the folder behind root
    // goes last, after the statics and the configuration.
    engine.reset();
    stageRoot.reset();
    resetAll();
    kestrum::Config::data = {};
    root.reset();
}

void ScriptWorld::start(bool simplePhysics, double gravityY, const std::string& tiles)
{
    const std::string screen = R"("stageWidth": 320, "stageHeight": 240, "gameScale": 1, "scales": ["1x"])";
    // Normal physics is asked for by leaving physicsMode out; the assertion on NO_PHYSICS below
    // checks both cases.
    kestrum::Config::loadFromString(simplePhysics
                                        ? R"({"initSceneID": 0, "physicsMode": "SIMPLE_PHYSICS", )" + screen + "}"
                                        : R"({"initSceneID": 0, )" + screen + "}",
                                    false);
    const std::string mainLayers = R"([
        {"$type": "ZrbColorBackground", "color": 1193046},
        {"$type": "ZrbInteractiveLayer", "id": 1, "name": "front", "order": 0, "opacity": 100, "blendmode": "normal",
         "scrollFactorX": 1, "scrollFactorY": 1},
        {"$type": "ZrbInteractiveLayer", "id": 2, "name": "back", "order": 1, "opacity": 100, "blendmode": "normal",
         "scrollFactorX": 1, "scrollFactorY": 1},
        {"$type": "ZrbImageBackground", "id": 3, "name": "sky", "order": 2, "opacity": 100, "blendmode": "normal",
         "resourceID": 6, "customScroll": false}])";
    const std::string otherLayers = R"([{"$type": "ZrbInteractiveLayer", "id": 1, "name": "only", "order": 0,
        "opacity": 100, "blendmode": "normal", "scrollFactorX": 1, "scrollFactorY": 1}])";
    // Saves the parsed JSON through ZrbWriter as the scene file for id, so the engine reads it
    // with its real loader.
    auto write = [this](int id, const std::string& json) {
        kestrum::ZrbWriter writer(kestrum::Typedefs::get());
        writer.setRoot(kestrum::rt::parseJson(json));
        writer.saveFile((root->dir / ("assets/data/scene-" + std::to_string(id) + ".zrb")).string());
    };
    write(0, sceneJson(0, gravityY, tiles.empty() ? 0 : 1, mainLayers));
    write(1, sceneJson(1, 0, 0, otherLayers));
    if (!tiles.empty()) {
        root->addFile("assets/data/scene-0.scn", tiles);
    }
    // The game's own root, so that a screen reload (full screen, a new window size) runs its real path.
    stageRoot = std::make_unique<kestrum::Universal>();
    // The constructor loads the first scene, so the files and the configuration must be in place
    // by now.
    engine = std::make_unique<kestrum::Engine>(stageRoot.get());
    // Sets the engine's last frame to the fixture's clock, so a first frame() of 16 ms counts as
    // 16 ms.
    engine->lastTime = now;
    ASSERT_EQ(kestrum::Engine::NO_PHYSICS, simplePhysics);
    ASSERT_NE(engine->scene, nullptr);
}

void ScriptWorld::step(int count)
{
    // Leaves now and the simulated clock alone, unlike frame().
    stepEngine(*engine, count);
}

void ScriptWorld::frame(int ms)
{
    now += ms;
    // The clock has to move before onUpdate, or the frame would see no time pass.
    kestrum::app::Clock::setSimulatedTime(now);
    engine->onUpdate();
}

kestrum::ActorType* ScriptWorld::crate() const
{
    return actorTypeOf(kCrate);
}

kestrum::Layer* ScriptWorld::front() const
{
    // Looked up anew on each call, so the result belongs to the current scene; the cast gives null
    // when the layer found is of another kind.
    return dynamic_cast<kestrum::Layer*>(engine->getLayerById(kFrontLayer));
}

kestrum::Layer* ScriptWorld::back() const
{
    return dynamic_cast<kestrum::Layer*>(engine->getLayerById(kBackLayer));
}

kestrum::BackgroundLayer* ScriptWorld::sky() const
{
    return dynamic_cast<kestrum::BackgroundLayer*>(engine->getLayerById(kSkyLayer));
}

} // namespace tovrin::test

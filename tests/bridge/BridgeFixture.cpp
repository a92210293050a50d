/*
 * Assembles the JSON of a small game from string helpers, turns it into a temporary game folder
 * and runs an engine on it. SetUp makes the folder from texts(); a test then writes its scenes
 * with writeScene and calls start, which constructs the engine. make and step work through that
 * engine, so they need start first. TearDown lets go of the engine, the stage root and the folder
 * in that order and puts the engine's static state back for the next test.
 */
#include "bridge/BridgeFixture.h"

#include "kestrum/io/zrb/Typedefs.h"
#include "kestrum/models/Config.h"
#include "kestrum/models/Data.h"
#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/actor/ActorType.h"
#include "kestrum/physics/EngineContactListener.h"
#include "kestrum/zrb/ZrbWriter.h"
#include "platform/display/Sprite.h"
#include "platform/runtime/DynamicJson.h"
#include "support/EngineState.h"

namespace tovrin::test {

namespace {

std::string n(int v)
{
    return std::to_string(v);
}

// The corners run from (0, 0) by (w, 0) and (w, h) to (0, h), relative to the shape's own origin.
// Callers place the box with their own x and y.
std::string boxPoints(int w, int h)
{
    return R"([{"x": 0, "y": 0}, {"x": )" + n(w) + R"(, "y": 0}, {"x": )" + n(w) + R"(, "y": )" + n(h) +
           R"(}, {"x": 0, "y": )" + n(h) + "}]";
}

// A sprite with one animation of a single frame, whose one box shape covers the whole frame. The
// origin is the middle by integer division, 10 for size 20, so an odd size would put it half a
// pixel off. The shape's group -1000 leaves collision filtering to the group of the body.
std::string sprite(int id, int size, bool sensor)
{
    return R"({"$type": "ZrbSprite", "id": )" + n(id) + R"(, "atlasID": 0, "name": "s)" + n(id) +
           R"(", "defaultAnimation": 0, "animations": [{"id": 0, "name": "still", "width": )" + n(size) +
           R"(, "height": )" + n(size) + R"(, "across": 1, "down": 1, "numFrames": 1, "durations": [1000],
           "loop": true, "originX": )" +
           n(size / 2) + R"(, "originY": )" + n(size / 2) + R"(, "shapes": [{"id": 0, "sensor": )" +
           (sensor ? "true" : "false") + R"(, "groupID": -1000, "density": 1,
           "shape": {"$type": "ZrbPolygon", "points": )" +
           boxPoints(size, size) + "}}]}]}";
}

std::string actorType(int id, int spriteID, int group, int bodyType)
{
    return R"({"$type": "ZrbActorType", "id": )" + n(id) + R"(, "atlasID": 0, "name": "t)" + n(id) +
           R"(", "sprite": )" + n(spriteID) + R"(, "groupID": )" + n(group) + R"(, "bodyType": )" + n(bodyType) +
           R"(, "physicsMode": 0, "fixedRotation": true, "friction": 0.5, "mass": 1, "autoScale": true,
           "eventSnippetID": -1})";
}

} // namespace

std::string physicsSceneJson(int id, const std::string& extraFields)
{
    // The extra fields are pasted in unchecked before "layers". Since that member follows them,
    // the comma they end with keeps the JSON valid.
    return R"({"$type": "ZrbScene", "id": )" + n(id) +
           R"(, "width": 640, "height": 480, "tileWidth": 32, "tileHeight": 32, "eventSnippetID": -1, )" + extraFields +
           R"("layers": [{"$type": "ZrbInteractiveLayer", "id": 0, "name": "play", "order": 0, "opacity": 100,
                          "scrollFactorX": 1, "scrollFactorY": 1}]})";
}

std::string terrainBoxJson(int id, int x, int y, int w, int h, int group)
{
    return R"({"id": )" + n(id) + R"(, "name": "t)" + n(id) + R"(", "x": )" + n(x) + R"(, "y": )" + n(y) +
           R"(, "groupID": )" + n(group) + R"(, "shape": {"$type": "ZrbPolyRegion", "width": )" + n(w) +
           R"(, "height": )" + n(h) + R"(, "points": )" + boxPoints(w, h) + "}}";
}

std::string regionBoxJson(int id, int x, int y, int w, int h)
{
    return R"({"id": )" + n(id) + R"(, "name": "r)" + n(id) + R"(", "x": )" + n(x) + R"(, "y": )" + n(y) +
           R"(, "shape": {"$type": "ZrbPolyRegion", "width": )" + n(w) + R"(, "height": )" + n(h) + R"(, "points": )" +
           boxPoints(w, h) + "}}";
}

std::string instanceJson(int id, BridgeType type, int x, int y)
{
    // "aid" identifies the instance, and joint records and allActors.get refer to it; "id" names
    // the actor type.
    return R"({"aid": )" + n(id) + R"(, "id": )" + n(type) + R"(, "x": )" + n(x) + R"(, "y": )" + n(y) +
           R"(, "z": 0, "scaleX": 1, "scaleY": 1, "groupID": -1000})";
}

GameFileTexts BridgeFixture::texts() const
{
    GameFileTexts t;
    // Group 4 is paired with 0 alone and group 5 with 1 alone, so a ball passes through blocks,
    // which are in group 3.
    t.game = R"({"$type": "ZrbGame",
        "atlases": [{"id": 0, "name": "all", "members": [10, 11, 12, 13, 14, 15, 16, 17], "allScenes": true}],
        "groups": [{"id": 4, "name": "Ball"}, {"id": 5, "name": "Coins"}],
        "cgroups": [{"group1": 0, "group2": 0}, {"group1": 0, "group2": 1}, {"group1": 0, "group2": 3},
                    {"group1": 3, "group2": 1}, {"group1": 4, "group2": 0}, {"group1": 5, "group2": 1}]})";
    t.scenes = R"({"$list": "ZrbSceneHeader", "items": [{"id": 0, "name": "First"}, {"id": 1, "name": "Second"}]})";
    // Each type is followed by its sprite, whose ID is the type's plus one. The atlas above has to
    // list both, hence its members 10 to 17.
    t.resources = "[" + actorType(Crate, 11, 0, 2) + "," + sprite(11, 20, false) + "," + actorType(Ghost, 13, 0, 2) +
                  "," + sprite(13, 20, true) + "," + actorType(Ball, 15, 4, 2) + "," + sprite(15, 20, false) + "," +
                  actorType(Block, 17, 3, 0) + "," + sprite(17, 40, false) + "]";
    return t;
}

void BridgeFixture::SetUp()
{
    // Static state outlives a test, so it is cleared before the configuration is loaded, not just
    // in TearDown.
    resetEngineStatics();
    kestrum::Config::loadFromString(R"({"initSceneID": 0})", false);
    root = makeGameFolder(texts(), 640, 480);
}

void BridgeFixture::TearDown()
{
    // The engine holds a plain pointer to the stage root, so it goes first. The statics are reset
    // after that, when the engine's destructor can no longer change them.
    engine.reset();
    stageRoot.reset();
    resetEngineStatics();
    kestrum::Config::data = {};
    kestrum::Config::physicsMode = 0;
    root.reset();
}

void BridgeFixture::writeScene(int id, const std::string& json)
{
    // The JSON is parsed into objects and written in the engine's own file format. Scene 0 has to
    // be written before start, because the engine loads it while it is being built.
    kestrum::ZrbWriter writer(kestrum::Typedefs::get());
    writer.setRoot(kestrum::rt::parseJson(json));
    writer.saveFile((root->dir / ("assets/data/scene-" + std::to_string(id) + ".zrb")).string());
}

void BridgeFixture::start(int physicsMode)
{
    // The mode is set before the engine exists because the constructor already loads the scene
    // under it.
    kestrum::Config::physicsMode = physicsMode;
    stageRoot = std::make_unique<kestrum::display::Sprite>();
    engine = std::make_unique<kestrum::Engine>(stageRoot.get());
}

kestrum::ActorType* BridgeFixture::type(BridgeType id) const
{
    return actorTypeOf(id);
}

kestrum::Actor* BridgeFixture::make(BridgeType id, double x, double y)
{
    return engine->createActorOfType(type(id), x, y, 0);
}

void BridgeFixture::step(int count)
{
    stepEngine(*engine, count);
}

} // namespace tovrin::test

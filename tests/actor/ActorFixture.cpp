/*
 * Builds a tiny game on disk for each test and runs a real engine on it under a simulated clock.
 * SetUp() writes the game data and sprite pictures, but the engine exists only after start(),
 * which adds the scene; a test can therefore change `config` in between. Actors are then created
 * through the engine, and time moves either by whole frames, which set the clock, or by bare
 * engine steps, which leave it alone. TearDown() takes everything apart again, including the
 * process-wide state that the next test would otherwise inherit.
 */
#include "actor/ActorFixture.h"

#include "kestrum/app/EngineClasses.h"
#include "kestrum/io/zrb/Typedefs.h"
#include "kestrum/models/Config.h"
#include "kestrum/models/Data.h"
#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/actor/ActorType.h"
#include "kestrum/zrb/ZrbWriter.h"
#include "platform/app/Clock.h"
#include "platform/display/Sprite.h"
#include "platform/runtime/DynamicJson.h"
#include "support/EngineState.h"
#include "support/TestSetup.h"

namespace tovrin::test {

namespace {

// The variable exists only for its initializer, which adds the hook during static initialization;
// nothing reads it.
[[maybe_unused]] const bool registered = addSetupHook([] { kestrum::registerAllEngineClasses(); });

GameFileTexts gameTexts()
{
    GameFileTexts texts;
    texts.game = R"({"$type": "ZrbGame",
        "atlases": [{"id": 0, "name": "all", "members": [10, 11, 12, 13, 14, 15, 16], "allScenes": true}]})";
    texts.scenes = R"({"$list": "ZrbSceneHeader", "items": [{"id": 0, "name": "Only"}]})";
    // Width and height are those of the whole sheet, and a frame is the sheet divided by `across`
    // and `down`: "idle" is 64 / 2 = 32 wide and 32 high, "run" 96 / 3 = 32 wide and 16 high.
    // Tests rely on these sizes, origins and durations, so changing one here changes their
    // expected numbers.
    texts.resources = R"([
        {"$type": "ZrbSprite", "id": 11, "atlasID": 0, "name": "box", "defaultAnimation": 0, "animations": [
            {"id": 0, "name": "idle", "width": 64, "height": 32, "across": 2, "down": 1, "numFrames": 2,
             "durations": [100, 100], "loop": true, "originX": 16, "originY": 16},
            {"id": 1, "name": "run", "width": 96, "height": 16, "across": 3, "down": 1, "numFrames": 3,
             "durations": [50, 50, 50], "loop": false, "originX": 16, "originY": 8},
            {"id": 2, "name": "corner", "width": 32, "height": 32, "across": 1, "down": 1, "numFrames": 1,
             "durations": [100], "loop": true, "originX": 0, "originY": 0}]},
        {"$type": "ZrbSprite", "id": 14, "atlasID": 0, "name": "odd", "defaultAnimation": 0, "animations": [
            {"id": 0, "name": "still", "width": 31, "height": 31, "across": 1, "down": 1, "numFrames": 1,
             "durations": [100], "loop": true, "originX": 15, "originY": 15}]},
        {"$type": "ZrbSprite", "id": 17, "atlasID": 0, "name": "cornered", "defaultAnimation": 2, "animations": [
            {"id": 2, "name": "corner", "width": 40, "height": 20, "across": 1, "down": 1, "numFrames": 1,
             "durations": [100], "loop": true, "originX": 0, "originY": 0}]},
        {"$type": "ZrbActorType", "id": 10, "atlasID": 0, "name": "Box", "sprite": 11, "groupID": 3,
         "eventSnippetID": -1, "autoScale": true, "bodyType": 2},
        {"$type": "ZrbActorType", "id": 12, "atlasID": 0, "name": "Pauser", "sprite": 11, "groupID": 3,
         "pausable": true, "eventSnippetID": -1, "bodyType": 2},
        {"$type": "ZrbActorType", "id": 13, "atlasID": 0, "name": "Ghost", "sprite": 11, "groupID": 3,
         "physicsMode": 2, "eventSnippetID": -1, "bodyType": 2},
        {"$type": "ZrbActorType", "id": 15, "atlasID": 0, "name": "Odd", "sprite": 14, "groupID": 3,
         "physicsMode": 2, "eventSnippetID": -1, "bodyType": 2},
        {"$type": "ZrbActorType", "id": 16, "atlasID": 0, "name": "Cornered", "sprite": 17, "groupID": 3,
         "physicsMode": 1, "eventSnippetID": -1, "bodyType": 2}
    ])";
    return texts;
}

} // namespace

void ActorFixture::SetUp()
{
    // Statics are reset before the test as well as after it, so whatever another suite left behind
    // does not reach this one.
    resetEngineStatics();
    kestrum::app::Clock::setSimulatedTime(0);
    root = makeGameFolder(gameTexts(), 640, 480);
    // Files are named by sprite id and animation id, and each picture has the sheet size declared
    // in the resources above; keep the two in step.
    root->addFile("assets/graphics/1x/sprite-11-0.png", pngBytes(64, 32, 0xFF336699));
    root->addFile("assets/graphics/1x/sprite-11-1.png", pngBytes(96, 16, 0xFF993366));
    root->addFile("assets/graphics/1x/sprite-11-2.png", pngBytes(32, 32, 0xFF669933));
    root->addFile("assets/graphics/1x/sprite-14-0.png", pngBytes(31, 31, 0xFFFFFFFF));
    root->addFile("assets/graphics/1x/sprite-17-2.png", pngBytes(40, 20, 0xFF808080));
}

void ActorFixture::TearDown()
{
    // The engine was given a raw pointer to the stage root, so it has to be destroyed first.
    engine.reset();
    stageRoot.reset();
    resetEngineStatics();
    // The configuration is static and was loaded by start(), so it is emptied for the next test.
    kestrum::Config::data = {};
    root.reset();
}

void ActorFixture::start(const std::string& actorInstances, int width, int height)
{
    kestrum::Config::loadFromString(config, false);
    // `actorInstances` is pasted in as it stands and must be a valid JSON array, "[]" for none.
    const std::string scene = R"({"$type": "ZrbScene", "id": 0, "width": )" + std::to_string(width) +
                              R"(, "height": )" + std::to_string(height) +
                              R"(, "tileWidth": 32, "tileHeight": 32, "eventSnippetID": -1, "depth": 0,
        "layers": [
            {"$type": "ZrbInteractiveLayer", "id": 1, "name": "front", "order": 0, "opacity": 100,
             "blendmode": "normal", "scrollFactorX": 1, "scrollFactorY": 1},
            {"$type": "ZrbInteractiveLayer", "id": 2, "name": "back", "order": 1, "opacity": 100,
             "blendmode": "normal", "scrollFactorX": 1, "scrollFactorY": 1}],
        "actorInstances": )" + actorInstances +
                              "}";
    // The scene is written in the engine's own format before the engine is constructed, so the
    // file is in place whenever scene 0 is loaded.
    kestrum::ZrbWriter writer(kestrum::Typedefs::get());
    writer.setRoot(kestrum::rt::parseJson(scene));
    writer.saveFile((root->dir / "assets/data/scene-0.zrb").string());
    stageRoot = std::make_unique<kestrum::display::Sprite>();
    engine = std::make_unique<kestrum::Engine>(stageRoot.get());
}

kestrum::ActorType* ActorFixture::type(int id) const
{
    return actorTypeOf(id);
}

kestrum::Actor* ActorFixture::make(int typeID, double x, double y)
{
    // The last argument is the id of the "back" layer in the scene above, so every actor made here
    // starts there. start() must have run, since it creates the engine.
    return engine->createActorOfType(type(typeID), x, y, 2);
}

void ActorFixture::frame(int ms)
{
    // Time adds up over calls: frame(16) and then frame(120) move the clock on by 136 ms.
    // onUpdate() takes no time itself, so the clock is set before it.
    now += ms;
    kestrum::app::Clock::setSimulatedTime(now);
    engine->onUpdate();
}

void ActorFixture::steps(int n)
{
    for (int i = 0; i < n; ++i) {
        // This goes straight to the engine's fixed step and touches neither `now` nor the clock,
        // so a test gets exactly `n` steps.
        engine->update(kestrum::Engine::STEP_SIZE);
    }
}

kestrum::rt::Dynamic ActorFixture::counter(int& calls)
{
    // The function keeps a reference to `calls`, so the caller's variable must outlive every
    // listener list that holds it.
    return kestrum::rt::Dynamic(kestrum::rt::Function::make([&calls](kestrum::rt::Args) {
        ++calls;
        return kestrum::rt::Dynamic();
    }));
}

} // namespace tovrin::test

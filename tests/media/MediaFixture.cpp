/*
 * Builds a tiny game on disk and runs it with a headless graphics context, silent audio and
 * simulated clocks. SetUp writes the assets and opens audio, and start() then adds the
 * configuration and scene and creates the stage and engine. Making actors, running frames and
 * rendering therefore need start() first. Time moves only when runFrames or runAudio is called,
 * which keeps results repeatable.
 */
#include "media/MediaFixture.h"

#include "audio/OggTone.h"
#include "kestrum/app/EngineClasses.h"
#include "kestrum/io/zrb/Typedefs.h"
#include "kestrum/models/Config.h"
#include "kestrum/models/Data.h"
#include "kestrum/models/Sound.h"
#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/actor/ActorType.h"
#include "kestrum/zrb/ZrbWriter.h"
#include "platform/app/Clock.h"
#include "platform/audio/AudioDevice.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/gl/GlContext.h"
#include "platform/runtime/DynamicJson.h"
#include "platform/tween/Tweens.h"
#include "support/EngineState.h"
#include "support/TestSetup.h"

namespace tovrin::test {

namespace {

// The variable exists for its initialiser, which adds the hook during static initialisation.
[[maybe_unused]] const bool registered = addSetupHook([] { kestrum::registerAllEngineClasses(); });

// One context is opened on first use and shared by later tests. A failed open is reported and the
// closed context returned, so the next call tries again.
kestrum::gl::GlContext& stageGl()
{
    static kestrum::gl::GlContext context;
    if (!context.isOpen()) {
        const kestrum::gl::GlContextOptions options{
            .title = "media tests", .width = kStageWidth, .height = kStageHeight, .headless = true};
        const bool ok = context.open(options);
        EXPECT_TRUE(ok) << context.error();
    }
    return context;
}

GameFileTexts gameTexts()
{
    GameFileTexts texts;
    // Ids tie these texts together: the atlas lists all four resources, actor type 10 uses sprite
    // 11, and 21 and 22 are the sounds. The file names in SetUp repeat them, so change both
    // together.
    texts.game = R"({"$type": "ZrbGame",
        "atlases": [{"id": 0, "name": "all", "members": [10, 11, 21, 22], "allScenes": true}]})";
    texts.scenes = R"({"$list": "ZrbSceneHeader", "items": [{"id": 0, "name": "Only"}]})";
    texts.resources = R"([
        {"$type": "ZrbSprite", "id": 11, "atlasID": 0, "name": "box", "defaultAnimation": 0, "animations": [
            {"id": 0, "name": "idle", "width": 32, "height": 32, "across": 1, "down": 1, "numFrames": 1,
             "durations": [100], "loop": true, "originX": 16, "originY": 16}]},
        {"$type": "ZrbActorType", "id": 10, "atlasID": 0, "name": "Box", "sprite": 11, "groupID": 3,
         "physicsMode": 2, "eventSnippetID": -1, "bodyType": 2},
        {"$type": "ZrbMusic", "id": 21, "atlasID": 0, "name": "hit", "volume": 100},
        {"$type": "ZrbMusic", "id": 22, "atlasID": 0, "name": "ding", "volume": 100}
    ])";
    return texts;
}

// Runs at both ends of a test, so static state neither arrives from an earlier test nor leaks into
// the next.
void resetAll()
{
    resetEngineStatics();
    kestrum::tween::Tweens::shared().setTime(0);
}

} // namespace

void MediaFixture::SetUp()
{
    stageGl();
    resetAll();
    kestrum::app::Clock::setSimulatedTime(0);
    root = makeGameFolder(gameTexts(), kStageWidth, kStageHeight);
    root->addFile("assets/graphics/1x/sprite-11-0.png", pngBytes(32, 32, 0xFF336699));
    root->addFile("assets/data/face.png", pngBytes(8, 4, 0xFF00FF00));
    const std::vector<uint8_t> tone = oggTone(22050);
    root->addFile("assets/sfx/sound-21.ogg", std::string(tone.begin(), tone.end()));
    root->addFile("assets/sfx/sound-22.ogg", std::string(tone.begin(), tone.end()));
    kestrum::audio::AudioOptions options;
    options.nullOutput = true;
    // Audio time is read from this fixture's counter, so the device must be closed before the
    // fixture goes away.
    options.clockMs = [this] { return audioClock; };
    kestrum::audio::AudioDevice::open(options);
}

void MediaFixture::TearDown()
{
    // The engine goes before the stage, because it was built on a sprite that the stage owns. The
    // game folder goes last.
    engine.reset();
    stage.reset();
    resetAll();
    kestrum::audio::AudioDevice::close();
    kestrum::Config::data = {};
    root.reset();
}

void MediaFixture::start()
{
    kestrum::Config::loadFromString(
        R"({"initSceneID": 0, "physicsMode": "SIMPLE_PHYSICS", "stageWidth": 160, "stageHeight": 120})", false);
    const std::string scene = R"({"$type": "ZrbScene", "id": 0, "width": 160, "height": 120, "tileWidth": 32,
        "tileHeight": 32, "eventSnippetID": -1, "depth": 0, "layers": [
            {"$type": "ZrbInteractiveLayer", "id": 1, "name": "front", "order": 0, "opacity": 100,
             "blendmode": "normal", "scrollFactorX": 1, "scrollFactorY": 1}],
        "actorInstances": []})";
    kestrum::ZrbWriter writer(kestrum::Typedefs::get());
    writer.setRoot(kestrum::rt::parseJson(scene));
    // The file name carries the scene id that initSceneID selects, and the file is in place before
    // the engine is built.
    writer.saveFile((root->dir / "assets/data/scene-0.zrb").string());
    stage = std::make_unique<kestrum::display::Stage>(kStageWidth, kStageHeight, 0x000000);
    kestrum::Engine::stage = stage.get();
    auto* gameRoot = stage->addChild(kestrum::display::makeOwned<kestrum::display::Sprite>());
    engine = std::make_unique<kestrum::Engine>(gameRoot);
    // Starts the engine level with the simulated clock, so the first frame is 10 ms later rather
    // than a jump from some older time.
    engine->lastTime = now;
}

kestrum::Actor* MediaFixture::makeBox(double x, double y)
{
    return engine->createActorOfType(actorTypeOf(10), x, y, 1);
}

kestrum::Sound* MediaFixture::sound(int id) const
{
    // Gives null when the id belongs to another kind of resource, such as sprite 11. The caller
    // does not own the result.
    return dynamic_cast<kestrum::Sound*>(kestrum::Data::get().resources.get(id).get());
}

// Both clocks move 10 ms before anything updates, and audio updates before the engine, so game
// code sees sound already at the new time.
void MediaFixture::runFrames(int frames)
{
    for (int i = 0; i < frames; ++i) {
        now += 10;
        audioClock += 10;
        kestrum::app::Clock::setSimulatedTime(now);
        kestrum::audio::AudioDevice::get().update();
        engine->onUpdate();
    }
}

// Advances sound alone, leaving the engine and its clock behind. The last step is shortened to
// land exactly: 25 ms runs as 10, 10 and 5.
void MediaFixture::runAudio(double ms)
{
    const double until = audioClock + ms;
    while (audioClock < until) {
        audioClock = std::min(until, audioClock + 10);
        kestrum::audio::AudioDevice::get().update();
    }
}

std::vector<uint32_t> MediaFixture::render()
{
    // Makes sure the shared context is open before drawing; the pixels are read back after the
    // draw.
    stageGl();
    stage->render();
    return stage->readPixels();
}

} // namespace tovrin::test

/*
 * Builds a small game in a temporary folder and runs the engine on it, so that behaviour tests go
 * through real loading. The JSON texts become the game's files in SetUp, a test then writes scene
 * 0 with the behaviours and actors it needs, and start() makes the root sprite and the engine that
 * loads it. Time is simulated: runFrames moves the clock and the engine forward together. The
 * engine's statics, the behaviour log and the probes' init hooks are shared by all tests, so they
 * are reset both before and after each one.
 */
#include "behavior/BehaviorFixture.h"

#include "behavior/TestScripts.h"
#include "kestrum/app/Universal.h"
#include "kestrum/behavior/BehaviorManager.h"
#include "kestrum/io/zrb/Typedefs.h"
#include "kestrum/models/Config.h"
#include "kestrum/models/Data.h"
#include "kestrum/zrb/ZrbWriter.h"
#include "platform/app/Clock.h"
#include "platform/runtime/DynamicJson.h"
#include "support/EngineState.h"

namespace tovrin::test {

namespace {

// The texts refer to one another by ID, so a change in one often needs a change in another. The
// "snippets" of an actor type name a behaviour by its ID, 7 being "Mover", and the IDs in
// "properties" are those of that behaviour's attributes.
GameFileTexts gameTexts()
{
    GameFileTexts t;
    t.game = R"({"$type": "ZrbGame", "groups": [{"id": 4, "name": "Ball"}], "gameAttributes": {"coins": 5}})";
    t.scenes = R"({"$list": "ZrbSceneHeader", "items": [{"id": 0, "name": "Main"}, {"id": 1, "name": "Other"}]})";
    // The ball sets all four Mover attributes and the wall only the first. "north" is deliberately
    // no actor number, for the test of unreadable values.
    t.resources = R"([
        {"$type": "ZrbActorType", "id": 20, "atlasID": 9, "name": "Ball", "sprite": -1, "groupID": 4,
         "pausable": true, "physicsMode": 1, "eventSnippetID": -1,
         "snippets": [{"enabled": true, "id": 7, "properties": [{"id": 1, "type": "int", "value": 3},
             {"id": 2, "type": "actor", "value": "thisactor"}, {"id": 3, "type": "actor", "value": "thisactor"},
             {"id": 4, "type": "actor", "value": "north"}]}]},
        {"$type": "ZrbActorType", "id": 23, "atlasID": 9, "name": "Wall", "sprite": -1, "groupID": 4,
         "pausable": false, "physicsMode": 1, "eventSnippetID": -1,
         "snippets": [{"enabled": true, "id": 7, "properties": [{"id": 1, "type": "int", "value": 8}]}]},
        {"$type": "ZrbMusic", "id": 21, "atlasID": 9, "name": "hit", "type": "OGG"},
        {"$type": "ZrbFont", "id": 22, "atlasID": 9, "name": "Score"}
    ])";
    // Several entries exist to be refused: "Recorder" has a hidden attribute, a joint, a name
    // without a field and two names of script base fields, while "Lost" and "Sneaky" name classes
    // that cannot serve as scripts. "First", "Second" and "Third" share one class, so tests tell
    // them apart by behaviour name.
    t.behaviors = R"({"$list": "ZrbSnippetDef", "items": [
        {"id": 1, "name": "Recorder", "classname": "scripts.Design_1_1_Recorder", "type": "scene", "attributes": [
            {"id": 1, "name": "count", "type": "int", "defaultValue": 0},
            {"id": 2, "name": "speed", "type": "float", "defaultValue": 0},
            {"id": 3, "name": "label", "type": "text", "defaultValue": ""},
            {"id": 4, "name": "flag", "type": "boolean", "defaultValue": false},
            {"id": 5, "name": "items", "type": "list", "defaultValue": []},
            {"id": 6, "name": "table", "type": "map"},
            {"id": 7, "name": "kind", "type": "actortype", "defaultValue": -1},
            {"id": 8, "name": "hit", "type": "sound", "defaultValue": -1},
            {"id": 9, "name": "face", "type": "font", "defaultValue": -1},
            {"id": 10, "name": "tint", "type": "color", "defaultValue": 0},
            {"id": 11, "name": "next", "type": "scene", "defaultValue": 0},
            {"id": 12, "name": "zone", "type": "region", "defaultValue": -1},
            {"id": 13, "name": "target", "type": "actor", "defaultValue": -1},
            {"id": 14, "name": "group", "type": "actorgroup", "defaultValue": 0},
            {"id": 15, "name": "secret", "type": "int", "hidden": true},
            {"id": 16, "name": "link", "type": "joint", "defaultValue": 1},
            {"id": 17, "name": "nowhere", "type": "int", "defaultValue": 0},
            {"id": 18, "name": "wrapper", "type": "int", "defaultValue": 0},
            {"id": 19, "name": "checkProperties", "type": "boolean", "defaultValue": true}]},
        {"id": 2, "name": "First", "classname": "scripts.Design_2_2_Probe", "type": "scene",
         "attributes": [{"id": 1, "name": "Reply", "type": "int"}]},
        {"id": 3, "name": "Second", "classname": "scripts.Design_2_2_Probe", "type": "scene",
         "attributes": [{"id": 1, "name": "Reply", "type": "int"}]},
        {"id": 4, "name": "Third", "classname": "scripts.Design_2_2_Probe", "type": "scene",
         "attributes": [{"id": 1, "name": "Reply", "type": "int"}]},
        {"id": 5, "name": "Lost", "classname": "scripts.NoSuchClass", "type": "scene"},
        {"id": 6, "name": "Sneaky", "classname": "com.kestrum.Engine", "type": "scene"},
        {"id": 7, "name": "Mover", "classname": "scripts.Design_3_3_ActorProbe", "type": "actor",
         "attributes": [{"id": 1, "name": "Power", "type": "int"}, {"id": 2, "name": "actor", "type": "actor"},
                        {"id": 3, "name": "buddy", "type": "actor"}, {"id": 4, "name": "stranger", "type": "actor"}]},
        {"id": 8, "name": "Sheet", "classname": "scripts.Design_2_2_Probe", "type": "scene", "attachedEvent": true,
         "attributes": [{"id": 1, "name": "Reply", "type": "int"}, {"id": 2, "name": "_list", "type": "list"}]}
    ]})";
    return t;
}

void resetAll()
{
    resetEngineStatics();
    behaviorLog().clear();
    // The hooks are static and usually capture a test's local variables by reference, so they must
    // not outlive the test that set them.
    Probe::onInit = nullptr;
    ActorProbe::onInit = nullptr;
}

} // namespace

std::string snippet(int id, const std::string& properties, bool enabled)
{
    // The properties are inserted as they stand, so they have to be a complete JSON list.
    // snippet(2) gives {"enabled": true, "id": 2, "properties": []}.
    return R"({"enabled": )" + std::string(enabled ? "true" : "false") + R"(, "id": )" + std::to_string(id) +
           R"(, "properties": )" + properties + "}";
}

void BehaviorFixture::SetUp()
{
    // Clears the hooks too, so a test that calls SetUp again must set its onInit after that call.
    resetAll();
    kestrum::Config::loadFromString(
        R"({"initSceneID": 0, "physicsMode": "SIMPLE_PHYSICS", "stageWidth": 640, "stageHeight": 480, "gameScale": 1, "scales": ["1x"]})",
        false);
    kestrum::app::Clock::setSimulatedTime(0);
    root = makeGameFolder(gameTexts(), 640, 480);
    // The game lists scenes 0 and 1. Scene 1 gets an empty file here, and scene 0 is left to the
    // test, which writes it before start().
    writeScene(1, "[]");
}

void BehaviorFixture::TearDown()
{
    // The engine was built on a plain pointer to stageRoot, so it goes first. The hooks are
    // cleared after both, and the game folder is released last. Since the pointers end up null, a
    // test may call TearDown and SetUp again to run several cases.
    engine.reset();
    stageRoot.reset();
    resetAll();
    kestrum::Config::data = {};
    root.reset();
}

void BehaviorFixture::writeScene(int id, const std::string& snippetsJson, const std::string& actorsJson)
{
    const std::string json = R"({"$type": "ZrbScene", "id": )" + std::to_string(id) +
                             R"(, "width": 640, "height": 480, "tileWidth": 32, "tileHeight": 32,
        "eventSnippetID": -1, "depth": 0, "layers": [], "snippets": )" +
                             snippetsJson + R"(, "actorInstances": )" + actorsJson + "}";
    // The text is parsed and then written in the game's own format, so the engine reads it as it
    // reads any scene file. The file name comes from the ID: scene 0 becomes
    // assets/data/scene-0.zrb.
    kestrum::ZrbWriter writer(kestrum::Typedefs::get());
    writer.setRoot(kestrum::rt::parseJson(json));
    writer.saveFile((root->dir / ("assets/data/scene-" + std::to_string(id) + ".zrb")).string());
}

void BehaviorFixture::start()
{
    stageRoot = std::make_unique<kestrum::Universal>();
    engine = std::make_unique<kestrum::Engine>(stageRoot.get());
    // Starts the engine's time at the fixture's, so the first frame of runFrames lies exactly 16
    // ms after it.
    engine->lastTime = now;
}

kestrum::Behavior* BehaviorFixture::sceneBehavior(const std::string& name) const
{
    // Also gives null before start() and when the engine has no behaviour manager.
    return engine && engine->behaviors ? engine->behaviors->find(name) : nullptr;
}

void BehaviorFixture::runFrames(int frames)
{
    for (int i = 0; i < frames; ++i) {
        // The clock has to move before onUpdate reads it. From 0, three frames run at 16, 32 and
        // 48 ms.
        now += 16;
        kestrum::app::Clock::setSimulatedTime(now);
        engine->onUpdate();
    }
}

} // namespace tovrin::test

namespace tovrin::test {

std::string actorInstance(int id, int type, int x, int y)
{
    // The parameter names and the record's keys cross over: the element ID goes into "aid", and
    // "id" holds the actor type. actorInstance(5, 20, 10, 10) gives "aid": 5 and "id": 20.
    return R"({"aid": )" + std::to_string(id) + R"(, "id": )" + std::to_string(type) + R"(, "x": )" +
           std::to_string(x) + R"(, "y": )" + std::to_string(y) +
           R"(, "z": 0, "groupID": 4, "name": "a", "scaleX": 1, "scaleY": 1})";
}

} // namespace tovrin::test

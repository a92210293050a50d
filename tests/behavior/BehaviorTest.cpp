// Behaviour definitions, attributes and instances: scripts made by class name at scene load, their attributes
// converted by type name and written into the script's fields.
#include "kestrum/behavior/Behavior.h"
#include "behavior/BehaviorFixture.h"
#include "behavior/TestScripts.h"
#include "kestrum/behavior/Attribute.h"
#include "kestrum/behavior/BehaviorManager.h"
#include "kestrum/behavior/SceneScript.h"
#include "kestrum/models/Data.h"
#include "kestrum/models/GameModel.h"
#include "support/LogCapture.h"

using namespace kestrum;
using tovrin::test::BehaviorFixture;
using tovrin::test::behaviorLog;
using tovrin::test::LogCapture;
using tovrin::test::Probe;
using tovrin::test::Recorder;
using tovrin::test::snippet;

namespace {

// One value for each attribute of "Recorder", matched by ID. ID 99 is not in the definition and
// should be ignored. The values for 15 to 19 differ from what the script holds where that matters,
// so a write that should not happen would be noticed.
const char* kEveryKind = R"([
    {"id": 1, "type": "int", "value": 7}, {"id": 2, "type": "float", "value": 2.5},
    {"id": 3, "type": "text", "value": "hello"}, {"id": 4, "type": "boolean", "value": true},
    {"id": 5, "type": "list", "value": [1, "two"]},
    {"id": 6, "type": "map", "value": {"$list": "ZrbMapElement", "items": [{"key": "a", "value": 1}]}},
    {"id": 7, "type": "actortype", "value": 20}, {"id": 8, "type": "sound", "value": 21},
    {"id": 9, "type": "font", "value": 22}, {"id": 10, "type": "color", "value": 16711680},
    {"id": 11, "type": "scene", "value": 1}, {"id": 12, "type": "region", "value": 3},
    {"id": 13, "type": "actor", "value": "thisactor"}, {"id": 14, "type": "actorgroup", "value": 4}, {"id": 15, "type": "int", "value": 9},
    {"id": 16, "type": "joint", "value": 2}, {"id": 17, "type": "int", "value": 1},
    {"id": 18, "type": "int", "value": 0}, {"id": 19, "type": "boolean", "value": true},
    {"id": 99, "type": "int", "value": 5}])";

// Gives null both for a missing behaviour and for one that got a different script, such as the
// empty one used for an unusable class.
Recorder* recorderOf(Behavior* behavior)
{
    return behavior ? dynamic_cast<Recorder*>(behavior->script.get()) : nullptr;
}

} // namespace

TEST_F(BehaviorFixture, SceneBehavioursAreMadeByClassNameWithAttributesOfEveryKind)
{
    writeScene(0, "[" + snippet(1, kEveryKind) + "]");
    // The capture has to exist before start(), because the attribute messages are written while
    // the scene loads.
    LogCapture log;
    start();
    Behavior* behavior = sceneBehavior("Recorder");
    Recorder* script = recorderOf(behavior);
    ASSERT_TRUE(script);
    EXPECT_EQ(behavior->cls->name(), "scripts.Design_1_1_Recorder");
    EXPECT_TRUE(behavior->enabled);
    EXPECT_FALSE(behavior->drawable);
    // The data also holds an attribute called "wrapper" with the value 0. The pointer back to the
    // behaviour must survive it.
    EXPECT_EQ(script->wrapper.get(), behavior);
    EXPECT_TRUE(script->scriptInit);
    EXPECT_EQ(behaviorLog(), std::vector<std::string>{"Recorder init"});

    EXPECT_EQ(script->_count, 7);
    EXPECT_DOUBLE_EQ(script->_speed, 2.5);
    EXPECT_EQ(script->_label, "hello");
    EXPECT_TRUE(script->_flag);
    ASSERT_TRUE(script->_items);
    EXPECT_EQ(rt::Dynamic(script->_items).toString(), "[1,two]");
    ASSERT_TRUE(script->_table);
    // In the file a map is a list of key and value records. The script receives a real map, so the
    // value is found under its key.
    EXPECT_EQ(script->_table->find("a")->toInt(), 1);
    ASSERT_TRUE(script->_kind);
    EXPECT_EQ(script->_kind->ID, 20);
    ASSERT_TRUE(script->_hit);
    EXPECT_EQ(script->_hit->ID, 21);
    ASSERT_TRUE(script->_face);
    EXPECT_EQ(script->_face->ID, 22);
    // The file holds 16711680, which is 255 * 65536 and so 0xFF0000.
    EXPECT_EQ(script->_tint, 0xFF0000);
    ASSERT_TRUE(script->_next);
    // The same object as in the game model is expected, not a second scene with the same ID.
    EXPECT_EQ(script->_next, GameModel::get().scenes.at(1).get());
    EXPECT_TRUE(script->_zone.isNull()) << "the scene has no region 3";
    EXPECT_EQ(script->_target, nullptr) << "\"thisactor\" of a scene behaviour is no actor";
    ASSERT_TRUE(script->_group);
    EXPECT_EQ(script->_group, engine->getGroup(4));

    // The scene gives 9 for this attribute and 2 for the joint below, so -1 and "unset" show that
    // the script's own starting values were left alone.
    EXPECT_EQ(script->_secret, -1) << "hidden attributes are never written";
    EXPECT_EQ(script->_link.toString(), "unset") << "joint attributes are never written";
    EXPECT_TRUE(log.contains("Could not init attribute: nowhere - Invalid field:nowhere"));
    // Attributes named like the script bases' own fields do not reach them (the wrapper is checked above).
    EXPECT_TRUE(log.contains("Could not init attribute: wrapper - Invalid field:wrapper"));
    EXPECT_TRUE(log.contains("Could not init attribute: checkProperties - Invalid field:checkProperties"));
    // The data says true, so the false here shows that no attribute reached the base class's
    // field.
    EXPECT_FALSE(script->checkProperties);
    // The attributes are keyed by their ID as text, which is why the lookup uses "99" and not a
    // name.
    EXPECT_FALSE(behavior->attributes->has("99")) << "values the definition lacks are ignored";
}

TEST_F(BehaviorFixture, AttributesNotGivenKeepTheScriptsOwnValuesAndListsAreNeverShared)
{
    writeScene(0, "[" + snippet(1, R"([{"id": 5, "type": "list", "value": [3]}])") + "]");
    start();
    Behavior* behavior = sceneBehavior("Recorder");
    Recorder* first = recorderOf(behavior);
    ASSERT_TRUE(first);
    // The definition has defaults of 0 for the count and empty text for the label. They are not
    // applied either: an attribute without a value in the scene leaves the field as the script set
    // it.
    EXPECT_EQ(first->_count, -1);
    EXPECT_EQ(first->_label, "unset");

    auto* attribute = behavior->attributes->find("5")->as<Attribute>();
    ASSERT_TRUE(attribute);
    // Compares the two handles and not the contents. With a shared list, a script that changes its
    // items would change the stored attribute as well.
    EXPECT_NE(first->_items, attribute->value.asList()) << "the script gets a copy, not the stored list";
    // Keeps the first list alive after its script is replaced, so the comparison below is between
    // two living lists.
    rt::ListPtr firstItems = first->_items;
    // Replaces the behaviour's script, so from here on the first script's pointer must not be
    // used.
    behavior->initScript();
    Recorder* second = recorderOf(behavior);
    ASSERT_TRUE(second);
    EXPECT_NE(second->_items, firstItems) << "a new script, a new copy";
    EXPECT_EQ(rt::Dynamic(second->_items).toString(), "[3]");
    EXPECT_EQ(behaviorLog().size(), 2u) << "each script runs its own init";
}


TEST_F(BehaviorFixture, ValuesNestedInASceneFileAreCopiedOutBeforeTheFileIsReleased)
{
    // The scene's file is released once the scene has loaded: nothing a behaviour keeps may still read it.
    writeScene(0, "[" + snippet(1, R"([{"id": 5, "type": "list", "value": [[1, [2]], {"k": "v"}, 3]},
        {"id": 6, "type": "map", "value": {"$list": "ZrbMapElement", "items": [
            {"key": "ints", "value": {"$list": "integer", "items": [4, 5]}},
            {"key": "texts", "value": {"$list": "string", "items": ["a", "b"]}}]}},
        {"id": 3, "type": "text", "value": {"$type": "ZrbPoint", "x": 1, "y": 2}}])") + "]");
    LogCapture log;
    start();
    Behavior* behavior = sceneBehavior("Recorder");
    Recorder* script = recorderOf(behavior);
    ASSERT_TRUE(script && script->_items && script->_table);
    ASSERT_EQ(script->_items->size(), 3u);
    const rt::Dynamic& pair = script->_items->at(0);
    ASSERT_TRUE(pair.isList());
    // Reading the inner levels as text goes through every nested value, so one that still pointed
    // into the released file would show.
    EXPECT_EQ(pair.toString(), "[1,[2]]");
    ASSERT_TRUE(script->_items->at(1).isMap());
    EXPECT_EQ(script->_items->at(1).asMap()->find("k")->toString(), "v");
    ASSERT_TRUE(script->_table->find("ints")->isList());
    EXPECT_EQ(script->_table->find("ints")->toString(), "[4,5]");
    EXPECT_EQ(script->_table->find("texts")->toString(), "[a,b]");
    // A record has no value of its own to copy: it is left out.
    EXPECT_TRUE(behavior->attributes->find("3")->as<Attribute>()->value.isNull());
    EXPECT_TRUE(log.contains("AttributeValues - A ZrbPoint record stands where a value is stored; left out."));
}
TEST_F(BehaviorFixture, UnusableClassesAndWrongOwnersGiveAnEmptySceneScript)
{
    struct Case {
        const char* behavior;
        int id;
        const char* trace;
    };
    const Case cases[] = {
        {"Lost", 5, "Could not init Behavior: Lost with scripts.NoSuchClass"},
        {"Sneaky", 6, "Could not init Behavior: Sneaky with com.kestrum.Engine"},
        {"Mover", 7,
         "Actor behavior Mover failed to init because parent is scene.  Open and save the scene to resolve this "
         "error."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behavior);
        // The fixture has already set up one game, so each case drops the current one and starts
        // from a new folder and engine.
        TearDown();
        SetUp();
        writeScene(0, "[" + snippet(c.id) + "]");
        LogCapture log;
        start();
        Behavior* behavior = sceneBehavior(c.behavior);
        ASSERT_TRUE(behavior);
        ASSERT_TRUE(behavior->script);
        // Binding the object first lets typeid look at the script's real class. The test asks for
        // SceneScript exactly, which a dynamic_cast could not tell from a class derived from it.
        const auto& script = *behavior->script;
        EXPECT_EQ(typeid(script), typeid(SceneScript));
        EXPECT_EQ(behavior->script->wrapper.get(), nullptr);
        EXPECT_TRUE(log.contains(c.trace));
        // The empty script still answers the members every script has, and forwards the rest.
        EXPECT_TRUE(engine->say(c.behavior, "anything").isNull());
    }
}

TEST_F(BehaviorFixture, DisabledAndUnknownInstancesBuildNoBehaviour)
{
    // One disabled instance, one with an ID that no definition has, and one good one last, to show
    // that the first two do not stop the loading.
    writeScene(0, "[" + snippet(2, "[]", false) + "," + snippet(42) + "," + snippet(3) + "]");
    LogCapture log;
    start();
    EXPECT_FALSE(engine->behaviors->hasBehavior("First")) << "a disabled instance is left out by the reader";
    EXPECT_TRUE(log.contains("Non-Existent Behavior ID (Init): 42"));
    EXPECT_TRUE(engine->behaviors->hasBehavior("Second"));
    EXPECT_TRUE(engine->behaviors->isBehaviorEnabled("Second"));
}

TEST_F(BehaviorFixture, OnlyScriptClassesResolveFromDataNames)
{
    struct Case {
        const char* name;
        bool resolves;
    };
    // A class name comes from the game's data, so being known to the program is not enough. The
    // engine, a scene, and the actor and common script bases are refused, while SceneScript itself
    // is accepted.
    const Case cases[] = {
        {"scripts.Design_2_2_Probe", true},
        {"com.kestrum.behavior.SceneScript", true},
        {"com.kestrum.behavior.ActorScript", false},
        {"com.kestrum.behavior.Script", false},
        {"com.kestrum.Engine", false},
        {"com.kestrum.models.Scene", false},
        {"scripts.Missing", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Behavior::resolveScriptClass(c.name) != nullptr, c.resolves) << c.name;
    }
    // Built with null for its first two arguments, as a definition is. Its class name would
    // resolve, yet cls stays null.
    Behavior definition(nullptr, nullptr, 1, "x", "scripts.Design_2_2_Probe", true, true, nullptr, "scene", false);
    EXPECT_EQ(definition.cls, nullptr) << "definitions resolve no class";
}

TEST_F(BehaviorFixture, RealValuesFollowTheTypeName)
{
    // Called for its effect: the resources have to be loaded before the sound, font and actor type
    // cases can look up their IDs. This test never calls start(), so it loads the scenes itself
    // too.
    Data::get();
    GameModel::get().loadScenes();
    Scene* sceneOne = GameModel::get().scenes.at(1).get();
    Engine owner;
    struct Case {
        const char* type;
        rt::Dynamic value;
        std::string expected; // the real value's text form
    };
    // The expected text is that of the converted value, so "null" stands for a failed conversion.
    // Lists and maps are the exception: empty text gives an empty container, and so does null for
    // a list.
    const Case cases[] = {
        {"int", 4, "4"},
        {"number", 2.5, "2.5"},
        {"game-attribute", "coins", "coins"},
        {"sound", 21, "21,hit"},
        {"sound", -1, "null"},
        {"sound", 22, "null"}, // a font is no sound
        {"font", 22, "22,Score"},
        {"actortype", 20, "Ball"},
        {"actortype", rt::Dynamic(), "null"},
        {"scene", 1, "Scene"},
        {"list", "", "[]"},
        {"list", rt::Dynamic(), "[]"},
        {"map", "", "{}"},
        {"actor", "12", "12"},
        {"actor", "north", "null"},
        {"actor", rt::Dynamic(), "null"},
        {"actor", "thisactor", "Engine"},
        {"region", 3, "3"},
        {"Int", 4, "null"}, // type names are exact
        {"mystery", 4, "null"},
    };
    for (const Case& c : cases) {
        // Each case gets its own attribute, because a real value is kept after the first
        // conversion.
        Attribute attribute(1, "f", "F", c.value, c.type, &owner, false);
        EXPECT_EQ(attribute.getRealValue().toString(), c.expected) << c.type << " " << c.value.toString();
    }
    Attribute scene(1, "s", "S", 1, "scene", nullptr, false);
    EXPECT_EQ(scene.getRealValue().asObject(), sceneOne);

    Attribute later(1, "f", "F", 21, "sound", nullptr, false);
    rt::Dynamic first = later.getRealValue();
    // 22 is a font, so converting again as a sound would give null. Getting the sound with ID 21
    // back shows that the first result was kept.
    later.value = 22;
    EXPECT_EQ(later.getRealValue(), first) << "a real value is kept once it is not null";
}

TEST_F(BehaviorFixture, AThrowingInitIsTracedAndRetriedOnEnabling)
{
    writeScene(0, "[" + snippet(2) + "," + snippet(3) + "]");
    int attempts = 0;
    Probe::onInit = [&](Probe& probe) {
        // The name is tested first, so only the inits of "First" are counted and only its first
        // attempt throws.
        if (probe.behaviorName() == "First" && ++attempts == 1) {
            throw rt::TextError("not yet");
        }
    };
    LogCapture log;
    start();
    EXPECT_TRUE(log.contains("Error in when created for behavior: First\nnot yet"));
    Behavior* first = sceneBehavior("First");
    EXPECT_FALSE(first->script->scriptInit);
    // A failed init leaves the behaviour enabled but its script marked as not started. That mark
    // is what makes the enabling below run init again, although the flag is already set.
    EXPECT_TRUE(first->enabled);
    EXPECT_TRUE(sceneBehavior("Second")->script->scriptInit) << "the next behaviour still starts";
    engine->behaviors->enableBehavior("First");
    // One attempt failed during start() and one succeeded through enableBehavior.
    EXPECT_EQ(attempts, 2);
    EXPECT_TRUE(first->script->scriptInit);
}

/*
 * Checks what the game model makes of its data files: resources found by ID and name, behaviours,
 * atlases, and the traces and errors for data that is missing or damaged. A test either uses the
 * fixture's standard game or writes its own with useGame before the first Data::get(), which reads
 * the files. Individual resources are then read when first asked for and kept, so tests that
 * compare pointers or count traces depend on the order of their lookups. Where a test must know
 * whether something has been read, it asks exists() or lazymap::find, which do not read it.
 */
#include "kestrum/models/Data.h"
#include "kestrum/behavior/Attribute.h"
#include "kestrum/behavior/Behavior.h"
#include "kestrum/behavior/BehaviorInstance.h"
#include "kestrum/behavior/Script.h"
#include "kestrum/models/Font.h"
#include "kestrum/models/GameModel.h"
#include "kestrum/models/Sound.h"
#include "kestrum/models/actor/ActorType.h"
#include "kestrum/models/actor/Sprite.h"
#include "kestrum/models/scene/ActorInstance.h"
#include "kestrum/models/scene/AutotileFormat.h"
#include "kestrum/models/scene/ScrollingBackground.h"
#include "kestrum/models/scene/Tileset.h"
#include "kestrum/models/scene/layers/BackgroundLayer.h"
#include "model/ModelFixture.h"
#include "physics/dynamics/RbBody.h"
#include "platform/runtime/TextError.h"
#include "support/LogCapture.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace kestrum;
using tovrin::test::GameFileTexts;
using tovrin::test::LogCapture;
using tovrin::test::ModelTest;

namespace {

// An empty result means that nothing was thrown. An exception of another type is not caught here
// and fails the test.
std::string errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const rt::TextError& e) {
        return e.what();
    }
    return "";
}

// Reads the resource if need be. A missing ID and a resource of another kind both give null, so
// the result alone does not tell them apart.
template <class T> std::shared_ptr<T> byId(int32_t id)
{
    return std::dynamic_pointer_cast<T>(Data::get().resources.get(id));
}

} // namespace

TEST_F(ModelTest, EachResourceKindByIdAndByName)
{
    Data& data = Data::get();
    struct Case {
        int32_t id;
        std::string key;
        std::string kind;
    };
    // The actor type and the sprite are both named Ball; the sprite's prefix keeps their keys
    // apart in the one name index.
    const Case cases[] = {{1, "Ball", "ActorType"},
                          {2, "Sprite_Ball", "Sprite"},
                          {6, "hit", "Sound"},
                          {7, "Score", "Font"},
                          {8, "Ground", "Tileset"},
                          {20, "Sky", "ImageBackground"},
                          {21, "Clouds", "ScrollingBackground"}};
    for (const Case& c : cases) {
        // The name is looked up first and the ID second, so the second lookup must find what the
        // first one read and not read the record again.
        ResourcePtr first = data.resourceMap.get(c.key);
        ASSERT_TRUE(first) << c.key;
        EXPECT_EQ(first->ID, c.id);
        // Read once: the other key finds the same object.
        EXPECT_EQ(data.resources.get(c.id), first) << c.key;
        // A scrolling background is also an image background, so the last branch has to rule it
        // out; otherwise "Clouds" would pass for a plain one.
        const bool kindMatches = (c.kind == "ActorType" && dynamic_cast<ActorType*>(first.get())) ||
                                 (c.kind == "Sprite" && dynamic_cast<Sprite*>(first.get())) ||
                                 (c.kind == "Sound" && dynamic_cast<Sound*>(first.get())) ||
                                 (c.kind == "Font" && dynamic_cast<Font*>(first.get())) ||
                                 (c.kind == "Tileset" && dynamic_cast<Tileset*>(first.get())) ||
                                 (c.kind == "ScrollingBackground" && dynamic_cast<ScrollingBackground*>(first.get())) ||
                                 (c.kind == "ImageBackground" && dynamic_cast<ImageBackground*>(first.get()) &&
                                  !dynamic_cast<ScrollingBackground*>(first.get()));
        EXPECT_TRUE(kindMatches) << c.key;
    }
    // The text differs by kind: an actor type gives its name alone, while a sound puts its ID in
    // front.
    EXPECT_EQ(data.resources.get(1)->toString(), "Ball");
    EXPECT_EQ(data.resources.get(6)->toString(), "6,hit");
    EXPECT_EQ(data.resources.get(6)->sID, "6,hit");
}

TEST_F(ModelTest, MissesAreTracedAndYieldNull)
{
    Data& data = Data::get();
    LogCapture log;
    EXPECT_EQ(data.resources.get(404), nullptr);
    EXPECT_TRUE(log.contains("Error: resource with id 404 doesn't exist."));
    // A sprite is known by its prefixed key only; "Ball" is the actor type.
    EXPECT_TRUE(std::dynamic_pointer_cast<ActorType>(data.resourceMap.get("Ball")));
    EXPECT_EQ(data.resourceMap.get("Nobody"), nullptr);
    EXPECT_TRUE(log.contains("Resource with name Nobody doesn't exist."));
    log.clear();
    // A resource no reader knows is null without a trace.
    EXPECT_EQ(data.resources.get(31), nullptr);
    // The log was cleared just before the lookup, so the traces of the earlier misses cannot hide
    // one made here.
    EXPECT_TRUE(log.lines().empty());
    // Behaviours are kept apart from resources, and a miss among them gives null as well.
    EXPECT_EQ(data.behaviors.get(55), nullptr);
}

// A miss names the file the resource is not in and what asked for it, so that a maker can find the ID that names
// nothing; a lookup made while another is under way names its own asker, and one made after both none.
TEST_F(ModelTest, AMissNamesTheResourceFileAndWhatAskedForIt)
{
    GameFileTexts t;
    t.game = R"({"$type": "ZrbGame", "atlases": [{"id": 0, "name": "main", "members": [10, 12]}]})";
    t.resources = R"([{"$type": "ZrbActorType", "id": 10, "atlasID": 0, "name": "Ghost", "sprite": 11,
                       "eventSnippetID": -1}])";
    useGame(&t);
    Data& data = Data::get();
    // The part that the expected messages share; each case adds its asker, or just the closing
    // bracket when there is none.
    const std::string missing = " doesn't exist. (assets/data/resources.zrb has none";
    const struct {
        const char* name;
        // Loading atlas 0 reaches type 10, whose own search for sprite 11 fails inside the atlas's
        // search, and then member 12. The second message must name the atlas again, so the inner
        // asker has to be taken back once its lookup ends.
        std::function<void()> ask;
        std::vector<std::string> said;
    } cases[] = {
        {"an atlas, whose actor type looks its sprite up",
         [&] { data.loadAtlas(0); },
         {"Error: resource with id 11" + missing + "; asked for by actor type 10 \"Ghost\", as its sprite)",
          "Error: resource with id 12" + missing + "; asked for by atlas 0)"}},
        {"a sound of the script interface",
         [] { (void)Script::getSound(14); },
         {"Error: resource with id 14" + missing + "; asked for by Script.getSound)"}},
        {"a behaviour attribute",
         [] { (void)Attribute(0, "jumpSound", "Jump Sound", rt::Dynamic(15), "sound", nullptr, false).getRealValue(); },
         {"Error: resource with id 15" + missing + "; asked for by behaviour attribute \"jumpSound\")"}},
        {"nothing named", [&] { (void)data.resources.get(16); }, {"Error: resource with id 16" + missing + ")"}},
    };
    // Each case asks for IDs of its own, so none depends on what an earlier case left in the
    // shared model.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        c.ask();
        std::vector<std::string> said;
        for (const std::string& line : log.lines()) {
            // Other traces, such as the loading of the atlas, may stand between the misses. Just
            // the misses are kept, and their order is compared too.
            if (line.find("doesn't exist") != std::string::npos) {
                said.push_back(line);
            }
        }
        EXPECT_EQ(said, c.said);
    }
}

// A resource of another kind than its asker needs is refused naming the resource file and the asker, as a miss is.
TEST_F(ModelTest, AResourceOfTheWrongKindNamesTheResourceFileAndWhatAskedForIt)
{
    GameFileTexts t;
    t.resources = R"([{"$type": "ZrbFont", "id": 3, "name": "Plain"}])";
    // ID 3 exists but is a font, so the lookup itself succeeds and the refusal comes from the
    // check of its kind.
    useGame(&t);
    const struct {
        const char* name;
        std::function<void()> make;
        std::string said;
    } cases[] = {
        {"an actor instance", [] { ActorInstance(5, 0, 0, 1, 1, 0, 0, 0, 3, nullptr, false); },
         "Invalid cast: resource 3 is not an actor type (assets/data/resources.zrb; asked for by actor instance 5, as "
         "its actor type)"},
        {"a background layer", [] { BackgroundLayer(1, "Sky", 0, 1, 1, 1, display::BlendMode::Normal, 3, false); },
         "Invalid cast: resource 3 is not a background (assets/data/resources.zrb; asked for by background layer "
         "\"Sky\")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.make();
            // Reached just when the constructor accepted the font; without it such a case would
            // pass unnoticed.
            ADD_FAILURE() << "made";
        } catch (const rt::TextError& e) {
            EXPECT_EQ(std::string(e.what()), c.said);
        }
    }
}

TEST_F(ModelTest, TheLaterOfTwoEqualNamesWinsTheNameIndex)
{
    GameFileTexts t;
    // Both fonts claim one key in the name index. The second entry of the list takes it, which
    // leaves font 3 out of reach by name.
    t.resources = R"([{"$type": "ZrbFont", "id": 3, "name": "Same"}, {"$type": "ZrbFont", "id": 4, "name": "Same"}])";
    useGame(&t);
    EXPECT_EQ(Data::get().resourceMap.get("Same")->ID, 4);
}

TEST_F(ModelTest, AllActorTypesAreReadOnceKeepingTheOnesInUse)
{
    Data& data = Data::get();
    // Type 1 is read on its own before the bulk read, as happens when an actor already uses it.
    // Holding the pointer keeps the object alive, so the comparison cannot be fooled by a reused
    // address.
    ResourcePtr early = data.resources.get(1);
    auto all = data.getAllActorTypes();
    ASSERT_EQ(all.size(), 2u);
    // Actors point at the type read first: it must stay the same object.
    EXPECT_EQ(data.resources.get(1), early);
    ResourcePtr after = data.resources.get(1);
    // A second bulk read must not replace the objects either.
    data.getAllActorTypes();
    EXPECT_EQ(data.resources.get(1), after);
}

// The scene load reads every member of the atlases it holds at once (Engine::loadScene): once per atlas, the
// same objects a lookup gives, and a member the resources lack is left to loadAtlas to report.
TEST_F(ModelTest, AnAtlasesMembersAreReadAllAtOnce)
{
    Data& data = Data::get();
    ResourcePtr early = data.resources.get(1);
    ASSERT_TRUE(early);
    // lazymap::find looks into the map without reading, whereas resources.get(7) would read the
    // font and spoil the check.
    EXPECT_FALSE(lazymap::find(*data.resources.map, 7)) << "a font is read when first asked for";
    LogCapture log;
    data.readAtlasMembers(0);
    for (int32_t id : {1, 2, 5, 6, 7, 8}) {
        // Both the entry and the pointer in it are checked, since a key can be present and hold
        // null.
        const ResourcePtr* held = lazymap::find(*data.resources.map, id);
        EXPECT_TRUE(held && *held) << id;
    }
    EXPECT_EQ(data.resources.get(1), early);
    EXPECT_FALSE(lazymap::find(*data.resources.map, 30)) << "a resource of atlas 0 that is no member";
    // Atlas 3 is not active. Its members are read all the same, which shows that reading a
    // resource and switching its atlas on are separate steps.
    data.readAtlasMembers(3);
    EXPECT_TRUE(byId<ImageBackground>(20));
    EXPECT_FALSE(byId<ImageBackground>(20)->isAtlasActive()) << "read, not loaded: the atlas is not active";
    // No atlas has this ID; the call must pass over it quietly.
    data.readAtlasMembers(42);
    EXPECT_FALSE(log.contains("Error: resource with id 99 doesn't exist.")) << "the missing member of atlas 3";
}

TEST_F(ModelTest, AtlasesSwitchTheirMembers)
{
    Data& data = Data::get();
    auto sky = byId<ImageBackground>(20);
    EXPECT_FALSE(sky->isAtlasActive());
    LogCapture log;
    data.loadAtlas(3);
    EXPECT_TRUE(sky->isAtlasActive());
    EXPECT_TRUE(log.contains("Load Atlas: 3"));
    // Member 99 is not in the resources: traced and skipped.
    EXPECT_TRUE(log.contains("Error: resource with id 99 doesn't exist."));
    log.clear();
    data.loadAtlas(3);
    // The atlas is already active, so the call traces its own line and stops there. Going through
    // the members again would report the missing 99 a second time.
    EXPECT_EQ(log.lines().size(), 1u);
    data.unloadAtlas(3);
    EXPECT_FALSE(sky->isAtlasActive());
    // Unloading an atlas that is inactive, or one that does not exist, changes nothing, yet the
    // request is still traced.
    data.unloadAtlas(3);
    data.unloadAtlas(42);
    EXPECT_TRUE(log.contains("Unload Atlas: 42"));
    // A resource whose atlas does not exist counts as inactive and must not lead to a failed
    // lookup.
    Resource orphan(1, "x", 77);
    EXPECT_FALSE(orphan.isAtlasActive());
}

TEST_F(ModelTest, ReadersCopyTheRecordValues)
{
    auto ball = byId<ActorType>(1);
    EXPECT_EQ(ball->bodyDef.type, physics::RbBody::rb_dynamicBody); // body type 5
    EXPECT_FALSE(ball->ignoreGravity);
    EXPECT_FALSE(ball->bodyDef.allowSleep);
    EXPECT_TRUE(ball->bodyDef.active);
    EXPECT_TRUE(ball->bodyDef.bullet);
    EXPECT_TRUE(ball->bodyDef.fixedRotation);
    EXPECT_DOUBLE_EQ(ball->bodyDef.bounciness, 0.25);
    EXPECT_DOUBLE_EQ(ball->bodyDef.aMass, 4);
    EXPECT_EQ(ball->groupID, 4);
    EXPECT_EQ(ball->spriteID, 2);
    EXPECT_EQ(ball->physicsMode, 1);
    EXPECT_TRUE(ball->autoScale && ball->pausable);
    // Enabled snippets 7 and 9, then the event sheet 26 with no values.
    EXPECT_EQ(ball->behaviorValues->keys(), (std::vector<std::string>{"7", "9", "26"}));
    // The map holds dynamic values, so the behaviour is taken out by a cast that gives null for
    // another type; the assertion stops the test before null is followed.
    auto* seven = ball->behaviorValues->find("7")->as<BehaviorInstance>();
    ASSERT_TRUE(seven);
    // Whole numbers and fractions stay distinct types on their way from the file to the
    // behaviour's values.
    EXPECT_TRUE(seven->values->find("0")->isInt());
    EXPECT_TRUE(seven->values->find("1")->isFloat());
    EXPECT_TRUE(ball->behaviorValues->find("26")->as<BehaviorInstance>()->values->empty());

    auto wall = byId<ActorType>(5);
    EXPECT_EQ(wall->bodyDef.type, physics::RbBody::rb_kinematicBody);
    EXPECT_TRUE(wall->ignoreGravity);
    EXPECT_TRUE(wall->behaviorValues->empty());

    auto hit = byId<Sound>(6);
    EXPECT_DOUBLE_EQ(hit->panning, -100.0);
    EXPECT_DOUBLE_EQ(hit->volume, 80.0);
    EXPECT_EQ(hit->ext, "ogg");
    EXPECT_FALSE(hit->streaming);

    EXPECT_FALSE(byId<Font>(7)->isDefault);

    auto ground = byId<Tileset>(8);
    // Gaps stay in the list as null entries, so five entries are three tiles, and code that walks
    // the list has to check each one before using it.
    ASSERT_EQ(ground->tiles.size(), 5u);
    EXPECT_FALSE(ground->tiles[2]);
    EXPECT_FALSE(ground->tiles[3]);
    EXPECT_EQ(ground->tiles[0]->durations, (std::vector<int32_t>{20, 30, 90}));
    EXPECT_FALSE(ground->tiles[0]->autotileFormat);
    EXPECT_FALSE(ground->tiles[0]->autotileMergeSet);
    // The tile shares the format object the game model holds and has no copy of its own.
    EXPECT_EQ(ground->tiles[1]->autotileFormat, GameModel::get().autotileFormats.at(1));
    // Each ID in the merge set is mapped to itself, so it is the keys that say which are in the
    // set.
    EXPECT_EQ(*ground->tiles[1]->autotileMergeSet, (std::map<int32_t, int32_t>{{3, 3}, {5, 5}}));
    EXPECT_EQ(ground->tiles[1]->metadata, "grass");
    EXPECT_EQ(ground->tiles[1]->parent, ground.get());
    EXPECT_FALSE(ground->tiles[4]->autotileFormat); // format 77 does not exist

    EXPECT_TRUE(byId<ImageBackground>(20)->durations.empty()); // no frames: durations dropped
    auto clouds = byId<ScrollingBackground>(21);
    EXPECT_EQ(clouds->durations, (std::vector<int32_t>{25, 99})); // backgrounds keep theirs
    EXPECT_DOUBLE_EQ(clouds->yVelocity, 0.5);
}

TEST_F(ModelTest, BehaviourTemplatesHoldTypedAttributes)
{
    BehaviorPtr ball = Data::get().behaviors.get(7);
    ASSERT_TRUE(ball);
    EXPECT_EQ(ball->name, "bBall");
    EXPECT_EQ(ball->classname, "scripts.Design_7_7_bBall");
    EXPECT_EQ(ball->type, "actor");
    EXPECT_FALSE(ball->isEvent);
    // The IDs are text but keep the order 3, 7, 8, 9, 10; sorted as text, "10" would come first.
    EXPECT_EQ(ball->attributes->keys(), (std::vector<std::string>{"3", "7", "8", "9", "10"}));
    // The found entry is followed without a check, so the IDs passed here must be among the keys
    // listed above.
    auto attribute = [&](const char* id) { return ball->attributes->find(id)->as<Attribute>(); };
    EXPECT_TRUE(attribute("3")->value.isInt());
    EXPECT_FALSE(attribute("3")->hidden);
    EXPECT_TRUE(attribute("7")->value.isFloat());
    EXPECT_TRUE(attribute("7")->hidden);
    EXPECT_EQ(attribute("7")->fieldName, "_spin");
    EXPECT_EQ(attribute("7")->fullName, "Spin");
    // One list may mix types: a number, a text and a truth value come through together.
    EXPECT_EQ(attribute("8")->value.toString(), "[1,two,true]");
    const rt::Dynamic& map = attribute("9")->value;
    // Asserted before asMap() is followed. The entry "m" is itself a map, so nested values keep
    // their type as well.
    ASSERT_TRUE(map.isMap());
    EXPECT_EQ(map.asMap()->size(), 2u);
    EXPECT_EQ(map.asMap()->find("a")->toInt(), 12);
    EXPECT_TRUE(map.asMap()->find("m")->isMap());
    EXPECT_TRUE(attribute("10")->value.isNull()); // a "list" that holds no list

    BehaviorPtr events = Data::get().behaviors.get(26);
    EXPECT_TRUE(events->isEvent);
    EXPECT_TRUE(events->attributes->find("0")->as<Attribute>()->hidden);
}

TEST_F(ModelTest, AMissingGameFileStopsLoadingAndKeepsNothing)
{
    useGame(nullptr);
    // The second attempt must fail just like the first. A half-built model left behind by the
    // failed one would be returned here as if it were whole.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(errorOf([] { Data::get(); }), "Data - Could not load game. Check your logs for a possible cause.");
        EXPECT_FALSE(Data::exists());
    }
}

TEST_F(ModelTest, BrokenOrMissingLaterFilesAreReported)
{
    struct Case {
        std::string name;
        std::function<void(const std::filesystem::path&)> damage;
        std::string message;
    };
    const Case cases[] = {
        {"no scenes file", [](const auto& dir) { std::filesystem::remove(dir / "assets/data/scenes.zrb"); },
         "Data - Could not load \"assets/data/scenes.zrb\"."},
        {"no behaviours file", [](const auto& dir) { std::filesystem::remove(dir / "assets/data/behaviors.zrb"); },
         "Data - Could not load \"assets/data/behaviors.zrb\"."},
        {"resources root of the wrong kind",
         [](const auto& dir) {
             tovrin::test::GameFileTexts t;
             t.resources = R"({"$type": "ZrbFont", "id": 1})";
             tovrin::test::writeGameFiles(dir, t);
         },
         "Data - The root of \"assets/data/resources.zrb\" is no list of resources."},
        {"behaviours root of the wrong kind",
         [](const auto& dir) {
             tovrin::test::GameFileTexts t;
             t.behaviors = "[1, 2]";
             tovrin::test::writeGameFiles(dir, t);
         },
         "Data - The root of \"assets/data/behaviors.zrb\" is no list of behaviours."},
        {"behaviours file cut in half",
         [](const auto& dir) {
             const auto file = dir / "assets/data/behaviors.zrb";
             // Cutting at half leaves the beginning of the file intact, so decoding starts
             // normally and runs out of bytes on the way.
             std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
         },
         "the file is cut short"},
        {"wrong version",
         [](const auto& dir) {
             // Opening for both reading and writing keeps the contents; writing alone would empty
             // the file. Just the byte at offset 3, where the version stands, is changed.
             std::fstream f(dir / "assets/data/resources.zrb", std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(3);
             f.put(7);
         },
         "Can't read zrb. Wrong version."},
    };
    for (const Case& c : cases) {
        tovrin::test::GameFileTexts plain;
        // Whole files are written again for each case, which undoes the damage of the case before.
        // The damage has to follow this and come before Data::get(), which reads the files.
        useGame(&plain);
        c.damage(root->dir);
        // The message is searched for and not compared whole, as the error may say more around it,
        // such as which file was being read.
        EXPECT_NE(errorOf([] { Data::get(); }).find(c.message), std::string::npos) << c.name;
        EXPECT_FALSE(Data::exists()) << c.name;
    }
}

TEST_F(ModelTest, ResetStaticsStartsOver)
{
    // The old font is held across the reset. Its address therefore stays taken, and the different
    // pointer below proves that the font was read anew.
    ResourcePtr before = Data::get().resources.get(7);
    GameModel::get();
    GameModel::resetStatics();
    // The game model and the data are separate statics, so both are reset to start over.
    Data::resetStatics();
    EXPECT_FALSE(Data::exists());
    // The first get() after the reset builds a new store in which font 7 has not been asked for
    // yet; exists() reports that without reading it.
    EXPECT_FALSE(Data::get().resources.exists(7));
    EXPECT_NE(Data::get().resources.get(7), before);
    EXPECT_EQ(GameModel::get().atlases.size(), 2u);
}

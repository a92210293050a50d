// The operation table of com.kestrum.behavior.Script walked by name, on a small world of actors, scenes, layers
// and tiles: every family's static functions are function values, registered once, in table order within the
// family, and survive being called with missing and with null arguments; no static function outside the table is
// registered and the constants have no entry. The families that act on that world give through reflection what
// the direct call gives. (The member functions every script answers are in ScriptOperationTableTest.cpp.)
#include "behavior/ScriptWorldFixture.h"

#include "kestrum/behavior/Script.h"
#include "kestrum/engine/Engine.h"
#include "kestrum/models/SoundChannel.h"
#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/actor/ActorType.h"
#include "kestrum/models/actor/Group.h"
#include "kestrum/models/actor/Region.h"
#include "kestrum/models/scene/Layer.h"
#include "kestrum/models/scene/Scene.h"
#include "platform/audio/AudioDevice.h"
#include "platform/display/Mouse.h"
#include "platform/net/Browser.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/store/SharedObject.h"
#include "support/LogCapture.h"
#include "support/ScriptOperationTable.h"
#include "support/gl/HeadlessGl.h"

#include <algorithm>
#include <set>

using namespace kestrum;

namespace {

const char* const kScript = "com.kestrum.behavior.Script";

// The static variables, readable and writable by name, in their order.
const std::vector<std::string> kVariables = {"engine",
                                             "lastCreatedActor",
                                             "lastCreatedJoint",
                                             "lastCreatedRegion",
                                             "lastCreatedTerrainRegion",
                                             "mpx",
                                             "mpy",
                                             "mrx",
                                             "mry",
                                             "dummyVec",
                                             "imageApiAutoscale",
                                             "dummyRect",
                                             "dummyPoint"};

// The services that do nothing here are registered together, ahead of the families that name them.
bool registeredWithTheFixedAnswers(const std::string& name)
{
    // Names listed here are let off the order check and nothing else: the walk still demands that
    // each is registered once, is a function and takes missing and null arguments.
    static const std::set<std::string> early = {"abortTween",
                                                "mute",
                                                "unmute",
                                                "showKeyboard",
                                                "hideKeyboard",
                                                "gameCenterInitialize",
                                                "gameCenterResetAchievements",
                                                "gameCenterShowAchievements",
                                                "initGooglePlayGames",
                                                "stopGooglePlayGames",
                                                "showGPGAchievements",
                                                "showGPGLeaderboards",
                                                "showGPGQuests",
                                                "kongregateInitAPI",
                                                "newgroundsShowAd",
                                                "gameCenterGetPlayerID",
                                                "gameCenterGetPlayerName",
                                                "gameCenterSubmitAchievement",
                                                "kongregateSubmitStat",
                                                "newgroundsSubmitScore",
                                                "incrementGPGAchievement",
                                                "submitGPGScore",
                                                "updateGPGEvent",
                                                "gameCenterShowBanner",
                                                "showAlert"};
    return early.count(name) != 0;
}

// Adds two process-wide settings to the base world, the folder for saved data and the hook that
// opens web addresses, and clears both after the test.
struct ScriptWorldByName : tovrin::test::ScriptWorld {
    void SetUp() override
    {
        // The base makes root, so it has to run before root->dir is used for the saves folder.
        ScriptWorld::SetUp();
        store::SharedObject::setDirectory(root->dir / "saves");
    }
    void TearDown() override
    {
        // The walk's opener refers to a vector local to that test. Clearing it here covers a test
        // that a failed ASSERT ended before its own clean-up.
        net::Browser::setOpener({});
        // Let go of the folder while root still exists; the base teardown destroys root.
        store::SharedObject::setDirectory({});
        ScriptWorld::TearDown();
        audio::AudioDevice::close();
    }

    // Goes through the registry by class and function name. With args left out the function gets
    // an empty list, which is how the walk tries missing arguments.
    static rt::Dynamic call(const std::string& name, std::vector<rt::Dynamic> args = {})
    {
        return rt::ClassRegistry::instance().callStatic(kScript, name, args);
    }
    static rt::Dynamic object(rt::Object* o) { return rt::Dynamic(o); }
    static rt::Dynamic text(const char* s) { return rt::Dynamic(std::string(s)); }
};

} // namespace

// Compares the table with the registered names in both directions: the loop over families proves
// that each tabled name is registered, and the loop over names after it proves that each
// registered name is tabled or a variable.
TEST_F(ScriptWorldByName, TheOperationTableIsWalkedByNameFamilyByFamily)
{
    // The image and sound families draw and play as the program does: with a GL context and an audio output.
    ASSERT_TRUE(tovrin::test::headlessGl().isOpen());
    audio::AudioOptions options;
    options.nullOutput = true;
    audio::AudioDevice::open(options);
    start();
    std::vector<std::string> opened;
    net::Browser::setOpener([&](const std::string& url) { opened.push_back(url); });
    auto& registry = rt::ClassRegistry::instance();
    const rt::ClassInfo* script = registry.find(kScript);
    ASSERT_TRUE(script);
    const std::vector<std::string> names = script->staticNames();

    // Starts with the variables so that one found among the registered names does not count as
    // stray; each family adds its own names during the walk.
    std::set<std::string> tabled(kVariables.begin(), kVariables.end());
    tovrin::test::LogCapture quiet;
    for (const tovrin::test::ScriptFamily& family : tovrin::test::scriptOperationTable()) {
        tabled.insert(family.names.begin(), family.names.end());
        // Reset for each family, so families may be registered in whatever order. first is needed
        // because last = 0 alone would reject a family that begins at position 0. Positions 40,
        // 41, 45 pass; with 40, 45, 41 the third name fails, as 41 is not above 45.
        size_t last = 0;
        bool first = true;
        for (const std::string& name : family.names) {
            SCOPED_TRACE(std::string(family.what) + ": " + name);
            const rt::StaticInfo* info = script->findStatic(name);
            ASSERT_TRUE(info);
            EXPECT_TRUE(info->isFunction()) << "a function, not a variable holding one";
            ASSERT_TRUE(registry.getStatic(kScript, name).isFunction());
            const auto at = std::find(names.begin(), names.end(), name);
            ASSERT_NE(at, names.end());
            EXPECT_EQ(std::count(names.begin(), names.end(), name), 1);
            // An exempt name also leaves last alone, so its neighbours are compared with each
            // other: positions 30, 5 (exempt), 31 pass, because 31 is checked against 30.
            if (!registeredWithTheFixedAnswers(name)) {
                const auto index = static_cast<size_t>(at - names.begin());
                EXPECT_TRUE(first || index > last) << "in table order";
                last = index;
                first = false;
            }
            if (name == "exitGame") {
                continue; // it ends the process: its own test runs it in a child
            }
            // Every argument missing, then all of them null: nothing may break.
            EXPECT_NO_THROW(call(name));
            // Six default-made values are null and serve for every operation, so functions with
            // fewer parameters are also handed more arguments than they take. Six is what
            // createDynamicTile gets in the next test.
            EXPECT_NO_THROW(call(name, std::vector<rt::Dynamic>(6)));
        }
    }
    Script::unpause();
    // Twenty frames of the default 16 ms move the simulated clock on by 320 ms, so that work the
    // calls left for later updates runs inside this test.
    for (int i = 0; i < 20; ++i) {
        frame();
    }
    EXPECT_NE(engine->scene, nullptr) << "the game still runs";
    // The cursor, the pause flag and the volume belong to the whole process and the walk may have
    // changed them, so they are put back for the tests that follow.
    display::Mouse::show();
    Engine::paused = false;
    SoundChannel::masterVolume = 1;
    // The opener writes into opened by reference, so it is removed while opened is still alive;
    // TearDown runs after this body's locals are gone.
    net::Browser::setOpener({});
    for (const std::string& url : opened) {
        EXPECT_EQ(url.rfind(Script::shareBaseAddress, 0), 0u) << "only the sharing page, from simpleTweet: " << url;
    }

    // Nothing outside the table: a misspelt or stray name would be unreachable to generated code.
    for (const std::string& name : names) {
        EXPECT_TRUE(tabled.count(name)) << name << " is no operation of the table";
    }
    for (const std::string& variable : kVariables) {
        EXPECT_TRUE(script->findStatic(variable)) << variable;
    }
    for (const char* constant : {"FRONT", "MIDDLE", "BACK", "CHANNELS", "BASE_64_ENCODINGS", "BASE_64_PADDING"}) {
        EXPECT_TRUE(registry.getStatic(kScript, constant).isNull()) << constant << " is a constant, not by name";
    }
}

TEST_F(ScriptWorldByName, EachFamilyGivesWhatTheDirectCallGives)
{
    start();
    // Actors.
    rt::Dynamic made =
        call("createActor", {object(crate()), rt::Dynamic(5.5), rt::Dynamic(6), rt::Dynamic(kBackLayer)});
    auto* actor = made.as<Actor>();
    ASSERT_NE(actor, nullptr);
    // The layer went in as the number 2, and the actor must hold the very layer object found under
    // that ID.
    EXPECT_EQ(actor->layer, back());
    EXPECT_EQ(call("getLastCreatedActor").as<Actor>(), actor);
    rt::Dynamic ofType = call("getActorsOfType", {object(crate())});
    ASSERT_TRUE(ofType.isList());
    // The scene files place no actors, so the crate made above is the only one.
    ASSERT_EQ(ofType.asList()->size(), 1u);
    EXPECT_EQ((*ofType.asList())[0].as<Actor>(), actor);
    rt::Dynamic region = call("createBoxRegion", {rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(50), rt::Dynamic(50)});
    ASSERT_NE(region.as<Region>(), nullptr);
    // The engine has to step before the region is asked, so that the physics world can find the
    // crate at (5.5, 6) inside the 50 by 50 box.
    step(2);
    rt::Dynamic inside = call("getActorsInRegion", {region});
    ASSERT_TRUE(inside.isList());
    EXPECT_EQ(inside.asList()->size(), 1u);
    EXPECT_EQ(call("getGroupByName", {text("Crates")}).as<Group>(), Script::getGroupByName("Crates"));

    // Scenes.
    EXPECT_EQ(call("getIDForScene", {text("Other")}).toInt(), 1);
    EXPECT_EQ(call("getCurrentSceneName").toString(), "Main");
    EXPECT_EQ(call("getScene").as<Scene>(), engine->scene);

    // Layers and settings.
    EXPECT_EQ(call("getTopLayer").toInt(), kFrontLayer);
    // Ten pixels make one physics unit, which the shape points further down also rest on.
    EXPECT_DOUBLE_EQ(call("toPhysicalUnits", {rt::Dynamic(100)}).toFloat(), 10);
    call("setGravity", {rt::Dynamic(0), rt::Dynamic(4)});
    EXPECT_DOUBLE_EQ(call("getGravity").member("y").toFloat(), 4);
    call("setBlendModeForLayer", {object(front()), rt::Dynamic(0)});
    EXPECT_EQ(front()->blendMode(), gl::BlendMode::Add) << "the kit's number 0";
    call("setBlendModeForLayer", {object(front()), text("multiply")});
    EXPECT_EQ(front()->blendMode(), gl::BlendMode::Multiply);

    // Game attributes.
    call("setGameAttribute", {text("lives"), rt::Dynamic(3)});
    EXPECT_EQ(call("getGameAttribute", {text("lives")}).toInt(), 3);
    EXPECT_FALSE(call("hasValue", {text("")}).toBool());

    // Tiles.
    call("setTileAt", {rt::Dynamic(2), rt::Dynamic(3), object(front()), rt::Dynamic(kTileset), rt::Dynamic(0)});
    EXPECT_EQ(call("getTileIDAt", {rt::Dynamic(2), rt::Dynamic(3), object(front())}).toInt(), 0);
    EXPECT_EQ(call("getTileDataAt", {rt::Dynamic(2), rt::Dynamic(3), object(front())}).toString(), "rock");
    // The key is made of x, y and layer ID: column 3 * 16 = 48, row 2 * 16 = 32, layer 1. Tile 0
    // has an entry because its collision field names shape 0.
    EXPECT_EQ(engine->dynamicTiles.count("ID-48-32-1"), 1u);
    // A shape by name is the list of its points in physics units.
    rt::DynamicList square;
    // Corners of a 16-pixel tile, 1.6 units a side. Only the first pair spells out its type; the
    // others take it from the deduced list.
    for (auto [x, y] : {std::pair{0.0, 0.0}, {1.6, 0.0}, {1.6, 1.6}, {0.0, 1.6}}) {
        rt::Dynamic point = rt::Dynamic::map();
        point.asMap()->set("x", rt::Dynamic(x));
        point.asMap()->set("y", rt::Dynamic(y));
        square.push_back(point);
    }
    call("createDynamicTile", {rt::Dynamic::list(std::move(square)), rt::Dynamic(160), rt::Dynamic(96),
                               rt::Dynamic(kFrontLayer), rt::Dynamic(16), rt::Dynamic(16)});
    // The position was given in pixels, so it enters the key as it is. This is an assertion
    // because at() below throws on a missing key.
    ASSERT_EQ(engine->dynamicTiles.count("ID-160-96-1"), 1u);
    EXPECT_NE(engine->dynamicTiles.at("ID-160-96-1").as<Actor>(), nullptr);
}

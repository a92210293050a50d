// The actors, scenes, layers, game-attribute and tile families of the script interface by name, on a small world
// of those: every operation of their part of the table survives being called with missing and with null
// arguments, and gives through reflection what the direct call gives. That they are static functions of
// com.kestrum.behavior.Script in the table's order is checked with the whole table (ScriptOperationTableTest.cpp).
#include "behavior/ScriptWorldFixture.h"

#include "kestrum/behavior/Script.h"
#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/actor/ActorType.h"
#include "kestrum/models/actor/Group.h"
#include "kestrum/models/actor/Region.h"
#include "kestrum/models/scene/Layer.h"
#include "kestrum/models/scene/Scene.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/store/SharedObject.h"
#include "support/ScriptOperationTable.h"

using namespace kestrum;

namespace {

const char* const kScript = "com.kestrum.behavior.Script";

struct ScriptWorldByName : tovrin::test::ScriptWorld {
    void SetUp() override
    {
        ScriptWorld::SetUp();
        store::SharedObject::setDirectory(root->dir / "saves");
    }
    void TearDown() override
    {
        store::SharedObject::setDirectory({});
        ScriptWorld::TearDown();
    }

    static rt::Dynamic call(const std::string& name, std::vector<rt::Dynamic> args = {})
    {
        return rt::ClassRegistry::instance().callStatic(kScript, name, args);
    }
    static rt::Dynamic object(rt::Object* o) { return rt::Dynamic(o); }
    static rt::Dynamic text(const char* s) { return rt::Dynamic(std::string(s)); }
};

} // namespace

TEST_F(ScriptWorldByName, EveryOperationSurvivesMissingAndNullArguments)
{
    start();
    for (const tovrin::test::ScriptFamily& family : tovrin::test::scriptOperationTable()) {
        if (!family.ofTheWorld) {
            continue;
        }
        for (const std::string& name : family.names) {
            if (name == "exitGame") {
                continue; // it ends the process: its own test runs it in a child
            }
            SCOPED_TRACE(name);
            EXPECT_NO_THROW(call(name));
            EXPECT_NO_THROW(call(name, std::vector<rt::Dynamic>(6)));
        }
    }
    Script::unpause();
    for (int i = 0; i < 20; ++i) {
        frame();
    }
    EXPECT_NE(engine->scene, nullptr) << "the game still runs";
}

TEST_F(ScriptWorldByName, EachFamilyGivesWhatTheDirectCallGives)
{
    start();
    // Actors.
    rt::Dynamic made =
        call("createActor", {object(crate()), rt::Dynamic(5.5), rt::Dynamic(6), rt::Dynamic(kBackLayer)});
    auto* actor = made.as<Actor>();
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(actor->layer, back());
    EXPECT_EQ(call("getLastCreatedActor").as<Actor>(), actor);
    rt::Dynamic ofType = call("getActorsOfType", {object(crate())});
    ASSERT_TRUE(ofType.isList());
    ASSERT_EQ(ofType.asList()->size(), 1u);
    EXPECT_EQ((*ofType.asList())[0].as<Actor>(), actor);
    rt::Dynamic region = call("createBoxRegion", {rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(50), rt::Dynamic(50)});
    ASSERT_NE(region.as<Region>(), nullptr);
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
    EXPECT_EQ(engine->dynamicTiles.count("ID-48-32-1"), 1u);
    // A shape by name is the list of its points in physics units.
    rt::DynamicList square;
    for (auto [x, y] : {std::pair{0.0, 0.0}, {1.6, 0.0}, {1.6, 1.6}, {0.0, 1.6}}) {
        rt::Dynamic point = rt::Dynamic::map();
        point.asMap()->set("x", rt::Dynamic(x));
        point.asMap()->set("y", rt::Dynamic(y));
        square.push_back(point);
    }
    call("createDynamicTile", {rt::Dynamic::list(std::move(square)), rt::Dynamic(160), rt::Dynamic(96),
                               rt::Dynamic(kFrontLayer), rt::Dynamic(16), rt::Dynamic(16)});
    ASSERT_EQ(engine->dynamicTiles.count("ID-160-96-1"), 1u);
    EXPECT_NE(engine->dynamicTiles.at("ID-160-96-1").as<Actor>(), nullptr);
}

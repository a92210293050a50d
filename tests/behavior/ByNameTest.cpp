// What the built subsystems make reachable by class and member name, walked through the class registry.
#include "behavior/BehaviorFixture.h"
#include "behavior/TestScripts.h"
#include "kestrum/behavior/BehaviorManager.h"
#include "kestrum/behavior/TimedTask.h"
#include "kestrum/event/EventMaster.h"
#include "kestrum/event/KestrumEvent.h"
#include "kestrum/graphics/fonts/BitmapFont.h"
#include "kestrum/graphics/transitions/Transition.h"
#include "platform/app/Clock.h"
#include "platform/display/Sprite.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/TextError.h"

using namespace kestrum;
using tovrin::test::BehaviorFixture;

namespace {

const rt::ClassRegistry& registry()
{
    tovrin::test::registerTestScripts();
    return rt::ClassRegistry::instance();
}

struct Member {
    const char* cls;
    const char* name;
};

} // namespace

TEST(ByName, TheListedMembersAreReachable)
{
    const Member members[] = {
        {"com.kestrum.Engine", "switchScene"},
        {"com.kestrum.Engine", "isTransitioning"},
        {"com.kestrum.Engine", "isTransitioningOut"},
        {"com.kestrum.Engine", "enterScene"},
        {"com.kestrum.Engine", "addShader"},
        {"com.kestrum.Engine", "clearShaders"},
        {"com.kestrum.Engine", "toggleShadersForHUD"},
        {"com.kestrum.Engine", "addTask"},
        {"com.kestrum.Engine", "removeTask"},
        {"com.kestrum.Engine", "onUpdate"},
        {"com.kestrum.Engine", "begin"},
        {"com.kestrum.Engine", "pause"},
        {"com.kestrum.Engine", "reloadScreen"},
        {"com.kestrum.Engine", "say"},
        {"com.kestrum.Engine", "behaviors"},
        {"com.kestrum.graphics.BitmapAnimation", "setFrame"},
        {"com.kestrum.graphics.BitmapAnimation", "durations"},
        {"com.kestrum.graphics.BitmapAnimation", "model"},
        {"com.kestrum.graphics.BitmapWrapper", "imgX"},
        {"com.kestrum.graphics.BitmapWrapper", "setOrigin"},
        {"com.kestrum.graphics.fonts.BitmapFont", "getTextWidth"},
        {"com.kestrum.graphics.fonts.Label", "text"},
        {"com.kestrum.graphics.fonts.Label", "set_text"},
        {"com.kestrum.graphics.fonts.Label", "get_labelX"},
        {"com.kestrum.graphics.shaders.Shader", "program"},
        {"com.kestrum.graphics.shaders.Shader", "bind"},
        {"com.kestrum.graphics.shaders.Shader", "compile"},
        {"com.kestrum.graphics.shaders.Shader", "uniform"},
        {"com.kestrum.graphics.shaders.Shader", "attribute"},
        {"com.kestrum.graphics.shaders.PostProcess", "to"},
        {"com.kestrum.graphics.shaders.PostProcess", "setUniform"},
        {"com.kestrum.graphics.shaders.BasicShader", "combine"},
        {"com.kestrum.graphics.shaders.BasicShader", "tweenProperty"},
        {"com.kestrum.graphics.shaders.BasicShader", "model"},
        {"com.kestrum.graphics.shaders.TintShader", "setColor"},
        {"com.kestrum.graphics.shaders.TintShader", "combine"},
        {"com.kestrum.graphics.shaders.GrainShader", "setGrainSize"},
        {"com.kestrum.graphics.shaders.HueShader", "setHue"},
        {"com.kestrum.graphics.shaders.SharpenShader", "setAmount"},
        {"com.kestrum.graphics.shaders.ScanlineShader", "setScale"},
        {"com.kestrum.event.EventMaster", "addAdEvent"},
        {"com.kestrum.event.EventMaster", "addGameCenterEvent"},
        {"com.kestrum.event.EventMaster", "addKeyboardEvent"},
        {"com.kestrum.event.EventMaster", "eventTable"},
        {"com.kestrum.app.Universal", "initScreen"},
    };
    for (const Member& m : members) {
        const rt::ClassInfo* info = registry().find(m.cls);
        ASSERT_TRUE(info) << m.cls;
        EXPECT_TRUE(info->findMethod(m.name) || info->findField(m.name)) << m.cls << "." << m.name;
    }
    const char* creatable[] = {"com.kestrum.Engine",
                               "com.kestrum.graphics.BitmapAnimation",
                               "com.kestrum.graphics.BitmapWrapper",
                               "com.kestrum.graphics.fonts.BitmapFont",
                               "com.kestrum.graphics.fonts.Label",
                               "com.kestrum.graphics.shaders.Shader",
                               "com.kestrum.graphics.shaders.PostProcess",
                               "com.kestrum.graphics.shaders.InlineShader",
                               "com.kestrum.graphics.shaders.ExternalShader",
                               "com.kestrum.graphics.shaders.TintShader",
                               "com.kestrum.graphics.shaders.SharpenShader",
                               "com.kestrum.graphics.shaders.ScanlineShader",
                               "com.kestrum.graphics.shaders.HueShader",
                               "com.kestrum.graphics.shaders.GrainShader",
                               "com.kestrum.graphics.shaders.BloomShader",
                               "com.kestrum.behavior.Behavior",
                               "com.kestrum.behavior.TimedTask"};
    for (const char* cls : creatable) {
        ASSERT_TRUE(registry().find(cls)) << cls;
        EXPECT_TRUE(registry().find(cls)->canCreate()) << cls;
    }
    EXPECT_TRUE(registry()
                    .find("com.kestrum.graphics.shaders.BloomShader")
                    ->isA(registry().find("com.kestrum.graphics.shaders.BasicShader")));
}

TEST(ByName, TheListedStaticsAreReachable)
{
    const Member statics[] = {
        {"com.kestrum.Engine", "invokeListeners"},
        {"com.kestrum.Engine", "invokeListeners2"},
        {"com.kestrum.Engine", "invokeListeners3"},
        {"com.kestrum.Engine", "invokeListeners4"},
        {"com.kestrum.Engine", "invokeListeners5"},
        {"com.kestrum.Engine", "invokeListeners6"},
        {"com.kestrum.Engine", "resetStatics"},
        {"com.kestrum.Engine", "initBehaviors"},
        {"com.kestrum.Engine", "toPhysicalUnits"},
        {"com.kestrum.Engine", "SCALE"},
        {"com.kestrum.Engine", "paused"},
        {"com.kestrum.Engine", "totalElapsedTime"},
        {"com.kestrum.Engine", "events"},
        {"com.kestrum.models.Scene", "MAX_VERTICES"},
        {"com.kestrum.graphics.shaders.PostProcess", "UNIFORM_NOT_FOUND"},
        {"com.kestrum.graphics.shaders.PostProcess", "get_vertices"},
        {"com.kestrum.graphics.fonts.BitmapFont", "fetch"},
        {"com.kestrum.graphics.transitions.Transition", "IN"},
        {"com.kestrum.graphics.GLUtil", "textureMaxSize"},
        {"com.kestrum.graphics.Scale", "_2X"},
        {"com.kestrum.graphics.fonts.DefaultFontGenerator", "fontData"},
        {"ApplicationMain", "reloadGame"},
        {"ManifestResources", "preloadLibraries"},
        {"com.kestrum.app.Universal", "logicalWidth"},
        {"com.kestrum.app.Universal", "addReloadListener"},
    };
    for (const Member& m : statics) {
        const rt::ClassInfo* info = registry().find(m.cls);
        ASSERT_TRUE(info) << m.cls;
        EXPECT_TRUE(info->findStatic(m.name)) << m.cls << "." << m.name;
    }
    const Member constants[] = {{"com.kestrum.Engine", "INTERNAL_SHIFT"},
                                {"com.kestrum.Engine", "DOODAD"},
                                {"com.kestrum.behavior.Script", "CHANNELS"}};
    for (const Member& m : constants) {
        EXPECT_TRUE(registry().getStatic(m.cls, m.name).isNull()) << m.cls << "." << m.name;
    }
    double before = Engine::physicsScale;
    rt::Dynamic toPhysical = registry().getStatic("com.kestrum.Engine", "toPhysicalUnits");
    EXPECT_EQ(toPhysical(std::vector<rt::Dynamic>{rt::Dynamic(25)}).toFloat(), Engine::toPhysicalUnits(25));
    rt::ClassRegistry::instance().setStatic("com.kestrum.Engine", "physicsScale", 20);
    EXPECT_EQ(Engine::physicsScale, 20);
    Engine::physicsScale = before;
}

TEST(ByName, TheListenerWalksTakeTheListFirst)
{
    std::vector<std::string> seen;
    ListenerList list = newListenerList();
    list->push_back(rt::Dynamic(rt::Function::make([&](rt::Args a) {
        seen.push_back(a[0].toString() + " " + a[1].toString() + " " + (a[2].isList() ? "list" : "?"));
        return rt::Dynamic();
    })));
    rt::Dynamic walk = registry().getStatic("com.kestrum.Engine", "invokeListeners3");
    walk(std::vector<rt::Dynamic>{rt::Dynamic(list), rt::Dynamic(1), rt::Dynamic("b")});
    EXPECT_EQ(seen, std::vector<std::string>{"1 b list"});
}

TEST(ByName, PlatformEventsAreAddedAndReadByName)
{
    auto& r = rt::ClassRegistry::instance();
    registry();
    std::shared_ptr<rt::Object> table = r.createShared("com.kestrum.event.EventMaster");
    std::shared_ptr<rt::Object> event =
        r.createShared("com.kestrum.event.KestrumEvent", std::vector<rt::Dynamic>{rt::Dynamic(100), rt::Dynamic("x")});
    r.call(*table, "addAdEvent", std::vector<rt::Dynamic>{rt::Dynamic::owned(event)});
    r.call(*table, "addKeyboardEvent", std::vector<rt::Dynamic>{rt::Dynamic::owned(event)});
    rt::Dynamic events = r.getField(*table, "eventTable");
    ASSERT_TRUE(events.isMap());
    ASSERT_EQ(events.member("1").asList()->size(), 1u);
    EXPECT_EQ(events.member("1").asList()->front().asObject(), event.get()) << "the event itself, not a copy";
    EXPECT_EQ(events.member("4").asList()->size(), 1u);
    EXPECT_TRUE(events.member("3").asList()->empty());
}

TEST(ByName, FontsAreMadeAndStoredByName)
{
    auto& r = rt::ClassRegistry::instance();
    registry();
    std::shared_ptr<rt::Object> font = r.createShared("com.kestrum.graphics.fonts.BitmapFont");
    ASSERT_TRUE(dynamic_cast<BitmapFont*>(font.get()));
    r.callStatic("com.kestrum.graphics.fonts.BitmapFont", "store",
                 std::vector<rt::Dynamic>{rt::Dynamic("byName"), rt::Dynamic::owned(font)});
    rt::Dynamic fetched =
        r.callStatic("com.kestrum.graphics.fonts.BitmapFont", "fetch", std::vector<rt::Dynamic>{rt::Dynamic("byName")});
    EXPECT_EQ(fetched.asObject(), font.get());
    EXPECT_EQ(r.getField(*font, "lineSpacing").toInt(), 0);
    BitmapFont::clearStore();
}

TEST_F(BehaviorFixture, AnEngineIsMadeByClassNameOnItsRootSpriteOrEmpty)
{
    writeScene(0, "[" + tovrin::test::snippet(2) + "]");
    auto& r = rt::ClassRegistry::instance();
    registry();
    stageRoot = std::make_unique<Universal>();
    std::unique_ptr<rt::Object> made = r.create(
        "com.kestrum.Engine", std::vector<rt::Dynamic>{rt::Dynamic(static_cast<rt::Object*>(stageRoot.get()))});
    auto* built = dynamic_cast<Engine*>(made.get());
    ASSERT_TRUE(built);
    EXPECT_EQ(Engine::engine, built);
    EXPECT_TRUE(built->sceneInitialized) << "the constructor ran and loaded the first scene";
    EXPECT_TRUE(built->behaviors->hasBehavior("First"));
    EXPECT_EQ(r.readMember(*built, "isTransitioning")().toBool(), false);

    // Scene switches, tasks and the frame loop by name.
    r.call(*built, "switchScene", std::vector<rt::Dynamic>{rt::Dynamic(1)});
    EXPECT_TRUE(r.call(*built, "isTransitioningOut").toBool());
    std::shared_ptr<rt::Object> task = r.createShared(
        "com.kestrum.behavior.TimedTask", std::vector<rt::Dynamic>{rt::Dynamic(), rt::Dynamic(10), rt::Dynamic(true)});
    r.call(*built, "addTask", std::vector<rt::Dynamic>{rt::Dynamic::owned(task)});
    EXPECT_EQ(built->tasks.size(), 1u);
    r.call(*built, "removeTask", std::vector<rt::Dynamic>{rt::Dynamic::owned(task)});
    EXPECT_TRUE(built->tasks.empty());
    app::Clock::setSimulatedTime(40);
    r.call(*built, "onUpdate");
    EXPECT_EQ(built->scene->ID, 1) << "the next frame entered the next scene";

    made.reset();
    std::unique_ptr<rt::Object> empty = r.createEmpty("com.kestrum.Engine");
    auto* blank = dynamic_cast<Engine*>(empty.get());
    ASSERT_TRUE(blank);
    EXPECT_EQ(blank->root, nullptr) << "no constructor step ran";
    EXPECT_FALSE(blank->behaviors);
    EXPECT_THROW(r.create("com.kestrum.Engine", std::vector<rt::Dynamic>{rt::Dynamic()}), rt::TextError);
}

TEST(ByName, ScalesAreMadeByNameWithTheirValue)
{
    auto& r = rt::ClassRegistry::instance();
    registry();
    std::unique_ptr<rt::Object> scale =
        r.create("com.kestrum.graphics.Scale", std::vector<rt::Dynamic>{rt::Dynamic(2.5)});
    ASSERT_TRUE(scale);
    EXPECT_EQ(r.getField(*scale, "value").toFloat(), 2.5);
    EXPECT_EQ(scale->toString(), "") << "no shared scale has that value";
    EXPECT_EQ(r.getStatic("com.kestrum.graphics.Scale", "_2X").toString(), "2x");
}

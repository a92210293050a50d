// The script base: name map, property-change listeners, the listener helper of generated code, the statics and
// the scene operations, and script reflection by name.
#include "kestrum/behavior/Script.h"
#include "behavior/BehaviorFixture.h"
#include "behavior/TestScripts.h"
#include "kestrum/behavior/Behavior.h"
#include "kestrum/behavior/BehaviorManager.h"
#include "kestrum/behavior/SceneScript.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/TextError.h"
#include "support/LogCapture.h"

using namespace kestrum;
using tovrin::test::BehaviorFixture;
using tovrin::test::behaviorLog;
using tovrin::test::LogCapture;
using tovrin::test::Probe;
using tovrin::test::snippet;

namespace {

// Lets a listener be written without a return value; the wrapper answers null for it. The body is
// moved into the function, but whatever it captures by reference must still outlive the listener.
rt::Dynamic fn(std::function<void(rt::Args)> body)
{
    return rt::Dynamic(rt::Function::make([body = std::move(body)](rt::Args a) {
        body(a);
        return rt::Dynamic();
    }));
}

// Gives null for a value that is no list. The checks below dereference the result at once, so it
// is meant for entries known to hold one.
rt::ListPtr listOf(const rt::Dynamic& list)
{
    return list.isList() ? list.asList() : nullptr;
}

} // namespace

// A name without an entry in the map comes back unchanged. That covers names already in internal
// form, so "ballImg" becomes "_ballImg" and translating it a second time changes nothing.
TEST(ScriptBase, ToInternalNameUsesTheNameMap)
{
    SceneScript script;
    script.nameMap->set("ballImg", rt::Dynamic("_ballImg"));
    EXPECT_EQ(script.toInternalName("ballImg"), "_ballImg");
    EXPECT_EQ(script.toInternalName("_ballImg"), "_ballImg");
    EXPECT_EQ(script.toInternalName("other"), "other");
}

TEST(ScriptBase, DefaultValuesByType)
{
    struct Case {
        rt::Dynamic value;
        std::string expected;
        rt::Dynamic::Type type;
    };
    // The default follows the type of the value, with two cases that are easy to miss: a float
    // such as 2.5 gives the integer 0, and a list gives null, not an empty list.
    const Case cases[] = {{true, "false", rt::Dynamic::Type::Bool},
                          {2.5, "0", rt::Dynamic::Type::Int},
                          {7, "0", rt::Dynamic::Type::Int},
                          {"text", "", rt::Dynamic::Type::String},
                          {rt::Dynamic(), "null", rt::Dynamic::Type::Null},
                          {rt::Dynamic::list(), "null", rt::Dynamic::Type::Null}};
    for (const Case& c : cases) {
        rt::Dynamic d = Script::getDefaultValue(c.value);
        EXPECT_EQ(d.toString(), c.expected) << c.value.toString();
        // The text alone is not enough, since a null value and a string reading "null" would print
        // alike.
        EXPECT_EQ(d.type(), c.type);
    }
}

TEST(ScriptBase, ATwoFieldListenerThatRemovesItselfLeavesBothLists)
{
    SceneScript script;
    script.propertyChanged("a", 1); // nothing registered yet: nothing happens
    std::vector<std::string> calls;
    // Declared before it is assigned because the listener looks itself up by this variable. The
    // lambda captures it by reference and so sees the finished function when it is called.
    rt::Dynamic pair;
    pair = fn([&](rt::Args a) {
        calls.push_back("pair " + a[0].toString());
        // The second argument is the very list being worked through. With [pair, next], erasing
        // index 0 moves next into its place, and a plain walk going on to index 1 would skip it;
        // the check for "next 5" guards against that.
        rt::DynamicList& list = *a[1].asList();
        list.erase(std::find(list.begin(), list.end(), pair));
    });
    rt::Dynamic next = fn([&](rt::Args a) { calls.push_back("next " + a[0].toString()); });
    // Two field names put the same function into both lists, while a null second name, as in the
    // next call, registers it under the first alone.
    script.addPropertyChangeListener("a", "b", pair);
    script.addPropertyChangeListener("a", nullptr, next);
    EXPECT_TRUE(script.checkProperties);
    ASSERT_EQ(listOf(*script.propertyChangeListeners->find("b"))->size(), 1u);

    script.propertyChanged("a", 5);
    EXPECT_EQ(calls, (std::vector<std::string>{"pair 5", "next 5"})) << "the listener after it still runs";
    EXPECT_TRUE(listOf(*script.propertyChangeListeners->find("b"))->empty()) << "gone from the other list too";
    EXPECT_TRUE(script.equalityPairs->empty());

    // Emptied so that the check after the change of "b" sees new calls alone; next is registered
    // under "a" and must stay silent.
    calls.clear();
    script.propertyChanged("b", 6);
    EXPECT_TRUE(calls.empty());
    // The listener next is still registered under "a" at this point, so the silence after this
    // call shows that clearing removed it.
    script.clearListeners();
    script.propertyChanged("a", 7);
    EXPECT_TRUE(calls.empty());
}

TEST(ScriptBase, PropertyChangesWaitForTheFirstListenerAndSurviveThrowingOnes)
{
    SceneScript script;
    std::vector<std::string> calls;
    // Set up by name: the change check stays off until a listener is added the proper way.
    rt::DynamicList set{fn([&](rt::Args) { calls.push_back("by name"); })};
    // Writing into the map directly bypasses addPropertyChangeListener(), which is what turns
    // checkProperties on.
    script.propertyChangeListeners->set("a", rt::Dynamic::list(set));
    script.propertyChanged("a", 1);
    EXPECT_TRUE(calls.empty());

    // This call turns the check on and appends to the list already there, so the listener set by
    // name now runs too, and runs first. Errors are caught for each listener separately: this
    // one's is logged and the next still gets its turn.
    script.addPropertyChangeListener("a", nullptr, fn([](rt::Args) { throw rt::TextError("bad listener"); }));
    script.addPropertyChangeListener("a", nullptr, fn([&](rt::Args) { calls.push_back("after"); }));
    LogCapture log;
    script.propertyChanged("a", 2);
    EXPECT_EQ(calls, (std::vector<std::string>{"by name", "after"}));
    EXPECT_TRUE(log.contains("bad listener"));
}

TEST_F(BehaviorFixture, ListenersOfGeneratedCodeFollowTheirBehaviour)
{
    writeScene(0, "[" + snippet(2) + "," + snippet(3) + "]");
    std::vector<std::string> calls;
    // The hook has to be in place before start(), which initialises the scripts. Each script then
    // registers its own listener; the name is captured by value because the listener is called
    // long after the hook has returned.
    Probe::onInit = [&](Probe& probe) {
        std::string name = probe.behaviorName();
        // Wrapping the function with listener() ties it to its script. The wrapper catches and
        // logs the error under the behaviour's name, and makes the function do nothing once the
        // behaviour is disabled or the script is gone.
        probe.addWhenUpdatedListener(nullptr, probe.listener([&calls, name](rt::Args a) {
            calls.push_back(name + " " + a[0].toString());
            if (name == "First") {
                throw rt::TextError("update failed");
            }
            return rt::Dynamic();
        }));
    };
    start();
    LogCapture log;
    runFrames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"First 10", "Second 10"})) << "a throwing listener stops no other";
    EXPECT_TRUE(log.contains("Error in listener for behavior: First\nupdate failed"));

    calls.clear();
    engine->behaviors->disableBehavior("First");
    runFrames(1);
    // Without this check an empty log would pass the next one, as zero matches equal a size of
    // zero. The comparison with the size allows the frame to run more than one step.
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Second 10"), static_cast<long>(calls.size()))
        << "a disabled behaviour's listener does nothing";

    // "First" is still disabled here, so the empty log expected below depends on the old listener
    // of "Second" alone.
    calls.clear();
    sceneBehavior("Second")->initScript(true); // the old script is dropped; its listener stays in the list
    runFrames(1);
    EXPECT_TRUE(calls.empty()) << "a listener of a script that is gone does nothing";
}

TEST_F(BehaviorFixture, SceneOperationsReachTheScenesBehaviours)
{
    // The attribute's value 4 ends up in the script's reply field, which is what "answer" returns.
    // The checks below reach that field by its display name "Reply" and by its internal name
    // "_reply".
    writeScene(0, "[" + snippet(2, R"([{"id": 1, "type": "int", "value": 4}])") + "]");
    start();
    EXPECT_EQ(Script::engine, engine.get());
    EXPECT_TRUE(Script::sceneHasBehavior("First"));
    EXPECT_FALSE(Script::sceneHasBehavior("Nobody"));
    EXPECT_EQ(Script::sayToScene("First", "answer").toInt(), 4);
    EXPECT_EQ(Script::shoutToScene("answer").toInt(), 4);
    EXPECT_EQ(Script::getValueForScene("First", "Reply").toInt(), 4);
    Script::setValueForScene("First", "_reply", 6);
    EXPECT_EQ(Script::getValueForScene("First", "_reply").toInt(), 6);
    Script::disableBehaviorForScene("First");
    EXPECT_FALSE(Script::isBehaviorEnabledForScene("First"));
    Script::enableBehaviorForScene("First");
    EXPECT_TRUE(Script::isBehaviorEnabledForScene("First"));
    // Here the script switches itself off without giving a name, and the query by name sees the
    // same state.
    sceneBehavior("First")->script->disableThisBehavior();
    EXPECT_FALSE(Script::isBehaviorEnabledForScene("First"));
}

TEST(ScriptStatics, ResetRestoresThemAndKeepsTheScratchObjects)
{
    // The statics point at this local engine, so the reset has to come before the end of the test,
    // or they would be left pointing at a destroyed object.
    Engine someEngine;
    Script::engine = &someEngine;
    Script::lastCreatedActor = someEngine.handle();
    Script::mpx = 3;
    Script::mry = 4;
    Script::imageApiAutoscale = false;
    Script::dummyVec.set(2, 2);
    Script::resetStatics();
    EXPECT_EQ(Script::engine, nullptr);
    EXPECT_EQ(Script::lastCreatedActor.get(), nullptr);
    EXPECT_EQ(Script::mpx, 0);
    EXPECT_EQ(Script::mry, 0);
    EXPECT_EQ(Engine::mouseReleaseY, 0) << "the engine's step stores the same values";
    EXPECT_TRUE(Script::imageApiAutoscale);
    EXPECT_EQ(Script::dummyVec.x, 2);
    // The reset leaves the scratch vector alone, so its zeros are put back by hand for later
    // tests.
    Script::dummyVec.set(0, 0);
}

TEST(ScriptReflection, StaticsByName)
{
    tovrin::test::registerTestScripts();
    auto& registry = rt::ClassRegistry::instance();
    const char* cls = "com.kestrum.behavior.Script";
    EXPECT_TRUE(registry.getStatic(cls, "FRONT").isNull()) << "constants are not reachable";
    EXPECT_TRUE(registry.getStatic(cls, "BASE_64_ENCODINGS").isNull());
    // Writing by name changes the same variable that C++ code reads, as the direct read after it
    // shows.
    registry.setStatic(cls, "mpx", 12.5);
    EXPECT_EQ(Script::mpx, 12.5);
    registry.setStatic(cls, "imageApiAutoscale", false);
    EXPECT_FALSE(Script::imageApiAutoscale);
    // Reading a static method by name gives a function value, which can be kept and called later.
    rt::Dynamic reset = registry.getStatic(cls, "resetStatics");
    ASSERT_TRUE(reset.isFunction());
    reset();
    EXPECT_EQ(Script::mpx, 0);
    EXPECT_TRUE(Script::imageApiAutoscale);

    rt::Dynamic defaults = registry.getStatic(cls, "getDefaultValue");
    std::vector<rt::Dynamic> args{rt::Dynamic(2.5)};
    EXPECT_EQ(defaults(args), Script::getDefaultValue(2.5)) << "the same result as the direct call";

    struct Service {
        const char* name;
        std::string result;
    };
    const Service services[] = {{"gameCenterGetPlayerID", "None"},
                                {"gameCenterGetPlayerName", "None"},
                                {"mute", "null"},
                                {"showAlert", "null"},
                                {"submitGPGScore", "null"},
                                {"abortTween", "null"}};
    for (const Service& s : services) {
        rt::Dynamic f = registry.getStatic(cls, s.name);
        ASSERT_TRUE(f.isFunction()) << s.name;
        // The same two arguments go to each service whatever it expects: they must be accepted and
        // ignored, and the fixed answer returned.
        std::vector<rt::Dynamic> anything{rt::Dynamic("x"), rt::Dynamic(1)};
        EXPECT_EQ(f(anything).toString(), s.result) << s.name;
    }
}

TEST(ScriptReflection, MembersByName)
{
    tovrin::test::registerTestScripts();
    auto& registry = rt::ClassRegistry::instance();
    std::shared_ptr<rt::Object> made = registry.createShared(
        "com.kestrum.behavior.SceneScript", std::vector<rt::Dynamic>{rt::Dynamic(1), rt::Dynamic("x")});
    auto* scene = dynamic_cast<SceneScript*>(made.get());
    ASSERT_TRUE(scene) << "a scene script by name with any arguments";

    // The shared pointer owns the script; the raw pointer taken from it below is valid as long as
    // this one is held.
    std::shared_ptr<rt::Object> probeObject =
        registry.createShared("scripts.Design_2_2_Probe", std::vector<rt::Dynamic>{rt::Dynamic(0)});
    auto* probe = dynamic_cast<Probe*>(probeObject.get());
    ASSERT_TRUE(probe);
    rt::Dynamic init = registry.readMember(*probe, "init");
    ASSERT_TRUE(init.isFunction());
    init();
    EXPECT_EQ(behaviorLog().back(), " init") << "the subclass's init, bound to the script";
    // Reading an unknown member gives null without an error, whereas the write to "init" further
    // down throws, because a method is not a field that can be set.
    EXPECT_TRUE(registry.readMember(*probe, "noSuchMember").isNull());
    EXPECT_TRUE(registry.readMember(*probe, "addWhenUpdatedListener").isFunction());

    Behavior behavior;
    registry.setField(*probe, "wrapper", rt::Dynamic(&behavior));
    EXPECT_EQ(probe->wrapper.get(), &behavior);
    try {
        registry.setField(*probe, "init", 1);
        FAIL();
    } catch (const rt::TextError& e) {
        EXPECT_STREQ(e.text(), "Invalid field:init");
    }
    // The vectors are compared by position, so the order counts: the probe's own fields come
    // first, then the inherited ones. Methods such as init do not appear.
    EXPECT_EQ(probe->classInfo()->fieldNames(),
              (std::vector<std::string>{"_reply", "_watched", "_other", "wrapper", "propertyChangeListeners",
                                        "equalityPairs", "checkProperties", "nameMap", "scriptInit"}));
    rt::Dynamic land = registry.readMember(*probe, "_customEvent_land");
    land(std::vector<rt::Dynamic>{rt::Dynamic()});
    EXPECT_EQ(behaviorLog().back(), " land 0") << "a null integer argument reads 0";
    // The log is shared between tests, so the entries made here are removed at the end.
    behaviorLog().clear();
}

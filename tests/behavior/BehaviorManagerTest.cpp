// Message dispatch over an owner's behaviours: shouts and says by member name, forwardMessage, deferred init,
// attribute access by name, and a destroyed manager.
#include "kestrum/behavior/BehaviorManager.h"
#include "behavior/BehaviorFixture.h"
#include "behavior/TestScripts.h"
#include "kestrum/behavior/Behavior.h"
#include "kestrum/behavior/Script.h"
#include "platform/runtime/TextError.h"
#include "support/LogCapture.h"

#include <functional>

using namespace kestrum;
using tovrin::test::BehaviorFixture;
using tovrin::test::behaviorLog;
using tovrin::test::LogCapture;
using tovrin::test::Probe;
using tovrin::test::snippet;

namespace {

struct ManagerTest : BehaviorFixture {
    // Three probes replying 1, 2 and 3.
    void startProbes(const std::string& extra = "")
    {
        // Attribute 1 is "Reply", the value a probe returns for "answer", so each result shows
        // which probe gave it. A non-empty extra has to begin with a comma, because it is added
        // straight after the third record.
        writeScene(0, "[" + snippet(2, R"([{"id": 1, "type": "int", "value": 1}])") + "," +
                          snippet(3, R"([{"id": 1, "type": "int", "value": 2}])") + "," +
                          snippet(4, R"([{"id": 1, "type": "int", "value": 3}])") + extra + "]");
        start();
        // Drops the init lines, so the tests see only the calls they make themselves.
        behaviorLog().clear();
    }
    // Needs a started engine that still holds its manager.
    BehaviorManager& manager() { return *engine->behaviors; }
};

} // namespace

TEST_F(ManagerTest, AShoutReachesEveryEnabledBehaviourAndReturnsTheLastResult)
{
    startProbes();
    // The replies are 1, 2 and 3 in list order, and the shout returns that of the last behaviour
    // it reached.
    EXPECT_EQ(engine->shout("answer").toInt(), 3);
    EXPECT_EQ(behaviorLog(), (std::vector<std::string>{"First answer", "Second answer", "Third answer"}));

    behaviorLog().clear();
    manager().disableBehavior("Third");
    // With "Third" out of the walk, the last reply is the 2 from "Second".
    EXPECT_EQ(engine->shout("answer").toInt(), 2) << "a disabled behaviour contributes nothing";
    EXPECT_EQ(behaviorLog().size(), 2u);

    behaviorLog().clear();
    // No probe has this member, so the two behaviours still enabled get it through forwardMessage,
    // and the shout has no result.
    EXPECT_TRUE(engine->shout("nobodyKnows").isNull());
    EXPECT_EQ(behaviorLog(), (std::vector<std::string>{"First forward nobodyKnows", "Second forward nobodyKnows"}));
}

TEST_F(ManagerTest, CustomEventsAreMembersByNameWithTheirArguments)
{
    startProbes();
    // The name is looked up as a member of the script, so a custom event needs no table of its
    // own. The list supplies the arguments, here 12.
    engine->say("Second", "_customEvent_land", rt::Dynamic::list({12}));
    EXPECT_EQ(behaviorLog(), std::vector<std::string>{"Second land 12"});
    behaviorLog().clear();
    engine->shout("_customEvent_land");
    EXPECT_EQ(behaviorLog(), (std::vector<std::string>{"First land 0", "Second land 0", "Third land 0"}))
        << "a missing argument reads 0";
}

TEST_F(ManagerTest, AThrowingHandlerBecomesAForwardAndTheShoutGoesOn)
{
    startProbes();
    LogCapture log;
    // The error stays inside the behaviour that raised it: it is logged with the behaviour's name,
    // the message goes to that script's forwardMessage as if no member had taken it, and the walk
    // moves on to the next behaviour.
    engine->shout("fail");
    EXPECT_EQ(behaviorLog(),
              (std::vector<std::string>{"First forward fail", "Second forward fail", "Third forward fail"}));
    EXPECT_TRUE(log.contains("Error in fail for behavior: First\nprobe failed"));
    EXPECT_TRUE(engine->say("First", "fail").isNull());
}

TEST_F(ManagerTest, BehavioursAddedDuringAShoutWaitForTheNextOne)
{
    startProbes();
    auto late = std::make_shared<Behavior>(engine.get(), engine.get(), 9, "Late", "scripts.Design_2_2_Probe", true,
                                           false, nullptr, "scene", false);
    // Makes the script before the shout, so the new behaviour is ready to answer as soon as it is
    // in the list. Its init line is cleared from the log right after.
    late->initScript();
    behaviorLog().clear();
    // A handler registered by name for this test: the first call adds the late behaviour.
    rt::ClassBuilder<Probe>("scripts.Design_2_2_Probe").method("grow", [this, late](Probe& p, rt::Args) {
        behaviorLog().push_back(p.behaviorName() + " grow");
        // Each probe's call comes through here, so without this check the same behaviour would be
        // added more than once.
        if (!manager().hasBehavior("Late")) {
            manager().add(late);
        }
        return rt::Dynamic();
    });
    manager().call("grow");
    // "Late" joined the list during the first of the three calls, yet this walk does not reach it.
    // The next call logs four lines, with "Late" at the end.
    EXPECT_EQ(behaviorLog(), (std::vector<std::string>{"First grow", "Second grow", "Third grow"}));
    behaviorLog().clear();
    manager().call("grow");
    EXPECT_EQ(behaviorLog().size(), 4u);
    EXPECT_EQ(behaviorLog().back(), "Late grow");
}

TEST_F(ManagerTest, SayingToADisabledOrMissingBehaviourCallsNothing)
{
    startProbes();
    manager().disableBehavior("Second");
    // A disabled behaviour and an unknown name look the same to the sender: null, and no line in
    // the log.
    EXPECT_TRUE(engine->say("Second", "answer").isNull());
    EXPECT_TRUE(engine->say("Nobody", "answer").isNull());
    EXPECT_TRUE(behaviorLog().empty()) << "not even forwardMessage";
    EXPECT_EQ(engine->say("Third", "answer").toInt(), 3);
    // The contrast to the cases above: an enabled behaviour without the member does get
    // forwardMessage, although the result is null as well.
    EXPECT_TRUE(engine->say("Third", "nothing").isNull());
    EXPECT_EQ(behaviorLog().back(), "Third forward nothing");
}

TEST_F(ManagerTest, ABehaviourDisabledBeforeItsOwnerStartsRunsInitOnItsFirstEnabling)
{
    BehaviorManager owner;
    for (const char* name : {"First", "Second"}) {
        // These behaviours are built without a parent, so they have no script class yet. The loop
        // below resolves it by hand, because initScripts needs it to make the scripts.
        owner.add(std::make_shared<Behavior>(nullptr, nullptr, 2, name, "scripts.Design_2_2_Probe", true, false,
                                             nullptr, "scene", false));
    }
    for (const BehaviorPtr& b : *owner.behaviors) {
        b->cls = Behavior::resolveScriptClass(b->classname);
    }
    // At this point there is no script, so the call can only clear the flag. The init that is
    // skipped for this reason is owed until the first enabling.
    owner.disableBehavior("First");
    owner.enableBehavior("Second"); // no script yet: only the flag
    // Makes both scripts but runs init only for "Second", the one that is enabled.
    owner.initScripts();
    EXPECT_EQ(behaviorLog(), std::vector<std::string>{"Second init"});
    ASSERT_TRUE(owner.find("First")->script) << "a disabled behaviour still gets its script and attributes";
    // The first call finds an init that has not run and runs it. The second finds it done, so the
    // log gains one line and not two.
    owner.enableBehavior("First");
    owner.enableBehavior("First");
    EXPECT_EQ(behaviorLog(), (std::vector<std::string>{"Second init", "First init"})) << "init runs once";
    EXPECT_TRUE(owner.isBehaviorEnabled("First"));
}

TEST_F(ManagerTest, AnInitThatEnablesItsOwnBehaviourRunsOnce)
{
    struct Case {
        const char* what;
        std::function<void(Probe&)> body;
    };
    // Each case enables a behaviour while its own init is still running, by a different path. If
    // init counted as open until it returned, each enabling would start it again from within.
    const Case cases[] = {
        {"enables itself", [](Probe& p) { Script::enableBehaviorForScene(p.behaviorName()); }},
        {"disables and enables itself",
         [](Probe& p) {
             Script::disableBehaviorForScene(p.behaviorName());
             Script::enableBehaviorForScene(p.behaviorName());
         }},
        {"enables itself through a message", [](Probe& p) { Script::sayToScene(p.behaviorName(), "wake"); }},
    };
    rt::ClassBuilder<Probe>("scripts.Design_2_2_Probe").method("wake", [](Probe& p, rt::Args) {
        Script::enableBehaviorForScene(p.behaviorName());
        return rt::Dynamic();
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a new engine, because init belongs to the scene's start. The hook is set
        // after SetUp, which clears it.
        TearDown();
        SetUp();
        int runs = 0;
        Probe::onInit = [&](Probe& p) {
            // Stops a runaway init before it takes the stack.
            if (++runs > 10) {
                throw rt::TextError("init runs again");
            }
            c.body(p);
        };
        startProbes();
        // Three probes start in the scene, so three runs mean one each.
        EXPECT_EQ(runs, 3) << "once per behaviour";
        for (const char* name : {"First", "Second", "Third"}) {
            EXPECT_TRUE(manager().isBehaviorEnabled(name)) << name;
            EXPECT_TRUE(sceneBehavior(name)->script->scriptInit) << name;
        }
    }
}

TEST_F(ManagerTest, AttributesAreReadThroughTheNameMapAndWrittenByFieldName)
{
    startProbes();
    // Reads accept the display name and the field name alike. Writes, tested further down, take
    // the field name only.
    EXPECT_EQ(engine->getValue("Second", "Reply").toInt(), 2) << "the display name maps to the field";
    EXPECT_EQ(engine->getValue("Second", "_reply").toInt(), 2);
    EXPECT_TRUE(engine->getValue("Second", "nothing").isNull());

    auto* second = dynamic_cast<Probe*>(sceneBehavior("Second")->script.get());
    std::vector<std::string> changes;
    // The listener gets the new value as its first argument, so the write of 9 is recorded as "9".
    second->addPropertyChangeListener("_reply", nullptr, rt::Dynamic(rt::Function::make([&](rt::Args a) {
                                          changes.push_back(a[0].toString());
                                          return rt::Dynamic();
                                      })));
    engine->setValue("Second", "_reply", 9);
    EXPECT_EQ(second->_reply, 9);
    EXPECT_EQ(changes, std::vector<std::string>{"9"});
    try {
        // Unlike the read above, a write under the display name throws. The notice comes only with
        // a successful write, so the list of changes stays at one entry.
        engine->setValue("Second", "Reply", 4);
        FAIL() << "the display name is no field";
    } catch (const rt::TextError& e) {
        EXPECT_STREQ(e.text(), "Invalid field:Reply");
    }
    EXPECT_EQ(changes.size(), 1u) << "no change notice after a failed write";

    LogCapture log;
    // An unknown behaviour is reported in the log and does not throw. The read and the write leave
    // one warning each.
    EXPECT_TRUE(engine->getValue("Nobody", "Reply").isNull());
    engine->setValue("Nobody", "Reply", 1);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Warning: Behavior does not exist - Nobody",
                                                     "Warning: Behavior does not exist - Nobody"}));
}

TEST_F(ManagerTest, ADestroyedManagerFindsNothing)
{
    startProbes();
    BehaviorManager& m = manager();
    // The engine still holds the manager, so the reference stays valid while its behaviours are
    // gone.
    m.destroy();
    LogCapture log;
    EXPECT_TRUE(m.call("answer").isNull());
    EXPECT_TRUE(m.call2("First", "answer").isNull());
    EXPECT_FALSE(m.hasBehavior("First"));
    EXPECT_FALSE(m.isBehaviorEnabled("First"));
    EXPECT_TRUE(m.getAttribute("First", "Reply").isNull());
    m.setAttribute("First", "_reply", 1);
    m.enableBehavior("First");
    // The two lines match the read and the write of an attribute, which also warn about a missing
    // behaviour in the test above. Calls, queries and enabling stay silent.
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_TRUE(behaviorLog().empty());
}

TEST_F(ManagerTest, AHandlerThatTearsTheSceneDownDoesNotPullTheWalkAway)
{
    startProbes();
    int calls = 0;
    // The handler destroys the manager and drops the engine's hold on it in the middle of the shout.
    rt::ClassBuilder<Probe>("scripts.Design_2_2_Probe").method("teardown", [this, &calls](Probe&, rt::Args) {
        ++calls;
        // The second and third probe come here after the first has already removed the manager, so
        // the pointer has to be checked.
        if (engine->behaviors) {
            engine->behaviors->destroy();
            engine->behaviors = nullptr;
        }
        return rt::Dynamic();
    });
    engine->shout("teardown");
    // The walk needs its own hold on the list and the behaviours. If it relied on the manager, it
    // would stop short or read released memory after the first handler.
    EXPECT_EQ(calls, 3) << "the walk ends on the list it started with";
    // With no manager left on the engine, a shout simply gives null.
    EXPECT_TRUE(engine->shout("teardown").isNull());
}

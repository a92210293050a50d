// Behaviours of actors: built with the actor, started after the scene's, their attributes (the owning actor
// among them), their registrations removed with the actor, messages and values across behaviours, timed tasks
// bound to actors, and pausing.
#include "behavior/BehaviorFixture.h"
#include "behavior/TestScripts.h"
#include "kestrum/behavior/Behavior.h"
#include "kestrum/behavior/BehaviorManager.h"
#include "kestrum/behavior/Script.h"
#include "kestrum/models/Data.h"
#include "kestrum/models/GameModel.h"
#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/actor/ActorType.h"
#include "physics/dynamics/RbFixture.h"
#include "platform/runtime/ClassRegistry.h"
#include "support/LogCapture.h"

#include <algorithm>
#include <string>

using namespace kestrum;
using tovrin::test::actorInstance;
using tovrin::test::ActorProbe;
using tovrin::test::BehaviorFixture;
using tovrin::test::behaviorLog;
using tovrin::test::LogCapture;
using tovrin::test::Probe;
using tovrin::test::snippet;

namespace {

// The two pointers are borrowed from the engine and stay null until startWithActors has run. A
// test that needs a hook in a script's init must set it before that call, because the behaviours
// start inside it.
struct ActorTest : BehaviorFixture {
    Actor* first = nullptr;
    Actor* second = nullptr;

    // Scene 0 with the probe "First" and two placed balls.
    void startWithActors()
    {
        // Both balls are of actor type 20, so they carry the same Mover values and differ in their
        // element ID and x position. The scene must be written before start(), which loads scene
        // 0.
        writeScene(0, "[" + snippet(2) + "]",
                   "[" + actorInstance(5, 20, 10, 10) + "," + actorInstance(6, 20, 50, 10) + "]");
        start();
        std::vector<Actor*> balls = engine->allActors.actors();
        // Filtering by type keeps other actors out of the two slots. The order of what is left
        // decides which ball is "first", and the start order test compares the log against exactly
        // that order.
        std::erase_if(balls, [](Actor* a) { return a->typeID != 20; });
        // A fatal assertion leaves only this helper, not the calling test, so on a wrong count
        // first and second stay null.
        ASSERT_EQ(balls.size(), 2u);
        first = balls[0];
        second = balls[1];
    }
    ActorProbe* probeOf(Actor* actor)
    {
        // Gives null for a null actor, an actor without behaviours, one without a "Mover", or a
        // script of another class. The pointer belongs to the behaviour, so it has to be looked up
        // again after an actor is reused, when a new script takes its place.
        Behavior* behavior = actor && actor->behaviors ? actor->behaviors->find("Mover") : nullptr;
        return behavior ? dynamic_cast<ActorProbe*>(behavior->script.get()) : nullptr;
    }
    // The cast filters by kind: 20 and 23 give actor types, while 21, a music resource, would give
    // null.
    ActorType* type(int id) { return dynamic_cast<ActorType*>(Data::get().resources.get(id).get()); }
    void steps(int count)
    {
        // Calls update directly instead of going through the clock, so one pass is one step. The
        // task tests count on this: a 10 ms periodic task is called once in each step.
        for (int i = 0; i < count; ++i) {
            engine->update(Engine::STEP_SIZE);
        }
    }
};

} // namespace

TEST_F(ActorTest, ActorsStartTheirBehavioursAfterTheScenesInCreationOrder)
{
    startWithActors();
    // "First init" comes from the scene's behaviour and stands ahead of both actor lines. The IDs
    // are read from the actors, so the test does not depend on how they are numbered.
    EXPECT_EQ(behaviorLog(), (std::vector<std::string>{"First init", "Mover init " + std::to_string(first->ID),
                                                       "Mover init " + std::to_string(second->ID)}));
    ActorProbe* probe = probeOf(first);
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->actor.get(), first);
    // The 3 is the value that type 20 gives to attribute 1, which is shown as "Power" and stored
    // in the field _power.
    EXPECT_EQ(probe->_power, 3);
    EXPECT_EQ(probe->_buddy, first) << "\"thisactor\" is the owning actor";
    EXPECT_TRUE(probe->_stranger.isNull()) << "an unreadable actor is none, not actor 0";
    EXPECT_TRUE(first->hasBehavior("Mover"));
    EXPECT_TRUE(first->isBehaviorEnabled("Mover"));
    EXPECT_NE(probeOf(first), probeOf(second)) << "each actor has its own script";

    // An actor made during play starts at once.
    behaviorLog().clear();
    // No step runs between the creation and the check, so the init line must come from the
    // creation itself. Type 23 gives attribute 1 the value 8, which tells its script apart from a
    // ball's 3.
    Actor* late = engine->createActorOfType(type(23), 100, 100, 0);
    ASSERT_TRUE(late);
    EXPECT_EQ(behaviorLog(), std::vector<std::string>{"Mover init " + std::to_string(late->ID)});
    EXPECT_EQ(probeOf(late)->_power, 8);
}

TEST_F(ActorTest, MessagesAndValuesCrossBehaviours)
{
    startWithActors();
    ActorProbe* probe = probeOf(first);
    // The read goes by the display name "Power", while the write below uses the field name
    // "_power".
    EXPECT_EQ(first->getValue("Mover", "Power").toInt(), 3);
    first->setValue("Mover", "_power", 9);
    EXPECT_EQ(probe->_power, 9);
    EXPECT_EQ(probe->getValue("Mover", "_power").toInt(), 9) << "the script's own forwarding";
    EXPECT_EQ(Script::getValueForScene("First", "Reply").toInt(), 0);
    // A scene behaviour reads an actor's value, and an actor's behaviour the scene's.
    Script::setValueForScene("First", "_reply", first->getValue("Mover", "Power"));
    // The answer is the probe's _reply, so the 9 has travelled from the actor's _power through the
    // scene behaviour's attribute and back out as a message result.
    EXPECT_EQ(engine->say("First", "answer").toInt(), 9);

    behaviorLog().clear();
    // The actor's script has no member of either name, so a shout and a say both end in its
    // forwardMessage, which gives null here.
    EXPECT_TRUE(first->shout("hello").isNull());
    EXPECT_TRUE(first->say("Mover", "hello2").isNull());
    EXPECT_EQ(behaviorLog(), (std::vector<std::string>{"Mover forward hello", "Mover forward hello2"}));

    first->disableBehavior("Mover");
    EXPECT_FALSE(first->isBehaviorEnabled("Mover"));
    first->enableAllBehaviors();
    EXPECT_TRUE(first->isBehaviorEnabled("Mover"));
    // This time the request comes from the script itself and must reach the same flag that the
    // actor's own calls switch.
    probe->disableThisBehavior();
    EXPECT_FALSE(first->isBehaviorEnabled("Mover")) << "an actor script disables its behaviour on its actor";
}

TEST_F(ActorTest, AnActorsRegistrationsLeaveEveryListWithIt)
{
    std::vector<std::string> calls;
    // Runs once for each ball during startWithActors, so every registration below exists twice,
    // with a different ID in its text.
    ActorProbe::onInit = [&](ActorProbe& p) {
        // The ID is copied into the listeners because they run long after this hook has returned.
        const int id = p.actor->ID;
        p.addWhenUpdatedListener(nullptr, p.listener([&calls, id](rt::Args) {
            calls.push_back("own " + std::to_string(id));
            return rt::Dynamic();
        }));
        rt::Dynamic key = p.listener([&calls, id](rt::Args) {
            calls.push_back("key " + std::to_string(id));
            return rt::Dynamic();
        });
        // The same function is registered twice on purpose: removal has to take out both entries
        // and not stop at the first match. It also serves as the property listener, so "key" in
        // the log can mean a changed _power as well as a key press.
        p.addKeyStateListener("jump", key);
        p.addKeyStateListener("jump", key);
        p.addPropertyChangeListener("_power", nullptr, key);
        p.addWhenKilledListener(p.actor.get(), p.listener([&calls, id](rt::Args) {
            calls.push_back("killed " + std::to_string(id));
            return rt::Dynamic();
        }));
    };
    startWithActors();
    EXPECT_EQ(first->whenUpdatedListeners->size(), 1u) << "null from an actor script: its own actor";
    EXPECT_TRUE(engine->whenUpdatedListeners->empty());
    // This handle refers to the engine's own list and not to a copy, so the later sizes show
    // removals made in place. Two balls with two entries each make 4.
    ListenerList jump = *engine->whenKeyPressedListeners.find("jump");
    EXPECT_EQ(jump->size(), 4u);

    // The killed listener still runs, so the actor's registrations must not go before it has been
    // told. Afterwards the key list falls from 4 entries to 2.
    first->die();
    EXPECT_EQ(calls, std::vector<std::string>{"killed " + std::to_string(first->ID)});
    EXPECT_EQ(jump->size(), 2u) << "both entries of the dead actor's function are gone";
    calls.clear();
    // The single "key" entry comes from the second ball's property listener. No key is pressed
    // here.
    second->setValue("Mover", "_power", 1);
    EXPECT_EQ(calls, std::vector<std::string>{"key " + std::to_string(second->ID)});
    engine->recycleActor(second);
    EXPECT_TRUE(jump->empty()) << "recycling removes them too";
}

TEST_F(ActorTest, ReusedActorsStartNewScripts)
{
    startWithActors();
    engine->recycleActor(first);
    ActorProbe* old = probeOf(first);
    // Marks the script of the first life with a value that differs from the type's 3, so a script
    // or value carried over would show up.
    first->setValue("Mover", "_power", 42);
    behaviorLog().clear();
    // The recycled actor object itself comes back, as the assertion checks, but its behaviour gets
    // a new script whose init runs once.
    Actor* reused = engine->getRecycledActorOfTypeOnLayer(type(20), 0, 0, 0);
    ASSERT_EQ(reused, first);
    ActorProbe* fresh = probeOf(reused);
    EXPECT_NE(fresh, old);
    EXPECT_EQ(fresh->_power, 3) << "fresh attribute values";
    EXPECT_EQ(behaviorLog().size(), 1u);
}

TEST_F(ActorTest, TasksFollowTheirActor)
{
    startWithActors();
    // Type 23 is not pausable, unlike the balls of type 20, so the wall's task shows what happens
    // to a running actor in a paused engine.
    Actor* wall = engine->createActorOfType(type(23), 0, 0, 0);
    int ballCalls = 0, wallCalls = 0, deadCalls = 0, freeCalls = 0;
    Script::runPeriodically(
        10, [&](TimedTask&) { ++ballCalls; }, first);
    Script::runPeriodically(
        10, [&](TimedTask&) { ++wallCalls; }, wall);
    Script::runPeriodically(10, [&](TimedTask&) { ++freeCalls; });
    TimedTaskPtr doomed = Script::runLater(
        30, [&](TimedTask&) { ++deadCalls; }, second);
    // After this step the ball, wall and free tasks have each been called once, and the 30 ms task
    // is still waiting.
    steps(1);
    second->die();
    engine->pause();
    EXPECT_TRUE(first->isPaused());
    EXPECT_FALSE(wall->isPaused()) << "a non-pausable actor keeps running";
    // Three paused steps add calls for the wall alone: 1 + 3 = 4, while the ball and free counts
    // stay at 1.
    steps(3);
    EXPECT_EQ(ballCalls, 1) << "a paused actor's task waits";
    EXPECT_EQ(wallCalls, 4) << "an actor's task follows its actor, not the engine";
    EXPECT_EQ(freeCalls, 1) << "a task without actor waits while the engine is paused";
    EXPECT_EQ(deadCalls, 0);
    // A count of 0 could also mean that the task is still waiting, so the done flag is checked as
    // well.
    EXPECT_TRUE(doomed->done) << "the dead actor's task ended without its call";
    engine->unpause();
    EXPECT_FALSE(first->isPaused());
    // One step adds one call to each waiting task, 1 + 1 = 2. The three paused steps are not made
    // up for.
    steps(1);
    EXPECT_EQ(ballCalls, 2);
    EXPECT_EQ(freeCalls, 2);
}

TEST_F(ActorTest, ATaskThatRecyclesAnActorHoldsUpNoOtherTask)
{
    startWithActors();
    std::vector<std::string> calls;
    // The first ball's own task comes first in the list; the task after the recycling one is due in this step.
    Script::runPeriodically(
        100, [&](TimedTask&) { calls.push_back("ball"); }, first);
    // Recycling ends the ball's task, which stands earlier in the list than the running one. If
    // that shifted the entries during the walk, the next task would be skipped, and the two clocks
    // behind this one would reveal it.
    Script::runLater(10, [&](TimedTask&) {
        calls.push_back("recycler");
        engine->recycleActor(first);
        // Revived at once: the task of its first life stays over.
        EXPECT_EQ(engine->getRecycledActorOfTypeOnLayer(type(20), 0, 0, 0), first);
    });
    Script::runPeriodically(10, [&](TimedTask&) { calls.push_back("clock"); });
    Script::runPeriodically(10, [&](TimedTask&) { calls.push_back("second clock"); });
    // A periodic task that recycles its own actor, which is revived at once.
    Script::runPeriodically(
        10,
        [&](TimedTask&) {
            calls.push_back("own recycler");
            // Here the running task belongs to the recycled actor itself. Its period must not
            // start again for the revived actor.
            engine->recycleActor(second);
            EXPECT_EQ(engine->getRecycledActorOfTypeOnLayer(type(20), 0, 0, 0), second);
        },
        second);
    steps(1);
    // The calls follow the order of registration. "ball" is missing because its 100 ms are not
    // over in the first step.
    EXPECT_EQ(calls, (std::vector<std::string>{"recycler", "clock", "second clock", "own recycler"}));
    calls.clear();
    steps(10);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "clock"), 10);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "ball"), 0) << "a recycled actor's tasks end with its life";
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "own recycler"), 0);
    // Of five tasks the two clocks remain: the recycler was a one-time task, and the other two
    // ended with their actors.
    EXPECT_EQ(engine->tasks.size(), 2u);
}

TEST_F(ActorTest, ActorTargetsTakeTheRegistrations)
{
    std::vector<std::string> calls;
    Probe::onInit = [&](Probe& p) {
        // A scene behaviour that watches an actor: its registrations stay until the scene ends.
        p.addWhenUpdatedListener(nullptr, p.listener([&](rt::Args) {
            calls.push_back("scene");
            return rt::Dynamic();
        }));
    };
    ActorProbe::onInit = [&](ActorProbe& p) {
        p.addActorPositionListener(p.actor.get(), p.listener([&calls](rt::Args a) {
            // Entered screen, exited screen, entered scene, exited scene.
            calls.push_back("position " + a[0].toString() + " " + a[1].toString() + " " + a[2].toString() + " " +
                            a[3].toString());
            return rt::Dynamic();
        }));
        p.addCollisionListener(p.actor.get(), p.listener([](rt::Args) { return rt::Dynamic(); }));
        // Both balls register for the same pair of keys, so the engine's list for that pair holds
        // two entries, one owned by each.
        p.addSceneCollisionListener(20, 1000004, p.listener([](rt::Args) { return rt::Dynamic(); }));
        p.addWhenCreatedListener(p.actor.get(), p.listener([&calls](rt::Args) {
            calls.push_back("created");
            return rt::Dynamic();
        }));
    };
    startWithActors();
    EXPECT_EQ(calls, (std::vector<std::string>{"created", "created"})) << "once each, after the behaviours start";
    EXPECT_EQ(first->positionListenerCount, 1);
    // The count on the actor covers both ways of registering: one from addCollisionListener and
    // one from addSceneCollisionListener.
    EXPECT_EQ(first->collisionListenerCount, 2) << "its own list and the scene's pair";
    EXPECT_EQ(engine->collisionListeners[20][1000004]->size(), 2u);
    calls.clear();
    steps(1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "position true false true false"), 2)
        << "each actor entered the screen and the scene in its first step";
    // Takes one of the pair's two entries away and leaves the other ball's. The scene behaviour's
    // listener does not belong to the actor, so it stays.
    first->die();
    EXPECT_EQ(engine->collisionListeners[20][1000004]->size(), 1u);
    EXPECT_EQ(engine->whenUpdatedListeners->size(), 1u) << "the scene behaviour's stays";
}

namespace {

// A collision record's three fields that the group lookup reads by name.
struct FakeCollision : rt::Object {
    // One party is enough for the lookup: an actor equal to actorA gets groupA, and another actor
    // gets groupB.
    rt::Ref<Actor> actorA;
    int groupA = 0;
    int groupB = 0;
};

} // namespace

TEST_F(ActorTest, TheGroupOfACollisionParty)
{
    startWithActors();
    // The static initializer runs once per process, so repeating the test does not register the
    // class again.
    static const bool registered = [] {
        rt::ClassBuilder<FakeCollision>("test.FakeCollision")
            .field("actorA", &FakeCollision::actorA)
            .field("groupA", &FakeCollision::groupA)
            .field("groupB", &FakeCollision::groupB);
        return true;
    }();
    (void)registered;
    ActorProbe* probe = probeOf(first);
    FakeCollision record;
    record.actorA = first;
    record.groupA = 4;
    record.groupB = -2;
    ASSERT_TRUE(Engine::NO_PHYSICS);
    // The first ball is the record's actorA, so it gets group 4. The second is not, so it gets
    // groupB, which is -2.
    EXPECT_EQ(probe->internalGetGroup(first, nullptr, &record), engine->getGroup(4)) << "simple physics: the record";
    EXPECT_EQ(probe->internalGetGroup(second, nullptr, &record), engine->getGroup(-2));

    // This flag is static and shared by every engine, so it is set back at the end of the test.
    // The checks in between are EXPECTs, which carry on after a failure, so the reset is still
    // reached.
    Engine::NO_PHYSICS = false;
    LogCapture log;
    // Without a shape the lookup falls back to the actor's own group and writes a warning.
    EXPECT_EQ(probe->internalGetGroup(first, nullptr, nullptr), first->getGroup());
    EXPECT_TRUE(log.contains("internalGetGroup - Warning - null shape passed in"));
    physics::RbFixture loose;
    loose.groupID = 4;
    EXPECT_EQ(probe->internalGetGroup(first, &loose, nullptr), engine->getGroup(4));
    // A shape that inherits its group needs a body to find the actor, and this one has none. Only
    // the warning is checked here, not the returned group.
    loose.groupID = GameModel::INHERIT_ID;
    probe->internalGetGroup(first, &loose, nullptr);
    EXPECT_TRUE(
        log.contains("internalGetGroup - Warning - shape inherits groupID from actor but is not attached to a body"));
    Engine::NO_PHYSICS = true;
}

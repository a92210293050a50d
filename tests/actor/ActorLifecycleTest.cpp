// An actor's listener bookkeeping, death and destruction, values and its text form.
#include "actor/ActorFixture.h"

#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/actor/ActorType.h"
#include "platform/runtime/TextError.h"

using kestrum::Actor;
using kestrum::rt::Args;
using kestrum::rt::Dynamic;
using kestrum::rt::Function;

namespace tovrin::test {

namespace {

// The two ways a listener takes an actor out of play.
const std::pair<const char*, void (kestrum::Engine::*)(Actor*)> kTakeOutWays[] = {
    {"removed", &kestrum::Engine::removeActor},
    {"recycled", &kestrum::Engine::recycleActor},
};

} // namespace

// Registration tells removeAllListeners which function to take out of which list. The shared list
// belongs to the engine and not to the actor, so whatever is left in it there would outlive the
// actor's interest in it.
TEST_F(ActorFixture, RegisteredListenersLeaveEveryListTheyWereAddedTo)
{
    start();
    Actor* a = make(BOX);
    int calls = 0;
    Dynamic f = counter(calls);
    Dynamic other = counter(calls);
    auto list = engine->whenUpdatedListeners;
    // The list becomes f, other, f. Removal has to take out both copies of f and leave the
    // function the actor never registered, so the size goes from 3 to 1.
    list->push_back(f);
    list->push_back(other);
    list->push_back(f);
    a->registerListener(list, f);
    // The same list and function again add no second reference: three registrations over two lists
    // leave 2.
    a->registerListener(list, f);
    a->whenUpdatedListeners->push_back(f);
    a->registerListener(a->whenUpdatedListeners, f);
    EXPECT_EQ(a->allListenerReferences.size(), 2u);
    a->removeAllListeners();
    ASSERT_EQ(list->size(), 1u);
    EXPECT_EQ((*list)[0], other);
    EXPECT_TRUE(a->whenUpdatedListeners->empty());
    EXPECT_TRUE(a->allListenerReferences.empty());
    EXPECT_EQ(a->allListeners.size(), 2u); // kept until the lists are reset
    a->resetListeners();
    EXPECT_TRUE(a->allListeners.empty());
}

TEST_F(ActorFixture, DyingCallsTheKilledListenersAndTheEngineRemovesTheActor)
{
    start();
    Actor* a = make(BOX);
    // The ID is copied while the actor is surely there, since the lookup after the frame must not
    // go through a pointer the engine may have let go.
    const int id = a->ID;
    int own = 0, typed = 0;
    a->whenKilledListeners->push_back(counter(own));
    // This map is keyed by the ActorType object, unlike typeGroupPositionListeners, which is keyed
    // by the type's number.
    engine->whenTypeGroupDiesListeners[type(BOX)] = kestrum::newListenerList();
    engine->whenTypeGroupDiesListeners[type(BOX)]->push_back(counter(typed));
    // Both kinds of listener run inside die() itself: the counts are checked with no step or frame
    // in between.
    a->die();
    EXPECT_TRUE(a->isDying());
    EXPECT_FALSE(a->isAlive());
    EXPECT_EQ(own, 1);
    EXPECT_EQ(typed, 1);
    EXPECT_EQ(engine->getActor(id), a); // removed after the steps of the frame
    frame(16);
    EXPECT_EQ(engine->getActor(id), nullptr);
}

TEST_F(ActorFixture, DestroyReleasesOnceAndNamesTellWhatAnActorIs)
{
    start();
    Actor* a = make(BOX);
    EXPECT_EQ(a->toString(), "[Actor " + std::to_string(a->ID) + ",Box]");
    // An empty name switches toString to its fallback form, which keeps the ID but drops the
    // brackets and the type's name.
    a->setName("");
    EXPECT_EQ(a->toString(), "Unknown Actor " + std::to_string(a->ID));
    // Storing a null value counts as having no value, so hasActorValue answers false for it just
    // as for a name never set.
    a->setActorValue("gone", Dynamic());
    a->setActorValue("here", Dynamic(3));
    EXPECT_FALSE(a->hasActorValue("gone"));
    EXPECT_TRUE(a->hasActorValue("here"));
    a->destroy();
    // A second call has to be harmless. The object itself stays readable after destroy(), which
    // gives up only what the actor holds: its animation, children and values.
    a->destroy();
    EXPECT_TRUE(a->destroyed);
    EXPECT_EQ(a->currAnimation, nullptr);
    EXPECT_EQ(a->numChildren(), 0);
    EXPECT_FALSE(a->hasActorValue("here"));
    EXPECT_EQ(a->getActorValue("here"), Dynamic());
}

TEST_F(ActorFixture, StartingCallsTheCreatedListenersExceptInMinimalPhysics)
{
    start();
    Actor* box = make(BOX);
    Actor* ghost = make(GHOST);
    int calls = 0;
    box->whenCreatedListeners->push_back(counter(calls));
    ghost->whenCreatedListeners->push_back(counter(calls));
    // initScripts is what runs the created listeners, so they are added before it. Both actors
    // share one counter, which reaches 1 and not 2 because GHOST has minimal physics.
    box->initScripts();
    ghost->initScripts();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(box->handlesCollisions);
    EXPECT_FALSE(ghost->handlesCollisions);
}

TEST_F(ActorFixture, AThrownTextIsTracedAndTheNextListenerRuns)
{
    start();
    Actor* a = make(BOX);
    int calls = 0;
    a->whenUpdatedListeners->push_back(
        Dynamic(Function::make([](Args) -> Dynamic { throw kestrum::rt::TextError("broken listener"); })));
    // This listener stands after the throwing one, so it is reached only if the error is caught
    // around each call. A catch around the whole walk would leave the count at 0.
    a->whenUpdatedListeners->push_back(counter(calls));
    a->innerUpdate(10, false);
    EXPECT_EQ(calls, 1);
}

TEST_F(ActorFixture, AnActorItsOwnUpdateListenerTakesOutOfPlayReportsNoScreenState)
{
    start();
    for (const auto& way : kTakeOutWays) {
        auto takeOut = way.second;
        Actor* a = make(BOX, 10, 10);
        int heard = 0;
        // The position listeners are found by the type's number, here BOX.
        engine->typeGroupPositionListeners[BOX] = kestrum::newListenerList();
        engine->typeGroupPositionListeners[BOX]->push_back(counter(heard));
        a->whenUpdatedListeners->push_back(Dynamic(Function::make([this, a, takeOut](Args) {
            (engine.get()->*takeOut)(a);
            return Dynamic();
        })));
        // The step calls the update listener first, which takes the actor out of play. The step
        // must then notice this before it reports the screen state, or heard would become 1.
        steps(1);
        EXPECT_EQ(heard, 0) << way.first;
        frame(16);
        // The counter refers to heard, which ends with this pass of the loop, so its list must go
        // before the next pass steps the engine.
        engine->typeGroupPositionListeners.clear();
    }
}

TEST_F(ActorFixture, AnActorDiesOnceWhateverItsKilledListenersDo)
{
    // A killed listener that kills its own actor again, two actors whose killed listeners kill each other, a
    // death after a recycling, a recycling after a death: each actor is reported dead once, and the walk ends.
    start();
    Actor* a = make(BOX);
    Actor* b = make(BOX);
    Actor* c = make(BOX);
    int killedA = 0, killedB = 0, typed = 0;
    engine->whenTypeGroupDiesListeners[type(BOX)] = kestrum::newListenerList();
    engine->whenTypeGroupDiesListeners[type(BOX)]->push_back(counter(typed));
    a->whenKilledListeners->push_back(Dynamic(Function::make([&](Args) {
        ++killedA;
        a->die();
        b->die();
        return Dynamic();
    })));
    b->whenKilledListeners->push_back(Dynamic(Function::make([&](Args) {
        ++killedB;
        a->die();
        return Dynamic();
    })));
    // die() has to mark the actor before it calls the listeners, or the inner a->die() would
    // recurse without end. Here a's listener runs, its own a->die() does nothing, b->die() runs
    // b's listener, and that one's a->die() does nothing either: one call for each actor, two for
    // the type.
    a->die();
    EXPECT_EQ(killedA, 1);
    EXPECT_EQ(killedB, 1);
    EXPECT_EQ(typed, 2);
    a->die();
    EXPECT_EQ(typed, 2);
    // Recycling a living actor reports its death too, so typed goes from 2 to 3 without a call of
    // die().
    engine->recycleActor(c);
    EXPECT_EQ(typed, 3);
    c->die();
    EXPECT_EQ(typed, 3) << "a recycled actor is out of play";
    EXPECT_FALSE(c->isDying());
    // Recycling still takes effect on a dying actor, and only the second report is left out.
    engine->recycleActor(a);
    EXPECT_EQ(typed, 3) << "a dying actor has reported its death already";
    EXPECT_TRUE(a->recycled);
    const int idA = a->ID, idB = b->ID;
    frame(16);
    EXPECT_EQ(engine->getActor(idA), nullptr);
    EXPECT_EQ(engine->getActor(idB), nullptr);
}

TEST_F(ActorFixture, AnActorItsOwnStartTakesOutOfPlayIsNotReportedCreated)
{
    start();
    for (const auto& way : kTakeOutWays) {
        auto takeOut = way.second;
        int typed = 0, grouped = 0;
        // New lists replace those of the pass before, whose counters refer to variables that no
        // longer exist.
        engine->whenTypeGroupCreatedListeners[type(BOX)] = kestrum::newListenerList();
        engine->whenTypeGroupCreatedListeners[type(BOX)]->push_back(counter(typed));
        // Types and groups share this one map as keys. Group 3 is the group of BOX, so a created
        // actor would normally be reported under both.
        engine->whenTypeGroupCreatedListeners[engine->getGroup(3)] = kestrum::newListenerList();
        engine->whenTypeGroupCreatedListeners[engine->getGroup(3)]->push_back(counter(grouped));
        Actor* a = engine->createActorFromType(type(BOX), 0, 0, 2);
        a->whenCreatedListeners->push_back(Dynamic(Function::make([this, a, takeOut](Args) {
            (engine.get()->*takeOut)(a);
            return Dynamic();
        })));
        // The order matters: the actor's own created listener takes it out of play here, and
        // invokeCreatedListeners must then see that and call neither list.
        a->initScripts();
        engine->invokeCreatedListeners(a);
        EXPECT_EQ(typed, 0) << way.first;
        EXPECT_EQ(grouped, 0) << way.first;
        // The frame lets the engine finish with this actor before the next pass makes another.
        frame(16);
    }
}

} // namespace tovrin::test

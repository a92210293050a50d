// Listener registration by scene behaviours: each store of the engine, the arguments its listeners receive, the
// keyed stores, the registrations without effect, and the errors for missing targets.
#include "behavior/BehaviorFixture.h"
#include "behavior/TestScripts.h"
#include "kestrum/event/EventMaster.h"
#include "kestrum/event/NativeListener.h"
#include "kestrum/graphics/G.h"
#include "kestrum/input/Input.h"
#include "kestrum/input/KeyEvent.h"
#include "kestrum/models/Data.h"
#include "support/LogCapture.h"

using namespace kestrum;
using tovrin::test::BehaviorFixture;
using tovrin::test::LogCapture;
using tovrin::test::Probe;
using tovrin::test::snippet;

namespace {

// Registers recording listeners from a probe while the scene starts, then sets Input's static
// state or calls its handlers and compares the recorded lines, or looks into the engine's stores
// directly. SetUp only writes the scene: each test sets Probe::onInit first and calls start()
// itself, because registration happens during that call. Input is static and shared between tests,
// so it is reset both before and after each one.
struct RegistrationTest : BehaviorFixture {
    std::vector<std::string> calls;
    std::function<void(Probe&)> extra;

    void SetUp() override
    {
        BehaviorFixture::SetUp();
        Input::resetStatics();
        writeScene(0, "[" + snippet(2) + "]");
    }
    void TearDown() override
    {
        Input::resetStatics();
        // The tests write these fields by hand; a position or button left over could look like a
        // movement or a press to the next test.
        Input::mouseX = Input::mouseY = 0;
        Input::mousePressed = Input::mouseReleased = Input::mouseDown = false;
        BehaviorFixture::TearDown();
    }

    // A listener recording its name and every argument but the list, which it checks comes last.
    rt::Dynamic recorder(Probe& p, const std::string& name)
    {
        return p.listener([this, name](rt::Args a) {
            std::string line = name;
            EXPECT_FALSE(a.empty());
            // The emptiness check is repeated because EXPECT_FALSE does not stop the function, and
            // back() on an empty list is undefined.
            EXPECT_TRUE(!a.empty() && a.back().isList()) << name << ": the list comes last";
            for (size_t i = 0; i + 1 < a.size(); ++i) {
                // An argument of type G is written as the bare letter, so the expected line does
                // not depend on how the object turns into text.
                line += " " + (a[i].as<G>() ? std::string("G") : a[i].toString());
            }
            calls.push_back(line);
            return rt::Dynamic();
        });
    }

    // Runs one update of fixed length and draws nothing, which is why the drawing listener needs a
    // separate draw() call.
    void step() { engine->update(Engine::STEP_SIZE); }
};

} // namespace

TEST_F(RegistrationTest, EngineStoresCallTheirListenersWithTheirArguments)
{
    // Ties the control to key code 74, the code sent to the key handlers further down; the
    // listener is registered by the control's name.
    Input::define("jump", {74});
    Probe::onInit = [this](Probe& p) {
        p.addWhenUpdatedListener(nullptr, recorder(p, "updated"));
        p.addWhenDrawingListener(nullptr, recorder(p, "drawing"));
        p.addMousePressedListener(recorder(p, "pressed"));
        p.addMouseReleasedListener(recorder(p, "released"));
        p.addMouseMovedListener(recorder(p, "moved"));
        p.addMouseDraggedListener(recorder(p, "dragged"));
        p.addKeyStateListener("jump", recorder(p, "jump"));
        p.addAnyKeyPressedListener(recorder(p, "any key down"));
        p.addAnyKeyReleasedListener(recorder(p, "any key up"));
        p.addAnyGamepadPressedListener(recorder(p, "pad down"));
        p.addAnyGamepadReleasedListener(recorder(p, "pad up"));
        p.addSwipeListener(recorder(p, "swiped"));
    };
    start();
    EXPECT_TRUE(engine->hasKeyPressedListeners);

    step();
    engine->draw();
    EXPECT_EQ(calls, (std::vector<std::string>{"updated 10", "drawing G 0 0"}));

    calls.clear();
    Input::mouseX = 30;
    Input::mouseY = 40;
    // Three steps follow. The first has the press and the move to 30, 40, and gives no drag; the
    // second moves to 35 with the button held, giving both "moved" and "dragged"; the third
    // releases without moving. In each step "updated 10" comes after the mouse lines.
    Input::mousePressed = Input::mouseDown = true;
    step();
    // Cleared by hand because step() alone does not run Input::update(); left set, it would count
    // as another press in the next step.
    Input::mousePressed = false;
    Input::mouseX = 35;
    step();
    Input::mouseReleased = true;
    Input::mouseDown = false;
    step();
    Input::mouseReleased = false;
    EXPECT_EQ(calls, (std::vector<std::string>{"pressed", "moved", "updated 10", "moved", "dragged", "updated 10",
                                               "released", "updated 10"}));
    // The press position keeps the x of the first step, while the release position takes the 35
    // reached by the drag.
    EXPECT_EQ(Script::mpx, 30);
    EXPECT_EQ(Script::mrx, 35);

    // The keys: the any-key lists from the input handlers, the control's list from the next step's poll.
    Input::update();
    calls.clear();
    Input::onKeyDown(std::make_shared<KeyEvent>(KeyEvent::KEY_DOWN, 74));
    step();
    // Moves the key state on between the steps, so the press already reported as "jump true false"
    // is not reported again together with the release.
    Input::update();
    Input::onKeyUp(std::make_shared<KeyEvent>(KeyEvent::KEY_UP, 74));
    step();
    Input::update();
    std::vector<std::string> keys;
    for (const std::string& c : calls) {
        // rfind with position 0 matches only at the start of the line. This keeps the key lines
        // and drops the "updated 10" that each step adds.
        if (c.rfind("jump", 0) == 0 || c.rfind("any key", 0) == 0) {
            keys.push_back(c);
        }
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"any key down KeyEvent", "jump true false", "any key up KeyEvent",
                                              "jump false true"}));

    calls.clear();
    // No step is run here: these lists are called from Input's handlers or its update(), so no
    // "updated" line appears. The gamepad text joins both numbers, as in "0, 3".
    Input::onJoyButtonDown(0, 3);
    Input::onJoyButtonUp(0, 3);
    Input::onSwipe(50, 0);
    Input::update();
    EXPECT_EQ(calls, (std::vector<std::string>{"pad down 0, 3", "pad up 0, 3", "swiped"}));
}

TEST_F(RegistrationTest, KeyedStoresAreMadeOnFirstUse)
{
    auto sound = Data::get().resources.get(21);
    rt::Dynamic f, g;
    Probe::onInit = [&](Probe& p) {
        // Each recorder is made once and kept, so that registering f twice passes the very same
        // function and not two alike.
        f = recorder(p, "f");
        g = recorder(p, "g");
        p.addSceneCollisionListener(5, 7, f);
        p.addSceneCollisionListener(5, 7, f);
        p.addActorTypeGroupPositionListener(1000004, g);
        p.addActorTypeGroupPositionListener("not a number", g);
        // The sound serves merely as a key here: these stores find their list by the object's
        // address.
        p.addWhenTypeGroupCreatedListener(sound.get(), f);
        p.addWhenTypeGroupKilledListener(sound.get(), g);
        p.addSoundListener(sound.get(), f);
        // A fractional channel number loses its fraction, so 3.7 lands in the list of channel 3.
        p.addSoundListener(3.7, g);
    };
    start();
    auto& pairs = engine->collisionListeners;
    // Asked before indexing, because indexing a map with a missing key would create the entry and
    // hide the failure.
    ASSERT_TRUE(pairs.contains(5));
    EXPECT_TRUE(pairs.contains(7)) << "the second key gets an entry too";
    EXPECT_TRUE(pairs[7].empty());
    ASSERT_TRUE(pairs[5][7]);
    EXPECT_EQ(pairs[5][7]->size(), 2u) << "the same function twice is listed twice";
    EXPECT_EQ(engine->typeGroupPositionListeners.at(1000004)->size(), 1u);
    EXPECT_EQ(engine->typeGroupPositionListeners.at(0)->size(), 1u) << "a key that is no number reads 0";
    EXPECT_EQ(engine->whenTypeGroupCreatedListeners.at(sound.get())->size(), 1u);
    EXPECT_EQ(engine->whenTypeGroupDiesListeners.at(sound.get())->size(), 1u);
    // This store is keyed by the Sound pointer, so the resource pointer is cast down first; the
    // unchecked cast holds only because resource 21 is a Sound.
    EXPECT_EQ(engine->soundListeners.at(static_cast<const Sound*>(static_cast<Resource*>(sound.get())))->size(), 1u);
    EXPECT_EQ(engine->channelListeners.at(3)->size(), 1u);
}

TEST_F(RegistrationTest, PlatformAndMultiTouchRegistrationsStayDormant)
{
    Probe::onInit = [this](Probe& p) {
        p.addGameCenterListener(300, recorder(p, "centre"));
        p.addMobileAdListener(100, recorder(p, "ad"));
        p.addMobileKeyboardListener(400, recorder(p, "keyboard"));
        p.addMultiTouchStartListener(recorder(p, "mt"));
        p.addMultiTouchMoveListener(recorder(p, "mt"));
        p.addMultiTouchEndListener(recorder(p, "mt"));
    };
    start();
    ASSERT_EQ(engine->nativeListeners->size(), 3u);
    // Same order as the three registrations above, since the listeners are compared by index.
    const int kinds[] = {EventMaster::TYPE_GAMECENTER, EventMaster::TYPE_ADS, EventMaster::TYPE_KEYBOARD};
    for (size_t i = 0; i < 3; ++i) {
        auto* listener = (*engine->nativeListeners)[i].as<NativeListener>();
        ASSERT_TRUE(listener);
        EXPECT_EQ(listener->metaType, kinds[i]);
    }
    // Unlike the three native listeners, which are stored, the multi-touch ones are not even kept.
    EXPECT_TRUE(engine->whenMTStartListeners->empty());
    EXPECT_TRUE(engine->whenMTDragListeners->empty());
    EXPECT_TRUE(engine->whenMTEndListeners->empty());
    // Running frames without any platform event must not call the stored listeners.
    runFrames(3);
    EXPECT_TRUE(calls.empty());
    engine->switchScene(1);
    runFrames(2);
    EXPECT_TRUE(engine->nativeListeners->empty()) << "the next scene starts without them";
}

TEST_F(RegistrationTest, MissingTargetsAreTracedAndStoreNothing)
{
    LogCapture log;
    Probe::onInit = [this](Probe& p) {
        p.addWhenCreatedListener(nullptr, recorder(p, "x"));
        p.addWhenKilledListener(nullptr, recorder(p, "x"));
        p.addMouseOverActorListener(nullptr, recorder(p, "x"));
        p.addActorPositionListener(nullptr, recorder(p, "x"));
        p.addCollisionListener(nullptr, recorder(p, "x"));
        p.addActorEntersRegionListener(nullptr, recorder(p, "x"));
        // The engine is an object but not a region, so it is reported just as null is; this makes
        // two region errors beside the five for actors.
        p.addActorExitsRegionListener(Engine::engine, recorder(p, "x")); // no region either
    };
    start();
    EXPECT_EQ(std::count(log.lines().begin(), log.lines().end(),
                         "Error in scripts.Design_2_2_Probe: Cannot add listener function to null actor."),
              5);
    EXPECT_EQ(std::count(log.lines().begin(), log.lines().end(),
                         "Error in scripts.Design_2_2_Probe: Cannot add listener function to null region."),
              2);
    auto at = std::find(log.lines().begin(), log.lines().end(),
                        "Error in scripts.Design_2_2_Probe: Cannot add listener function to null region.");
    // Positions run parallel to the lines, so the index of the first region error also finds the
    // method that traced it. That is the "enters" call, as it was registered before "exits".
    EXPECT_EQ(log.positions()[static_cast<size_t>(at - log.lines().begin())].method,
              "com.kestrum.behavior.Script.addActorEntersRegionListener");
}

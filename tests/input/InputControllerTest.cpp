/*
 * Checks how joystick input drives the game's controls and how controller maps are saved.
 * Hand-built SDL events go through the fixture's send into Input, and the tests read back the
 * controls, the ids heard by the any-gamepad listeners, the pressures and the map. Input's state
 * is static and Input::update() ends a step, so the tests place that call with care between a
 * press and its release. The last tests use the shared-object store and read the map back from a
 * real folder.
 */
#include "input/InputTestHost.h"
#include "support/KillDuringWrite.h"
#include "support/TestPaths.h"

#include "kestrum/input/Input.h"
#include "kestrum/input/JoystickButton.h"
#include "kestrum/input/Key.h"
#include "platform/runtime/Trace.h"
#include "platform/store/SharedObject.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

using kestrum::Input;
using kestrum::InputListeners;
using kestrum::JoystickButton;
using kestrum::Key;

namespace {

// SDL's instance id is not the number used in identifiers: Input gives this pad the small id 0, so
// an identifier that names it begins with "0,".
constexpr SDL_JoystickID kPad = 900; // the SDL instance id of the fake controller

class InputControllerTest : public tovrin::test::InputFixture {
protected:
    void SetUp() override
    {
        InputFixture::SetUp();
        host.record(InputListeners::AnyGamepadPressed, pressedIds);
        host.record(InputListeners::AnyGamepadReleased, releasedIds);
        kestrum::InputEventSource::connectDevice(kPad, "Test Pad", 4);
        Input::enableJoystick();
    }
    static void axis(int index, double value)
    {
        SDL_Event e{};
        e.type = SDL_JOYAXISMOTION;
        e.jaxis.which = kPad;
        e.jaxis.axis = static_cast<uint8_t>(index);
        // The cast drops the fraction: 0.12 * 32767 = 3932.04 becomes 3932, and 0.6 becomes 19660,
        // so pressures are compared with a tolerance. The value must stay within -1 to 1, or the
        // product no longer fits the 16-bit field.
        e.jaxis.value = static_cast<Sint16>(value * 32767);
        send(e);
    }
    static void button(int index, bool down)
    {
        SDL_Event e{};
        e.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
        e.jbutton.which = kPad;
        e.jbutton.button = static_cast<uint8_t>(index);
        send(e);
    }
    static void hat(uint8_t position)
    {
        SDL_Event e{};
        e.type = SDL_JOYHATMOTION;
        e.jhat.which = kPad;
        e.jhat.value = position;
        send(e);
    }
    // Puts all presses before all releases, whatever order they came in. That is enough to see
    // that nothing happened, but not to check a release against a press.
    std::vector<std::string> events() const
    {
        std::vector<std::string> out;
        for (const auto& id : pressedIds) {
            out.push_back("+" + id);
        }
        for (const auto& id : releasedIds) {
            out.push_back("-" + id);
        }
        return out;
    }

    std::vector<std::string> pressedIds, releasedIds;
};

TEST(JoystickButtonTest, ParsesIdentifiers)
{
    // An identifier becomes numbers: the device, the kind (0 axis, 1 hat, 2 button), then the
    // input. An axis gives its number and side, so "1, -axis 3" is {1, 0, 3, -1}. A hat gives 0
    // for left and right or 1 for up and down, then -1 for left or up and 1 for right or down. A
    // button gives its number. One too long for an int becomes -1, so 4294967296 cannot wrap round
    // to axis 0.
    struct Case {
        const char* id;
        std::vector<int> a;
    };
    // clang-format off
    const Case cases[] = {
        {"1, -axis 3", {1, 0, 3, -1}}, {"0, +axis 0", {0, 0, 0, 1}},  {"0, up hat", {0, 1, 1, -1}},
        {"3, down hat", {3, 1, 1, 1}}, {"0, left hat", {0, 1, 0, -1}}, {"0, right hat", {0, 1, 0, 1}},
        {"0, odd hat", {0, 1, 0, 0}},  {"hat", {0, 1, 0, 0}},          {"2, 11", {2, 2, 11}},
        {"x, 4", {0, 2, 4}},            {"", {0, 2, 0}},              {"99999999999, 4", {-1, 2, 4}},
        {"0, 99999999999", {0, 2, -1}}, {"0, +axis 4294967296", {0, 0, -1, 1}},
    };
    // clang-format on
    for (const Case& c : cases) {
        auto button = JoystickButton::fromID(c.id);
        EXPECT_EQ(button.a, c.a) << c.id;
        EXPECT_EQ(button.id, c.id);
    }
    EXPECT_TRUE(JoystickButton::fromID("0, 7").equals(JoystickButton::fromID("0, 7")));
    EXPECT_FALSE(JoystickButton::fromID("0, 7").equals(JoystickButton::fromID("0,7")));
}

TEST_F(InputControllerTest, AxisDeadZoneAndSideChanges)
{
    axis(0, 0.12);
    EXPECT_TRUE(events().empty());
    axis(0, 0.13);
    axis(0, 0.5);
    axis(0, 0.7);
    EXPECT_EQ(pressedIds, (std::vector<std::string>{"0, +axis 0"}));
    // The stick crosses the centre without an event at rest, so this single event has to release
    // the positive side as well as press the negative one.
    axis(0, -0.5);
    EXPECT_EQ(pressedIds, (std::vector<std::string>{"0, +axis 0", "0, -axis 0"}));
    EXPECT_EQ(releasedIds, (std::vector<std::string>{"0, +axis 0"}));
}

TEST_F(InputControllerTest, HatMovesReleaseBeforePressXBeforeY)
{
    std::vector<std::string> order;
    auto logInOrder = [&](const char* sign) {
        // sign is copied because the listener is called after logInOrder has returned, while order
        // is the test's own vector and is still there during the hat moves.
        return kestrum::rt::Dynamic(kestrum::rt::Function::make([&order, sign](kestrum::rt::Args args) {
            order.push_back(sign + args[0].toString());
            return kestrum::rt::Dynamic();
        }));
    };
    host.lists[InputListeners::AnyGamepadPressed]->push_back(logInOrder("+"));
    host.lists[InputListeners::AnyGamepadReleased]->push_back(logInOrder("-"));
    hat(SDL_HAT_LEFTUP);
    order.clear();
    hat(SDL_HAT_RIGHTDOWN);
    EXPECT_EQ(order, (std::vector<std::string>{"-0, left hat", "+0, right hat", "-0, up hat", "+0, down hat"}));
}

TEST_F(InputControllerTest, ButtonsAndAxesDriveMappedControls)
{
    Input::define("action1", {Key::X});
    Input::define("left", {Key::LEFT});
    Input::mapJoystickButton("0, 0", "action1");
    Input::mapJoystickButton("0, -axis 0", "left");
    Input::mapJoystickButton("0, left hat", "left");

    button(0, true);
    EXPECT_TRUE(Input::check("action1"));
    EXPECT_TRUE(Input::pressed("action1"));
    EXPECT_EQ(Input::keyString, "X"); // through the keyboard path
    Input::update();
    EXPECT_FALSE(Input::pressed("action1"));
    button(0, false);
    EXPECT_TRUE(Input::released("action1"));
    EXPECT_FALSE(Input::check("action1"));

    axis(0, -0.6);
    EXPECT_TRUE(Input::pressed("left"));
    EXPECT_NEAR(Input::getButtonPressure("left"), 0.6, 1e-3);
    Input::update();
    axis(0, -0.05);
    // 0.05 lies inside the dead zone of 0.12, so the stick counts as let go and its pressure is
    // exactly 0, not 0.05.
    EXPECT_TRUE(Input::released("left"));
    EXPECT_EQ(Input::getButtonPressure("left"), 0);
    Input::update();
    hat(SDL_HAT_LEFT);
    EXPECT_EQ(Input::getButtonPressure("left"), 1);
    Input::update();
    hat(SDL_HAT_CENTERED);
    // Ends the step that saw the hat let go. The hat and the arrow key both stand for Key::LEFT,
    // and a press that follows a release of the same key within one step has to wait for the next.
    Input::update();
    key(SDLK_LEFT, true);
    EXPECT_EQ(Input::getButtonPressure("left"), 1); // the keyboard when no mapped input is held
    EXPECT_EQ(pressedIds, (std::vector<std::string>{"0, 0", "0, -axis 0", "0, left hat"}));
}

TEST_F(InputControllerTest, PressureBeforeAnyControllerComesFromTheKeyboard)
{
    // The fixture has already turned joystick input on, so the test starts again and leaves out
    // enableJoystick() until the keyboard has been checked alone.
    Input::resetStatics();
    Input::setHost(&host);
    Input::enable();
    Input::define("left", {Key::LEFT});
    Input::mapJoystickButton("0, -axis 0", "left");
    EXPECT_EQ(Input::getButtonPressure("left"), 0);
    key(SDLK_LEFT, true);
    EXPECT_EQ(Input::getButtonPressure("left"), 1);
    // A hat identifier with no direction never counts as held, even with the hat centred.
    Input::enableJoystick();
    // "odd hat" parses to direction 0, which lies between left (-1) and right (1), so a plain
    // comparison with a hat at rest would match. "jump" has no keys here, so the keyboard adds no
    // pressure either.
    Input::mapJoystickButton("0, odd hat", "jump");
    EXPECT_EQ(Input::getButtonPressure("jump"), 0);
}

TEST_F(InputControllerTest, MappingKeepsOneControlPerIdentifier)
{
    Input::mapJoystickButton("0, 0", "action1");
    Input::mapJoystickButton("0, 0", "pause");
    // Mapping an identifier again takes it away from its old control. That control keeps its list,
    // now empty, unlike the null pointer seen after unMapControl at the end.
    EXPECT_TRUE(Input::controlButtons("action1")->empty());
    ASSERT_EQ(Input::controlButtons("pause")->size(), 1u);
    EXPECT_EQ(Input::joyControlMap().at("0, 0"), "pause");

    Input::mapJoystickButton("0, 1", "pause");
    Input::unMapJoystickButton("0, 0");
    EXPECT_EQ(Input::joyControlMap().count("0, 0"), 0u);
    EXPECT_EQ(Input::controlButtons("pause")->size(), 1u);
    button(0, true);
    EXPECT_EQ(Input::getButtonPressure("pause"), 0);

    Input::unMapControl("pause");
    EXPECT_EQ(Input::controlButtons("pause"), nullptr);
    EXPECT_TRUE(Input::joyControlMap().empty());
}

// A mapped input acts through the first key of its control. Neither control here has one:
// "undefined" was never defined and "unbound" has an empty key list, so the buttons must leave the
// key state alone.
TEST_F(InputControllerTest, MappedControlWithoutKeysIsSafe)
{
    Input::mapJoystickButton("0, 3", "undefined");
    Input::define("unbound", {});
    Input::mapJoystickButton("0, 4", "unbound");
    button(3, true);
    button(4, true);
    button(3, false);
    EXPECT_FALSE(Input::checkKey(-1));
    EXPECT_FALSE(Input::pressedKey(-1));
    EXPECT_EQ(pressedIds.size(), 2u); // the any-gamepad listeners still hear them
}

TEST_F(InputControllerTest, SaveAndLoadTheControllerMap)
{
    Input::mapJoystickButton("0, 0", "action1");
    Input::mapJoystickButton("0, -axis 0", "left");
    Input::setJoySensitivity(0.3);
    ASSERT_TRUE(Input::saveJoystickConfig("pad"));
    Input::clearJoystickConfig();
    // Clearing also puts the sensitivity back to its default of 0.12, so the 0.3 seen after the
    // load can only come from the saved entry.
    EXPECT_EQ(Input::joySensitivity, 0.12);
    EXPECT_TRUE(Input::joyControlMap().empty());

    Input::loadJoystickConfig("never-saved");
    EXPECT_TRUE(Input::joyControlMap().empty());

    Input::loadJoystickConfig("pad");
    EXPECT_EQ(Input::joyControlMap().size(), 2u);
    EXPECT_EQ(Input::joySensitivity, 0.3);
    ASSERT_NE(Input::controlButtons("left"), nullptr);
    EXPECT_EQ(Input::controlButtons("left")->front().a, (std::vector<int>{0, 0, 0, -1}));
}

TEST_F(InputControllerTest, DamagedSavedMapChangesNothing)
{
    Input::mapJoystickButton("0, 0", "action1");
    auto damaged = std::make_shared<kestrum::rt::DynamicStringMap>();
    // A text stands where the load expects a map from identifiers to controls. The load has to
    // notice this before it drops the present mapping, or the player would be left with none.
    damaged->set("_joyControlMap", kestrum::rt::Dynamic("not a map"));
    host.store["_jc-bad"] = damaged;
    std::vector<std::string> traces;
    kestrum::rt::Trace::setSink(
        [&](std::string_view text, const kestrum::rt::TracePosition&) { traces.emplace_back(text); });
    Input::loadJoystickConfig("bad");
    // The sink writes into the local traces by reference, so it has to be taken out before the
    // test ends.
    kestrum::rt::Trace::setSink({});
    EXPECT_EQ(Input::joyControlMap().at("0, 0"), "action1");
    EXPECT_EQ(traces.size(), 1u);
}

TEST_F(InputControllerTest, AfterAFullReloadDeviceEventsArriveOnce)
{
    Input::resetStatics();
    button(1, true); // not listening between the reset and the new engine
    EXPECT_TRUE(pressedIds.empty());

    Input::setHost(&host);
    Input::enable();
    Input::enableJoystick(); // the controller still connected gets fresh state
    // The second call must not subscribe again, or the one button event below would be heard twice
    // and pressedIds would hold "0, 1" two times.
    Input::enableJoystick();
    Input::mapJoystickButton("0, 1", "jump");
    Input::define("jump", {Key::SPACE});
    // The button was last sent down and never up. Fresh state for the pad is what lets this second
    // down count as a press.
    button(1, true);
    EXPECT_EQ(pressedIds, (std::vector<std::string>{"0, 1"}));
    Input::update();
    button(1, false);
    EXPECT_EQ(releasedIds, (std::vector<std::string>{"0, 1"}));
    EXPECT_TRUE(Input::released("jump"));
}

TEST_F(InputControllerTest, AControllerRemovedWhileHeldLetsGoOfItsControls)
{
    Input::define("right", {Key::RIGHT});
    Input::define("up", {Key::UP});
    Input::define("action1", {Key::X});
    Input::mapJoystickButton("0, +axis 0", "right");
    Input::mapJoystickButton("0, up hat", "up");
    Input::mapJoystickButton("0, 1", "action1");
    axis(0, 0.9);
    hat(SDL_HAT_UP);
    button(1, true);
    // Ends the step of the presses. A release in the same step as its press is held back, and the
    // checks after the removal would then still find the controls down.
    Input::update();
    ASSERT_TRUE(Input::check("right"));
    ASSERT_TRUE(Input::check("up"));
    ASSERT_TRUE(Input::check("action1"));

    // No axis, hat or button event follows the removal, so disconnecting has to make the releases
    // itself, for controls and listeners alike.
    kestrum::InputEventSource::disconnectDevice(kPad);
    for (const char* control : {"right", "up", "action1"}) {
        EXPECT_FALSE(Input::check(control)) << control;
        EXPECT_TRUE(Input::released(control)) << control;
    }
    EXPECT_EQ(Input::getButtonPressure("right"), 0);
    EXPECT_EQ(releasedIds, (std::vector<std::string>{"0, +axis 0", "0, up hat", "0, 1"}));

    // Plugged in again, it starts from rest and drives the same controls.
    EXPECT_EQ(kestrum::InputEventSource::connectDevice(kPad, "Test Pad", 4), 0);
    Input::update();
    axis(0, 0.9);
    EXPECT_TRUE(Input::pressed("right"));
}

// Several inputs of one control all stand for its first key. Each going down is a press, as each key of a control
// is, and the control is held until the last of them is let go, in whichever order they go: the d-pad and the stick
// both held right, the stick let go, and the player runs on.
TEST_F(InputControllerTest, AControlHeldByTwoInputsIsLetGoWithTheLastOfThem)
{
    Input::define("right", {Key::RIGHT, Key::D});
    Input::define("action1", {Key::X});
    Input::mapJoystickButton("0, right hat", "right");
    Input::mapJoystickButton("0, +axis 0", "right");
    Input::mapJoystickButton("0, 1", "action1");
    Input::mapJoystickButton("0, 2", "action1");
    Input::mapJoystickButton("0, +axis 2", "action1");

    struct Move {
        const char* name;
        std::function<void(bool)> move;
    };
    const Move hatRight{"hat right", [](bool down) { hat(down ? SDL_HAT_RIGHT : SDL_HAT_CENTERED); }};
    const Move stickRight{"stick right", [](bool down) { axis(0, down ? 0.8 : 0.0); }};
    const Move button1{"button 1", [](bool down) { button(1, down); }};
    const Move button2{"button 2", [](bool down) { button(2, down); }};
    // This axis rests at -1.0, not at 0. Letting it go crosses to the negative side, which is not
    // mapped and so holds nothing.
    const Move trigger{"trigger", [](bool down) { axis(2, down ? 1.0 : -1.0); }};
    struct Case {
        const char* control;
        const Move& first;
        const Move& second;
    };
    const Case cases[] = {
        {"right", hatRight, stickRight}, {"right", stickRight, hatRight}, {"action1", button1, button2},
        {"action1", button2, trigger},   {"action1", trigger, button1},
    };
    for (const Case& c : cases) {
        for (bool firstGoesFirst : {true, false}) {
            SCOPED_TRACE(std::string(c.first.name) + " then " + c.second.name +
                         (firstGoesFirst ? ", first" : ", second") + " let go first");
            c.first.move(true);
            Input::update();
            c.second.move(true);
            EXPECT_TRUE(Input::pressed(c.control)) << "the second counts as a press, as a second key would";
            Input::update();
            ASSERT_TRUE(Input::check(c.control));
            (firstGoesFirst ? c.first : c.second).move(false);
            EXPECT_TRUE(Input::check(c.control));
            EXPECT_FALSE(Input::released(c.control));
            // The input still held sets the pressure: 1 for a hat, a button or the full trigger,
            // about 0.8 for the stick, hence the lower bound.
            EXPECT_GE(Input::getButtonPressure(c.control), 0.8 - 1e-3) << "still pushed";
            Input::update();
            (firstGoesFirst ? c.second : c.first).move(false);
            EXPECT_FALSE(Input::check(c.control));
            EXPECT_TRUE(Input::released(c.control));
            Input::update();
        }
    }
}

// An input held while the layout changes lets go of the control it pressed, not of the one it drives now: the pause
// button held while the layout is switched would otherwise leave Escape held, and neither the pad nor the Escape key
// could pause again.
TEST_F(InputControllerTest, AnInputRemappedWhileHeldLetsGoOfTheControlItPressed)
{
    Input::define("pause", {Key::ESCAPE, Key::P});
    Input::define("action1", {Key::X});
    Input::mapJoystickButton("0, 7", "pause");
    button(7, true);
    Input::update();
    // Only the map changes; button 7 is still down. Its release has to go to the control it
    // pressed, since a lookup at that moment would give "action1" and leave Escape held.
    Input::unMapJoystickButton("0, 7");
    Input::mapJoystickButton("0, 7", "action1");
    Input::mapJoystickButton("0, 9", "pause");
    button(7, false);
    EXPECT_FALSE(Input::check("pause"));
    EXPECT_TRUE(Input::released("pause"));
    EXPECT_FALSE(Input::released("action1"));
    Input::update();
    button(9, true);
    EXPECT_TRUE(Input::pressed("pause"));
    Input::update();
    button(9, false);
    Input::update();
    // Mapped only while it was held, the input lets go of the control it drives now, as before.
    button(3, true);
    // Button 3 went down unmapped, so it pressed nothing. Its release goes to "action1", the
    // control it has by then, but button 7 has pressed that control meanwhile and keeps it down.
    Input::mapJoystickButton("0, 3", "action1");
    button(7, true);
    Input::update();
    button(3, false);
    EXPECT_TRUE(Input::check("action1")) << "button 7 still holds it";
    button(7, false);
    EXPECT_TRUE(Input::released("action1"));
}

// A saved map whose identifiers name a device that is not connected, or are not in any of the three shapes, loads;
// the connected pad's own inputs never drive those controls, and their pressure stays 0.
TEST_F(InputControllerTest, MappingsOfAbsentDevicesOrOddTextsNeverAct)
{
    auto identifiers = std::make_shared<kestrum::rt::DynamicStringMap>();
    // The inputs sent below match the numbers in these texts: button 7 for "3, 7" and "7", button
    // 2 for "-1, 2", axis 0 and the left hat for device 3. Button 0 is there for "0, 99999999999",
    // whose number is read as -1.
    for (const char* id : {"3, 7", "3, -axis 0", "3, left hat", "-1, 2", "7", "0, -axis -4", "0, 99999999999"}) {
        identifiers->set(id, kestrum::rt::Dynamic("odd"));
    }
    auto saved = std::make_shared<kestrum::rt::DynamicStringMap>();
    saved->set("_joyControlMap", kestrum::rt::Dynamic(identifiers));
    saved->set("joySensitivity", kestrum::rt::Dynamic(0.2));
    host.store["_jc-odd"] = saved;
    Input::loadJoystickConfig("odd");
    ASSERT_EQ(Input::joyControlMap().size(), 7u);
    Input::define("odd", {Key::Q});

    button(0, true);
    button(7, true);
    button(2, true);
    axis(0, -1.0);
    hat(SDL_HAT_LEFT);
    EXPECT_FALSE(Input::check("odd"));
    EXPECT_EQ(Input::getButtonPressure("odd"), 0) << "a number too long for any input names none, not input 0";
    EXPECT_EQ(pressedIds.size(), 5u) << "the any-gamepad listeners still hear the pad";
}

TEST_F(InputControllerTest, DevicesKeepSmallIdsAcrossReconnects)
{
    std::vector<std::string> traces;
    kestrum::rt::Trace::setSink(
        [&](std::string_view text, const kestrum::rt::TracePosition&) { traces.emplace_back(text); });
    EXPECT_EQ(kestrum::InputEventSource::connectDevice(901, "Second", 2), 1);
    kestrum::InputEventSource::disconnectDevice(kPad);
    // The new pad takes the id that the removed one gave up, 0 and not 2, so mappings that begin
    // with "0," serve it unchanged.
    EXPECT_EQ(kestrum::InputEventSource::connectDevice(902, "Again", 2), 0);
    kestrum::rt::Trace::setSink({});
    EXPECT_EQ(traces, (std::vector<std::string>{"Connected Joystick: Second", "Disconnected Joystick: Test Pad",
                                                "Connected Joystick: Again"}));
    SDL_Event e{};
    e.type = SDL_JOYBUTTONDOWN;
    e.jbutton.which = 902;
    e.jbutton.button = 2;
    send(e);
    EXPECT_EQ(pressedIds, (std::vector<std::string>{"0, 2"}));
}

} // namespace

namespace {

// The engine's default store: the controller map goes to the shared-object store under "_jc-" + name.
TEST(InputStoreTest, DefaultHostSavesThroughTheSharedObjectStore)
{
    struct EngineLike : kestrum::InputHost {
        kestrum::rt::ListPtr listeners(kestrum::InputListeners) override { return nullptr; }
        kestrum::rt::ListPtr keyStateListeners(const std::string&) override { return nullptr; }
        bool keyPollOccurred() const override { return false; }
    } host;
    const auto folder = tovrin::test::buildDir() / "input-store-test";
    std::filesystem::remove_all(folder);
    kestrum::store::SharedObject::setDirectory(folder);

    Input::resetStatics();
    Input::setHost(&host);
    Input::mapJoystickButton("0, 7", "pause");
    ASSERT_TRUE(Input::saveJoystickConfig("layout"));
    EXPECT_FALSE(Input::saveJoystickConfig("../escape")); // refused by the store, traced
    kestrum::store::SharedObject::setDirectory(folder);   // forget the cache: read back from the file
    Input::clearJoystickConfig();
    Input::loadJoystickConfig("layout");
    EXPECT_EQ(Input::joyControlMap().at("0, 7"), "pause");
    EXPECT_EQ(Input::joySensitivity, 0.12);

    // Input and the store keep static state beyond this test, so both are put back before the
    // folder is removed.
    Input::resetStatics();
    kestrum::store::SharedObject::setDirectory({});
    std::filesystem::remove_all(folder);
}

// An engine whose controller maps go to the shared-object store (the host's default).
struct StoreHost : kestrum::InputHost {
    kestrum::rt::ListPtr listeners(kestrum::InputListeners) override { return nullptr; }
    kestrum::rt::ListPtr keyStateListeners(const std::string&) override { return nullptr; }
    bool keyPollOccurred() const override { return false; }
};

// A new empty folder for the store under the system's temporary folder ("" when none can be made).
std::filesystem::path newPadsFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tovrin-pads-XXXXXX").string();
    // mkdtemp writes the name it made over the six X's in pattern itself, so pattern must be
    // writable and is read only after the call. Failure gives the empty path that the callers
    // assert against.
    return mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::path();
}

// Writers save one of two whole controller maps again and again and are killed with SIGKILL at moments spread
// over their saves; each time the map read back is one of the two, whole, with its own sensitivity.
TEST(InputStoreTest, AControllerMapSurvivesAKillDuringItsSave)
{
    StoreHost host;
    const std::filesystem::path folder = newPadsFolder();
    ASSERT_FALSE(folder.empty());
    kestrum::store::SharedObject::setDirectory(folder);
    constexpr int kButtons = 400;
    // Marks a whole map with its version: every button drives "control-N" and the sensitivity is
    // 0.1 * N. A mixture of two saves then shows as two control names or as a sensitivity that
    // does not fit.
    auto mapVersion = [](int version) {
        for (int b = 0; b < kButtons; ++b) {
            Input::mapJoystickButton("0, " + std::to_string(b), "control-" + std::to_string(version));
        }
        Input::setJoySensitivity(0.1 * version);
    };
    Input::resetStatics();
    Input::setHost(&host);
    // Version 0 is saved before the writers start, so a kill before a writer's first finished save
    // still finds a whole map. This save also measures how long one takes, which sets the span of
    // the kills.
    mapVersion(0);
    const auto begin = std::chrono::steady_clock::now();
    ASSERT_TRUE(Input::saveJoystickConfig("layout"));
    const auto saveTime =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begin);

    const auto tally = tovrin::test::killWritersAtSpreadMoments(
        80, 3 * saveTime,
        [&](const std::function<void()>& started) {
            kestrum::store::SharedObject::setDirectory(folder);
            started();
            // Goes 1, 2, 1, 2 and so on without an end, so started() has to be called before it
            // and only the kill stops a writer.
            for (int version = 1;; version = version % 2 + 1) {
                mapVersion(version);
                (void)Input::saveJoystickConfig("layout");
            }
        },
        [&] { return tovrin::test::flushTemporaryIn(folder); },
        [&](int attempt) {
            kestrum::store::SharedObject::setDirectory(folder); // read back from the file, as a new run would
            Input::clearJoystickConfig();
            Input::loadJoystickConfig("layout");
            const auto& map = Input::joyControlMap();
            if (map.size() != kButtons) {
                ADD_FAILURE() << "kill " << attempt << ": " << map.size() << " buttons read back";
                return false;
            }
            const std::string control = map.begin()->second;
            // The last character holds the version: "control-2" gives '2' - '0' = 2. This works
            // for one digit only, and the versions are 0 to 2.
            const int version = control.back() - '0';
            for (const auto& [id, mapped] : map) {
                if (mapped != control) {
                    ADD_FAILURE() << "kill " << attempt << ": a map of two versions";
                    return false;
                }
            }
            // Version 2 must come with 0.2, for example. Clearing set the sensitivity to 0.12,
            // which fits no version, so a value that was not loaded is noticed too.
            return std::abs(Input::joySensitivity - 0.1 * version) < 1e-9;
        });
    std::printf("controller map: %d of %d kills survived, %d of them during a write\n", tally.whole, tally.tried,
                tally.midWrite);
    RecordProperty("kills", tally.tried);
    RecordProperty("survived", tally.whole);
    EXPECT_EQ(tally.whole, tally.tried);
    // The comparison above would also hold with no kills at all, as 0 equals 0. How many fell
    // during a write depends on timing and is only reported.
    EXPECT_EQ(tally.tried, 80);

    Input::resetStatics();
    kestrum::store::SharedObject::setDirectory({});
    std::filesystem::remove_all(folder);
}

// A save of the controller map that the system refuses (a full disk, a folder that cannot be written) reports the
// failure, and the map saved before is still there, whole, for the next run.
TEST(InputStoreTest, ARefusedSaveReportsTheFailureAndKeepsTheOldMap)
{
    StoreHost host;
    const std::filesystem::path folder = newPadsFolder();
    ASSERT_FALSE(folder.empty());
    auto mapAll = [](const std::string& control) {
        for (int b = 0; b < 400; ++b) { // well past the 4 KiB a full disk lets through
            Input::mapJoystickButton("0, " + std::to_string(b), control);
        }
    };
    using tovrin::test::RefusedWrites;
    for (const RefusedWrites refused : {RefusedWrites::FullDisk, RefusedWrites::ReadOnlyFolder}) {
        SCOPED_TRACE(refused == RefusedWrites::FullDisk ? "full disk" : "read-only folder");
        kestrum::store::SharedObject::setDirectory(folder);
        Input::resetStatics();
        Input::setHost(&host);
        mapAll("old");
        ASSERT_TRUE(Input::saveJoystickConfig("layout"));
        // Gives 1 when the save claims success and 0 when it reports failure. A negative result
        // means that writes could not be refused on this system, and the round is then skipped,
        // not failed.
        const int result = tovrin::test::runWithRefusedWrites(refused, folder, [&] {
            mapAll("new");
            return Input::saveJoystickConfig("layout") ? 1 : 0;
        });
        if (result < 0) {
            std::printf("skipped: the writes of a child cannot be refused here\n");
            continue;
        }
        EXPECT_EQ(result, 0) << "the refused save reported success";
        EXPECT_FALSE(tovrin::test::flushTemporaryIn(folder));
        kestrum::store::SharedObject::setDirectory(folder); // read back from the file, as a new run would
        Input::clearJoystickConfig();
        Input::loadJoystickConfig("layout");
        ASSERT_EQ(Input::joyControlMap().size(), 400u);
        EXPECT_EQ(Input::joyControlMap().begin()->second, "old");
    }
    Input::resetStatics();
    kestrum::store::SharedObject::setDirectory({});
    std::filesystem::remove_all(folder);
}

} // namespace

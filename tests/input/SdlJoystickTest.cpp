#include "input/InputTestHost.h"

#include "kestrum/input/Input.h"
#include "kestrum/input/Key.h"
#include "platform/runtime/Trace.h"

#include <SDL.h>
#include <algorithm>
#include <gtest/gtest.h>

using kestrum::Input;

namespace {

class SdlJoystickTest : public tovrin::test::InputFixture {
protected:
    void SetUp() override
    {
        InputFixture::SetUp();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    }
    void TearDown() override
    {
        InputFixture::TearDown(); // closes the opened controllers first
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }
    // Detaches the virtual controller of that instance id (device indexes shift as controllers go).
    static void detach(SDL_JoystickID instance)
    {
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == instance) {
                ASSERT_EQ(SDL_JoystickDetachVirtual(i), 0) << SDL_GetError();
                return;
            }
        }
        ADD_FAILURE() << "no controller " << instance;
    }
    // Hands every pending SDL event to the input layer, as the application shell does each frame.
    static void pump()
    {
        SDL_JoystickUpdate();
        for (SDL_Event e; SDL_PollEvent(&e);) {
            kestrum::InputEventSource::handleSdlEvent(e);
        }
    }
};

// A virtual controller through SDL's own device and event path: connect, button, axis, hat, removal.
TEST_F(SdlJoystickTest, VirtualControllerReachesMappedControls)
{
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 8, 1);
    ASSERT_GE(index, 0) << SDL_GetError();
    std::vector<std::string> traces;
    kestrum::rt::Trace::setSink(
        [&](std::string_view text, const kestrum::rt::TracePosition&) { traces.emplace_back(text); });
    Input::enableJoystick(); // the controller present is connected at once, and once
    ASSERT_EQ(kestrum::InputEventSource::devices().size(), 1u);
    pump();
    kestrum::rt::Trace::setSink({});
    EXPECT_EQ(traces, (std::vector<std::string>{"Connected Joystick: Virtual Controller"}));
    ASSERT_EQ(kestrum::InputEventSource::devices().size(), 1u);
    EXPECT_EQ(kestrum::InputEventSource::devices()[0].numAxes, 2);

    Input::define("pause", {kestrum::Key::P});
    Input::define("right", {kestrum::Key::RIGHT});
    Input::define("up", {kestrum::Key::UP});
    Input::mapJoystickButton("0, 7", "pause");
    Input::mapJoystickButton("0, +axis 0", "right");
    Input::mapJoystickButton("0, up hat", "up");

    SDL_Joystick* joystick = SDL_JoystickOpen(index); // a second reference, to drive the virtual device
    ASSERT_NE(joystick, nullptr);
    SDL_JoystickSetVirtualButton(joystick, 7, SDL_PRESSED);
    SDL_JoystickSetVirtualAxis(joystick, 0, 24000);
    SDL_JoystickSetVirtualHat(joystick, 0, SDL_HAT_UP);
    pump();
    EXPECT_TRUE(Input::pressed("pause"));
    EXPECT_TRUE(Input::check("right"));
    EXPECT_NEAR(Input::getButtonPressure("right"), 24000 / 32767.0, 1e-6);
    EXPECT_TRUE(Input::check("up"));

    Input::update();
    SDL_JoystickSetVirtualButton(joystick, 7, SDL_RELEASED);
    pump();
    EXPECT_TRUE(Input::released("pause"));
    SDL_JoystickClose(joystick);

    // One plugged in later arrives through SDL's connection event, under the next free id.
    const int second = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 0);
    ASSERT_GE(second, 0) << SDL_GetError();
    pump();
    ASSERT_EQ(kestrum::InputEventSource::devices().size(), 2u);
    EXPECT_EQ(kestrum::InputEventSource::devices()[1].id, 1);

    SDL_JoystickDetachVirtual(second);
    SDL_JoystickDetachVirtual(index);
    pump();
    EXPECT_TRUE(kestrum::InputEventSource::devices().empty());
}

// Two pads at once, each unplugged while an input is held: what it held is let go, and only that; the other pad's
// held input still holds its control, and its identifiers name it by its own small id.
TEST_F(SdlJoystickTest, AnUnpluggedControllerLetsGoOfWhatItHeldAndOnlyThat)
{
    Input::enableJoystick();
    Input::define("pause", {kestrum::Key::ESCAPE});
    Input::define("right", {kestrum::Key::RIGHT});
    Input::define("up", {kestrum::Key::UP});
    Input::define("left", {kestrum::Key::LEFT});
    Input::mapJoystickButton("0, 7", "pause");
    Input::mapJoystickButton("0, +axis 0", "right");
    Input::mapJoystickButton("0, up hat", "up");
    Input::mapJoystickButton("1, left hat", "left");
    std::vector<std::string> pressedIds, releasedIds;
    host.record(kestrum::InputListeners::AnyGamepadPressed, pressedIds);
    host.record(kestrum::InputListeners::AnyGamepadReleased, releasedIds);

    struct Case {
        const char* control;
        const char* id;
        void (*hold)(SDL_Joystick*);
    };
    const Case cases[] = {
        {"pause", "0, 7", [](SDL_Joystick* j) { SDL_JoystickSetVirtualButton(j, 7, SDL_PRESSED); }},
        {"right", "0, +axis 0", [](SDL_Joystick* j) { SDL_JoystickSetVirtualAxis(j, 0, 32767); }},
        {"up", "0, up hat", [](SDL_Joystick* j) { SDL_JoystickSetVirtualHat(j, 0, SDL_HAT_UP); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        pressedIds.clear();
        releasedIds.clear();
        const int first = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 8, 1);
        const int second = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 8, 1);
        ASSERT_GE(first, 0) << SDL_GetError();
        ASSERT_GE(second, 0) << SDL_GetError();
        pump();
        ASSERT_EQ(kestrum::InputEventSource::devices().size(), 2u);
        SDL_Joystick* pad0 = SDL_JoystickOpen(first);
        SDL_Joystick* pad1 = SDL_JoystickOpen(second);
        c.hold(pad0);
        SDL_JoystickSetVirtualHat(pad1, 0, SDL_HAT_LEFT);
        pump();
        Input::update();
        ASSERT_TRUE(Input::check(c.control));
        ASSERT_TRUE(Input::check("left"));
        std::sort(pressedIds.begin(), pressedIds.end()); // SDL reads the two pads in an order of its own
        EXPECT_EQ(pressedIds, (std::vector<std::string>{c.id, "1, left hat"}));

        const SDL_JoystickID instance0 = SDL_JoystickInstanceID(pad0);
        SDL_JoystickClose(pad0);
        detach(instance0);
        pump();
        EXPECT_FALSE(Input::check(c.control)) << "let go with the pad that held it";
        EXPECT_TRUE(Input::released(c.control));
        EXPECT_EQ(Input::getButtonPressure(c.control), 0);
        EXPECT_TRUE(Input::check("left")) << "the other pad still holds its own";
        EXPECT_EQ(releasedIds, (std::vector<std::string>{c.id}));
        Input::update();

        SDL_JoystickSetVirtualHat(pad1, 0, SDL_HAT_CENTERED);
        pump();
        EXPECT_TRUE(Input::released("left"));
        const SDL_JoystickID instance1 = SDL_JoystickInstanceID(pad1);
        SDL_JoystickClose(pad1);
        detach(instance1);
        pump();
        Input::update();
        EXPECT_TRUE(kestrum::InputEventSource::devices().empty());
    }
}

} // namespace

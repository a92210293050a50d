#include "input/InputTestHost.h"

#include "kestrum/input/Input.h"
#include "kestrum/input/Key.h"
#include "platform/runtime/Trace.h"

#include <SDL.h>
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

} // namespace

// The game played with a controller through SDL's own device and event path: a virtual pad plugged into the running
// game drives the player by the pad layout the player maps, and the player stops when the pad lets go or goes away.
#include "game/Design_7_7_bPlayerMovement.h"
#include "game/GameFixture.h"
#include "kestrum/input/EngineInputHost.h"
#include "kestrum/input/Input.h"
#include "kestrum/input/InputEventSource.h"
#include "kestrum/models/actor/Actor.h"
#include "platform/runtime/Dynamic.h"

#include <SDL.h>

#include <string>

using kestrum::Input;
using kestrum::InputEventSource;
using tovrin::test::GameFixture;

namespace {

// The running engine as Input's host, with a stage as the program has (the test's engine is built without one).
class StagedEngineHost : public kestrum::EngineInputHost {
public:
    bool hasStage() const override { return true; }
};

class PadPlayTest : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        // The tests' windows never have the focus, and SDL keeps a pad's presses from a program without it.
        const char* before = SDL_GetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
        backgroundEvents = before ? before : "";
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        Input::setHost(&host);
        Input::enableJoystick(); // as the player's start does in the program, which has a stage
    }
    void TearDown() override
    {
        Input::setHost(nullptr);
        if (pad) {
            SDL_JoystickClose(pad);
        }
        if (padIndex >= 0) {
            SDL_JoystickDetachVirtual(padIndex);
            pump();
        }
        InputEventSource::closeAll();
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS,
                    backgroundEvents.empty() ? nullptr : backgroundEvents.c_str());
        GameFixture::TearDown();
    }
    /// Plugs in a pad with six axes, eleven buttons and a hat, as the XInput pads the layouts are made for.
    void plugIn()
    {
        padIndex = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 11, 1);
        ASSERT_GE(padIndex, 0) << SDL_GetError();
        pump();
        pad = SDL_JoystickOpen(padIndex); // a reference of the test's own, to move the pad's inputs
        ASSERT_NE(pad, nullptr) << SDL_GetError();
    }
    void unplug()
    {
        SDL_JoystickClose(pad);
        pad = nullptr;
        SDL_JoystickDetachVirtual(padIndex);
        padIndex = -1;
        pump();
    }
    /// Hands every pending SDL event to the input layer, as the application shell does each frame.
    static void pump()
    {
        SDL_JoystickUpdate();
        for (SDL_Event e; SDL_PollEvent(&e);) {
            InputEventSource::handleSdlEvent(e);
        }
    }
    /// The events of the frame, then steps with the input update of the engine's loop.
    void frame(int steps)
    {
        pump();
        for (int i = 0; i < steps; ++i) {
            step();
            Input::update();
        }
    }

    StagedEngineHost host;
    std::string backgroundEvents;
    int padIndex = -1;
    SDL_Joystick* pad = nullptr;
};

TEST_F(PadPlayTest, ThePadRunsThePlayerUntilItsLastHeldDirectionGoesOrThePadIsUnplugged)
{
    frame(60); // on the floor
    ASSERT_GT(movement->_ground, 0);
    ASSERT_TRUE(Input::isJoystickEnabled());
    ASSERT_EQ(Input::joyControlMap().at("0, right hat"), "right") << "the player maps its pad layout";
    plugIn();
    ASSERT_EQ(InputEventSource::devices().size(), 1u);

    // The d-pad and the stick beside it both held right; the stick let go, the d-pad still held.
    SDL_JoystickSetVirtualHat(pad, 0, SDL_HAT_RIGHT);
    frame(2);
    SDL_JoystickSetVirtualAxis(pad, 0, 30000);
    frame(20);
    EXPECT_DOUBLE_EQ(player->getXVelocity(), 50) << "held: up to the limit";
    SDL_JoystickSetVirtualAxis(pad, 0, 0);
    frame(20);
    EXPECT_DOUBLE_EQ(player->getXVelocity(), 50) << "the d-pad still holds right";
    SDL_JoystickSetVirtualHat(pad, 0, SDL_HAT_CENTERED);
    frame(30);
    EXPECT_DOUBLE_EQ(player->getXVelocity(), 0) << "all let go: brakes to rest";

    // A stick resting a little off centre moves nothing.
    SDL_JoystickSetVirtualAxis(pad, 0, -3000);
    frame(30);
    EXPECT_DOUBLE_EQ(player->getXVelocity(), 0);

    // Unplugged while the stick is held left: the player does not run on for good.
    SDL_JoystickSetVirtualAxis(pad, 0, -32768);
    frame(20);
    EXPECT_DOUBLE_EQ(player->getXVelocity(), -50);
    unplug();
    frame(30);
    EXPECT_DOUBLE_EQ(player->getXVelocity(), 0) << "the pad went away: brakes to rest";
    EXPECT_FALSE(Input::check("left"));

    // Plugged in again, it drives the player again.
    plugIn();
    SDL_JoystickSetVirtualHat(pad, 0, SDL_HAT_RIGHT);
    frame(20);
    EXPECT_DOUBLE_EQ(player->getXVelocity(), 50);
}

// SDL keeps a pad's presses from a window without the focus but hands on its releases: a pad held as the window
// loses the focus goes on holding, let go while the window has none it stops the player, and pressed while the
// window has none it moves nothing until the focus is back.
TEST_F(PadPlayTest, APadLetGoWhileTheWindowHasNoFocusStopsThePlayer)
{
    frame(60);
    plugIn();
    SDL_JoystickSetVirtualHat(pad, 0, SDL_HAT_RIGHT);
    SDL_JoystickSetVirtualAxis(pad, 0, 30000);
    frame(20);
    ASSERT_DOUBLE_EQ(player->getXVelocity(), 50);

    // The focus goes: a window of SDL's offscreen driver never has it, and without the hint SDL treats the pads
    // of a program whose windows have none as a program's in the background.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("unfocused", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    struct Close {
        SDL_Window* window;
        ~Close()
        {
            SDL_DestroyWindow(window);
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    } close{window};
    ASSERT_EQ(SDL_GetKeyboardFocus(), nullptr);
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "0");
    frame(10);
    EXPECT_DOUBLE_EQ(player->getXVelocity(), 50) << "held on: SDL lets go of nothing by itself";
    SDL_JoystickSetVirtualHat(pad, 0, SDL_HAT_CENTERED);
    SDL_JoystickSetVirtualAxis(pad, 0, 0);
    frame(30);
    EXPECT_DOUBLE_EQ(player->getXVelocity(), 0) << "let go in the background: brakes to rest";
    EXPECT_FALSE(Input::check("right"));
    SDL_JoystickSetVirtualHat(pad, 0, SDL_HAT_LEFT);
    frame(20);
    EXPECT_DOUBLE_EQ(player->getXVelocity(), 0) << "a press in the background moves nothing";

    // The focus is back: the pad drives the player again from its next change.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    SDL_JoystickSetVirtualHat(pad, 0, SDL_HAT_CENTERED);
    frame(2);
    SDL_JoystickSetVirtualHat(pad, 0, SDL_HAT_LEFT);
    frame(20);
    EXPECT_DOUBLE_EQ(player->getXVelocity(), -50);
}

// Each of the layout's swing buttons swings, also while another swing input is held: a finger resting on one swing
// button does not keep the others from swinging.
TEST_F(PadPlayTest, ASwingButtonSwingsWhileAnotherSwingInputIsHeld)
{
    frame(60);
    plugIn();
    ASSERT_EQ(Input::joyControlMap().at("0, 2"), "action1");
    ASSERT_EQ(Input::joyControlMap().at("0, 0"), "action1");
    SDL_JoystickSetVirtualButton(pad, 2, SDL_PRESSED);
    frame(1);
    EXPECT_GT(movement->_swinging, 0) << "the first button swings";
    frame(60);
    ASSERT_EQ(movement->_swinging, 0) << "that swing is over, the button still held";
    SDL_JoystickSetVirtualButton(pad, 0, SDL_PRESSED);
    frame(1);
    EXPECT_GT(movement->_swinging, 0) << "the second button swings too";
    SDL_JoystickSetVirtualButton(pad, 2, SDL_RELEASED);
    SDL_JoystickSetVirtualButton(pad, 0, SDL_RELEASED);
    frame(1);
    EXPECT_FALSE(Input::check("action1"));
}

// The pad pauses the game; unplugged while the game is paused and plugged back, it resumes it, once per press.
TEST_F(PadPlayTest, APadUnpluggedWhilePausedResumesThePlayWhenPluggedBack)
{
    frame(60);
    plugIn();
    ASSERT_EQ(Input::joyControlMap().at("0, 9"), "pause");
    auto tap = [&](int button) {
        SDL_JoystickSetVirtualButton(pad, button, SDL_PRESSED);
        frame(3);
        SDL_JoystickSetVirtualButton(pad, button, SDL_RELEASED);
        frame(3);
    };
    tap(9);
    ASSERT_TRUE(engine->isPaused());
    SDL_JoystickSetVirtualButton(pad, 9, SDL_PRESSED);
    frame(3);
    EXPECT_FALSE(engine->isPaused()) << "the second press resumes";
    unplug(); // the button still held
    frame(3);
    EXPECT_FALSE(Input::check("pause"));
    plugIn();
    frame(3);
    EXPECT_FALSE(engine->isPaused()) << "plugging in presses nothing";
    tap(9);
    EXPECT_TRUE(engine->isPaused());
    unplug();
    frame(3);
    EXPECT_TRUE(engine->isPaused()) << "unplugging releases nothing the pause listens to";
    plugIn();
    tap(9);
    EXPECT_FALSE(engine->isPaused());
}

// The pad layout switched on the pause screen while the pad's pause button is held: the button's release lets go
// of the pause it pressed, and the pause button of the new layout resumes the game.
TEST_F(PadPlayTest, ThePadLayoutSwitchedWhilePauseIsHeldLeavesThePauseFree)
{
    frame(60);
    plugIn();
    ASSERT_EQ(Input::joyControlMap().at("0, 9"), "pause");
    SDL_JoystickSetVirtualButton(pad, 9, SDL_PRESSED);
    frame(3);
    ASSERT_TRUE(engine->isPaused());
    set("xInput", kestrum::rt::Dynamic(true)); // as the pause screen's layout option does
    player->shout("_customEvent_switchGamepad");
    ASSERT_EQ(Input::joyControlMap().at("0, 7"), "pause");
    SDL_JoystickSetVirtualButton(pad, 9, SDL_RELEASED);
    frame(3);
    EXPECT_FALSE(Input::check("pause")) << "Escape, the pause's key, is not left held";
    SDL_JoystickSetVirtualButton(pad, 7, SDL_PRESSED);
    frame(3);
    EXPECT_FALSE(engine->isPaused()) << "the new layout's pause button resumes";
}

} // namespace

// Input queries: controls through simulated keys and their per-step state, the mouse in game units on the screen
// and in the scene, the last press and release positions, and the cursor.
#include "media/MediaFixture.h"

#include "kestrum/behavior/Script.h"
#include "kestrum/input/Input.h"
#include "platform/display/Keyboard.h"
#include "platform/display/Mouse.h"

using kestrum::Engine;
using kestrum::Input;
using kestrum::Script;

namespace tovrin::test {

// Drives the input layer directly and reads the answers back through Script. Simulated keys change
// a control's state at once, while Input::update or a run of frames ends the step in which a press
// or release counts as new. Pointer positions go in as stage pixels and come out divided by
// Engine::SCALE. Scale and camera are static engine state, so the mouse test puts them back by
// hand.
TEST_F(MediaFixture, ControlsAnswerThroughSimulatedKeysStepByStep)
{
    start();
    Input::define("jump", {kestrum::display::Keyboard::SPACE});
    EXPECT_FALSE(Script::isKeyDown("jump"));
    Script::simulateKeyPress("jump");
    EXPECT_TRUE(Script::isKeyDown("jump"));
    EXPECT_TRUE(Script::isKeyPressed("jump"));
    Input::update();
    EXPECT_TRUE(Script::isKeyDown("jump"));
    EXPECT_FALSE(Script::isKeyPressed("jump")) << "a press is seen by one step";
    Script::simulateKeyRelease("jump");
    EXPECT_FALSE(Script::isKeyDown("jump"));
    EXPECT_TRUE(Script::isKeyReleased("jump"));

    // Neither name was given to Input::define, so a press leaves no state behind and all three
    // queries stay false, for the empty name too.
    for (const char* unknown : {"nothing", ""}) {
        Script::simulateKeyPress(unknown);
        EXPECT_FALSE(Script::isKeyDown(unknown));
        EXPECT_FALSE(Script::isKeyPressed(unknown));
        EXPECT_FALSE(Script::isKeyReleased(unknown));
    }

    EXPECT_FALSE(Script::isShiftDown());
    Script::simulateKeyPress(Engine::INTERNAL_SHIFT);
    EXPECT_TRUE(Script::isShiftDown());
    EXPECT_FALSE(Script::isCtrlDown());
    Script::simulateKeyPress(Engine::INTERNAL_CTRL);
    EXPECT_TRUE(Script::isCtrlDown());
    // Shift was never released. It reads as up because the reset drops the control's definition
    // along with its state.
    Input::resetStatics();
    EXPECT_FALSE(Script::isShiftDown()) << "until the engine defines its controls again";
}

TEST_F(MediaFixture, TheMouseInGameUnitsOnScreenAndInTheScene)
{
    start();
    // With two pixels to a game unit, 301 reads as 150.5 and 81 as 40.5, while the stored press
    // position drops the fraction and gives 150 and 40.
    Engine::SCALE = 2;
    // The pointer moves there first (each step takes its position), then the button goes down.
    Input::setStagePointer(301, 81);
    runFrames(2);
    Input::onMouseDown();
    EXPECT_TRUE(Script::isMouseDown());
    EXPECT_TRUE(Script::isMousePressed());
    runFrames(3);
    EXPECT_FALSE(Script::isMousePressed()) << "seen by one step";
    EXPECT_DOUBLE_EQ(Script::getMouseX(), 150.5);
    EXPECT_DOUBLE_EQ(Script::getMouseY(), 40.5);
    EXPECT_DOUBLE_EQ(Script::getMousePressedX(), 150) << "a whole number of game units";
    EXPECT_DOUBLE_EQ(Script::getMousePressedY(), 40);
    EXPECT_DOUBLE_EQ(Script::getMouseWorldX(), Script::getMouseX()) << "the camera at the scene's origin";

    Engine::cameraX = 40;
    Engine::cameraY = 10;
    // The camera offset is in pixels like the pointer, so it is scaled as well: 40 / 2 = 20 across
    // and 10 / 2 = 5 down.
    EXPECT_DOUBLE_EQ(Script::getMouseWorldX() - Script::getMouseX(), 20);
    EXPECT_DOUBLE_EQ(Script::getMouseWorldY() - Script::getMouseY(), 5);
    Engine::cameraX = Engine::cameraY = 0;

    Input::setStagePointer(21, 11);
    runFrames(2);
    Input::onMouseUp();
    EXPECT_TRUE(Script::isMouseReleased());
    runFrames(3);
    EXPECT_FALSE(Script::isMouseDown());
    // 21 / 2 is 10.5 and 11 / 2 is 5.5, cut to 10 and 5 as for the press.
    EXPECT_DOUBLE_EQ(Script::getMouseReleasedX(), 10);
    EXPECT_DOUBLE_EQ(Script::getMouseReleasedY(), 5);
    Input::setStagePointer(99, 99);
    runFrames(2);
    EXPECT_DOUBLE_EQ(Script::getMousePressedX(), 150) << "the last press is kept after the release";
    Engine::SCALE = 1;
}

TEST(ScriptCursor, ShowsAndHidesTheSystemCursor)
{
    Script::hideCursor();
    EXPECT_FALSE(kestrum::display::Mouse::isVisible());
    Script::showCursor();
    EXPECT_TRUE(kestrum::display::Mouse::isVisible());
}

} // namespace tovrin::test

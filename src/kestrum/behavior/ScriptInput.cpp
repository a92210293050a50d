// The script interface's input queries: controls, the mouse in game units, simulated keys and the cursor.
#include "kestrum/behavior/Script.h"
#include "kestrum/behavior/ScriptMediaByName.h"

#include "kestrum/engine/Engine.h"
#include "kestrum/input/Input.h"
#include "platform/display/Mouse.h"

namespace kestrum {

// Answers scripts' questions about controls, mouse buttons and mouse position, and passes
// simulated keys and cursor changes on. Nearly everything is read straight from the static state
// of Input, so an answer is only as fresh as the last update of that state. Positions are divided
// by Engine::SCALE to give game units, and the world variants add the camera first. The last
// function registers the same calls by name.
bool Script::isCtrlDown()
{
    return Input::check(Engine::INTERNAL_CTRL);
}

bool Script::isShiftDown()
{
    return Input::check(Engine::INTERNAL_SHIFT);
}

// Goes through Input under the control's name, the same kind of name that isKeyDown() takes, and
// not through a key code.
void Script::simulateKeyPress(const std::string& control)
{
    Input::simulateKeyPress(control);
}

void Script::simulateKeyRelease(const std::string& control)
{
    Input::simulateKeyRelease(control);
}

bool Script::isKeyDown(const std::string& control)
{
    return Input::check(control);
}

bool Script::isKeyPressed(const std::string& control)
{
    return Input::pressed(control);
}

bool Script::isKeyReleased(const std::string& control)
{
    return Input::released(control);
}

// Reads a different flag from isMousePressed() and isMouseReleased(): the three are kept apart in
// Input and none is worked out from another here.
bool Script::isMouseDown()
{
    return Input::mouseDown;
}

bool Script::isMousePressed()
{
    return Input::mousePressed;
}

bool Script::isMouseReleased()
{
    return Input::mouseReleased;
}

// Relative to the screen, not the scene: the camera plays no part. With mouseX at 300 and SCALE at
// 2 the result is 150.
double Script::getMouseX()
{
    return Input::mouseX / Engine::SCALE;
}

double Script::getMouseY()
{
    return Input::mouseY / Engine::SCALE;
}

// The camera offset is added before dividing, because it is in the same scaled units as the mouse.
// With mouseX at 300, cameraX at 100 and SCALE at 2 the result is 200; dividing first would add
// the camera unscaled.
double Script::getMouseWorldX()
{
    return (Input::mouseX + Engine::cameraX) / Engine::SCALE;
}

double Script::getMouseWorldY()
{
    return (Input::mouseY + Engine::cameraY) / Engine::SCALE;
}

// Handed back as stored, with no division by SCALE here, so whatever sets this value must store it
// in the units scripts expect. The same goes for the three getters that follow.
double Script::getMousePressedX()
{
    return mpx;
}

double Script::getMousePressedY()
{
    return mpy;
}

double Script::getMouseReleasedX()
{
    return mrx;
}

double Script::getMouseReleasedY()
{
    return mry;
}

void Script::showCursor()
{
    display::Mouse::show();
}

void Script::hideCursor()
{
    display::Mouse::hide();
}

// --- By name ---------------------------------------------------------------------------------------------------

void registerScriptInputStatics(rt::ClassBuilder<Script>& b)
{
    // Every method here takes and returns simple values, so each is registered directly, without a
    // lambda to convert arguments.
    b.staticMethod("isCtrlDown", &Script::isCtrlDown)
        .staticMethod("isShiftDown", &Script::isShiftDown)
        .staticMethod("simulateKeyPress", &Script::simulateKeyPress)
        .staticMethod("simulateKeyRelease", &Script::simulateKeyRelease)
        .staticMethod("isKeyDown", &Script::isKeyDown)
        .staticMethod("isKeyPressed", &Script::isKeyPressed)
        .staticMethod("isKeyReleased", &Script::isKeyReleased)
        .staticMethod("isMouseDown", &Script::isMouseDown)
        .staticMethod("isMousePressed", &Script::isMousePressed)
        .staticMethod("isMouseReleased", &Script::isMouseReleased)
        .staticMethod("getMouseX", &Script::getMouseX)
        .staticMethod("getMouseY", &Script::getMouseY)
        .staticMethod("getMouseWorldX", &Script::getMouseWorldX)
        .staticMethod("getMouseWorldY", &Script::getMouseWorldY)
        .staticMethod("getMousePressedX", &Script::getMousePressedX)
        .staticMethod("getMousePressedY", &Script::getMousePressedY)
        .staticMethod("getMouseReleasedX", &Script::getMouseReleasedX)
        .staticMethod("getMouseReleasedY", &Script::getMouseReleasedY)
        .staticMethod("showCursor", &Script::showCursor)
        .staticMethod("hideCursor", &Script::hideCursor);
}

} // namespace kestrum

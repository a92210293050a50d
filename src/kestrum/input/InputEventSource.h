// The bridge from SDL's event queue to Input: the application shell hands every SDL event to
// handleSdlEvent. Keyboard, mouse and touch events reach Input once Input.enable has run, controller
// events once Input.enableJoystick has run; positions are window pixels. The connected controllers are
// kept here whether or not Input listens, so enableJoystick finds the ones already present.
// Lifetime: statics only; controllers opened here are closed when they are removed or by closeAll.
#pragma once

#include "kestrum/input/JoystickDevice.h"

#include <SDL_events.h>

#include <string>
#include <vector>

namespace kestrum {

class InputEventSource {
public:
    InputEventSource() = delete;

    /// Translates one SDL event into the input handlers (unrelated events are ignored).
    static void handleSdlEvent(const SDL_Event& event);

    /// The connected controllers in connection order.
    static std::vector<JoystickDevice> devices();
    /// Registers a connected controller under its SDL instance id and returns its small id (the lowest one
    /// free). Already registered: returns the id it has. `joystick` is closed on removal; may be null.
    static int connectDevice(SDL_JoystickID instance, const std::string& name, int numAxes,
                             SDL_Joystick* joystick = nullptr);
    /// Forgets a controller by its SDL instance id (unknown ids are ignored).
    static void disconnectDevice(SDL_JoystickID instance);
    /// Starts SDL's joystick subsystem when nobody has, and registers every controller present that is not yet
    /// known. Later connections arrive as SDL events. A failure is traced; keyboard and mouse go on.
    static void openControllers();
    /// Closes and forgets every controller (at shut-down).
    static void closeAll();

    /// The window size used for touch positions when the event's window cannot be asked, in pixels.
    static void setWindowSize(int width, int height);
    static int windowWidth();
    static int windowHeight();

private:
    static int touchId(SDL_FingerID finger, bool ending);
    static void openDevice(int deviceIndex);
    static void handleTouch(const SDL_TouchFingerEvent& finger, uint32_t type);
    static void handleMouseButton(const SDL_MouseButtonEvent& button, bool down);
};

} // namespace kestrum

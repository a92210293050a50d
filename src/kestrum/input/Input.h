// Input: what the keyboard, mouse, touch, swipes and game controllers have done, answered in terms of named
// controls ("left", "action1", "iSHIFT") with per-step pressed and released state.
// Lifetime: statics only, from program start until resetStatics (the full game reload) restores them.
// Main thread only. Device events arrive between engine steps through InputEventSource.
#pragma once

#include "kestrum/input/InputHost.h"
#include "kestrum/input/JoystickButton.h"
#include "kestrum/input/JoystickDevice.h"
#include "kestrum/input/KeyEvent.h"
#include "kestrum/input/ScreenTransform.h"
#include "kestrum/input/SwipeRecognizer.h"
#include "kestrum/input/TouchEvent.h"
#include "platform/runtime/Dynamic.h"

#include <array>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kestrum {

class Input {
public:
    Input() = delete;

    // ---- Engine connection -------------------------------------------------------------------------------

    /// Replaces the host (the engine's listener lists and stage); null restores the default, the running
    /// engine (EngineInputHost). Non-owning.
    static void setHost(InputHost* host) { host_ = host; }
    /// The host in use: the one set, else the running engine.
    static InputHost* host();
    /// Sets the window-to-game-area transform and the asset scale (called by the screen scaling).
    static void setScreenTransform(const ScreenTransform& transform);
    static const ScreenTransform& screenTransform() { return screen_; }
    /// A stage x or y (window pixels, as mouse and touch events give them) in scaled pixels of the game area.
    static double toGameAreaX(double stageX) { return (stageX - screen_.offsetX) / screen_.scaleX; }
    static double toGameAreaY(double stageY) { return (stageY - screen_.offsetY) / screen_.scaleY; }
    /// Where the pointer is on the stage, window pixels (InputEventSource keeps it current).
    static void setStagePointer(double x, double y);

    // ---- Control map -------------------------------------------------------------------------------------

    /// Makes `keys` the key codes of control `name`, replacing an earlier list. A negative code means any key.
    static void define(const std::string& name, std::vector<int> keys);
    /// The control map: control name to its key codes.
    using ControlMap = std::map<std::string, std::vector<int>, std::less<>>;
    static const ControlMap& getControlMap() { return _control; }
    /// True while at least one key of the control is held; false for an undefined control.
    static bool check(std::string_view control);
    /// True while the key is held; a negative code: while any key is held.
    static bool checkKey(int code);
    /// True when a key of the control went down since the last update.
    static bool pressed(std::string_view control);
    /// True when the key went down since the last update; a negative code: when any key did.
    static bool pressedKey(int code);
    /// True when a key of the control went up since the last update.
    static bool released(std::string_view control);
    /// True when the key went up since the last update; a negative code: when any key did.
    static bool releasedKey(int code);
    /// Index of the first element equal to `value`, -1 when absent.
    static int indexOf(const std::vector<int>& list, int value);

    /// Defines every control of the configuration's key map: a Dynamic map of control name to a list of key
    /// names ({"left": ["LEFT", "A"], ...}). Unknown names give code 0; controls not named keep their lists.
    /// A value of the wrong shape is traced and skipped.
    static void loadInputConfig(const rt::Dynamic& keys);
    /// The same from the loaded configuration's key map (Config.keys); the start-up and the full game reload
    /// call this one. What is wrong with the map is not traced again: loading the configuration told it, with
    /// the file and the entry.
    static void loadInputConfig();

    // ---- Life cycle --------------------------------------------------------------------------------------

    /// Starts listening to keyboard, mouse, touch and swipes (once; needs a host with a stage).
    static void enable();
    /// The per-step reset, called after every engine step: swipe flags, press lists, then the events held back
    /// for this step (see below), then the pointer position.
    ///
    /// Key and button events arrive between frames, and a frame runs several steps: a press and its release
    /// (or a release and the next press) that arrive before one step would reach it together and the step
    /// would see only the end, a button up that was never down. So an event that would undo what the coming
    /// step has not seen yet is held back, with every event after it, and handed on by this update, up to the
    /// next such event: each step sees one edge of a key or button, in the order they came.
    static void update();
    /// Events held back for the coming steps (keys, simulated keys, buttons, pointer moves), in order.
    static size_t heldBackEvents() { return heldBack_.size(); }
    /// Stops listening and restores every field to its start value.
    static void resetStatics();
    /// Do nothing: swipes are always recognised once input is enabled.
    static void enableSwipeDetection() {}
    static void disableSwipeDetection() {}
    /// True once enable has run (InputEventSource hands keyboard, mouse and touch events on only then).
    static bool isEnabled() { return _enabled; }

    // ---- Keyboard ----------------------------------------------------------------------------------------

    /// The stage's key-down handler: typed text, key state, press list, any-key listeners.
    static void onKeyDown(const std::shared_ptr<KeyEvent>& event);
    /// The stage's key-up handler: key state, release list, any-key listeners.
    static void onKeyUp(const std::shared_ptr<KeyEvent>& event);
    /// Acts as if the control's first key went down. Does nothing for a control with no key or whose first
    /// key is "any key".
    static void simulateKeyPress(std::string_view control);
    /// Acts as if the control's first key went up (same guards as simulateKeyPress).
    static void simulateKeyRelease(std::string_view control);
    /// Turns the platform back key into presses and releases of the controls whose first key is Escape.
    static void ignoreBackKey(const std::shared_ptr<KeyEvent>& event);
    static constexpr int APP_CONTROL_BACK = 1073742094;

    // ---- Mouse, touch, swipes ----------------------------------------------------------------------------

    /// A button went down or up at a stage position (window pixels): 0 left, 1 right, 2 middle. The pointer
    /// moves there first, and when the event is held back for a later step it moves there with it.
    static void onMouseButton(int which, bool down, double stageX, double stageY);
    /// Left button down: counts only when it was not down already. Up: always counts.
    static void onMouseDown();
    static void onMouseUp();
    /// The same for the right and the middle button.
    static void onRightMouseDown();
    static void onRightMouseUp();
    static void onMiddleMouseDown();
    static void onMiddleMouseUp();
    /// A wheel turn; `delta` in notches, positive away from the user. A second turn before the coming step
    /// waits for a step of its own, so that no turn is lost.
    static void onMouseWheel(int delta);
    /// Touch handlers: the engine's multitouch listeners first, then the touch map and count.
    static void onTouchBegin(const std::shared_ptr<TouchEvent>& event);
    static void onTouchMove(const std::shared_ptr<TouchEvent>& event);
    static void onTouchEnd(const std::shared_ptr<TouchEvent>& event);
    /// A swipe with movement (dx, dy), y growing downward: records its direction for the next update.
    static void onSwipe(double dx, double dy);
    /// The swipe recogniser made by enable, or null.
    static SwipeRecognizer* roxAgent() { return roxAgent_.get(); }

    // ---- Game controllers --------------------------------------------------------------------------------

    /// Starts listening to controllers (once; needs a host with a stage); connects those already present.
    static void enableJoystick();
    /// True once enableJoystick has run (InputEventSource hands controller events on only then).
    static bool isJoystickEnabled() { return _joystickEnabled; }
    /// A controller connected: fresh state for its id.
    static void onJoystickConnected(const JoystickDevice& device);
    /// A controller went away: traced; its state and the mappings stay.
    static void onJoystickDisconnected(const JoystickDevice& device);
    /// Axis `axis` of device `device` moved to `value` (about -1..1).
    static void onJoyAxisMove(int device, int axis, double value);
    /// Trackballs drive nothing.
    static void onJoyBallMove(int device, int ball, double x, double y) {}
    /// The hat moved; `position` holds the bits HAT_UP, HAT_RIGHT, HAT_DOWN, HAT_LEFT.
    static void onJoyHatMove(int device, int hat, int position);
    /// Button `button` of device `device` went down or up.
    static void onJoyButtonDown(int device, int button);
    static void onJoyButtonUp(int device, int button);
    static constexpr int HAT_UP = 1, HAT_RIGHT = 2, HAT_DOWN = 4, HAT_LEFT = 8;
    /// A controller input went down: the mapped control's simulated press, then the any-gamepad listeners. When
    /// another controller input holds the control already, the press counts all the same, as a second key of
    /// the control would: a swing button pressed while a trigger rests on swing still swings.
    static void joyPress(const std::string& id);
    /// A controller input went up: the simulated release, then the any-gamepad listeners. The release goes to
    /// the control the input pressed, even when it was mapped elsewhere since, and only once no other controller
    /// input holds that control: a d-pad held while the stick beside it is let go keeps the player running.
    static void joyRelease(const std::string& id);
    /// Sets the axis dead zone (axis values within ±value count as centred).
    static void setJoySensitivity(double value) { joySensitivity = value; }
    /// Maps a controller input identifier to a control (an identifier maps to one control at most).
    static void mapJoystickButton(const std::string& id, const std::string& control);
    /// Removes one identifier's mapping.
    static void unMapJoystickButton(const std::string& id);
    /// Removes every identifier mapped to the control.
    static void unMapControl(const std::string& control);
    /// Empties both controller maps and restores the default dead zone.
    static void clearJoystickConfig();
    /// How hard the control is pushed, 0 to 1: a held axis gives its raw value, a hat, button or key 1.
    static double getButtonPressure(std::string_view control);
    /// Saves the controller map and dead zone under "_jc-" + name; false when the store could not write.
    [[nodiscard]] static bool saveJoystickConfig(const std::string& name);
    /// Loads a map saved by saveJoystickConfig; a missing or malformed one changes nothing.
    static void loadJoystickConfig(const std::string& name);

    /// Identifier to control name.
    static const std::map<std::string, std::string>& joyControlMap() { return _joyControlMap; }
    /// The controller inputs mapped to a control, or null when it has no list.
    static const std::vector<JoystickButton>* controlButtons(std::string_view control);

    // ---- State (read by the engine and the script interface) --------------------------------------------

    static constexpr int kKeyStringMax = 100;
    static inline std::string keyString;
    static inline int lastKey = 0;
    static inline std::shared_ptr<KeyEvent> lastEvent;

    static inline double mouseX = 0, mouseY = 0; ///< Scaled pixels of the game area, set by update.
    static inline bool mouseDown = false, mouseUp = false, mousePressed = false, mouseReleased = false;
    static inline bool rightMouseDown = false, rightMouseUp = false, rightMousePressed = false,
                       rightMouseReleased = false;
    static inline bool middleMouseDown = false, middleMouseUp = false, middleMousePressed = false,
                       middleMouseReleased = false;
    static inline bool mouseWheel = false;
    static inline int mouseWheelDelta = 0;
    static inline bool multiTouchEnabled = false;
    static inline rt::MapPtr multiTouchPoints; ///< Touch-point id text -> latest TouchEvent; null until enabled.
    static inline int numTouches = 0;
    static inline int swipeDirection = 0; ///< -1 none, 0 left, 1 right, 2 up, 3 down.
    static inline bool swipedLeft = false, swipedRight = false, swipedUp = false, swipedDown = false;
    static inline double accelX = 0, accelY = 0, accelZ = 0;
    static inline double joySensitivity = 0.12;

private:
    /// An event held back for a later step.
    struct HeldBack {
        enum class Kind { KeyDown, KeyUp, SimulatedDown, SimulatedUp, Button, Pointer, Wheel };
        Kind kind;
        std::shared_ptr<KeyEvent> event; ///< KeyDown, KeyUp
        std::string control;             ///< SimulatedDown, SimulatedUp
        int button = 0;                  ///< Button: 0 left, 1 right, 2 middle; Wheel: the delta
        bool down = false;               ///< Button
        double x = 0, y = 0;             ///< Pointer, and Button when `at`
        bool at = false;                 ///< Button: made at (x, y)
        bool nested = false;             ///< Simulated by a listener of a simulated key
        bool again = false;              ///< SimulatedDown: a press although the key is held (see keyDown)
    };
    /// Holds `e` back when events are already held or when the coming step has not yet seen the edge it
    /// would undo; true when held.
    static bool holdBack(HeldBack e);
    /// True when `e` undoes an edge that the coming step is still to see.
    static bool undoesUnseenEdge(const HeldBack& e);
    /// True when `e` presses a button where no step has seen the pointer yet (it moved there since the last
    /// update): the press waits for a step that sees the pointer there, so that what is under it (a button
    /// actor, whose press counts only once the pointer is over it) takes the click, not what it was over before.
    static bool pressesWhereNotSeen(const HeldBack& e);
    static void handOn(const HeldBack& e);
    /// A key went down. `again`: a press of a key that is held already counts as a press all the same, as a
    /// second key of a control does; used for a second controller input of a held control.
    static void keyDown(const std::shared_ptr<KeyEvent>& event, bool again = false);
    static void keyUp(const std::shared_ptr<KeyEvent>& event);
    static void button(int which, bool down);
    /// A button event that comes without the pointer's position.
    static void onButton(int which, bool down);
    /// A control input turning from direction `from` to `to` (-1, 0, 1): the input of the old direction is released,
    /// that of the new one pressed; `negative` and `positive` are the inputs' identifiers.
    static void joyTurn(int from, int to, const std::string& negative, const std::string& positive);
    /// loadInputConfig's work; `traceFaults` false when the faults were told already.
    static void defineControls(const rt::Dynamic& keys, bool traceFaults);
    static void wheel(int delta);
    static void invokeListeners(const rt::ListPtr& list, std::initializer_list<rt::Dynamic> args);
    static rt::ListPtr hostListeners(InputListeners which);
    static const std::vector<int>* controlKeys(std::string_view control);
    /// A simulated key; `handedOn` is the held-back event when one is handed on; `again` as for keyDown.
    static void simulateKey(std::string_view control, bool down, const HeldBack* handedOn = nullptr,
                            bool again = false);
    /// True when a controller input other than `except` is down and holds `control`.
    static bool padHolds(const std::string& control, const std::string& except);
    /// True while a key simulated by a listener of another simulated key is being raised.
    static bool nestedSimulation() { return simulationDepth_ > 1; }

    static inline InputHost* host_ = nullptr;
    static inline int simulationDepth_ = 0; ///< Simulated keys being raised, the outermost one included.
    static inline ScreenTransform screen_;
    static inline double stagePointerX_ = 0, stagePointerY_ = 0;
    static inline double seenPointerX_ = 0, seenPointerY_ = 0; ///< The stage pointer as the last update took it.

    static inline ControlMap _control;
    static inline std::vector<bool> _key;
    static inline int _keyNum = 0;
    static inline std::vector<int> _press;
    static inline int _pressNum = 0;
    static inline std::vector<int> _release;
    static inline int _releaseNum = 0;
    static inline bool _enabled = false;
    static inline std::unique_ptr<SwipeRecognizer> roxAgent_;
    static inline std::deque<HeldBack> heldBack_;

    static inline bool _joystickEnabled = false;
    static inline std::map<int, std::vector<int>> _joyAxisState;
    static inline std::map<int, std::vector<double>> _joyAxisPressure;
    static inline std::map<int, std::array<int, 2>> _joyHatState;
    static inline std::map<int, std::vector<bool>> _joyButtonState;
    static inline std::map<std::string, std::string> _joyControlMap;
    static inline std::map<std::string, std::vector<JoystickButton>, std::less<>> _controlButtonMap;
    /// The controller inputs that are down and the control each pressed.
    static inline std::map<std::string, std::string> joyHeld_;
};

} // namespace kestrum

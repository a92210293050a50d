#include "kestrum/input/Input.h"

#include "kestrum/engine/Engine.h"
#include "kestrum/input/EngineInputHost.h"
#include "kestrum/input/InputEventSource.h"
#include "kestrum/input/Key.h"
#include "kestrum/models/Config.h"
#include "platform/runtime/TextError.h"
#include "platform/runtime/Trace.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace kestrum {

namespace {

constexpr int kMaxKeyCode = 7000; // codes above this are keys without a keyboard code of their own
// Beyond this many held-back events (input far faster than the steps) they are handed on at once, in order,
// rather than piling up.
constexpr size_t kMaxHeldBack = 1024;

rt::Dynamic owned(const std::shared_ptr<rt::Object>& object)
{
    return rt::Dynamic::owned(object);
}

/// Whether any key of a control (none for an unknown control) passes `test`.
template <class Test> bool anyKeyOf(const std::vector<int>* keys, Test test)
{
    return keys && std::any_of(keys->begin(), keys->end(), test);
}

/// Notes `code` as the next edge in a step's edge list, whose first `count` entries are in use (the list is reused
/// from step to step).
void noteEdge(std::vector<int>& edges, int& count, int code)
{
    if (static_cast<size_t>(count) == edges.size()) {
        edges.push_back(code);
    } else {
        edges[static_cast<size_t>(count)] = code;
    }
    ++count;
}

/// Which of a left, right and middle button's flags button `which` (0, 1, anything else) stands for.
bool& ofButton(int which, bool& left, bool& right, bool& middle)
{
    return which == 0 ? left : (which == 1 ? right : middle);
}

} // namespace

// ---- Engine connection ---------------------------------------------------------------------------------------

void Input::setScreenTransform(const ScreenTransform& transform)
{
    if (screen_ == transform) {
        return;
    }
    screen_ = transform;
}

void Input::setStagePointer(double x, double y)
{
    // Behind held-back buttons the pointer waits too, so a click is seen where it was made.
    if (!heldBack_.empty() && holdBack({HeldBack::Kind::Pointer, nullptr, {}, 0, false, x, y})) {
        return;
    }
    stagePointerX_ = x;
    stagePointerY_ = y;
}

InputHost* Input::host()
{
    static EngineInputHost engineHost;
    return host_ ? host_ : &engineHost;
}

rt::ListPtr Input::hostListeners(InputListeners which)
{
    return host()->listeners(which);
}

// Input's handlers dispatch through the engine's one guarded listener walk.
void Input::invokeListeners(const rt::ListPtr& list, std::initializer_list<rt::Dynamic> args)
{
    Engine::invokeListenerWalk(list, rt::Args(args.begin(), args.size()));
}

// ---- Control map ---------------------------------------------------------------------------------------------

void Input::define(const std::string& name, std::vector<int> keys)
{
    _control[name] = std::move(keys);
}

const std::vector<int>* Input::controlKeys(std::string_view control)
{
    auto it = _control.find(control);
    return it == _control.end() ? nullptr : &it->second;
}

int Input::indexOf(const std::vector<int>& list, int value)
{
    auto it = std::find(list.begin(), list.end(), value);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

bool Input::checkKey(int code)
{
    if (code < 0) {
        return _keyNum > 0;
    }
    return static_cast<size_t>(code) < _key.size() && _key[static_cast<size_t>(code)];
}

bool Input::pressedKey(int code)
{
    return code < 0 ? _pressNum != 0 : indexOf(_press, code) >= 0;
}

bool Input::releasedKey(int code)
{
    return code < 0 ? _releaseNum != 0 : indexOf(_release, code) >= 0;
}

bool Input::check(std::string_view control)
{
    return anyKeyOf(controlKeys(control), checkKey);
}

bool Input::pressed(std::string_view control)
{
    return anyKeyOf(controlKeys(control), pressedKey);
}

bool Input::released(std::string_view control)
{
    return anyKeyOf(controlKeys(control), releasedKey);
}

void Input::loadInputConfig(const rt::Dynamic& keys)
{
    defineControls(keys, true);
}

void Input::defineControls(const rt::Dynamic& keys, bool traceFaults)
{
    if (keys.isNull()) {
        return;
    }
    if (!keys.isMap()) {
        if (traceFaults) {
            rt::trace("Input - the configuration's keys are not a map of controls; no control defined");
        }
        return;
    }
    for (const auto& [control, names] : *keys.asMap()) {
        if (!names.isList()) {
            if (traceFaults) {
                rt::trace("Input - the keys of control " + control + " are not a list; control skipped");
            }
            continue;
        }
        std::vector<int> codes;
        codes.reserve(names.asList()->size());
        for (const rt::Dynamic& name : *names.asList()) {
            codes.push_back(name.isString() ? Key::keyFromName(name.asString()) : 0);
        }
        define(control, std::move(codes));
    }
}

void Input::loadInputConfig()
{
    if (Config::keys) {
        defineControls(rt::Dynamic(Config::keys), false);
    }
}

// ---- Life cycle ----------------------------------------------------------------------------------------------

void Input::enable()
{
    if (_enabled || !host()->hasStage()) {
        return;
    }
    multiTouchEnabled = host()->touchSupported();
    if (multiTouchEnabled) {
        multiTouchPoints = std::make_shared<rt::DynamicStringMap>();
    }
    roxAgent_ = std::make_unique<SwipeRecognizer>([](double dx, double dy) { onSwipe(dx, dy); });
    swipeDirection = -1;
    swipedLeft = swipedRight = swipedUp = swipedDown = false;
    mouseX = mouseY = 0;
    accelX = accelY = accelZ = 0;
    numTouches = 0;
    _enabled = true;
}

void Input::update()
{
    swipedLeft = swipedRight = swipedUp = swipedDown = false;
    if (swipeDirection >= 0) {
        switch (swipeDirection) {
        case 0:
            swipedLeft = true;
            break;
        case 1:
            swipedRight = true;
            break;
        case 2:
            swipedUp = true;
            break;
        default:
            swipedDown = true;
            break;
        }
        invokeListeners(hostListeners(InputListeners::Swiped), {});
        swipeDirection = -1;
    }

    // The lists are reused from step to step: only the used prefix is overwritten.
    std::fill_n(_press.begin(), _pressNum, -1);
    _pressNum = 0;
    std::fill_n(_release.begin(), _releaseNum, -1);
    _releaseNum = 0;

    mousePressed = mouseReleased = false;
    rightMousePressed = rightMouseReleased = false;
    middleMousePressed = middleMouseReleased = false;
    mouseWheelDelta = 0;

    // The events held back for this step, up to the next one that would undo an edge of this step. Each is
    // taken off before it is handed on: its listeners may send new events, which queue behind.
    while (!heldBack_.empty() && !undoesUnseenEdge(heldBack_.front())) {
        if (pressesWhereNotSeen(heldBack_.front())) {
            // The pointer was there when the button went down: the coming step sees it there, the next one the
            // press.
            stagePointerX_ = heldBack_.front().x;
            stagePointerY_ = heldBack_.front().y;
            break;
        }
        HeldBack e = std::move(heldBack_.front());
        heldBack_.pop_front();
        handOn(e);
    }

    // No accelerometer on this platform: accelX, accelY and accelZ keep their values.
    mouseX = toGameAreaX(stagePointerX_);
    mouseY = toGameAreaY(stagePointerY_);
    seenPointerX_ = stagePointerX_;
    seenPointerY_ = stagePointerY_;
}

bool Input::pressesWhereNotSeen(const HeldBack& e)
{
    return e.kind == HeldBack::Kind::Button && e.down && e.at && (e.x != seenPointerX_ || e.y != seenPointerY_);
}

bool Input::undoesUnseenEdge(const HeldBack& e)
{
    switch (e.kind) {
    case HeldBack::Kind::KeyDown:
    case HeldBack::Kind::KeyUp: {
        // Codes that index no key change no key state.
        const int code = e.event ? e.event->keyCode : -1;
        if (code < 0 || code > kMaxKeyCode) {
            return false;
        }
        return e.kind == HeldBack::Kind::KeyDown ? releasedKey(code) : pressedKey(code);
    }
    case HeldBack::Kind::SimulatedDown:
    case HeldBack::Kind::SimulatedUp: {
        const auto* keys = controlKeys(e.control);
        if (!keys || keys->empty() || keys->front() < 0) {
            return false;
        }
        return e.kind == HeldBack::Kind::SimulatedDown ? releasedKey(keys->front()) : pressedKey(keys->front());
    }
    case HeldBack::Kind::Button: {
        return e.down ? ofButton(e.button, mouseReleased, rightMouseReleased, middleMouseReleased)
                      : ofButton(e.button, mousePressed, rightMousePressed, middleMousePressed);
    }
    case HeldBack::Kind::Pointer:
        // A button edge handed on by this update is seen where it was made: the pointer moves on after it.
        return mousePressed || mouseReleased || rightMousePressed || rightMouseReleased || middleMousePressed ||
               middleMouseReleased;
    case HeldBack::Kind::Wheel:
        // The coming step has a turn to see already: a second one would take its place.
        return mouseWheelDelta != 0;
    }
    return false;
}

bool Input::holdBack(HeldBack e)
{
    if (heldBack_.empty() && !undoesUnseenEdge(e) && !pressesWhereNotSeen(e)) {
        return false;
    }
    if (heldBack_.size() >= kMaxHeldBack) {
        std::deque<HeldBack> all;
        all.swap(heldBack_);
        for (const HeldBack& held : all) {
            handOn(held);
        }
        if (heldBack_.empty()) {
            return false;
        }
    }
    heldBack_.push_back(std::move(e));
    return true;
}

void Input::handOn(const HeldBack& e)
{
    switch (e.kind) {
    case HeldBack::Kind::KeyDown:
        keyDown(e.event);
        break;
    case HeldBack::Kind::KeyUp:
        keyUp(e.event);
        break;
    case HeldBack::Kind::SimulatedDown:
    case HeldBack::Kind::SimulatedUp:
        simulateKey(e.control, e.kind == HeldBack::Kind::SimulatedDown, &e);
        break;
    case HeldBack::Kind::Button:
        if (e.at) {
            stagePointerX_ = e.x;
            stagePointerY_ = e.y;
        }
        button(e.button, e.down);
        break;
    case HeldBack::Kind::Pointer:
        stagePointerX_ = e.x;
        stagePointerY_ = e.y;
        break;
    case HeldBack::Kind::Wheel:
        wheel(e.button);
        break;
    }
}

void Input::resetStatics()
{
    // Withdrawing the subscriptions: without the enable flags InputEventSource hands nothing on, so after a
    // reload every device event arrives once, through the new subscriptions only.
    _enabled = false;
    _joystickEnabled = false;
    roxAgent_.reset();
    host_ = nullptr;
    heldBack_.clear();
    seenPointerX_ = seenPointerY_ = 0;

    keyString.clear();
    lastEvent = nullptr;
    lastKey = 0;
    mouseDown = mouseUp = mousePressed = mouseReleased = false;
    rightMouseDown = rightMouseUp = rightMousePressed = rightMouseReleased = false;
    middleMouseDown = middleMouseUp = middleMousePressed = middleMouseReleased = false;
    mouseWheel = false;
    mouseX = mouseY = 0;
    accelX = accelY = accelZ = 0;
    mouseWheelDelta = 0;
    joySensitivity = 0.12;
    multiTouchEnabled = false;
    multiTouchPoints = nullptr;
    numTouches = 0;
    swipeDirection = 0;
    swipedLeft = swipedRight = swipedUp = swipedDown = false;
    _key = {};
    _keyNum = 0;
    _press = {};
    _pressNum = 0;
    _release = {};
    _releaseNum = 0;
    _joyHatState = {};
    _joyAxisState = {};
    _joyAxisPressure = {};
    _joyButtonState = {};
    _joyControlMap = {};
    _controlButtonMap = {};
    joyHeld_ = {};
    _control = {};
}

// ---- Keyboard ------------------------------------------------------------------------------------------------

void Input::onKeyDown(const std::shared_ptr<KeyEvent>& event)
{
    if (!holdBack({HeldBack::Kind::KeyDown, event, {}})) {
        keyDown(event);
    }
}

void Input::onKeyUp(const std::shared_ptr<KeyEvent>& event)
{
    if (!holdBack({HeldBack::Kind::KeyUp, event, {}})) {
        keyUp(event);
    }
}

void Input::keyDown(const std::shared_ptr<KeyEvent>& event, bool again)
{
    const int code = event->keyCode;
    lastKey = code;
    // Negative codes stand for "any key" in a control and index nothing.
    if (code > kMaxKeyCode || code < 0) {
        return;
    }

    if (code == Key::BACKSPACE) {
        if (!keyString.empty()) {
            keyString.pop_back();
        }
    } else if ((code >= 48 && code <= 57) || (code >= 65 && code <= 90) || code == Key::SPACE) {
        if (keyString.size() > kKeyStringMax) {
            keyString.erase(0, 1);
        }
        keyString.push_back(static_cast<char>(code));
    }

    const auto index = static_cast<size_t>(code);
    if (index >= _key.size() || !_key[index]) {
        if (index >= _key.size()) {
            _key.resize(index + 1, false);
        }
        _key[index] = true;
        ++_keyNum;
        noteEdge(_press, _pressNum, code);
    } else if (again && !pressedKey(code)) {
        noteEdge(_press, _pressNum, code);
    }

    if (!nestedSimulation()) {
        invokeListeners(hostListeners(InputListeners::AnyKeyPressed), {owned(event)});
    }
}

void Input::keyUp(const std::shared_ptr<KeyEvent>& event)
{
    const int code = event->keyCode;
    if (code > kMaxKeyCode || code < 0) {
        return;
    }
    const auto index = static_cast<size_t>(code);
    if (index < _key.size() && _key[index]) {
        _key[index] = false;
        --_keyNum;
        noteEdge(_release, _releaseNum, code);
    }
    if (!nestedSimulation()) {
        invokeListeners(hostListeners(InputListeners::AnyKeyReleased), {owned(event)});
    }
}

void Input::simulateKey(std::string_view control, bool down, const HeldBack* handedOn, bool again)
{
    if (handedOn) {
        again = handedOn->again;
    } else {
        HeldBack e{down ? HeldBack::Kind::SimulatedDown : HeldBack::Kind::SimulatedUp, nullptr, std::string(control)};
        e.nested = simulationDepth_ > 0;
        e.again = again;
        if (holdBack(std::move(e))) {
            return;
        }
    }
    const auto* keys = controlKeys(control);
    // An undefined control, an empty one, or one whose first key is "any key" has no key that could go down
    // and later up again: nothing is simulated and no listener is called.
    if (!keys || keys->empty() || keys->front() < 0) {
        return;
    }
    // A listener called for a simulated key may simulate keys in turn: an any-key listener that presses a
    // control, or a control's listener that presses it again. Such a nested key changes the key state but
    // calls no listener, so listeners that simulate keys cannot call one another without end.
    // A nested key that was held back stays nested when it is handed on.
    const int depth = handedOn && handedOn->nested ? 2 : 1;
    simulationDepth_ += depth;
    struct Leave {
        int depth;
        ~Leave() { simulationDepth_ -= depth; }
    } leave{depth};
    auto event = std::make_shared<KeyEvent>(down ? KeyEvent::KEY_DOWN : KeyEvent::KEY_UP, keys->front());
    if (down) {
        keyDown(event, again);
    } else {
        keyUp(event);
    }
    // After this step's key poll the engine will not look again, so the listeners are called here.
    if (host()->keyPollOccurred() && !nestedSimulation()) {
        invokeListeners(host()->keyStateListeners(std::string(control)), {down, !down});
    }
}

void Input::simulateKeyPress(std::string_view control)
{
    simulateKey(control, true);
}

void Input::simulateKeyRelease(std::string_view control)
{
    simulateKey(control, false);
}

void Input::ignoreBackKey(const std::shared_ptr<KeyEvent>& event)
{
    lastEvent = event;
    if (event->keyCode != APP_CONTROL_BACK) {
        return;
    }
    event->preventDefault();
    const bool down = event->type == KeyEvent::KEY_DOWN;
    // Collect first: a listener called by the simulation may redefine controls.
    std::vector<std::string> escapes;
    for (const auto& [name, keys] : _control) {
        if (!keys.empty() && keys.front() == Key::ESCAPE) {
            escapes.push_back(name);
        }
    }
    for (const auto& name : escapes) {
        simulateKey(name, down);
    }
}

// ---- Mouse, touch, swipes ------------------------------------------------------------------------------------

void Input::button(int which, bool down)
{
    bool& isDown = ofButton(which, mouseDown, rightMouseDown, middleMouseDown);
    bool& isUp = ofButton(which, mouseUp, rightMouseUp, middleMouseUp);
    bool& pressed = ofButton(which, mousePressed, rightMousePressed, middleMousePressed);
    bool& released = ofButton(which, mouseReleased, rightMouseReleased, middleMouseReleased);
    if (down) {
        if (!isDown) {
            isDown = true;
            isUp = false;
            pressed = true;
        }
        return;
    }
    isDown = false;
    isUp = true;
    released = true;
}

void Input::onMouseButton(int which, bool down, double stageX, double stageY)
{
    HeldBack e{HeldBack::Kind::Button, nullptr, {}, which, down, stageX, stageY};
    e.at = true;
    if (!holdBack(std::move(e))) {
        stagePointerX_ = stageX;
        stagePointerY_ = stageY;
        button(which, down);
    }
}

void Input::onButton(int which, bool down)
{
    if (!holdBack({HeldBack::Kind::Button, nullptr, {}, which, down})) {
        button(which, down);
    }
}

void Input::onMouseDown()
{
    onButton(0, true);
}

void Input::onMouseUp()
{
    onButton(0, false);
}

void Input::onRightMouseDown()
{
    onButton(1, true);
}

void Input::onRightMouseUp()
{
    onButton(1, false);
}

void Input::onMiddleMouseDown()
{
    onButton(2, true);
}

void Input::onMiddleMouseUp()
{
    onButton(2, false);
}

void Input::onMouseWheel(int delta)
{
    if (!holdBack({HeldBack::Kind::Wheel, nullptr, {}, delta})) {
        wheel(delta);
    }
}

void Input::wheel(int delta)
{
    mouseWheel = true;
    mouseWheelDelta = delta;
}

void Input::onTouchBegin(const std::shared_ptr<TouchEvent>& event)
{
    invokeListeners(hostListeners(InputListeners::MultiTouchStart), {owned(event)});
    if (multiTouchPoints) {
        multiTouchPoints->set(std::to_string(event->touchPointID), owned(event));
    }
    ++numTouches;
}

void Input::onTouchMove(const std::shared_ptr<TouchEvent>& event)
{
    invokeListeners(hostListeners(InputListeners::MultiTouchDrag), {owned(event)});
    if (multiTouchPoints) {
        multiTouchPoints->set(std::to_string(event->touchPointID), owned(event));
    }
}

void Input::onTouchEnd(const std::shared_ptr<TouchEvent>& event)
{
    invokeListeners(hostListeners(InputListeners::MultiTouchEnd), {owned(event)});
    if (multiTouchPoints) {
        multiTouchPoints->remove(std::to_string(event->touchPointID));
    }
    --numTouches;
}

void Input::onSwipe(double dx, double dy)
{
    // Comparisons with NaN fail both ways, which leaves the direction as it was.
    if (std::abs(dy) >= std::abs(dx)) {
        swipeDirection = dy > 0 ? 3 : 2;
    } else if (std::abs(dx) > std::abs(dy)) {
        swipeDirection = dx > 0 ? 1 : 0;
    }
}

// ---- Game controllers ----------------------------------------------------------------------------------------

void Input::enableJoystick()
{
    if (_joystickEnabled || !host()->hasStage()) {
        return;
    }
    // Devices found now are connected by the loop below, once.
    InputEventSource::openControllers();
    _joystickEnabled = true;
    for (const JoystickDevice& device : InputEventSource::devices()) {
        onJoystickConnected(device);
    }
}

void Input::onJoystickConnected(const JoystickDevice& device)
{
    rt::trace("Connected Joystick: " + device.name);
    const auto axes = static_cast<size_t>(std::max(device.numAxes, 0));
    _joyAxisState[device.id] = std::vector<int>(axes, 0);
    _joyAxisPressure[device.id] = std::vector<double>(axes, 0.0);
    _joyHatState[device.id] = {0, 0};
    _joyButtonState[device.id] = {};
}

void Input::onJoystickDisconnected(const JoystickDevice& device)
{
    // The mappings stay, so a reconnected controller carries on; what the device held is let go, as a device
    // that is gone sends no release: a stick held to one side would otherwise run the player on for good.
    rt::trace("Disconnected Joystick: " + device.name);
    const int id = device.id;
    if (auto axes = _joyAxisState.find(id); axes != _joyAxisState.end()) {
        const std::vector<int> held = axes->second; // a copy: the listeners may reset the input state
        for (size_t axis = 0; axis < held.size(); ++axis) {
            if (held[axis] != 0) {
                onJoyAxisMove(id, static_cast<int>(axis), 0);
            }
        }
    }
    if (auto hat = _joyHatState.find(id); hat != _joyHatState.end() && hat->second != std::array<int, 2>{0, 0}) {
        onJoyHatMove(id, 0, 0);
    }
    if (auto buttons = _joyButtonState.find(id); buttons != _joyButtonState.end()) {
        const std::vector<bool> held = buttons->second;
        for (size_t button = 0; button < held.size(); ++button) {
            if (held[button]) {
                onJoyButtonUp(id, static_cast<int>(button));
            }
        }
    }
}

void Input::onJoyAxisMove(int device, int axis, double value)
{
    if (axis < 0) {
        return;
    }
    const int direction = value < -joySensitivity ? -1 : (value > joySensitivity ? 1 : 0);
    const auto index = static_cast<size_t>(axis);
    auto known = _joyAxisState.find(device);
    const int old = known != _joyAxisState.end() && index < known->second.size() ? known->second[index] : 0;
    if (direction != old) {
        const std::string prefix = std::to_string(device);
        joyTurn(old, direction, prefix + ", -axis " + std::to_string(axis), prefix + ", +axis " + std::to_string(axis));
    }
    // Looked up after the listeners ran: they may have reset the input state.
    auto& statesNow = _joyAxisState[device];
    auto& pressuresNow = _joyAxisPressure[device];
    if (index >= statesNow.size()) {
        statesNow.resize(index + 1, 0);
    }
    if (index >= pressuresNow.size()) {
        pressuresNow.resize(index + 1, 0.0);
    }
    statesNow[index] = direction;
    pressuresNow[index] = value;
}

void Input::onJoyHatMove(int device, int hat, int position)
{
    const int x = (position & HAT_LEFT) ? -1 : ((position & HAT_RIGHT) ? 1 : 0);
    const int y = (position & HAT_UP) ? -1 : ((position & HAT_DOWN) ? 1 : 0);
    const std::array<int, 2> old = _joyHatState.count(device) ? _joyHatState[device] : std::array<int, 2>{0, 0};
    const std::string prefix = std::to_string(device);
    joyTurn(old[0], x, prefix + ", left hat", prefix + ", right hat");
    joyTurn(old[1], y, prefix + ", up hat", prefix + ", down hat");
    _joyHatState[device] = {x, y};
}

void Input::onJoyButtonDown(int device, int button)
{
    if (button < 0) {
        return;
    }
    auto& buttons = _joyButtonState[device];
    if (static_cast<size_t>(button) >= buttons.size()) {
        buttons.resize(static_cast<size_t>(button) + 1, false);
    }
    buttons[static_cast<size_t>(button)] = true;
    joyPress(std::to_string(device) + ", " + std::to_string(button));
}

void Input::onJoyButtonUp(int device, int button)
{
    if (button < 0) {
        return;
    }
    auto& buttons = _joyButtonState[device];
    if (static_cast<size_t>(button) < buttons.size()) {
        buttons[static_cast<size_t>(button)] = false;
    }
    joyRelease(std::to_string(device) + ", " + std::to_string(button));
}

void Input::joyTurn(int from, int to, const std::string& negative, const std::string& positive)
{
    if (from == to) {
        return;
    }
    if (from != 0) {
        joyRelease(from < 0 ? negative : positive);
    }
    if (to != 0) {
        joyPress(to < 0 ? negative : positive);
    }
}

bool Input::padHolds(const std::string& control, const std::string& except)
{
    return std::any_of(joyHeld_.begin(), joyHeld_.end(),
                       [&](const auto& entry) { return entry.first != except && entry.second == control; });
}

void Input::joyPress(const std::string& id)
{
    if (auto it = _joyControlMap.find(id); it != _joyControlMap.end()) {
        const std::string control = it->second;
        const bool again = padHolds(control, id);
        joyHeld_[id] = control;
        simulateKey(control, true, nullptr, again);
    }
    invokeListeners(hostListeners(InputListeners::AnyGamepadPressed), {rt::Dynamic(id)});
}

void Input::joyRelease(const std::string& id)
{
    // All the inputs of a control stand for its one first key: the first of them let go would let go of the
    // control while the others are still held.
    std::optional<std::string> control;
    if (auto held = joyHeld_.find(id); held != joyHeld_.end()) {
        control = held->second;
        joyHeld_.erase(held);
    } else if (auto it = _joyControlMap.find(id); it != _joyControlMap.end()) {
        control = it->second;
    }
    if (control && !padHolds(*control, id)) {
        simulateKeyRelease(*control);
    }
    invokeListeners(hostListeners(InputListeners::AnyGamepadReleased), {rt::Dynamic(id)});
}

void Input::mapJoystickButton(const std::string& id, const std::string& control)
{
    JoystickButton button = JoystickButton::fromID(id);
    if (auto it = _joyControlMap.find(id); it != _joyControlMap.end()) {
        if (auto previous = _controlButtonMap.find(it->second); previous != _controlButtonMap.end()) {
            std::erase_if(previous->second, [&](const JoystickButton& b) { return b.equals(button); });
        }
    }
    _controlButtonMap[control].push_back(std::move(button));
    _joyControlMap[id] = control;
}

void Input::unMapJoystickButton(const std::string& id)
{
    auto it = _joyControlMap.find(id);
    if (it == _joyControlMap.end()) {
        return;
    }
    if (auto list = _controlButtonMap.find(it->second); list != _controlButtonMap.end()) {
        std::erase_if(list->second, [&](const JoystickButton& b) { return b.id == id; });
    }
    _joyControlMap.erase(it);
}

void Input::unMapControl(const std::string& control)
{
    if (auto it = _controlButtonMap.find(control); it != _controlButtonMap.end()) {
        _controlButtonMap.erase(it);
    }
    std::erase_if(_joyControlMap, [&](const auto& entry) { return entry.second == control; });
}

void Input::clearJoystickConfig()
{
    _joyControlMap.clear();
    _controlButtonMap.clear();
    joySensitivity = 0.12;
}

const std::vector<JoystickButton>* Input::controlButtons(std::string_view control)
{
    auto it = _controlButtonMap.find(control);
    return it == _controlButtonMap.end() ? nullptr : &it->second;
}

double Input::getButtonPressure(std::string_view control)
{
    const auto* buttons = controlButtons(control);
    if (buttons && !_joyButtonState.empty()) {
        double m = 0;
        for (const JoystickButton& button : *buttons) {
            const auto& a = button.a;
            const int device = a[JoystickButton::DEVICE];
            switch (a[JoystickButton::TYPE]) {
            case JoystickButton::AXIS: {
                auto states = _joyAxisState.find(device);
                auto pressures = _joyAxisPressure.find(device);
                const auto axis = static_cast<size_t>(a[2]);
                if (a[2] >= 0 && states != _joyAxisState.end() && pressures != _joyAxisPressure.end() &&
                    axis < states->second.size() && axis < pressures->second.size() && states->second[axis] == a[3]) {
                    m = std::max(m, std::abs(pressures->second[axis]));
                }
                break;
            }
            case JoystickButton::HAT: {
                // A hat input without a direction names no real input: it never counts as held.
                auto hat = _joyHatState.find(device);
                if (a[3] != 0 && hat != _joyHatState.end() && (a[2] == 0 || a[2] == 1) &&
                    hat->second[static_cast<size_t>(a[2])] == a[3]) {
                    return 1;
                }
                break;
            }
            default: {
                auto held = _joyButtonState.find(device);
                const auto index = static_cast<size_t>(a[2]);
                if (a[2] >= 0 && held != _joyButtonState.end() && index < held->second.size() && held->second[index]) {
                    return 1;
                }
                break;
            }
            }
        }
        if (m != 0) {
            return m;
        }
    }
    return check(control) ? 1 : 0;
}

bool Input::saveJoystickConfig(const std::string& name)
{
    auto identifiers = std::make_shared<rt::DynamicStringMap>();
    for (const auto& [id, control] : _joyControlMap) {
        identifiers->set(id, rt::Dynamic(control));
    }
    auto data = std::make_shared<rt::DynamicStringMap>();
    data->set("_joyControlMap", rt::Dynamic(identifiers));
    data->set("joySensitivity", rt::Dynamic(joySensitivity));
    return host()->saveSharedMap("_jc-" + name, data);
}

void Input::loadJoystickConfig(const std::string& name)
{
    rt::MapPtr data = host()->loadSharedMap("_jc-" + name);
    if (!data || data->empty()) {
        return;
    }
    const rt::Dynamic* identifiers = data->find("_joyControlMap");
    if (!identifiers || !identifiers->isMap()) {
        rt::trace("Input - the saved controller map _jc-" + name + " has no identifier map; nothing loaded");
        return;
    }
    std::map<std::string, std::string> joyControlMap;
    std::map<std::string, std::vector<JoystickButton>, std::less<>> controlButtonMap;
    for (const auto& [id, control] : *identifiers->asMap()) {
        if (!control.isString()) {
            continue; // not a control name: nothing could ever be mapped to it
        }
        joyControlMap[id] = control.asString();
        controlButtonMap[control.asString()].push_back(JoystickButton::fromID(id));
    }
    _joyControlMap = std::move(joyControlMap);
    _controlButtonMap = std::move(controlButtonMap);
    const rt::Dynamic* sensitivity = data->find("joySensitivity");
    joySensitivity = sensitivity ? sensitivity->toFloat() : 0;
}

} // namespace kestrum

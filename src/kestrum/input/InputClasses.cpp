/*
 * Makes the input, joystick and platform-event classes usable through the class registry, where a
 * caller has only a class name, a member name and Dynamic values. registerInputClasses is the one
 * way in: it runs three local helpers for Input, Key and Joystick, then registers the smaller
 * event classes in its own body. A typical wrapper takes its arguments by position, converts them
 * to C++ types, forwards to the real class and answers an empty Dynamic when there is no result.
 * Nothing is stored here: plain fields are bound by pointer, so by-name access reaches the same
 * variables the C++ code uses. Containers and points are rebuilt on every read, while event
 * objects are either copied or shared, depending on the receiver.
 */
#include "kestrum/input/InputClasses.h"

#include "kestrum/behavior/ByNameArgs.h"
#include "kestrum/event/EventMaster.h"
#include "kestrum/event/KestrumEvent.h"
#include "kestrum/event/NativeListener.h"
#include "kestrum/input/Input.h"
#include "kestrum/input/Joystick.h"
#include "kestrum/input/JoystickButton.h"
#include "kestrum/input/Key.h"
#include "kestrum/input/KeyEvent.h"
#include "kestrum/input/TouchEvent.h"
#include "platform/display/MouseEvent.h"
#include "platform/runtime/ClassRegistry.h"

namespace kestrum {

namespace {

using byname::flag;
using rt::Args;
using rt::Dynamic;

// Controllers report a few dozen axes and buttons; an index past this is no input of any controller, and the
// state lists are not grown to it.
constexpr int kMaxControllerInput = 1024;

// A list of numbers as key codes; anything but a list gives none.
std::vector<int> codeList(const Dynamic& v)
{
    std::vector<int> codes;
    // Both tests come before the dereference: the first checks the kind of the value, the second
    // that there is a list behind it. Order and duplicates are kept, so [65, 37, 65] gives three
    // codes, and each item goes through toInt without any filtering.
    if (v.isList() && v.asList()) {
        for (const Dynamic& item : *v.asList()) {
            codes.push_back(item.toInt());
        }
    }
    return codes;
}

// The reverse of codeList. The numbers are copied into a new list, so a caller that edits the
// result does not change the control map it came from.
Dynamic codesValue(const std::vector<int>& codes)
{
    rt::DynamicList items(codes.begin(), codes.end());
    return Dynamic::list(std::move(items));
}

// A keyboard event handed in by name, as the handlers keep it: a shared event of its type and code; null for
// anything that is no keyboard event.
std::shared_ptr<KeyEvent> keyEvent(Args a, size_t i)
{
    // The copy means the object the caller passed is not the one Input stores. Setting lastEvent
    // by name and reading it back gives a different object with the same type and keyCode, and
    // later edits to the caller's event have no effect on the stored one.
    auto* event = byname::arg(a, i).as<KeyEvent>();
    return event ? std::make_shared<KeyEvent>(event->type, event->keyCode) : nullptr;
}

std::shared_ptr<TouchEvent> touchEvent(Args a, size_t i)
{
    // Works like keyEvent, but carries four fields. A field added to TouchEvent has to be added
    // here as well, or it is lost on the way to the touch handlers.
    auto* event = byname::arg(a, i).as<TouchEvent>();
    return event ? std::make_shared<TouchEvent>(event->type, event->touchPointID, event->stageX, event->stageY)
                 : nullptr;
}

// The control map by name: each control's key codes as a list of numbers.
Dynamic controlMapValue(const Input::ControlMap& controls)
{
    // Builds a snapshot on each call, used by both the _control property and getControlMap.
    // Changing the returned map or its lists leaves the bindings as they were; define is the call
    // that takes new ones.
    auto map = std::make_shared<rt::DynamicStringMap>();
    for (const auto& [name, codes] : controls) {
        map->set(name, codesValue(codes));
    }
    return Dynamic(std::move(map));
}

// One named builder is reused for every group below, so the groups add up to a single class entry.
// Members whose signature the registry can bind are passed as pointers; lambdas stand where
// arguments need unpacking, filtering or a choice of overload.
void registerInputStatics()
{
    rt::ClassBuilder<Input> b("com.kestrum.Input");
    // The state, read and written by name (the key and controller lists behind the queries are Input's own).
    b.staticField("keyString", &Input::keyString)
        .staticField("lastKey", &Input::lastKey)
        .staticProperty(
            "lastEvent", [] { return Input::lastEvent ? Dynamic::owned(Input::lastEvent) : Dynamic(); },
            [](const Dynamic& v) {
                // keyEvent expects an argument list, so the single value is wrapped in a
                // one-element array. It copies what it needs before the array goes out of scope.
                // Assigning null, or anything else that is not a KeyEvent, stores a null pointer
                // and so clears lastEvent; the getter then answers an empty Dynamic.
                const Dynamic args[] = {v};
                Input::lastEvent = keyEvent(args, 0);
            })
        .staticField("mouseX", &Input::mouseX)
        .staticField("mouseY", &Input::mouseY)
        .staticField("mouseDown", &Input::mouseDown)
        .staticField("mouseUp", &Input::mouseUp)
        .staticField("mousePressed", &Input::mousePressed)
        .staticField("mouseReleased", &Input::mouseReleased)
        .staticField("rightMouseDown", &Input::rightMouseDown)
        .staticField("rightMouseUp", &Input::rightMouseUp)
        .staticField("rightMousePressed", &Input::rightMousePressed)
        .staticField("rightMouseReleased", &Input::rightMouseReleased)
        .staticField("middleMouseDown", &Input::middleMouseDown)
        .staticField("middleMouseUp", &Input::middleMouseUp)
        .staticField("middleMousePressed", &Input::middleMousePressed)
        .staticField("middleMouseReleased", &Input::middleMouseReleased)
        .staticField("mouseWheel", &Input::mouseWheel)
        .staticField("mouseWheelDelta", &Input::mouseWheelDelta)
        .staticField("multiTouchEnabled", &Input::multiTouchEnabled)
        .staticField("multiTouchPoints", &Input::multiTouchPoints)
        .staticField("numTouches", &Input::numTouches)
        .staticField("swipeDirection", &Input::swipeDirection)
        .staticField("swipedLeft", &Input::swipedLeft)
        .staticField("swipedRight", &Input::swipedRight)
        .staticField("swipedUp", &Input::swipedUp)
        .staticField("swipedDown", &Input::swipedDown)
        .staticField("accelX", &Input::accelX)
        .staticField("accelY", &Input::accelY)
        .staticField("accelZ", &Input::accelZ)
        .staticField("joySensitivity", &Input::joySensitivity)
        // Read only: the maps change through define and the controller mapping operations.
        .staticProperty("_control", [] { return controlMapValue(Input::getControlMap()); })
        .staticProperty("_joystickEnabled", [] { return Dynamic(Input::isJoystickEnabled()); })
        .staticProperty("_joyControlMap", [] {
            // A new map from id to control name is filled on each read, so writing into it does
            // not remap a controller.
            Dynamic map = Dynamic::map();
            for (const auto& [id, control] : Input::joyControlMap()) {
                map.asMap()->set(id, Dynamic(control));
            }
            return map;
        });

    // Control map and queries.
    b.staticMethod("define",
                   [](Args a) {
                       // A second argument that is not a list does not stop the call: codeList
                       // turns it into an empty vector, and define runs with the name and no key
                       // codes.
                       Input::define(byname::text(a, 0), codeList(byname::arg(a, 1)));
                       return Dynamic();
                   })
        .staticMethod("getControlMap", [](Args) { return controlMapValue(Input::getControlMap()); })
        .staticMethod("check", &Input::check)
        .staticMethod("checkKey", [](Args a) { return Dynamic(Input::checkKey(byname::integer(a, 0))); })
        .staticMethod("pressed", &Input::pressed)
        .staticMethod("pressedKey", [](Args a) { return Dynamic(Input::pressedKey(byname::integer(a, 0))); })
        .staticMethod("released", &Input::released)
        .staticMethod("releasedKey", [](Args a) { return Dynamic(Input::releasedKey(byname::integer(a, 0))); })
        .staticMethod(
            "indexOf",
            [](Args a) { return Dynamic(Input::indexOf(codeList(byname::arg(a, 0)), byname::integer(a, 1))); })
        .staticMethod("loadInputConfig", [](Args a) {
            // The count of arguments picks the form, not their value. An explicit null still
            // counts as an argument and is passed on, while a call with no arguments takes the
            // parameterless form.
            if (a.empty()) {
                Input::loadInputConfig();
            } else {
                Input::loadInputConfig(a[0]);
            }
            return Dynamic();
        });

    // Life cycle.
    b.staticMethod("enable", &Input::enable)
        .staticMethod("update", &Input::update)
        .staticMethod("resetStatics", &Input::resetStatics)
        .staticMethod("enableSwipeDetection", &Input::enableSwipeDetection)
        .staticMethod("disableSwipeDetection", &Input::disableSwipeDetection);

    // Keyboard; an argument that is no keyboard event is ignored.
    b.staticMethod("onKeyDown",
                   [](Args a) {
                       // The test both filters and unpacks: the handler runs only with a non-null
                       // copy, so it needs no null check for calls arriving by name. onKeyUp and
                       // ignoreBackKey use the same pattern.
                       if (auto event = keyEvent(a, 0)) {
                           Input::onKeyDown(event);
                       }
                       return Dynamic();
                   })
        .staticMethod("onKeyUp",
                      [](Args a) {
                          if (auto event = keyEvent(a, 0)) {
                              Input::onKeyUp(event);
                          }
                          return Dynamic();
                      })
        .staticMethod("ignoreBackKey",
                      [](Args a) {
                          if (auto event = keyEvent(a, 0)) {
                              Input::ignoreBackKey(event);
                          }
                          return Dynamic();
                      })
        .staticMethod("simulateKeyPress", &Input::simulateKeyPress)
        .staticMethod("simulateKeyRelease", &Input::simulateKeyRelease);

    // Mouse, touch and swipes.
    b.staticMethod("onMouseDown", &Input::onMouseDown)
        .staticMethod("onMouseUp", &Input::onMouseUp)
        .staticMethod("onRightMouseDown", &Input::onRightMouseDown)
        .staticMethod("onRightMouseUp", &Input::onRightMouseUp)
        .staticMethod("onMiddleMouseDown", &Input::onMiddleMouseDown)
        .staticMethod("onMiddleMouseUp", &Input::onMiddleMouseUp)
        .staticMethod("onMouseWheel",
                      [](Args a) {
                          Input::onMouseWheel(byname::integer(a, 0));
                          return Dynamic();
                      })
        .staticMethod("onSwipe", [](Args a) {
            Input::onSwipe(byname::number(a, 0), byname::number(a, 1));
            return Dynamic();
        });
    // Registers one touch handler under a name. The builder is captured by reference because this
    // helper is used only while the function runs; the inner lambda outlives it in the registry,
    // so it must hold the handler pointer by value. Capturing that pointer by reference would
    // leave it dangling after registration.
    auto touch = [&b](const char* name, void (*handler)(const std::shared_ptr<TouchEvent>&)) {
        b.staticFunction(name, [handler](Args a) {
            if (auto event = touchEvent(a, 0)) {
                handler(event);
            }
            return Dynamic();
        });
    };
    touch("onTouchBegin", &Input::onTouchBegin);
    touch("onTouchMove", &Input::onTouchMove);
    touch("onTouchEnd", &Input::onTouchEnd);

    // Game controllers. An axis or button index below 0 or past any controller's is no input.
    auto input = [](Args a, size_t i) {
        // Accepts 0 to 1023: index 1023 passes, while 1024 and -1 are refused. The lambda has no
        // captures, so the wrappers below can keep their own copy after this function returns.
        const int index = byname::integer(a, i);
        return index >= 0 && index < kMaxControllerInput;
    };
    // onJoyBallMove is registered with an empty body, so a call by that name resolves and returns
    // normally but changes nothing in Input.
    b.staticMethod("enableJoystick", &Input::enableJoystick)
        .staticMethod("onJoyAxisMove",
                      [input](Args a) {
                          // The test has to come before the call, because the handler would
                          // otherwise see the raw index. A refused index is dropped silently: the
                          // caller gets the same empty Dynamic as for an accepted one.
                          if (input(a, 1)) {
                              Input::onJoyAxisMove(byname::integer(a, 0), byname::integer(a, 1), byname::number(a, 2));
                          }
                          return Dynamic();
                      })
        .staticMethod("onJoyBallMove", [](Args) { return Dynamic(); })
        .staticMethod("onJoyHatMove",
                      [](Args a) {
                          Input::onJoyHatMove(byname::integer(a, 0), byname::integer(a, 1), byname::integer(a, 2));
                          return Dynamic();
                      })
        .staticMethod("onJoyButtonDown",
                      [input](Args a) {
                          if (input(a, 1)) {
                              Input::onJoyButtonDown(byname::integer(a, 0), byname::integer(a, 1));
                          }
                          return Dynamic();
                      })
        .staticMethod("onJoyButtonUp",
                      [input](Args a) {
                          // Releases go through the same range test as presses. A button refused
                          // in onJoyButtonDown is refused here too, so Input does not get a
                          // release by name for a press that was filtered out.
                          if (input(a, 1)) {
                              Input::onJoyButtonUp(byname::integer(a, 0), byname::integer(a, 1));
                          }
                          return Dynamic();
                      })
        .staticMethod("joyPress", &Input::joyPress)
        .staticMethod("joyRelease", &Input::joyRelease)
        .staticMethod("mapJoystickButton", &Input::mapJoystickButton)
        .staticMethod("unMapJoystickButton", &Input::unMapJoystickButton)
        .staticMethod("unMapControl", &Input::unMapControl)
        .staticMethod("clearJoystickConfig", &Input::clearJoystickConfig)
        .staticMethod("getButtonPressure", &Input::getButtonPressure)
        .staticMethod("saveJoystickConfig", &Input::saveJoystickConfig)
        .staticMethod("loadJoystickConfig", &Input::loadJoystickConfig);
}

// The key-code constants are compile-time constants and are not reachable by name; the name table is.
void registerKeyStatics()
{
    rt::ClassBuilder<Key>("com.kestrum.Key")
        .staticMethod("keyboardNameMap",
                      [](Args) {
                          // The name table is copied into a new map from key name to code, so
                          // callers can change their copy without affecting keyFromName or
                          // nameOfKey.
                          Dynamic map = Dynamic::map();
                          for (const auto& [name, code] : Key::keyboardNameMap()) {
                              map.asMap()->set(name, Dynamic(code));
                          }
                          return map;
                      })
        .staticMethod("keyFromName", &Key::keyFromName)
        .staticMethod("nameOfKey", [](Args a) {
            // The optional is flattened for callers by name: a code without a name answers an
            // empty Dynamic, not an empty string, so the two cases can be told apart.
            std::optional<std::string> name = Key::nameOfKey(byname::integer(a, 0));
            return name ? Dynamic(*name) : Dynamic();
        });
}

// Shared by the center and joystickBounds getters. The latter adds width and height to the map
// returned here, so the result must stay a map that can still be extended.
Dynamic pointValue(double x, double y)
{
    Dynamic point = Dynamic::map();
    point.asMap()->set("x", Dynamic(x));
    point.asMap()->set("y", Dynamic(y));
    return point;
}

void registerJoystick()
{
    // A joystick's numbers by name; a query on a number with no joystick answers 0 or false.
    rt::ClassBuilder<Joystick> b("com.kestrum.models.Joystick");
    // The default factory lets a Joystick be created by name with its initial field values, to be
    // filled in through the properties and fields below. Reading center gives a detached map:
    // changing x in it moves nothing until the map is assigned back.
    b.defaultFactory()
        .property(
            "center", [](const Joystick& j) { return pointValue(j.center.x, j.center.y); },
            [](Joystick& j, const Dynamic& v) {
                // Both coordinates are replaced together. There is no partial update, so a caller
                // who wants to move only x should read center, change x and assign the whole point
                // back.
                j.center = {v.member("x").toFloat(), v.member("y").toFloat()};
            })
        .field("outerRadius", &Joystick::outerRadius)
        .field("innerRadius", &Joystick::innerRadius)
        .property(
            "joystickBounds",
            [](const Joystick& j) {
                // Missing bounds are reported as an empty Dynamic rather than a zero-sized box, so
                // a caller can tell "no bounds set" from "bounds of size 0".
                if (!j.joystickBounds) {
                    return Dynamic();
                }
                Dynamic box = pointValue(j.joystickBounds->x, j.joystickBounds->y);
                box.asMap()->set("width", Dynamic(j.joystickBounds->width));
                box.asMap()->set("height", Dynamic(j.joystickBounds->height));
                return box;
            },
            [](Joystick& j, const Dynamic& v) {
                // Mirrors the getter: null removes the bounds, anything else replaces the whole
                // rectangle. A value read from this property can therefore be assigned to another
                // joystick unchanged, including the case of no bounds.
                if (v.isNull()) {
                    j.joystickBounds.reset();
                } else {
                    j.joystickBounds = Joystick::Rectangle{v.member("x").toFloat(), v.member("y").toFloat(),
                                                           v.member("width").toFloat(), v.member("height").toFloat()};
                }
            })
        .field("joystickTouchID", &Joystick::joystickTouchID)
        .field("id", &Joystick::id)
        .field("joystickDistance", &Joystick::joystickDistance)
        .field("joystickDirection", &Joystick::joystickDirection)
        .field("joystickDefaultDirection", &Joystick::joystickDefaultDirection)
        .field("joystickType", &Joystick::joystickType)
        .field("hideWhenReleased", &Joystick::hideWhenReleased)
        .field("outerAlphaWhenReleased", &Joystick::outerAlphaWhenReleased)
        .field("outerAlphaWhenPressed", &Joystick::outerAlphaWhenPressed)
        .field("innerAlphaWhenReleased", &Joystick::innerAlphaWhenReleased)
        .field("innerAlphaWhenPressed", &Joystick::innerAlphaWhenPressed)
        .field("isPressed", &Joystick::isPressed)
        .method("start", &Joystick::start)
        .method("stop", &Joystick::stop)
        .method("onBegin",
                [](Joystick& j, Args a) {
                    // The arguments are x, y and the touch identifier, the same triple the event
                    // adapters below pass. Callers that already have plain numbers can use
                    // onBegin, onMove and onEnd directly, without building an event object.
                    j.onBegin(byname::number(a, 0), byname::number(a, 1), byname::integer(a, 2));
                    return Dynamic();
                })
        .method("onMove",
                [](Joystick& j, Args a) {
                    j.onMove(byname::number(a, 0), byname::number(a, 1), byname::integer(a, 2));
                    return Dynamic();
                })
        .method("onEnd", [](Joystick& j, Args a) {
            j.onEnd(byname::number(a, 0), byname::number(a, 1), byname::integer(a, 2));
            return Dynamic();
        });
    // The event adapters: a mouse event is touch 0, a touch event brings its own identifier; anything else is no
    // event and moves nothing.
    auto mouse = [&b](const char* name, void (Joystick::*handler)(double, double, int)) {
        // The handler is a member pointer chosen per name, so the wrapper has to carry it, and
        // std::function gives that capturing lambda the signature the registry takes. A mouse
        // event at stage position (120, 80) registered for onBegin becomes onBegin(120, 80, 0).
        b.methodFunction(name, std::function<Dynamic(Joystick&, Args)>([handler](Joystick& j, Args a) {
                             if (auto* event = byname::arg(a, 0).as<display::MouseEvent>()) {
                                 (j.*handler)(event->stageX, event->stageY, 0);
                             }
                             return Dynamic();
                         }));
    };
    auto touch = [&b](const char* name, void (Joystick::*handler)(double, double, int)) {
        // Same scheme as the mouse adapter, except that the identifier comes from the event: a
        // touch with touchPointID 3 at (120, 80) becomes onBegin(120, 80, 3). Begin, move and end
        // of one finger thus reach the joystick with the same number.
        b.methodFunction(name, std::function<Dynamic(Joystick&, Args)>([handler](Joystick& j, Args a) {
                             if (auto* event = byname::arg(a, 0).as<TouchEvent>()) {
                                 (j.*handler)(event->stageX, event->stageY, event->touchPointID);
                             }
                             return Dynamic();
                         }));
    };
    // Mouse and touch names end in the same three handlers, so a change to onBegin, onMove or
    // onEnd affects both kinds of input. Down pairs with begin, move with move and up with end.
    mouse("onMouseDown", &Joystick::onBegin);
    mouse("onMouseMove", &Joystick::onMove);
    mouse("onMouseUp", &Joystick::onEnd);
    touch("onTouchBegin", &Joystick::onBegin);
    touch("onTouchMove", &Joystick::onMove);
    touch("onTouchEnd", &Joystick::onEnd);

    // The type values are compile-time constants here: read by name, never written.
    b.staticProperty("fixedCenter", [] { return Dynamic(Joystick::fixedCenter); })
        .staticProperty("showWherePressed", [] { return Dynamic(Joystick::showWherePressed); })
        .staticField("viewOffsetX", &Joystick::viewOffsetX)
        .staticField("viewOffsetY", &Joystick::viewOffsetY)
        .staticField("initialized", &Joystick::initialized)
        .staticMethod("addJoystick",
                      [](Args a) {
                          // Nine arguments by position, the first being the joystick's id. The
                          // trailing flag falls back to false when the caller leaves it out, so
                          // eight arguments are a complete call.
                          Joystick::addJoystick(byname::integer(a, 0), byname::number(a, 1), byname::number(a, 2),
                                                byname::integer(a, 3), byname::number(a, 4), byname::number(a, 5),
                                                byname::number(a, 6), byname::number(a, 7), flag(a, 8, false));
                          return Dynamic();
                      })
        .staticMethod("removeJoystick",
                      [](Args a) {
                          Joystick::removeJoystick(byname::integer(a, 0));
                          return Dynamic();
                      })
        .staticMethod("setJoystickImage",
                      [](Args a) {
                          // The flag falls back to false here, whereas in the alpha, radius,
                          // center and distance calls below it falls back to true. Callers that
                          // leave it out should keep this difference in mind.
                          Joystick::setJoystickImage(byname::integer(a, 0), flag(a, 1, false), byname::text(a, 2));
                          return Dynamic();
                      })
        .staticMethod("setJoystickAlpha",
                      [](Args a) {
                          // Everything after the id has a default. A call with only the id 1
                          // becomes setJoystickAlpha(1, true, 1.0, true). The defaults live in
                          // this wrapper, so they must be kept in step with those C++ callers rely
                          // on.
                          Joystick::setJoystickAlpha(byname::integer(a, 0), flag(a, 1, true), byname::number(a, 2, 1.0),
                                                     flag(a, 3, true));
                          return Dynamic();
                      })
        .staticMethod("setJoystickRadius",
                      [](Args a) {
                          // The flag sits between the id and the radius, so a caller who wants to
                          // give a radius must also give the flag; its default of true matters
                          // only when both are left out.
                          Joystick::setJoystickRadius(byname::integer(a, 0), flag(a, 1, true), byname::number(a, 2));
                          return Dynamic();
                      })
        .staticMethod(
            "getJoystickRadius",
            [](Args a) { return Dynamic(Joystick::getJoystickRadius(byname::integer(a, 0), flag(a, 1, true))); })
        .staticMethod("setJoystickCenter",
                      [](Args a) {
                          Joystick::setJoystickCenter(byname::integer(a, 0), byname::number(a, 1),
                                                      byname::number(a, 2));
                          return Dynamic();
                      })
        .staticMethod(
            "getJoystickCenter",
            [](Args a) { return Dynamic(Joystick::getJoystickCenter(byname::integer(a, 0), flag(a, 1, true))); })
        .staticMethod(
            "getJoystickDisDir",
            [](Args a) { return Dynamic(Joystick::getJoystickDisDir(byname::integer(a, 0), flag(a, 1, true))); })
        .staticMethod("setDefaultDirection",
                      [](Args a) {
                          Joystick::setDefaultDirection(byname::integer(a, 0), byname::number(a, 1));
                          return Dynamic();
                      })
        .staticMethod("isJoystickPressed",
                      [](Args a) { return Dynamic(Joystick::isJoystickPressed(byname::integer(a, 0))); })
        .staticMethod("alwaysHideRJ",
                      [](Args a) {
                          Joystick::alwaysHideRJ(byname::integer(a, 0));
                          return Dynamic();
                      })
        .staticMethod("setTouchRegionForRJ",
                      [](Args a) {
                          Joystick::setTouchRegionForRJ(byname::integer(a, 0), byname::number(a, 1),
                                                        byname::number(a, 2), byname::number(a, 3),
                                                        byname::number(a, 4));
                          return Dynamic();
                      })
        .staticMethod("getTouchRegionPropertyForRJ",
                      [](Args a) {
                          // The region is set with four numbers in one call but read back one
                          // value at a time, with the second argument selecting which.
                          return Dynamic(
                              Joystick::getTouchRegionPropertyForRJ(byname::integer(a, 0), byname::integer(a, 1)));
                      })
        .staticMethod("resetStatics", &Joystick::resetStatics);
}

} // namespace

// Besides the classes in its own body, this also covers Input, Key and Joystick through the
// helpers. The strings given to the builders are the names callers look up, so renaming one breaks
// those lookups without any compile error.
void registerInputClasses()
{
    registerInputStatics();
    registerKeyStatics();
    registerJoystick();

    using rt::Args;
    using rt::ClassBuilder;
    using rt::Dynamic;

    // An event made by name starts with default values; the caller sets type and keyCode and can
    // then hand it to Input's onKeyDown or onKeyUp, where keyEvent copies exactly these two
    // fields.
    ClassBuilder<KeyEvent>("com.kestrum.input.KeyEvent")
        .defaultFactory()
        .field("type", &KeyEvent::type)
        .field("keyCode", &KeyEvent::keyCode)
        .method("preventDefault", &KeyEvent::preventDefault);
    // These are the four fields touchEvent copies for Input. The Joystick touch adapters read the
    // event directly instead and use only the position and the identifier.
    ClassBuilder<TouchEvent>("com.kestrum.input.TouchEvent")
        .defaultFactory()
        .field("type", &TouchEvent::type)
        .field("touchPointID", &TouchEvent::touchPointID)
        .field("stageX", &TouchEvent::stageX)
        .field("stageY", &TouchEvent::stageY);
    ClassBuilder<JoystickButton>("com.kestrum.JoystickButton")
        .defaultFactory()
        .field("id", &JoystickButton::id)
        .property("a",
                  [](JoystickButton& b) {
                      // Read only, and a new list on each read, so editing the returned list
                      // leaves the button unchanged.
                      rt::DynamicList items(b.a.begin(), b.a.end());
                      return Dynamic::list(std::move(items));
                  })
        .method("equals",
                [](JoystickButton& b, Args args) {
                    // A missing argument or an object of another class compares as unequal instead
                    // of failing. The null test must stay on the left of the &&, since equals
                    // takes a reference and other is dereferenced to call it.
                    auto* other = args.empty() ? nullptr : args[0].as<JoystickButton>();
                    return Dynamic(other != nullptr && b.equals(*other));
                })
        .staticMethod("fromID", [](Args a) {
            // fromID returns a button by value, so it is moved into a shared pointer that the
            // returned Dynamic can own beyond this call.
            return Dynamic::owned(std::make_shared<JoystickButton>(JoystickButton::fromID(byname::text(a, 0))));
        });

    ClassBuilder<KestrumEvent>("com.kestrum.event.KestrumEvent")
        .factory([](Args args) {
            // Constructor arguments are optional and positional. With (5) only type is set and
            // data1 keeps its default; with (5, "ok") both are set; with (5, null) data1 again
            // keeps its default, because null is skipped rather than turned into text.
            auto event = std::make_unique<KestrumEvent>();
            if (!args.empty()) {
                event->type = args[0].toInt();
            }
            if (args.size() > 1 && !args[1].isNull()) {
                event->data1 = args[1].toString();
            }
            return event;
        })
        .field("type", &KestrumEvent::type)
        .field("data1", &KestrumEvent::data1);
    // The event codes and the kind numbers are read by name; they are compile-time constants here, never written.
    {
        // Opens the same class name a second time, which relies on the registry adding to the
        // entry made just above. The builder is named here because the lambda below has to refer
        // to it across many statements.
        rt::ClassBuilder<KestrumEvent> codes("com.kestrum.event.KestrumEvent");
        // Each getter holds its own copy of the number, so it stays valid after this block ends.
        // Giving no setter is what makes the codes read only.
        auto code = [&codes](const char* name, int value) {
            codes.staticProperty(name, [value] { return Dynamic(value); });
        };
        // Name and constant are paired by hand. A code added to KestrumEvent cannot be read by
        // name until it gets a line here, and a mismatched pair would compile without complaint.
        code("AD_USER_OPEN", KestrumEvent::AD_USER_OPEN);
        code("AD_USER_CLOSE", KestrumEvent::AD_USER_CLOSE);
        code("AD_LOADED", KestrumEvent::AD_LOADED);
        code("AD_FAILED", KestrumEvent::AD_FAILED);
        code("AD_CLICKED", KestrumEvent::AD_CLICKED);
        code("FULL_AD_USER_OPEN", KestrumEvent::FULL_AD_USER_OPEN);
        code("FULL_AD_USER_CLOSE", KestrumEvent::FULL_AD_USER_CLOSE);
        code("FULL_AD_LOADED", KestrumEvent::FULL_AD_LOADED);
        code("FULL_AD_FAILED", KestrumEvent::FULL_AD_FAILED);
        code("FULL_AD_CLICKED", KestrumEvent::FULL_AD_CLICKED);
        code("GAME_CENTER_READY", KestrumEvent::GAME_CENTER_READY);
        code("GAME_CENTER_SCORE", KestrumEvent::GAME_CENTER_SCORE);
        code("GAME_CENTER_ACHIEVEMENT", KestrumEvent::GAME_CENTER_ACHIEVEMENT);
        code("GAME_CENTER_ACHIEVEMENT_RESET", KestrumEvent::GAME_CENTER_ACHIEVEMENT_RESET);
        code("GAME_CENTER_READY_FAIL", KestrumEvent::GAME_CENTER_READY_FAIL);
        code("GAME_CENTER_SCORE_FAIL", KestrumEvent::GAME_CENTER_SCORE_FAIL);
        code("GAME_CENTER_ACHIEVEMENT_FAIL", KestrumEvent::GAME_CENTER_ACHIEVEMENT_FAIL);
        code("GAME_CENTER_ACHIEVEMENT_RESET_FAIL", KestrumEvent::GAME_CENTER_ACHIEVEMENT_RESET_FAIL);
        code("KEYBOARD_EVENT", KestrumEvent::KEYBOARD_EVENT);
        code("KEYBOARD_DONE", KestrumEvent::KEYBOARD_DONE);
        code("KEYBOARD_SHOW", KestrumEvent::KEYBOARD_SHOW);
        code("KEYBOARD_HIDE", KestrumEvent::KEYBOARD_HIDE);
    }
    // An event added by name joins the table as it is shared; one that nothing shares joins as a copy.
    auto sharedEvent = [](const Dynamic& v) -> std::shared_ptr<KestrumEvent> {
        // The three add methods below use this to get a shared pointer from a Dynamic. A value
        // that is not a KestrumEvent gives null, and the callers then add nothing.
        auto* event = v.as<KestrumEvent>();
        if (!event) {
            return nullptr;
        }
        // lock succeeds only if a shared_ptr already owns the event. In that case the table joins
        // that ownership, and later changes to the object show up in the pending event. Otherwise
        // a new event with the same type and data1 is made; wrapping the raw pointer in a second
        // shared_ptr instead would delete the object twice.
        std::shared_ptr<KestrumEvent> shared = event->weak_from_this().lock();
        return shared ? shared : std::make_shared<KestrumEvent>(event->type, event->data1);
    };
    ClassBuilder<EventMaster>("com.kestrum.event.EventMaster")
        .defaultFactory()
        .staticProperty("TYPE_ADS", [] { return Dynamic(EventMaster::TYPE_ADS); })
        .staticProperty("TYPE_GAMECENTER", [] { return Dynamic(EventMaster::TYPE_GAMECENTER); })
        .staticProperty("TYPE_KEYBOARD", [] { return Dynamic(EventMaster::TYPE_KEYBOARD); })
        .method("clear", &EventMaster::clear)
        .method("addAdEvent",
                [sharedEvent](EventMaster& m, Args a) {
                    // With no arguments an empty Dynamic stands in, so sharedEvent gives null and
                    // the table is left alone. The other two add methods handle a missing or
                    // foreign argument the same way.
                    if (auto event = sharedEvent(a.empty() ? Dynamic() : a[0])) {
                        m.addAdEvent(event);
                    }
                    return Dynamic();
                })
        .method("addGameCenterEvent",
                [sharedEvent](EventMaster& m, Args a) {
                    if (auto event = sharedEvent(a.empty() ? Dynamic() : a[0])) {
                        m.addGameCenterEvent(event);
                    }
                    return Dynamic();
                })
        .method("addKeyboardEvent",
                [sharedEvent](EventMaster& m, Args a) {
                    if (auto event = sharedEvent(a.empty() ? Dynamic() : a[0])) {
                        m.addKeyboardEvent(event);
                    }
                    return Dynamic();
                })
        // The table by name: a map from the kind (as text) to the list of its pending events.
        .property("eventTable", [](const EventMaster& m) {
            // The map and its lists are new on each read, but the events inside are the pending
            // ones themselves. Removing an item from a returned list does not take it out of the
            // table, while changing an item's data1 does alter the pending event. There is no
            // setter; clear is registered for emptying the table.
            Dynamic table = Dynamic::map();
            for (const auto& [kind, events] : m.eventTable) {
                rt::DynamicList list;
                for (const auto& event : events) {
                    list.push_back(Dynamic::owned(event));
                }
                // Map keys here are text, so kind 2 is found under "2". A kind present in the
                // table with no pending events appears as an empty list rather than being left
                // out.
                table.asMap()->set(std::to_string(kind), Dynamic::list(std::move(list)));
            }
            return table;
        });
    ClassBuilder<NativeListener>("com.kestrum.event.NativeListener")
        .factory([](Args args) {
            // Up to three optional arguments: metaType, type and fn, in that order. Each is tested
            // by count alone, so two arguments leave fn at its default, while an explicit null in
            // third place is stored in fn as given.
            auto listener = std::make_unique<NativeListener>();
            if (!args.empty()) {
                listener->metaType = args[0].toInt();
            }
            if (args.size() > 1) {
                listener->type = args[1].toInt();
            }
            if (args.size() > 2) {
                listener->fn = args[2];
            }
            return listener;
        })
        .field("metaType", &NativeListener::metaType)
        .field("type", &NativeListener::type)
        .field("fn", &NativeListener::fn)
        .method("checkEvents", [](NativeListener& listener, Args args) {
            // The pointer refers to the caller's own EventMaster, not a copy, so the listener
            // works on the live table. Without an argument, or with an object of another class,
            // the call does nothing.
            if (auto* table = args.empty() ? nullptr : args[0].as<EventMaster>()) {
                listener.checkEvents(*table);
            }
            return Dynamic();
        });
}

} // namespace kestrum

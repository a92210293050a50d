// The image, sound, maths, input and web families by name give what the direct calls give (the walk of the whole
// operation table is in ScriptOperationTableTest.cpp); Input, the joysticks, the platform events and the actor's
// collision state answer by name, and the input operations by name take what a device could send.
#include "media/MediaFixture.h"
#include "support/MemberReach.h"

#include "kestrum/behavior/Script.h"
#include "kestrum/input/Input.h"
#include "kestrum/input/Joystick.h"
#include "kestrum/input/JoystickButton.h"
#include "kestrum/input/KeyEvent.h"
#include "kestrum/input/TouchEvent.h"
#include "platform/display/BitmapData.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/TextError.h"

using kestrum::Script;
using kestrum::rt::Dynamic;

namespace tovrin::test {

namespace {

// Forwards to the registry's static call, so a test passes through the same lookup by text and
// argument conversion that a script's call by name would. The braces at the call sites turn plain
// C++ values into Dynamics, and a shorter list is how a test leaves trailing arguments out.
Dynamic call(const std::string& name, std::vector<Dynamic> args = {})
{
    return kestrum::rt::ClassRegistry::instance().callStatic("com.kestrum.behavior.Script", name, args);
}

// The same shortcut for the input class. Its state is static, so what one call changes (a held
// key, a mapped button) is what the next call in the test sees.
Dynamic input(const std::string& name, std::vector<Dynamic> args = {})
{
    return kestrum::rt::ClassRegistry::instance().callStatic("com.kestrum.Input", name, args);
}

// The same shortcut for the joystick class's static functions, which take the joystick's id as
// their first argument. Methods of one joystick go through registry.call with the object instead.
Dynamic joystick(const std::string& name, std::vector<Dynamic> args = {})
{
    return kestrum::rt::ClassRegistry::instance().callStatic("com.kestrum.models.Joystick", name, args);
}

// One row of the table below: a class, a member name and the kind of access by name it is expected
// to offer. The pointers refer to string literals, so rows can be copied freely.
struct Member {
    const char* cls;
    const char* name;
    Reach reach;
};

} // namespace

// Checks first how each listed member can be reached by name, then a few constant values, and last
// the conversions done when a behaviour's class and script fields are written.
TEST_F(MediaFixture, InputJoysticksEventsAndActorCollisionsAnswerByName)
{
    start();
    constexpr const char* kInput = "com.kestrum.Input";
    constexpr const char* kKey = "com.kestrum.Key";
    constexpr const char* kJoystick = "com.kestrum.models.Joystick";
    constexpr const char* kActor = "com.kestrum.models.Actor";
    constexpr const char* kEvent = "com.kestrum.event.KestrumEvent";
    // The table is a contract in both directions. A ReadOnlyStatic or ReadOnlyField row also fails
    // if the member becomes writable, and a None row, such as the one for kKeyStringMax, fails if
    // the name becomes reachable at all. When a listed member is renamed or its access changes,
    // its row has to change with it.
    const Member members[] = {
        {kInput, "keyString", Reach::Static},
        {kInput, "lastKey", Reach::Static},
        {kInput, "lastEvent", Reach::Static},
        {kInput, "mouseX", Reach::Static},
        {kInput, "mouseDown", Reach::Static},
        {kInput, "rightMouseReleased", Reach::Static},
        {kInput, "middleMousePressed", Reach::Static},
        {kInput, "mouseWheel", Reach::Static},
        {kInput, "mouseWheelDelta", Reach::Static},
        {kInput, "multiTouchEnabled", Reach::Static},
        {kInput, "multiTouchPoints", Reach::Static},
        {kInput, "numTouches", Reach::Static},
        {kInput, "swipeDirection", Reach::Static},
        {kInput, "swipedDown", Reach::Static},
        {kInput, "accelZ", Reach::Static},
        {kInput, "joySensitivity", Reach::Static},
        {kInput, "_control", Reach::ReadOnlyStatic},
        {kInput, "_joystickEnabled", Reach::ReadOnlyStatic},
        {kInput, "_joyControlMap", Reach::ReadOnlyStatic},
        {kInput, "kKeyStringMax", Reach::None},
        {kInput, "define", Reach::StaticFunction},
        {kInput, "getControlMap", Reach::StaticFunction},
        {kInput, "check", Reach::StaticFunction},
        {kInput, "checkKey", Reach::StaticFunction},
        {kInput, "pressed", Reach::StaticFunction},
        {kInput, "pressedKey", Reach::StaticFunction},
        {kInput, "released", Reach::StaticFunction},
        {kInput, "releasedKey", Reach::StaticFunction},
        {kInput, "indexOf", Reach::StaticFunction},
        {kInput, "enable", Reach::StaticFunction},
        {kInput, "update", Reach::StaticFunction},
        {kInput, "resetStatics", Reach::StaticFunction},
        {kInput, "enableSwipeDetection", Reach::StaticFunction},
        {kInput, "disableSwipeDetection", Reach::StaticFunction},
        {kInput, "onKeyDown", Reach::StaticFunction},
        {kInput, "onKeyUp", Reach::StaticFunction},
        {kInput, "simulateKeyPress", Reach::StaticFunction},
        {kInput, "simulateKeyRelease", Reach::StaticFunction},
        {kInput, "loadInputConfig", Reach::StaticFunction},
        {kInput, "ignoreBackKey", Reach::StaticFunction},
        {kInput, "onMouseDown", Reach::StaticFunction},
        {kInput, "onMiddleMouseUp", Reach::StaticFunction},
        {kInput, "onMouseWheel", Reach::StaticFunction},
        {kInput, "onTouchBegin", Reach::StaticFunction},
        {kInput, "onTouchMove", Reach::StaticFunction},
        {kInput, "onTouchEnd", Reach::StaticFunction},
        {kInput, "onSwipe", Reach::StaticFunction},
        {kInput, "enableJoystick", Reach::StaticFunction},
        {kInput, "onJoyAxisMove", Reach::StaticFunction},
        {kInput, "onJoyBallMove", Reach::StaticFunction},
        {kInput, "onJoyHatMove", Reach::StaticFunction},
        {kInput, "onJoyButtonDown", Reach::StaticFunction},
        {kInput, "onJoyButtonUp", Reach::StaticFunction},
        {kInput, "joyPress", Reach::StaticFunction},
        {kInput, "joyRelease", Reach::StaticFunction},
        {kInput, "mapJoystickButton", Reach::StaticFunction},
        {kInput, "unMapJoystickButton", Reach::StaticFunction},
        {kInput, "unMapControl", Reach::StaticFunction},
        {kInput, "clearJoystickConfig", Reach::StaticFunction},
        {kInput, "getButtonPressure", Reach::StaticFunction},
        {kInput, "saveJoystickConfig", Reach::StaticFunction},
        {kInput, "loadJoystickConfig", Reach::StaticFunction},
        {kKey, "keyboardNameMap", Reach::StaticFunction},
        {kKey, "keyFromName", Reach::StaticFunction},
        {kKey, "nameOfKey", Reach::StaticFunction},
        {kKey, "LEFT", Reach::None},
        {"com.kestrum.JoystickButton", "fromID", Reach::StaticFunction},
        {"com.kestrum.JoystickButton", "DEVICE", Reach::None},
        {kJoystick, "center", Reach::Field},
        {kJoystick, "outerRadius", Reach::Field},
        {kJoystick, "innerRadius", Reach::Field},
        {kJoystick, "joystickBounds", Reach::Field},
        {kJoystick, "joystickTouchID", Reach::Field},
        {kJoystick, "id", Reach::Field},
        {kJoystick, "joystickDistance", Reach::Field},
        {kJoystick, "joystickDirection", Reach::Field},
        {kJoystick, "joystickDefaultDirection", Reach::Field},
        {kJoystick, "joystickType", Reach::Field},
        {kJoystick, "hideWhenReleased", Reach::Field},
        {kJoystick, "outerAlphaWhenReleased", Reach::Field},
        {kJoystick, "innerAlphaWhenPressed", Reach::Field},
        {kJoystick, "isPressed", Reach::Field},
        {kJoystick, "start", Reach::Method},
        {kJoystick, "stop", Reach::Method},
        {kJoystick, "onBegin", Reach::Method},
        {kJoystick, "onMove", Reach::Method},
        {kJoystick, "onEnd", Reach::Method},
        {kJoystick, "onMouseDown", Reach::Method},
        {kJoystick, "onMouseMove", Reach::Method},
        {kJoystick, "onMouseUp", Reach::Method},
        {kJoystick, "onTouchBegin", Reach::Method},
        {kJoystick, "onTouchMove", Reach::Method},
        {kJoystick, "onTouchEnd", Reach::Method},
        {kJoystick, "fixedCenter", Reach::ReadOnlyStatic},
        {kJoystick, "showWherePressed", Reach::ReadOnlyStatic},
        {kJoystick, "viewOffsetX", Reach::Static},
        {kJoystick, "viewOffsetY", Reach::Static},
        {kJoystick, "initialized", Reach::Static},
        {kJoystick, "addJoystick", Reach::StaticFunction},
        {kJoystick, "removeJoystick", Reach::StaticFunction},
        {kJoystick, "setJoystickImage", Reach::StaticFunction},
        {kJoystick, "setJoystickAlpha", Reach::StaticFunction},
        {kJoystick, "setJoystickRadius", Reach::StaticFunction},
        {kJoystick, "getJoystickRadius", Reach::StaticFunction},
        {kJoystick, "setJoystickCenter", Reach::StaticFunction},
        {kJoystick, "getJoystickCenter", Reach::StaticFunction},
        {kJoystick, "getJoystickDisDir", Reach::StaticFunction},
        {kJoystick, "setDefaultDirection", Reach::StaticFunction},
        {kJoystick, "isJoystickPressed", Reach::StaticFunction},
        {kJoystick, "alwaysHideRJ", Reach::StaticFunction},
        {kJoystick, "setTouchRegionForRJ", Reach::StaticFunction},
        {kJoystick, "getTouchRegionPropertyForRJ", Reach::StaticFunction},
        {kJoystick, "resetStatics", Reach::StaticFunction},
        {kEvent, "AD_USER_OPEN", Reach::ReadOnlyStatic},
        {kEvent, "FULL_AD_CLICKED", Reach::ReadOnlyStatic},
        {kEvent, "GAME_CENTER_ACHIEVEMENT_RESET_FAIL", Reach::ReadOnlyStatic},
        {kEvent, "KEYBOARD_HIDE", Reach::ReadOnlyStatic},
        {"com.kestrum.event.EventMaster", "TYPE_ADS", Reach::ReadOnlyStatic},
        {"com.kestrum.event.EventMaster", "TYPE_GAMECENTER", Reach::ReadOnlyStatic},
        {"com.kestrum.event.EventMaster", "TYPE_KEYBOARD", Reach::ReadOnlyStatic},
        {"com.kestrum.behavior.Behavior", "cls", Reach::Field},
        {"com.kestrum.behavior.Behavior", "script", Reach::Field},
        {kActor, "bodyScale", Reach::Field},
        {kActor, "animationMap", Reach::ReadOnlyField},
        {kActor, "HITBOX", Reach::ReadOnlyField},
        {kActor, "_mask", Reach::ReadOnlyField},
        {kActor, "colMask", Reach::ReadOnlyField},
        {kActor, "groupsToCollideWith", Reach::ReadOnlyField},
        {kActor, "collidedList", Reach::ReadOnlyField},
        {kActor, "simpleCollisions", Reach::ReadOnlyField},
        {kActor, "collisions", Reach::ReadOnlyField},
        {kActor, "_point", Reach::ReadOnlyField},
        {kActor, "behaviors", Reach::ReadOnlyField},
        {kActor, "allListeners", Reach::ReadOnlyField},
        {kActor, "allListenerReferences", Reach::ReadOnlyField},
        {kActor, "collideInto", Reach::Method},
        {kActor, "collideTypes", Reach::Method},
        {kActor, "getAllCollisionInfo", Reach::Method},
        {kActor, "fillCollisionInfo", Reach::Method},
        {kActor, "alreadyCollided", Reach::Method},
        {kActor, "setFilter", Reach::Method},
    };
    const auto& registry = kestrum::rt::ClassRegistry::instance();
    // The loop goes on after a wrong member, so one run reports every mismatch in the table. An
    // unknown class stops the test instead, because its info pointer is dereferenced on the next
    // line.
    for (const Member& m : members) {
        const kestrum::rt::ClassInfo* info = registry.find(m.cls);
        ASSERT_TRUE(info) << m.cls;
        EXPECT_EQ(memberReach(*info, m.name), m.reach) << m.cls << " " << m.name;
    }
    // These numbers are visible to scripts through the name lookup, so they are pinned as literals
    // here; comparing them with the C++ constants would let both sides change together unnoticed.
    EXPECT_EQ(registry.getStatic(kEvent, "GAME_CENTER_SCORE").toInt(), 301);
    EXPECT_EQ(registry.getStatic("com.kestrum.event.EventMaster", "TYPE_KEYBOARD").toInt(), 4);
    EXPECT_EQ(registry.getStatic(kJoystick, "showWherePressed").toInt(), 1);

    // A behaviour's class is written by its name, its script as a shared script; anything else leaves none.
    std::unique_ptr<kestrum::rt::Object> behaviour = registry.createEmpty("com.kestrum.behavior.Behavior");
    ASSERT_TRUE(behaviour);
    // The field is written as text but holds a class, and reading it turns the class back into its
    // full name. Equal text on both sides therefore shows that the name was resolved and converted
    // back.
    registry.setField(*behaviour, "cls", Dynamic("com.kestrum.behavior.SceneScript"));
    EXPECT_EQ(registry.getField(*behaviour, "cls").toString(), "com.kestrum.behavior.SceneScript");
    // The order matters: a valid class is already stored, so a null afterwards shows that an
    // unknown name clears the field and does not leave the old value in place.
    registry.setField(*behaviour, "cls", Dynamic("no.such.Class"));
    EXPECT_TRUE(registry.getField(*behaviour, "cls").isNull());
    std::shared_ptr<kestrum::rt::Object> script = registry.createShared("com.kestrum.behavior.SceneScript");
    // Dynamic::owned carries the shared pointer along, which the field needs to hold a script. The
    // comparison is by address, so a copy of the script would fail it.
    registry.setField(*behaviour, "script", Dynamic::owned(script));
    EXPECT_EQ(registry.getField(*behaviour, "script").asObject(), script.get());
    // As with the class above, a script is already set when the number is written, so the null
    // proves that the earlier script was dropped.
    registry.setField(*behaviour, "script", Dynamic(3));
    EXPECT_TRUE(registry.getField(*behaviour, "script").isNull());
}

// Follows one control, "jump", through definition, key press, step, release and controller
// mapping, and then feeds the same entry points values of the wrong type or range. The steps build
// on each other: a held key or a missing update changes what the later checks see.
TEST_F(MediaFixture, InputByNameDrivesTheControlsAndRefusesWhatNoDeviceSends)
{
    start();
    const auto& registry = kestrum::rt::ClassRegistry::instance();
    // One control gets two keys, 74 and 75. The map returned by name holds them as a list in the
    // order given, so index 1 is 75.
    input("define", {"jump", Dynamic::list({Dynamic(74), Dynamic(75)})});
    Dynamic map = input("getControlMap");
    ASSERT_TRUE(map.member("jump").isList());
    EXPECT_EQ(map.member("jump").asList()->at(1).toInt(), 75);
    EXPECT_EQ(registry.getStatic("com.kestrum.Input", "_control").member("jump").asList()->size(), 2u);

    // A press by control name has to look like a real key: the control counts as pressed and held,
    // and checkKey finds the control's first key, 74, held as well.
    input("simulateKeyPress", {"jump"});
    EXPECT_TRUE(input("pressed", {"jump"}).toBool());
    EXPECT_TRUE(input("check", {"jump"}).toBool());
    EXPECT_TRUE(input("checkKey", {74}).toBool());
    EXPECT_TRUE(input("pressedKey", {-1}).toBool()) << "a negative code is any key";
    // update ends the step in which the press was new. From here "pressed" is false while "check"
    // stays true, because the key has not been released yet.
    input("update");
    EXPECT_FALSE(input("pressed", {"jump"}).toBool());
    // A typed null pointer is what a handler gets when the argument holds no event. It must be
    // ignored: reading a key code from it would crash, and treating it as a release would let go
    // of "jump".
    input("onKeyUp", {Dynamic(static_cast<kestrum::rt::Object*>(nullptr))});
    EXPECT_TRUE(input("check", {"jump"}).toBool()) << "no event, no release";
    // The event lives on the stack, so it is passed as a plain pointer and not through
    // Dynamic::owned. Its code, 74, matches the key that the simulated press holds down, which is
    // why the control is released.
    kestrum::KeyEvent up(kestrum::KeyEvent::KEY_UP, 74);
    input("onKeyUp", {Dynamic(static_cast<kestrum::rt::Object*>(&up))});
    EXPECT_TRUE(input("released", {"jump"}).toBool());
    EXPECT_FALSE(input("check", {"jump"}).toBool());
    // In the list (3, 9) the value 9 stands at index 1. The next line passes text where the list
    // belongs, which has to give -1 and not an error.
    EXPECT_EQ(input("indexOf", {Dynamic::list({Dynamic(3), Dynamic(9)}), 9}).toInt(), 1);
    EXPECT_EQ(input("indexOf", {"no list", 9}).toInt(), -1);

    // Writing by name must land in the C++ static itself, so the check reads Input::keyString
    // directly and not through the registry.
    registry.setStatic("com.kestrum.Input", "keyString", Dynamic("AB"));
    EXPECT_EQ(kestrum::Input::keyString, "AB");
    // The control map could be read by name above, but replacing it as a whole is refused with an
    // error, and that keeps define as the way in for scripts.
    EXPECT_THROW(registry.setStatic("com.kestrum.Input", "_control", Dynamic::map()), kestrum::rt::TextError);

    // A controller input maps onto a control; an index no controller has is not taken. (A step first: a press
    // in the step that saw the release would wait for the next.)
    input("update");
    // The mapping key is the text "0, 7", and the button event that follows carries the same two
    // numbers, 0 and 7. The spelling, with one space after the comma, is also the key under which
    // _joyControlMap lists the control.
    input("mapJoystickButton", {"0, 7", "jump"});
    input("onJoyButtonDown", {0, 7});
    EXPECT_TRUE(input("pressed", {"jump"}).toBool());
    EXPECT_EQ(registry.getStatic("com.kestrum.Input", "_joyControlMap").member("0, 7").toString(), "jump");
    // The button is let go and the step closed before the bad indexes are tried, so no press from
    // the mapping is left over.
    input("onJoyButtonUp", {0, 7});
    input("update");
    // The four indexes cover the largest 32-bit int, a negative number, a double far outside the
    // range of any integer type, and null. Each goes to the button and the axis handler, where an
    // unchecked index could reach outside a table or ask for a huge one.
    for (const Dynamic& index : {Dynamic(2147483647), Dynamic(-3), Dynamic(1e300), Dynamic()}) {
        EXPECT_NO_THROW(input("onJoyButtonDown", {0, index}));
        EXPECT_NO_THROW(input("onJoyAxisMove", {0, index, 1.0}));
    }
    EXPECT_EQ(registry.callStatic("com.kestrum.Key", "keyFromName", std::vector<Dynamic>{Dynamic("SPACE")}).toInt(),
              32);
    // A code without a name gives null and not an empty text, so a script can tell the two apart.
    EXPECT_TRUE(registry.callStatic("com.kestrum.Key", "nameOfKey", std::vector<Dynamic>{Dynamic(999)}).isNull());
    // The id is split at the comma, and the part after it, "11", comes back as the number 11. The
    // cast is asserted first because the field lookup after it dereferences the object.
    Dynamic button =
        registry.callStatic("com.kestrum.JoystickButton", "fromID", std::vector<Dynamic>{Dynamic("2, 11")});
    ASSERT_TRUE(button.as<kestrum::JoystickButton>());
    EXPECT_EQ(registry.getField(*button.asObject(), "a").asList()->at(2).toInt(), 11);
}

// A Dynamic call can leave an argument out or pass null in its place, and both have to end in a
// defined value. Each setter here is followed by a getter whose flag picks out the value in
// question; the second half presses and releases the joystick through its touch methods.
TEST_F(MediaFixture, JoysticksByNameTakeTheLeftOutArgumentsAsTheirDefaults)
{
    start();
    // Joystick 3 is centred at (100, 50). The two coordinates differ, so the checks below can tell
    // which of them the flag selected.
    joystick("addJoystick", {3, 100, 50});
    EXPECT_DOUBLE_EQ(joystick("getJoystickCenter", {3}).toFloat(), 100) << "x when the flag is left out";
    EXPECT_DOUBLE_EQ(joystick("getJoystickCenter", {3, false}).toFloat(), 50);
    // The null holds the flag's place so that 20 still arrives as the third argument. The value is
    // then read back with an explicit false, which shows that null and false mean the same ring.
    joystick("setJoystickRadius", {3, Dynamic(), 20});
    EXPECT_DOUBLE_EQ(joystick("getJoystickRadius", {3, false}).toFloat(), 20) << "a null flag is the outer ring";
    joystick("setDefaultDirection", {3, 90});
    // Nothing is touching the joystick yet, so its direction is the default of 90 just set, and
    // its distance is 0.
    EXPECT_DOUBLE_EQ(joystick("getJoystickDisDir", {3, false}).toFloat(), 90);
    EXPECT_DOUBLE_EQ(joystick("getJoystickDisDir", {3}).toFloat(), 0) << "the distance when the flag is left out";
    kestrum::Joystick* made = kestrum::Joystick::get(3);
    ASSERT_TRUE(made);
    const auto& registry = kestrum::rt::ClassRegistry::instance();
    EXPECT_DOUBLE_EQ(registry.getField(*made, "center").member("y").toFloat(), made->center.y);
    EXPECT_TRUE(registry.getField(*made, "joystickBounds").isNull()) << "a fixed joystick has no touch region";
    // No joystick 77 was added. Asking about an unknown id answers false and does not create or
    // dereference anything.
    EXPECT_FALSE(joystick("isJoystickPressed", {77}).toBool());

    // The touch adapter passes the touch's own identifier; what is no touch event presses nothing.
    const kestrum::ScreenTransform& screen = kestrum::Input::screenTransform();
    // A touch arrives in stage coordinates, so the centre is mapped outwards: the view offset is
    // added, then the result is multiplied by the screen scale. With no offset and a scale of 2,
    // for example, (100, 50) would become (200, 100). Without this the touch could miss the
    // joystick at other scales.
    kestrum::TouchEvent touch("touchBegin", 4, (made->center.x + kestrum::Joystick::viewOffsetX) * screen.scaleX,
                              (made->center.y + kestrum::Joystick::viewOffsetY) * screen.scaleY);
    // Text in place of an event must neither throw nor count as a press. It is tried before the
    // real touch, while isPressed is still false, so a wrong press would show.
    registry.call(*made, "onTouchBegin", std::vector<Dynamic>{Dynamic("no event")});
    EXPECT_FALSE(made->isPressed);
    registry.call(*made, "onTouchBegin", std::vector<Dynamic>{Dynamic(static_cast<kestrum::rt::Object*>(&touch))});
    EXPECT_TRUE(joystick("isJoystickPressed", {3}).toBool());
    // The touch's identifier, 4, differs from the joystick's id, 3, so mixing up the two numbers
    // would be noticed here.
    EXPECT_EQ(made->joystickTouchID, 4);
    // The same event object serves for the end of the touch. Its identifier matches the one the
    // joystick stored, and the release follows from the method called, although the event's type
    // text still says "touchBegin".
    registry.call(*made, "onTouchEnd", std::vector<Dynamic>{Dynamic(static_cast<kestrum::rt::Object*>(&touch))});
    EXPECT_FALSE(made->isPressed);
    // After removal the id no longer finds a joystick, and the test does not use its earlier
    // pointer again.
    joystick("removeJoystick", {3});
    EXPECT_FALSE(kestrum::Joystick::get(3));
}

// Takes one or more calls from several families and compares the result with the direct call or a
// known value. The images pass from call to call as Dynamics, so this also covers handing a
// returned object back in as an argument.
TEST_F(MediaFixture, CallsByNameGiveWhatTheDirectCallsGive)
{
    start();
    Dynamic image = call("newImage", {3, 2});
    // The typed pointer borrows from the Dynamic above it, so it is used while that value is still
    // in scope.
    auto* made = image.as<kestrum::display::BitmapData>();
    ASSERT_TRUE(made) << "images are values that keep their surface alive";
    EXPECT_EQ(made->width(), 3);
    call("fillImage", {image, 0x112233});
    // The fill makes the pixels opaque, but a pixel read by name gives the colour without its
    // alpha: 0x112233 here, against 0xFF112233 from getPixel32 on the copy below.
    EXPECT_EQ(call("imageGetPixel", {image, 1, 1}).toInt(), 0x112233);
    EXPECT_EQ(call("imageToText", {image}).toString(),
              Script::imageToText(kestrum::rt::fromDynamic<Script::Image>(image)));
    Dynamic copy = call("getSubImage", {image, 0, 0, 2, 2});
    EXPECT_EQ(copy.as<kestrum::display::BitmapData>()->getPixel32(1, 1), 0xFF112233u);
    Dynamic resized = call("resizeImage", {image});
    EXPECT_EQ(resized.as<kestrum::display::BitmapData>()->width(), 3) << "left-out scales are 1";
    // By name the blend mode is a text, where the direct call takes an enum value. The copy has
    // the same colour as the image, so the drawing leaves the pixels as they were for the filter.
    call("drawImageOnImage", {copy, image, 0, 0, "normal"});
    // The tint's strength is left out and falls back to its default. That default is a full tint,
    // as the zero green and blue show; a partial one would keep some of 0x22 and 0x33.
    Dynamic filter = call("createTintFilter", {0xFF0000});
    ASSERT_TRUE(filter.as<kestrum::display::BitmapFilter>());
    call("filterImage", {image, filter});
    const int tinted = call("imageGetPixel", {image, 0, 0}).toInt();
    EXPECT_EQ(tinted & 0x00FFFF, 0) << "tinted fully red";
    EXPECT_GT(tinted >> 16, 0);

    // Looking a sound up by its name or its id must give the same object, not two equal ones, so
    // the addresses are compared.
    EXPECT_EQ(call("getSoundByName", {"hit"}).asObject(), call("getSound", {21}).asObject());
    EXPECT_EQ(call("charFromCharCode", {65}).toString(), "A");
    EXPECT_EQ(call("toBase64", {"abc"}).toString(), "YWJj");
    EXPECT_EQ(call("fromBase64", {"YWJj"}).toString(), "abc");
    // "a" sorts before "b", which is the order -1 stands for, so the answer is true.
    EXPECT_TRUE(call("strCompare", {"a", "b", -1}).toBool());
    // An int and a float Dynamic count as the same when their numbers are equal, although their
    // types differ.
    EXPECT_TRUE(call("sameAs", {1, 1.0}).toBool());
    // The two bytes C3 A9 are one character in UTF-8, U+00E9. It becomes one escape with four hex
    // digits; working byte by byte would give two.
    EXPECT_EQ(call("convertToPseudoUnicode", {"Caf\xC3\xA9"}).toString(), "Caf~x00E9");
    EXPECT_DOUBLE_EQ(call("getMouseX").toFloat(), Script::getMouseX());
    EXPECT_EQ(call("isKeyDown", {"nothing"}).toBool(), false);
}

} // namespace tovrin::test

// The member names of the operation table: every script answers them by name, and statics are no members. (The
// static functions of the table are walked in ScriptWorldByNameTest.cpp.)
#include "media/MediaFixture.h"

#include "platform/runtime/ClassRegistry.h"

using kestrum::rt::Dynamic;

namespace tovrin::test {

// Makes a scene script through the class registry and looks up its members by text, as a caller
// that holds only a name would. Field names are compared with the class entry as one ordered list,
// while functions are read one by one from the instance and must come back callable. Names of
// statics must read as null on that same instance, which keeps them apart from members. The names
// are plain data here, so renaming a registered member shows up as a failed lookup and not as a
// build error.
TEST_F(MediaFixture, EveryScriptAnswersTheMemberNamesOfTheTable)
{
    start();
    auto& registry = kestrum::rt::ClassRegistry::instance();
    // The registry key is a dotted text, not the C++ class name, and the empty list means the
    // script is made without arguments.
    auto made = registry.createShared("com.kestrum.behavior.SceneScript", {});
    // Stops the test here on a failed creation, since made is dereferenced by each lookup below.
    ASSERT_TRUE(made);
    const std::vector<std::string> fields = {
        "wrapper", "propertyChangeListeners", "equalityPairs", "checkProperties", "nameMap", "scriptInit"};
    const auto* sceneScript = registry.find("com.kestrum.behavior.SceneScript");
    ASSERT_TRUE(sceneScript);
    // The whole vectors are compared, so a field that is added, dropped or moved to another place
    // fails the test.
    EXPECT_EQ(sceneScript->fieldNames(), fields);
    // Unlike the fields, these are checked only for presence: their order does not matter, and a
    // further function in the registry would go unnoticed.
    const std::vector<std::string> functions = {"init",
                                                "forwardMessage",
                                                "disableThisBehavior",
                                                "toInternalName",
                                                "clearListeners",
                                                "propertyChanged",
                                                "addPropertyChangeListener",
                                                "internalGetGroup",
                                                "tweenNumber",
                                                "addActorEntersRegionListener",
                                                "addActorExitsRegionListener",
                                                "addActorPositionListener",
                                                "addActorTypeGroupPositionListener",
                                                "addAnyGamepadPressedListener",
                                                "addAnyGamepadReleasedListener",
                                                "addAnyKeyPressedListener",
                                                "addAnyKeyReleasedListener",
                                                "addCollisionListener",
                                                "addFocusChangeListener",
                                                "addFullscreenListener",
                                                "addGameCenterListener",
                                                "addGameScaleListener",
                                                "addKeyStateListener",
                                                "addMobileAdListener",
                                                "addMobileKeyboardListener",
                                                "addMouseDraggedListener",
                                                "addMouseMovedListener",
                                                "addMouseOverActorListener",
                                                "addMousePressedListener",
                                                "addMouseReleasedListener",
                                                "addMultiTouchEndListener",
                                                "addMultiTouchMoveListener",
                                                "addMultiTouchStartListener",
                                                "addPauseListener",
                                                "addSceneCollisionListener",
                                                "addScreenSizeListener",
                                                "addSoundListener",
                                                "addSwipeListener",
                                                "addWhenCreatedListener",
                                                "addWhenDrawingListener",
                                                "addWhenKilledListener",
                                                "addWhenTypeGroupCreatedListener",
                                                "addWhenTypeGroupKilledListener",
                                                "addWhenUpdatedListener"};
    for (const std::string& name : functions) {
        // EXPECT lets the loop run on after a failure, so one run reports every name that is not
        // answered with a function.
        EXPECT_TRUE(registry.readMember(*made, name).isFunction()) << name;
    }
    // The multi-touch registrations accept anything and do nothing here.
    for (const char* name : {"addMultiTouchStartListener", "addMultiTouchMoveListener", "addMultiTouchEndListener"}) {
        // Two null values stand in for the arguments. There is no result to check: the step passes
        // when the call returns without throwing.
        registry.readMember(*made, name)(std::vector<Dynamic>(2));
    }
    // Asking for a name that is no member gives null and does not throw, so a caller must test the
    // result before calling it.
    EXPECT_TRUE(registry.readMember(*made, "FRONT").isNull());
    EXPECT_TRUE(registry.readMember(*made, "newImage").isNull()) << "statics are not members";
}

} // namespace tovrin::test

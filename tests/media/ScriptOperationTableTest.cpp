// The whole operation table of com.kestrum.behavior.Script walked by name: every family's static functions are
// function values, registered once, in table order within the family, and callable with no arguments and with
// null arguments (the families that act on the world of actors, layers and tiles are called on such a world, in
// ScriptWorldByNameTest.cpp); no static function outside the table is registered; the constants have no entry; the
// member functions of every script answer by name.
#include "media/MediaFixture.h"

#include "kestrum/behavior/Script.h"
#include "kestrum/engine/Engine.h"
#include "kestrum/models/SoundChannel.h"
#include "platform/display/Mouse.h"
#include "platform/net/Browser.h"
#include "platform/runtime/ClassRegistry.h"
#include "support/LogCapture.h"
#include "support/ScriptOperationTable.h"

#include <algorithm>
#include <set>

using kestrum::Script;
using kestrum::rt::Dynamic;

namespace tovrin::test {

namespace {

// The static variables, readable and writable by name, in their order.
const std::vector<std::string> kVariables = {"engine",
                                             "lastCreatedActor",
                                             "lastCreatedJoint",
                                             "lastCreatedRegion",
                                             "lastCreatedTerrainRegion",
                                             "mpx",
                                             "mpy",
                                             "mrx",
                                             "mry",
                                             "dummyVec",
                                             "imageApiAutoscale",
                                             "dummyRect",
                                             "dummyPoint"};

// The services that do nothing here are registered together, ahead of the families that name them.
bool registeredWithTheFixedAnswers(const std::string& name)
{
    static const std::set<std::string> early = {"abortTween",
                                                "mute",
                                                "unmute",
                                                "showKeyboard",
                                                "hideKeyboard",
                                                "gameCenterInitialize",
                                                "gameCenterResetAchievements",
                                                "gameCenterShowAchievements",
                                                "initGooglePlayGames",
                                                "stopGooglePlayGames",
                                                "showGPGAchievements",
                                                "showGPGLeaderboards",
                                                "showGPGQuests",
                                                "kongregateInitAPI",
                                                "newgroundsShowAd",
                                                "gameCenterGetPlayerID",
                                                "gameCenterGetPlayerName",
                                                "gameCenterSubmitAchievement",
                                                "kongregateSubmitStat",
                                                "newgroundsSubmitScore",
                                                "incrementGPGAchievement",
                                                "submitGPGScore",
                                                "updateGPGEvent",
                                                "gameCenterShowBanner",
                                                "showAlert"};
    return early.count(name) != 0;
}

const char* const kScript = "com.kestrum.behavior.Script";

} // namespace

TEST_F(MediaFixture, TheOperationTableIsWalkedByNameFamilyByFamily)
{
    start();
    std::vector<std::string> opened;
    kestrum::net::Browser::setOpener([&](const std::string& url) { opened.push_back(url); });
    auto& registry = kestrum::rt::ClassRegistry::instance();
    const auto* script = registry.find(kScript);
    ASSERT_TRUE(script);
    const std::vector<std::string> names = script->staticNames();

    std::set<std::string> tabled(kVariables.begin(), kVariables.end());
    LogCapture quiet;
    for (const ScriptFamily& family : scriptOperationTable()) {
        tabled.insert(family.names.begin(), family.names.end());
        size_t last = 0;
        bool first = true;
        for (const std::string& name : family.names) {
            SCOPED_TRACE(std::string(family.what) + ": " + name);
            const kestrum::rt::StaticInfo* info = script->findStatic(name);
            ASSERT_TRUE(info);
            EXPECT_TRUE(info->isFunction()) << "a function, not a variable holding one";
            Dynamic f = registry.getStatic(kScript, name);
            ASSERT_TRUE(f.isFunction());
            const auto at = std::find(names.begin(), names.end(), name);
            ASSERT_NE(at, names.end());
            EXPECT_EQ(std::count(names.begin(), names.end(), name), 1);
            if (!registeredWithTheFixedAnswers(name)) {
                const auto index = static_cast<size_t>(at - names.begin());
                EXPECT_TRUE(first || index > last) << "in table order";
                last = index;
                first = false;
            }
            if (family.ofTheWorld) {
                continue; // called on a world of actors, layers and tiles by the behaviour tests
            }
            // Every argument missing, then all of them null: nothing may break.
            try {
                f();
                f(std::vector<Dynamic>(6));
            } catch (const std::exception& e) {
                ADD_FAILURE() << name << " broke on missing or null arguments: " << e.what();
            }
        }
    }
    kestrum::display::Mouse::show();
    kestrum::Engine::paused = false;
    kestrum::SoundChannel::masterVolume = 1;
    kestrum::net::Browser::setOpener({});
    for (const std::string& url : opened) {
        EXPECT_EQ(url.rfind(Script::shareBaseAddress, 0), 0u) << "only the sharing page, from simpleTweet: " << url;
    }

    // Nothing outside the table: a misspelt or stray name would be unreachable to generated code.
    for (const std::string& name : names) {
        EXPECT_TRUE(tabled.count(name)) << name << " is no operation of the table";
    }
    for (const std::string& variable : kVariables) {
        EXPECT_TRUE(script->findStatic(variable)) << variable;
    }
    for (const char* constant : {"FRONT", "MIDDLE", "BACK", "CHANNELS", "BASE_64_ENCODINGS", "BASE_64_PADDING"}) {
        EXPECT_TRUE(registry.getStatic(kScript, constant).isNull()) << constant << " is a constant, not by name";
    }
}

TEST_F(MediaFixture, EveryScriptAnswersTheMemberNamesOfTheTable)
{
    start();
    auto& registry = kestrum::rt::ClassRegistry::instance();
    auto made = registry.createShared("com.kestrum.behavior.SceneScript", {});
    ASSERT_TRUE(made);
    const std::vector<std::string> fields = {
        "wrapper", "propertyChangeListeners", "equalityPairs", "checkProperties", "nameMap", "scriptInit"};
    const auto* sceneScript = registry.find("com.kestrum.behavior.SceneScript");
    ASSERT_TRUE(sceneScript);
    EXPECT_EQ(sceneScript->fieldNames(), fields);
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
        EXPECT_TRUE(registry.readMember(*made, name).isFunction()) << name;
    }
    // The multi-touch registrations accept anything and do nothing here.
    for (const char* name : {"addMultiTouchStartListener", "addMultiTouchMoveListener", "addMultiTouchEndListener"}) {
        registry.readMember(*made, name)(std::vector<Dynamic>(2));
    }
    EXPECT_TRUE(registry.readMember(*made, "FRONT").isNull());
    EXPECT_TRUE(registry.readMember(*made, "newImage").isNull()) << "statics are not members";
}

} // namespace tovrin::test

// The whole operation table of com.kestrum.behavior.Script walked by name: every family's static functions are
// function values, registered once, in table order within the family, and callable with no arguments and with
// null arguments; no static function outside the table is registered; the constants have no entry; the member
// functions of every script answer by name. A family of which no name is registered yet is reported, not failed:
// the actor, scene, layer, attribute and tile families join as they are written, and from then on they are
// held to the same rules.
#include "media/MediaFixture.h"

#include "kestrum/behavior/Script.h"
#include "kestrum/engine/Engine.h"
#include "kestrum/models/SoundChannel.h"
#include "platform/display/Mouse.h"
#include "platform/net/Browser.h"
#include "platform/runtime/ClassRegistry.h"
#include "support/LogCapture.h"

#include <algorithm>
#include <iostream>
#include <set>

using kestrum::Script;
using kestrum::rt::Dynamic;

namespace tovrin::test {

namespace {

struct Family {
    const char* what;
    std::vector<std::string> names;
};

const Family kTable[] = {
    {"timed tasks", {"runLater", "runPeriodically"}},
    {"scene behaviours and housekeeping",
     {"resetStatics", "getDefaultValue", "sceneHasBehavior", "enableBehaviorForScene", "disableBehaviorForScene",
      "isBehaviorEnabledForScene", "getValueForScene", "setValueForScene", "shoutToScene", "sayToScene"}},
    {"actors, groups, regions and terrain",
     {"getGroupByName",
      "getLastCreatedRegion",
      "getAllRegions",
      "getRegion",
      "removeRegion",
      "createBoxRegion",
      "createCircularRegion",
      "isInRegion",
      "getActorsInRegion",
      "getLastCreatedActor",
      "createActor",
      "createRecycledActor",
      "createRecycledActorOnLayer",
      "recycleActor",
      "createActorInNextScene",
      "getActorTypeByName",
      "getActorType",
      "getAllActorTypes",
      "getActorsOfType",
      "getActor",
      "getActorGroup",
      "makeActorNotPassThroughTerrain",
      "makeActorPassThroughTerrain"}},
    {"scenes, transitions, camera and game flow",
     {"getStepSize",
      "getScene",
      "getCurrentScene",
      "getIDForScene",
      "getCurrentSceneName",
      "getSceneWidth",
      "getSceneHeight",
      "reloadCurrentScene",
      "switchScene",
      "createPixelizeOut",
      "createPixelizeIn",
      "createBubblesOut",
      "createBubblesIn",
      "createBlindsOut",
      "createBlindsIn",
      "createRectangleOut",
      "createRectangleIn",
      "createSlideTransition",
      "createSlideUpTransition",
      "createSlideDownTransition",
      "createSlideLeftTransition",
      "createSlideRightTransition",
      "createCrossfadeTransition",
      "createFadeOut",
      "createFadeIn",
      "createCircleOut",
      "createCircleIn",
      "getScreenX",
      "getScreenY",
      "getScreenXCenter",
      "getScreenYCenter",
      "getCamera",
      "startShakingScreen",
      "stopShakingScreen",
      "pause",
      "unpause",
      "toggleFullScreen",
      "getScreenWidth",
      "getScreenHeight",
      "getStageWidth",
      "getStageHeight",
      "isTransitioning",
      "setTimeScale",
      "exitGame"}},
    {"layers, backgrounds, screen and physics settings",
     {"setBlendModeForLayer",
      "setDrawingLayer",
      "setDrawingLayerToActorLayer",
      "setDrawingLayerToSceneLayer",
      "setGravity",
      "getGravity",
      "enableContinuousCollisions",
      "toPhysicalUnits",
      "toPixelUnits",
      "setColorBackground",
      "setScrollSpeedForBackground",
      "setScrollFactorForLayer",
      "changeBackground",
      "changeBackgroundImage",
      "addBackground",
      "addBackgroundFromImage",
      "removeBackground",
      "getTopLayer",
      "getBottomLayer",
      "getMiddleLayer",
      "getFont",
      "setOffscreenTolerance",
      "loadAtlas",
      "unloadAtlas",
      "atlasIsLoaded",
      "enableDebugDrawing",
      "disableDebugDrawing"}},
    {"game attributes, saving and loading",
     {"hasValue", "setGameAttribute", "getGameAttribute", "saveGame", "loadGame", "saveData", "loadData", "checkData"}},
    {"tiles",
     {"getTileWidth",        "getTileHeight",   "showTileLayer",      "hideTileLayer",       "fadeTileLayerTo",
      "getTileLayerOpacity", "getTileLayerAt",  "getTilesetIDByName", "setTileAt",           "tileExistsAt",
      "tileCollisionAt",     "getTilePosition", "getTileIDAt",        "getTileColIDAt",      "getTileDataAt",
      "getTilesetIDAt",      "getTileAt",       "removeTileAt",       "getTileForCollision", "getTileDataForCollision",
      "createDynamicTile"}},
    {"image creation and drawing",
     {"newImage",      "captureScreenshot",   "getImageForActor",     "getExternalImage",  "loadImageFromURL",
      "getSubImage",   "resizeImage",         "drawImageOnImage",     "drawTextOnImage",   "clearImagePartially",
      "clearImage",    "clearImageUsingMask", "retainImageUsingMask", "fillImage",         "imageSetPixel",
      "imageGetPixel", "imageSwapColor",      "flipImageHorizontal",  "flipImageVertical", "imageToText",
      "imageFromText"}},
    {"images on screen and image filters",
     {"setOrderForImage",      "getOrderForImage",     "bringImageBack",        "bringImageForward",
      "bringImageToBack",      "bringImagetoFront",    "attachImageToActor",    "attachImageToHUD",
      "attachImageToLayer",    "removeImage",          "filterImage",           "setXForImage",
      "setYForImage",          "fadeImageTo",          "setOriginForImage",     "growImageTo",
      "spinImageTo",           "moveImageTo",          "spinImageBy",           "moveImageBy",
      "setFilterForImage",     "clearFiltersForImage", "createGrayscaleFilter", "createSepiaFilter",
      "createNegativeFilter",  "createTintFilter",     "createHueFilter",       "createSaturationFilter",
      "createBrightnessFilter"}},
    {"sounds and channels",
     {"mute",
      "unmute",
      "getSound",
      "getSoundByName",
      "playSound",
      "loopSound",
      "playSoundOnChannel",
      "loopSoundOnChannel",
      "stopSoundOnChannel",
      "pauseSoundOnChannel",
      "resumeSoundOnChannel",
      "setVolumeForChannel",
      "stopAllSounds",
      "setVolumeForAllSounds",
      "fadeInSoundOnChannel",
      "fadeOutSoundOnChannel",
      "fadeSoundOnChannel",
      "fadeInForAllSounds",
      "fadeOutForAllSounds",
      "fadeForAllSounds",
      "getPositionForChannel",
      "setPositionForChannel",
      "getSoundLengthForChannel",
      "getSoundLength",
      "pauseAll",
      "unpauseAll"}},
    {"tweens, maths, strings and conversions",
     {"sameAs", "sameAsAny", "asBoolean", "strCompare", "strCompareBefore", "strCompareAfter", "asNumber",
      "isPrimitive", "charFromCharCode", "toBase64", "fromBase64", "randomFloat", "randomFloatBetween", "randomInt",
      "abortTween", "convertToPseudoUnicode"}},
    {"input queries",
     {"isCtrlDown",       "isShiftDown",       "simulateKeyPress",  "simulateKeyRelease", "isKeyDown",
      "isKeyPressed",     "isKeyReleased",     "isMouseDown",       "isMousePressed",     "isMouseReleased",
      "getMouseX",        "getMouseY",         "getMouseWorldX",    "getMouseWorldY",     "getMousePressedX",
      "getMousePressedY", "getMouseReleasedX", "getMouseReleasedY", "showCursor",         "hideCursor"}},
    {"web, URL and platform services",
     {"defaultURLHandler",
      "openURLInBrowser",
      "visitURL",
      "postToURL",
      "simpleTweet",
      "newgroundsShowAd",
      "newgroundsSetMedalPosition",
      "newgroundsUnlockMedal",
      "newgroundsSubmitScore",
      "newgroundsShowScore",
      "newgroundsHelper",
      "kongregateInitAPI",
      "kongregateSubmitStat",
      "kongregateIsGuest",
      "kongregateGetUsername",
      "kongregateGetUserID",
      "initGooglePlayGames",
      "stopGooglePlayGames",
      "getGPGConnectionInfo",
      "showGPGAchievements",
      "showGPGLeaderboards",
      "showGPGLeaderboard",
      "showGPGQuests",
      "unlockGPGAchievement",
      "incrementGPGAchievement",
      "submitGPGScore",
      "updateGPGEvent",
      "getCompletedGPGQuests",
      "gameCenterInitialize",
      "gameCenterIsAuthenticated",
      "gameCenterGetPlayerName",
      "gameCenterGetPlayerID",
      "gameCenterShowLeaderboard",
      "gameCenterShowAchievements",
      "gameCenterSubmitScore",
      "gameCenterSubmitAchievement",
      "gameCenterResetAchievements",
      "gameCenterShowBanner",
      "showAlert",
      "vibrate",
      "showKeyboard",
      "hideKeyboard",
      "setKeyboardText",
      "setIconBadgeNumber",
      "gameURL"}},
};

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

// Operations that end the program when called: checked as function values only.
// Calls the fixture cannot answer: one ends the process, the other rebuilds the screen of the program's own root.
bool needsTheProgram(const std::string& name)
{
    return name == "exitGame" || name == "toggleFullScreen";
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
    for (const Family& family : kTable) {
        tabled.insert(family.names.begin(), family.names.end());
        const bool begun = std::any_of(family.names.begin(), family.names.end(),
                                       [&](const std::string& n) { return script->findStatic(n) != nullptr; });
        if (!begun) {
            std::cout << "[  NOTE    ] not registered yet: " << family.what << "\n";
            continue;
        }
        size_t last = 0;
        bool first = true;
        for (const std::string& name : family.names) {
            SCOPED_TRACE(std::string(family.what) + ": " + name);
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
            if (needsTheProgram(name)) {
                continue;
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

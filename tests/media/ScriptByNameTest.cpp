// The image, sound, maths, input and web families by name: every operation of their part of the operation table
// is a static function value of com.kestrum.behavior.Script, listed in table order, callable with any arguments
// (missing ones read as null), and giving what the direct call gives.
#include "media/MediaFixture.h"

#include "kestrum/behavior/Script.h"
#include "kestrum/engine/Engine.h"
#include "kestrum/models/SoundChannel.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Mouse.h"
#include "platform/net/Browser.h"
#include "platform/runtime/ClassRegistry.h"
#include "support/LogCapture.h"

#include <algorithm>

using kestrum::Script;
using kestrum::rt::Dynamic;

namespace tovrin::test {

namespace {

// The families' names in the order of the operation table.
const std::vector<std::string> kFamilies[] = {
    {"newImage",      "captureScreenshot",   "getImageForActor",     "getExternalImage",  "loadImageFromURL",
     "getSubImage",   "resizeImage",         "drawImageOnImage",     "drawTextOnImage",   "clearImagePartially",
     "clearImage",    "clearImageUsingMask", "retainImageUsingMask", "fillImage",         "imageSetPixel",
     "imageGetPixel", "imageSwapColor",      "flipImageHorizontal",  "flipImageVertical", "imageToText",
     "imageFromText"},
    {"setOrderForImage",      "getOrderForImage",     "bringImageBack",        "bringImageForward",
     "bringImageToBack",      "bringImagetoFront",    "attachImageToActor",    "attachImageToHUD",
     "attachImageToLayer",    "removeImage",          "filterImage",           "setXForImage",
     "setYForImage",          "fadeImageTo",          "setOriginForImage",     "growImageTo",
     "spinImageTo",           "moveImageTo",          "spinImageBy",           "moveImageBy",
     "setFilterForImage",     "clearFiltersForImage", "createGrayscaleFilter", "createSepiaFilter",
     "createNegativeFilter",  "createTintFilter",     "createHueFilter",       "createSaturationFilter",
     "createBrightnessFilter"},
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
     "unpauseAll"},
    {"sameAs", "sameAsAny", "asBoolean", "strCompare", "strCompareBefore", "strCompareAfter", "asNumber", "isPrimitive",
     "charFromCharCode", "toBase64", "fromBase64", "randomFloat", "randomFloatBetween", "randomInt", "abortTween",
     "convertToPseudoUnicode"},
    {"isCtrlDown",       "isShiftDown",       "simulateKeyPress",  "simulateKeyRelease", "isKeyDown",
     "isKeyPressed",     "isKeyReleased",     "isMouseDown",       "isMousePressed",     "isMouseReleased",
     "getMouseX",        "getMouseY",         "getMouseWorldX",    "getMouseWorldY",     "getMousePressedX",
     "getMousePressedY", "getMouseReleasedX", "getMouseReleasedY", "showCursor",         "hideCursor"},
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
     "gameURL"},
};

// Services registered with the other fixed answers, earlier than their family.
bool registeredEarlier(const std::string& name)
{
    static const std::vector<std::string> early = {"abortTween",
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
    return std::find(early.begin(), early.end(), name) != early.end();
}

Dynamic call(const std::string& name, std::vector<Dynamic> args = {})
{
    return kestrum::rt::ClassRegistry::instance().callStatic("com.kestrum.behavior.Script", name, args);
}

} // namespace

TEST_F(MediaFixture, EveryOperationOfTheFamiliesIsCallableByNameWithAnyArguments)
{
    start();
    std::vector<std::string> opened;
    kestrum::net::Browser::setOpener([&](const std::string& url) { opened.push_back(url); });
    auto& registry = kestrum::rt::ClassRegistry::instance();
    const auto* script = registry.find("com.kestrum.behavior.Script");
    ASSERT_TRUE(script);
    const std::vector<std::string> names = script->staticNames();
    LogCapture quiet;
    for (const auto& family : kFamilies) {
        size_t last = 0;
        for (const std::string& name : family) {
            Dynamic f = registry.getStatic("com.kestrum.behavior.Script", name);
            ASSERT_TRUE(f.isFunction()) << name;
            const auto at = std::find(names.begin(), names.end(), name);
            ASSERT_NE(at, names.end()) << name;
            ASSERT_EQ(std::count(names.begin(), names.end(), name), 1) << name;
            if (!registeredEarlier(name)) {
                const size_t index = static_cast<size_t>(at - names.begin());
                EXPECT_GT(index, last) << name << " in table order";
                last = index;
            }
            // Every argument missing, then all of them null: nothing may break.
            f();
            f(std::vector<Dynamic>(6));
        }
    }
    kestrum::display::Mouse::show();
    EXPECT_FALSE(kestrum::Engine::paused);
    kestrum::SoundChannel::masterVolume = 1;
    kestrum::net::Browser::setOpener({});
    for (const std::string& url : opened) {
        EXPECT_EQ(url.rfind(Script::shareBaseAddress, 0), 0u) << "only the sharing page, from simpleTweet: " << url;
    }
}

TEST_F(MediaFixture, CallsByNameGiveWhatTheDirectCallsGive)
{
    start();
    Dynamic image = call("newImage", {3, 2});
    auto* made = image.as<kestrum::display::BitmapData>();
    ASSERT_TRUE(made) << "images are values that keep their surface alive";
    EXPECT_EQ(made->width(), 3);
    call("fillImage", {image, 0x112233});
    EXPECT_EQ(call("imageGetPixel", {image, 1, 1}).toInt(), 0x112233);
    EXPECT_EQ(call("imageToText", {image}).toString(),
              Script::imageToText(kestrum::rt::fromDynamic<Script::Image>(image)));
    Dynamic copy = call("getSubImage", {image, 0, 0, 2, 2});
    EXPECT_EQ(copy.as<kestrum::display::BitmapData>()->getPixel32(1, 1), 0xFF112233u);
    Dynamic resized = call("resizeImage", {image});
    EXPECT_EQ(resized.as<kestrum::display::BitmapData>()->width(), 3) << "left-out scales are 1";
    call("drawImageOnImage", {copy, image, 0, 0, "normal"});
    Dynamic filter = call("createTintFilter", {0xFF0000});
    ASSERT_TRUE(filter.as<kestrum::display::BitmapFilter>());
    call("filterImage", {image, filter});
    const int tinted = call("imageGetPixel", {image, 0, 0}).toInt();
    EXPECT_EQ(tinted & 0x00FFFF, 0) << "tinted fully red";
    EXPECT_GT(tinted >> 16, 0);

    EXPECT_EQ(call("getSoundByName", {"hit"}).asObject(), call("getSound", {21}).asObject());
    EXPECT_EQ(call("charFromCharCode", {65}).toString(), "A");
    EXPECT_EQ(call("toBase64", {"abc"}).toString(), "YWJj");
    EXPECT_EQ(call("fromBase64", {"YWJj"}).toString(), "abc");
    EXPECT_TRUE(call("strCompare", {"a", "b", -1}).toBool());
    EXPECT_TRUE(call("sameAs", {1, 1.0}).toBool());
    EXPECT_EQ(call("convertToPseudoUnicode", {"Caf\xC3\xA9"}).toString(), "Caf~x00E9");
    EXPECT_DOUBLE_EQ(call("getMouseX").toFloat(), Script::getMouseX());
    EXPECT_EQ(call("isKeyDown", {"nothing"}).toBool(), false);
}

} // namespace tovrin::test

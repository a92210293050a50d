// The game's state between runs and around play: the save "mySave" (round trip, damaged and hostile files and
// fields, the item repair, a save that cannot be made), the save countdown, the freeze and release of the marked
// actors (also across a pause), the hot keys, the pause screen and its options, and the game classes the content
// names.
#include "game/CreationSheets.h"
#include "game/Design_16_16_bBall.h"
#include "game/Design_19_19_sbGlobal.h"
#include "game/Design_7_7_bPlayerMovement.h"
#include "game/GameSave.h"
#include "game/PauseScreen.h"
#include "game/ProgramRun.h"
#include "game/StateFixture.h"
#include "kestrum/app/Universal.h"
#include "kestrum/engine/Engine.h"
#include "kestrum/input/Input.h"
#include "kestrum/models/SoundChannel.h"
#include "kestrum/models/actor/Actor.h"
#include "platform/app/Clock.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shader.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/DynamicJson.h"
#include "platform/runtime/FileIO.h"
#include "platform/runtime/TextError.h"
#include "platform/runtime/Trace.h"
#include "platform/store/SharedObject.h"
#include "support/FileText.h"
#include "support/GoldenImage.h"
#include "support/LogCapture.h"
#include "support/MemberReach.h"
#include "support/gl/HeadlessGl.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;
using kestrum::Actor;
using kestrum::rt::Dynamic;
using scripts::GameSave;

namespace tovrin::test {

namespace {

Dynamic texts(std::initializer_list<const char*> items)
{
    kestrum::rt::DynamicList list;
    for (const char* item : items) {
        list.emplace_back(item);
    }
    return Dynamic::list(std::move(list));
}

std::vector<std::string> textsOf(const Dynamic& list)
{
    std::vector<std::string> out;
    if (list.isList()) {
        for (const Dynamic& item : *list.asList()) {
            out.push_back(item.toString());
        }
    }
    return out;
}

} // namespace

class GameState : public StateFixture {};

TEST_F(GameState, FirstStartKeepsTheGameDataAndResetsTheRun)
{
    start();
    EXPECT_EQ(GameSave::number("money"), 0);
    EXPECT_TRUE(GameSave::flag("optionTrail"));
    EXPECT_EQ(textsOf(GameSave::get("boughtItems")),
              (std::vector<std::string>{"slugger", "bouncy ball", "crimson scarf"}));
    for (const char* perRun : {"hitStreak", "freeze", "collectedAmount", "distance"}) {
        EXPECT_TRUE(GameSave::get(perRun).isInt()) << perRun;
        EXPECT_EQ(GameSave::number(perRun), 0) << perRun;
    }
}

TEST_F(GameState, TheMoneyAndTheDistanceAreDrawnWithTheirOutlines)
{
    start();
    auto* sb = global<scripts::Design_19_19_sbGlobal>();
    ASSERT_NE(sb, nullptr);
    ASSERT_TRUE(sb->moneyBitmap && sb->distBitmap && sb->numberBitmap);
    ASSERT_TRUE(sb->moneyBitmap->shader() && sb->distBitmap->shader());
    EXPECT_EQ(sb->moneyBitmap->shader()->parameter("color"), (std::vector<float>{60, 51, 76, 255}));
    EXPECT_EQ(sb->distBitmap->shader()->parameter("color"), (std::vector<float>{255, 255, 255, 255}));
    EXPECT_EQ(sb->numberBitmap->shader(), nullptr) << "the hit streak has no outline";
}

// The money a save may hold (up to 2^53) shows in all its digits: "$1000000000000000" is one digit wider than
// "$999999999999999", never a short "$1e+15".
TEST_F(GameState, TheHudShowsEveryDigitOfTheLargestMoney)
{
    start();
    auto* sb = global<scripts::Design_19_19_sbGlobal>();
    ASSERT_NE(sb, nullptr);
    const auto width = [sb](double money) {
        GameSave::set("money", Dynamic(money));
        sb->_customEvent_updateMoney();
        return sb->moneyImg ? sb->moneyImg->width() : 0;
    };
    const int fifteen = width(999999999999999.0);
    const int sixteen = width(1e15);
    EXPECT_GT(sixteen, fifteen);
    EXPECT_EQ(width(9007199254740992.0), sixteen) << "sixteen digits";
    EXPECT_EQ(width(-0.0), width(0)) << "no minus sign on nothing";
}

TEST_F(GameState, TheDistanceDigitsStandOutFromTheirWhiteOutlineAtARecordAndBelowIt)
{
    // The outline paints white around every opaque cell, so digits drawn in white would melt into it.
    headlessGl();
    start();
    auto* sb = global<scripts::Design_19_19_sbGlobal>();
    ASSERT_NE(sb, nullptr);
    const struct {
        int distance;
        const char* what;
    } cases[] = {{12, "a record"}, {5, "below the record"}};
    for (const auto& c : cases) {
        GameSave::set("hitStreak", Dynamic(1));
        GameSave::set("recordDistance", Dynamic(10.0));
        GameSave::set("distance", Dynamic(c.distance));
        sb->_customEvent_updateDist();
        ASSERT_TRUE(sb->distImg) << c.what;
        int face = 0;
        for (int y = 0; y < sb->distImg->height(); ++y) {
            for (int x = 0; x < sb->distImg->width(); ++x) {
                const uint32_t argb = sb->distImg->getPixel32(x, y);
                const uint32_t rgb = argb & 0xFFFFFF;
                face += (argb >> 24) == 0xFF && rgb != 0xFFFFFF && rgb != 0x3C334C ? 1 : 0;
            }
        }
        EXPECT_GT(face, 0) << "the digits of " << c.what << " have a colour of their own";
    }
}

TEST_F(GameState, ARunIsSavedAndLoadedBackWithTheRunCountersReset)
{
    start();
    GameSave::set("money", Dynamic(1250.5));
    GameSave::set("recordDistance", Dynamic(88.25));
    GameSave::set("recordHitStreak", Dynamic(12));
    GameSave::set("hitStreak", Dynamic(7));
    GameSave::set("distance", Dynamic(40.0));
    GameSave::set("optionTrail", Dynamic(false));
    GameSave::set("boughtItems", texts({"slugger", "bouncy ball", "crimson scarf", "heavy ball"}));
    GameSave::set("equippedItems", texts({"slugger", "heavy ball", "crimson scarf"}));
    bool written = false;
    GameSave::save([&](bool ok) { written = ok; });
    ASSERT_TRUE(written);
    // The save holds the run's counters too; only loading resets them.
    EXPECT_EQ(kestrum::rt::parseJson(fileText(saveFile())).member("hitStreak").toInt(), 7);

    restart();
    EXPECT_EQ(GameSave::number("money"), 1250.5);
    EXPECT_EQ(GameSave::number("recordDistance"), 88.25);
    EXPECT_EQ(GameSave::number("recordHitStreak"), 12);
    EXPECT_EQ(GameSave::number("hitStreak"), 0);
    EXPECT_EQ(GameSave::number("distance"), 0);
    EXPECT_FALSE(GameSave::flag("optionTrail"));
    EXPECT_EQ(textsOf(GameSave::get("equippedItems")),
              (std::vector<std::string>{"slugger", "heavy ball", "crimson scarf"}));
}

TEST_F(GameState, ADamagedOrHostileSaveStartsAFreshGameAndIsKept)
{
    const std::vector<std::string> cases = {
        R"({"money": 500, "boughtItems": ["slugger")",   // cut short
        std::string("\x89PNG\r\n\x1a\n\0\0garbage", 17), // no JSON at all
        R"([1, 2, 3])",                                  // no record
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        writeSave(text);
        LogCapture log;
        restart();
        EXPECT_EQ(GameSave::number("money"), 0);
        EXPECT_EQ(textsOf(GameSave::get("boughtItems")).size(), 3u);
        EXPECT_TRUE(log.contains("fresh game")) << (log.lines().empty() ? "" : log.lines().front());
        GameSave::save();
        EXPECT_EQ(fileText(fs::path(saveFile().string() + ".damaged")), text);
        EXPECT_EQ(kestrum::rt::parseJson(fileText(saveFile())).member("money").toFloat(), 0);
        fs::remove(saveFile());
        fs::remove(saveFile().string() + ".damaged");
    }
}

TEST_F(GameState, AFieldTheGameCannotUseKeepsTheGamesValueAndEverythingElseLoads)
{
    // Each save holds a run's worth of progress beside one field the game refuses.
    const std::string good = R"("recordDistance": 10, "boughtItems": ["slugger", "bouncy ball", "crimson scarf",
        "heavy ball"], "equippedItems": ["slugger", "heavy ball", "crimson scarf"])";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"("money": "lots")", "money"},                    // a number as text
        {R"("money": -500)", "money"},                      // a count below nothing
        {R"("money": 1e308, "coinsOwed": 1e308)", "money"}, // paying what is owed would make the money infinite
        {R"("recordHitStreak": 1e300)", "recordHitStreak"}, // beyond any whole count
        {R"("totalHits": {"a": 1})", "totalHits"},          // a record for a number
        {R"("optionTrail": "yes")", "optionTrail"},         // a flag as text
        {R"("xInput": 1)", "xInput"},                       // a flag as a number
    };
    for (const auto& [bad, field] : cases) {
        const std::string text = "{" + bad + ", " + good + "}";
        SCOPED_TRACE(text);
        writeSave(text);
        LogCapture log;
        restart();
        EXPECT_TRUE(log.contains("the field " + field)) << (log.lines().empty() ? "" : log.lines().front());
        EXPECT_FALSE(log.contains("fresh game"));
        EXPECT_EQ(GameSave::number("money"), 0);
        EXPECT_EQ(GameSave::number("recordHitStreak"), 0);
        EXPECT_TRUE(GameSave::flag("optionTrail"));
        EXPECT_EQ(fileText(fs::path(saveFile().string() + ".damaged")), text);
        // The save written a second after the start keeps what was good.
        step(100);
        const Dynamic saved = kestrum::rt::parseJson(fileText(saveFile()));
        EXPECT_EQ(saved.member("recordDistance").toFloat(), 10);
        EXPECT_EQ(saved.member("money").toFloat(), 0);
        EXPECT_EQ(textsOf(saved.member("equippedItems")),
                  (std::vector<std::string>{"slugger", "heavy ball", "crimson scarf"}));
        EXPECT_EQ(textsOf(saved.member("boughtItems")).size(), 4u);
        fs::remove(saveFile());
        fs::remove(saveFile().string() + ".damaged");
    }

    // A list of other things than item names is refused on its own too: nothing bought is lost.
    writeSave(R"({"money": 500, "equippedItems": ["slugger", 3, "x"], "boughtItems": ["slugger", "multiball"]})");
    restart();
    EXPECT_EQ(GameSave::number("money"), 500);
    EXPECT_EQ(textsOf(GameSave::get("boughtItems")),
              (std::vector<std::string>{"slugger", "multiball", "bouncy ball", "crimson scarf"}));
    EXPECT_EQ(textsOf(GameSave::get("equippedItems")),
              (std::vector<std::string>{"slugger", "bouncy ball", "crimson scarf"}));
    writeSave(R"({"money": 500, "boughtItems": 5})");
    restart();
    EXPECT_EQ(GameSave::number("money"), 500);
    EXPECT_EQ(textsOf(GameSave::get("boughtItems")).size(), 3u);

    // A landing's freeze counts down by whole steps from a fraction and stops just below zero: a save taken then
    // is the game's own and loads without a word.
    writeSave(R"({"money": 500, "freeze": -0.36, "hitDelay": 41.5})");
    LogCapture log;
    restart();
    EXPECT_FALSE(log.contains("refuses")) << (log.lines().empty() ? "" : log.lines().front());
    EXPECT_EQ(GameSave::number("money"), 500);
}

TEST_F(GameState, LoadingTakesOnlyTheGamesAttributesAndRepairsTheItemsKeepingPurchases)
{
    writeSave(R"({"money": 20, "hacked": "x", "boughtItems": ["slam hammer", "multiball"],
                  "equippedItems": ["slam hammer", "money ball"]})");
    start();
    EXPECT_TRUE(GameSave::get("hacked").isNull());
    EXPECT_EQ(GameSave::number("money"), 20);
    EXPECT_EQ(textsOf(GameSave::get("boughtItems")),
              (std::vector<std::string>{"slam hammer", "multiball", "slugger", "bouncy ball", "crimson scarf"}));
    // Two worn items are no list of three: the starting ones are worn, nothing bought is lost.
    EXPECT_EQ(textsOf(GameSave::get("equippedItems")),
              (std::vector<std::string>{"slugger", "bouncy ball", "crimson scarf"}));

    // A worn item that is not owned goes back to its slot's starting item.
    GameSave::set("equippedItems", texts({"slam hammer", "heavy ball", "crimson scarf"}));
    EXPECT_TRUE(GameSave::repairItems());
    EXPECT_EQ(textsOf(GameSave::get("equippedItems")),
              (std::vector<std::string>{"slam hammer", "bouncy ball", "crimson scarf"}));
    EXPECT_FALSE(GameSave::repairItems());
}

TEST_F(GameState, AnAttributeThatCannotBeSavedFailsTheSaveAndLeavesTheOldOneWhole)
{
    start();
    GameSave::set("money", Dynamic(40));
    GameSave::save();
    const std::string before = fileText(saveFile());

    // A behaviour's list that holds itself has no form a save could keep.
    Dynamic loop = Dynamic::list({Dynamic("slugger")});
    loop.asList()->push_back(loop);
    GameSave::set("money", Dynamic(90));
    GameSave::set("recordDistance", loop);
    bool written = true;
    EXPECT_NO_THROW(GameSave::save([&](bool ok) { written = ok; }));
    EXPECT_FALSE(written);
    EXPECT_EQ(fileText(saveFile()), before);
    // Nothing half-copied waits in the store for the last write as the game ends.
    EXPECT_FALSE(kestrum::store::SharedObject::getLocal(GameSave::NAME).hasUnsavedChanges());
    loop.asList()->clear();
}

// While progress is not being saved the player is told in every configuration, a release one (traces off) too: on
// stderr (once for a save that is never written from here), and in the window's title until a save is written
// again. A save that cannot be read (a folder in its place) is never written over; one that fails later (the same
// folder put in place during play) fails each save.
TEST_F(GameState, WhileProgressIsNotSavedThePlayerIsToldInEveryConfiguration)
{
    struct Released {
        Released()
        {
            kestrum::Universal::window = &headlessGl();
            headlessGl().setTitle("tovrin");
            kestrum::rt::Trace::setEnabled(false);
        }
        ~Released()
        {
            kestrum::rt::Trace::setEnabled(true);
            headlessGl().setTitle("tovrin");
            kestrum::Universal::window = nullptr;
        }
    } released;
    const std::string notSaved = std::string("tovrin") + GameSave::NOT_SAVED;
    auto saveSays = [](bool& written) {
        ::testing::internal::CaptureStderr();
        GameSave::save([&](bool ok) { written = ok; });
        return ::testing::internal::GetCapturedStderr();
    };

    fs::create_directory(saveFile());
    ::testing::internal::CaptureStderr();
    restart();
    std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("cannot be read"), std::string::npos) << said;
    EXPECT_NE(said.find("plays on without saving"), std::string::npos) << said;
    EXPECT_EQ(headlessGl().title(), notSaved);
    // Told once, where it was met: a save that cannot be written for the same reason adds nothing, nor does the
    // next scene's load.
    bool written = true;
    said = saveSays(written);
    EXPECT_FALSE(written);
    EXPECT_EQ(said, "");
    ::testing::internal::CaptureStderr();
    GameSave::load();
    said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "");
    EXPECT_EQ(headlessGl().title(), notSaved);
    EXPECT_TRUE(fs::is_directory(saveFile()));
    EXPECT_TRUE(fs::is_empty(saveFile()));

    fs::remove(saveFile());
    restart();
    EXPECT_EQ(headlessGl().title(), notSaved) << "nothing was saved yet";
    said = saveSays(written);
    EXPECT_TRUE(written) << said;
    EXPECT_EQ(headlessGl().title(), "tovrin");
    fs::remove(saveFile());
    fs::create_directory(saveFile());
    said = saveSays(written);
    EXPECT_FALSE(written);
    EXPECT_NE(said.find("Failed to flush save file"), std::string::npos) << said;
    EXPECT_EQ(headlessGl().title(), notSaved);
    fs::remove(saveFile());
    said = saveSays(written);
    EXPECT_TRUE(written) << said;
    EXPECT_EQ(headlessGl().title(), "tovrin");
    engine.reset(); // it lets go of the window's listeners while it is still the engine's window
}

TEST_F(GameState, TheSaveIsWrittenOnceAHundredStepsAfterTheLastMoneyChange)
{
    start();
    auto* sb = global<scripts::Design_19_19_sbGlobal>();
    ASSERT_NE(sb, nullptr);
    // The scene start drew the money: its countdown runs.
    step(99);
    EXPECT_FALSE(fs::exists(saveFile()));
    step(1);
    ASSERT_TRUE(fs::exists(saveFile()));
    fs::remove(saveFile());

    sb->_customEvent_updateMoney();
    step(50);
    GameSave::set("money", Dynamic(3));
    sb->_customEvent_updateMoney();
    step(99);
    EXPECT_FALSE(fs::exists(saveFile()));
    step(1);
    EXPECT_EQ(kestrum::rt::parseJson(fileText(saveFile())).member("money").toInt(), 3);
}

TEST_F(GameState, TheSceneReloadKeepsAMoneyChangeThatWasStillWaitingForItsSave)
{
    start();
    step(100);
    auto* sb = global<scripts::Design_19_19_sbGlobal>();
    ASSERT_NE(sb, nullptr);
    GameSave::set("money", Dynamic(7));
    sb->_customEvent_updateMoney();
    step(10);
    auto savedMoney = [this] { return kestrum::rt::parseJson(fileText(saveFile())).member("money").toInt(); };
    ASSERT_NE(savedMoney(), 7) << "the change is still waiting for its save";
    // Whole frames of the program's loop on simulated time, for the reload's crossfade; real time after the test.
    struct RealTimeAfter {
        ~RealTimeAfter() { kestrum::app::Clock::setFixedFrameTime(0); }
    } realTimeAfter;
    kestrum::app::Clock::setSimulatedTime(0);
    engine->lastTime = 0;
    sb->hotKey(82, true, false);
    for (int frame = 0; frame < 30; ++frame) {
        kestrum::app::Clock::setSimulatedTime(kestrum::app::Clock::getTimer() + 16);
        engine->onUpdate();
    }
    ASSERT_FALSE(engine->isTransitioning());
    EXPECT_EQ(GameSave::number("money"), 7) << "the new scene loaded the save";
    EXPECT_EQ(savedMoney(), 7);
}

TEST_F(GameState, StopHoldsTheMarkedActorsAndGoGivesTheirSpeedBack)
{
    start();
    std::vector<Actor*> players = live(2);
    ASSERT_EQ(players.size(), 1u);
    Actor* player = players.front();
    EXPECT_TRUE(player->getActorValue("freeze").toBool());
    auto* sb = global<scripts::Design_19_19_sbGlobal>();
    player->setXVelocity(3);
    player->setYVelocity(-2);
    const double x = player->getX(true);
    const double y = player->getY(true);
    GameSave::set("freeze", Dynamic(5));
    sb->_customEvent_stop();
    EXPECT_EQ(player->getXVelocity(), 0);
    step(5);
    EXPECT_EQ(player->getX(true), x);
    EXPECT_EQ(player->getY(true), y);
    EXPECT_EQ(GameSave::number("freeze"), 0);
    sb->_customEvent_go();
    EXPECT_EQ(player->getXVelocity(), 3);
    EXPECT_EQ(player->getYVelocity(), -2);
    EXPECT_TRUE(GameSave::get("freeze").isInt());

    // An actor that left play after the stop is neither held nor released.
    sb->_customEvent_stop();
    engine->recycleActor(player);
    step(1);
    EXPECT_NO_THROW(sb->_customEvent_go());
}

// Money earned past the largest count a save holds (2^53) is saved as that count, which the next start takes: the
// player keeps the money instead of losing it to a refused field.
TEST_F(GameState, MoneyPastTheLargestCountIsSavedAsItAndLoadsAgain)
{
    start();
    GameSave::set("money", Dynamic(9007199254740000.0));
    GameSave::set("money", Dynamic(GameSave::number("money") + 1000)); // the tester's key
    GameSave::save();
    restart();
    EXPECT_EQ(GameSave::number("money"), 9007199254740992.0);
    EXPECT_FALSE(fs::exists(saveFile().string() + ".damaged"));
}

TEST_F(GameState, TheProgressResetNeedsShiftControlDeleteAndKeepsThePreviousSave)
{
    start();
    GameSave::set("money", Dynamic(900));
    GameSave::set("boughtItems", texts({"slugger", "bouncy ball", "crimson scarf", "multiball"}));
    GameSave::save();
    const std::string before = fileText(saveFile());
    auto* sb = global<scripts::Design_19_19_sbGlobal>();
    sb->hotKey(46, false, true);
    EXPECT_EQ(GameSave::number("money"), 900);
    sb->hotKey(46, true, true);
    EXPECT_EQ(GameSave::number("money"), 0);
    EXPECT_EQ(textsOf(GameSave::get("boughtItems")).size(), 3u);
    EXPECT_EQ(kestrum::rt::parseJson(fileText(saveFile())).member("money").toInt(), 0);
    EXPECT_EQ(fileText(saveFile().string() + ".before-reset"), before);

    // The money a landing's coins still stood for is progress too: the next start must not pay it. The save this
    // second reset finds holds none, so the copy of the progress from before the first stays.
    GameSave::set("coinsOwed", Dynamic(500));
    sb->hotKey(46, true, true);
    EXPECT_EQ(fileText(saveFile().string() + ".before-reset"), before);
    restart();
    EXPECT_EQ(GameSave::number("money"), 0);
}

// The save before a reset is kept whole before the reset is written over it. Where that copy cannot be made (a
// folder stands in its place here; a full disk refuses it the same way) the save stays as it was and the player is
// told why; the copy and the reset are written once the copy can be made.
TEST_F(GameState, AResetWhoseCopyOfTheSaveCannotBeMadeLeavesTheSaveUntilItCan)
{
    start();
    GameSave::set("money", Dynamic(900));
    GameSave::save();
    const std::string before = fileText(saveFile());
    const fs::path copy = saveFile().string() + ".before-reset";
    fs::create_directory(copy);

    ::testing::internal::CaptureStderr();
    global<scripts::Design_19_19_sbGlobal>()->hotKey(46, true, true);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(GameSave::number("money"), 0) << "the reset itself happens at once";
    EXPECT_EQ(fileText(saveFile()), before);
    EXPECT_NE(said.find("cannot be kept as " + copy.string()), std::string::npos) << said;

    fs::remove(copy);
    bool written = false;
    GameSave::save([&](bool ok) { written = ok; });
    EXPECT_TRUE(written);
    EXPECT_EQ(fileText(copy), before);
    EXPECT_EQ(kestrum::rt::parseJson(fileText(saveFile())).member("money").toInt(), 0);
}

// A reset in the middle of a landing: the coins already out and those still to leave the ball stood for the coin
// account the reset took back, so none is left to pick up, and play goes on once the landing's freeze is over.
TEST_F(GameState, TheProgressResetDuringALandingLeavesNoCoinToPickUp)
{
    start();
    const std::vector<Actor*> balls = live(0);
    ASSERT_FALSE(balls.empty());
    auto* ball = sheet<scripts::Design_16_16_bBall>(balls.front());
    ASSERT_NE(ball, nullptr);
    GameSave::set("hitStreak", Dynamic(3));
    GameSave::set("collectedAmount", Dynamic(400));
    ball->_customEvent_land();
    step(20);
    ASSERT_FALSE(live(26).empty()) << "the first coins are out";
    ASSERT_LT(ball->spewIndex, ball->spewCoinCount) << "and more are to come";

    global<scripts::Design_19_19_sbGlobal>()->hotKey(46, true, true);
    EXPECT_TRUE(live(26).empty());
    step(150);
    EXPECT_TRUE(live(26).empty()) << "the landing spews nothing more";
    EXPECT_EQ(GameSave::number("money"), 0);
    EXPECT_EQ(GameSave::number("coinsOwed"), 0);
    EXPECT_EQ(GameSave::number("freeze"), 0) << "the landing ended";
}

TEST_F(GameState, PauseStopsPlayShowsTheOptionsAndResumesWhereItStopped)
{
    start();
    std::vector<Actor*> backdrops = live(28);
    ASSERT_EQ(backdrops.size(), 1u);
    auto* pause = sheet<scripts::ActorEvents_28>(backdrops.front());
    ASSERT_NE(pause, nullptr);
    ASSERT_EQ(pause->_option.size(), 3u);
    for (const auto& button : pause->_option) {
        ASSERT_TRUE(button.get());
        EXPECT_FALSE(button.get()->drawsImage());
    }
    Actor* trail = pause->_option[0].get();
    EXPECT_EQ(trail->getAnimation(), "on");
    auto* trailSheet = sheet<scripts::ActorEvents_76>(trail);
    ASSERT_NE(trailSheet, nullptr);

    pause->togglePause();
    EXPECT_TRUE(engine->isPaused());
    EXPECT_TRUE(backdrops.front()->drawsImage());
    EXPECT_TRUE(trail->drawsImage());
    trailSheet->mouse(3);
    EXPECT_FALSE(GameSave::flag("optionTrail"));
    EXPECT_EQ(trail->getAnimation(), "off");
    EXPECT_FALSE(kestrum::rt::parseJson(fileText(saveFile())).member("optionTrail").toBool());
    trailSheet->mouse(4);
    EXPECT_FALSE(GameSave::flag("optionTrail"));
    pause->togglePause();
    EXPECT_FALSE(engine->isPaused());
    EXPECT_FALSE(trail->drawsImage());
    trailSheet->mouse(3);
    EXPECT_FALSE(GameSave::flag("optionTrail")) << "no click while the game runs";
}

TEST_F(GameState, APauseDuringAHitsFreezeKeepsTheFreezeForWhenPlayResumes)
{
    start();
    std::vector<Actor*> players = live(2);
    ASSERT_EQ(players.size(), 1u);
    auto* movement = sheet<scripts::Design_7_7_bPlayerMovement>(players.front());
    ASSERT_NE(movement, nullptr);
    movement->_hitBall = movement->_ball;
    movement->_customEvent_hit();
    step(5);
    const double freeze = GameSave::number("freeze");
    ASSERT_GT(freeze, 0);
    engine->pause();
    step(60);
    EXPECT_EQ(GameSave::number("freeze"), freeze);
    engine->unpause();
    step();
    EXPECT_EQ(GameSave::number("freeze"), freeze - 1);
    EXPECT_TRUE(movement->_inHitstun);
}

TEST_F(GameState, APauseKeyDuringTheReloadsCrossfadeShowsNoPauseScreenOverPlay)
{
    start();
    global<scripts::Design_19_19_sbGlobal>()->hotKey(82, true, false);
    step();
    ASSERT_TRUE(engine->isTransitioning());
    std::vector<Actor*> backdrops = live(28);
    ASSERT_EQ(backdrops.size(), 1u);
    auto* pause = sheet<scripts::ActorEvents_28>(backdrops.front());
    ASSERT_NE(pause, nullptr);
    pause->togglePause();
    EXPECT_FALSE(engine->isPaused()) << "no pause while the scene changes";
    EXPECT_FALSE(backdrops.front()->drawsImage());
    for (const auto& button : pause->_option) {
        EXPECT_FALSE(button.get()->drawsImage());
    }
}

TEST_F(GameState, UnpausingResumesExactlyWherePlayStoppedAndTheOptionsChangedMeanwhileAreSaved)
{
    start();
    step(40);
    const auto& registry = kestrum::rt::ClassRegistry::instance();
    auto fieldsOf = [&](kestrum::rt::Object* script, std::vector<std::string>& state) {
        const kestrum::rt::ClassInfo* info = script ? registry.findByType(typeid(*script)) : nullptr;
        for (const std::string& field : info ? info->fieldNames() : std::vector<std::string>{}) {
            const Dynamic value = registry.getField(*script, field);
            if (value.isNumber() || value.isBool()) {
                state.push_back(field + "=" + value.toString());
            }
        }
    };
    // Everything play moves on: the places, speeds and frames of the ball and the player, their behaviours' own
    // counters, and the game attributes. (The scene's own behaviour is no actor and runs on while paused: the
    // head-up display's falling number falls on and a save that is due is written.)
    auto snapshot = [&] {
        std::vector<std::string> state;
        for (int type : {0, 2}) {
            for (Actor* a : live(type)) {
                state.push_back(std::to_string(a->realX) + "," + std::to_string(a->realY) + " v" +
                                std::to_string(a->getXVelocity()) + "," + std::to_string(a->getYVelocity()) + " f" +
                                std::to_string(a->getCurrentFrame()));
                for (kestrum::rt::Object* script : scriptsOf(a)) {
                    fieldsOf(script, state);
                }
            }
        }
        for (const std::string& key : engine->gameAttributes->keys()) {
            state.push_back(key + "=" + engine->getGameAttribute(key).toString());
        }
        return state;
    };
    // What differs between two snapshots, entry by entry.
    auto changes = [](const std::vector<std::string>& from, const std::vector<std::string>& to) {
        std::vector<std::string> out;
        for (size_t i = 0; i < std::max(from.size(), to.size()); ++i) {
            const std::string a = i < from.size() ? from[i] : "-";
            const std::string b = i < to.size() ? to[i] : "-";
            if (a != b) {
                out.push_back(a + " -> " + b);
            }
        }
        return out;
    };
    using Changes = std::vector<std::string>;
    std::vector<Actor*> balls = live(0);
    ASSERT_FALSE(balls.empty());

    kestrum::Input::simulateKeyPress("pause");
    step(1);
    kestrum::Input::simulateKeyRelease("pause");
    ASSERT_TRUE(engine->isPaused());
    EXPECT_EQ(engine->channels[26]->volume, 0) << "the flight sound is muted at once";
    const auto stopped = snapshot();
    ASSERT_GT(stopped.size(), 10u);
    // Held keys and fifty steps change nothing while paused.
    kestrum::Input::simulateKeyPress("right");
    kestrum::Input::simulateKeyPress("action1");
    step(50);
    kestrum::Input::simulateKeyRelease("right");
    kestrum::Input::simulateKeyRelease("action1");
    step(1);
    EXPECT_EQ(changes(stopped, snapshot()), Changes{});

    // The options switch while paused and are saved at once.
    auto* pause = sheet<scripts::ActorEvents_28>(live(28).front());
    ASSERT_NE(pause, nullptr);
    auto* trail = sheet<scripts::ActorEvents_76>(pause->_option[0].get());
    auto* pad = sheet<scripts::ActorEvents_86>(pause->_option[2].get());
    ASSERT_TRUE(trail && pad);
    const bool trailBefore = GameSave::flag("optionTrail");
    const bool padBefore = GameSave::flag("xInput");
    trail->mouse(3);
    pad->mouse(3);
    const Dynamic saved = kestrum::rt::parseJson(fileText(saveFile()));
    EXPECT_EQ(saved.member("optionTrail").toBool(), !trailBefore);
    EXPECT_EQ(saved.member("xInput").toBool(), !padBefore);
    EXPECT_EQ(pause->_option[2].get()->getAnimation(), padBefore ? "off" : "on");
    // Switched back, so that play can be compared with what it was. (Full screen needs the program's window: the
    // program's pause run switches it.)
    trail->mouse(3);
    pad->mouse(3);
    EXPECT_EQ(changes(stopped, snapshot()), Changes{});

    pause->togglePause();
    EXPECT_FALSE(engine->isPaused());
    EXPECT_EQ(changes(stopped, snapshot()), Changes{}) << "resumed where it stopped";
    const double x = balls.front()->realX;
    const double y = balls.front()->realY;
    step(5);
    EXPECT_TRUE(balls.front()->realX != x || balls.front()->realY != y) << "play goes on";
}

TEST(GameProgram, TheHeadUpDisplayShowsTheMoneyAndTheStreakDuringPlay)
{
    // The tester's key has earned 1000 and a hit has started a streak; the ball flies off to the right.
    ProgramRun run("hud");
    const auto shot = run.play(ProgramRun::script("hud.txt"), 140);
    const GoldenOptions loose{.channelTolerance = 8, .allowedFraction = 0.002};
    EXPECT_TRUE(matchesGolden("game/hud", shot.pixels, shot.width, shot.height, loose));
}

TEST(GameProgram, ThePauseScreenSwitchesTheOptionsAndPlayResumesExactlyWhereItStopped)
{
    ProgramRun run("pause");
    const auto shot = run.play(ProgramRun::script("pause.txt"), 160);
    const GoldenOptions loose{.channelTolerance = 8, .allowedFraction = 0.002};
    EXPECT_TRUE(matchesGolden("game/pause", shot.pixels, shot.width, shot.height, loose));
    const Dynamic save = run.savedGame();
    EXPECT_FALSE(save.member("optionTrail").toBool()) << "saved as soon as it changed";
    EXPECT_TRUE(save.member("xInput").toBool());
    const std::string log = run.log();
    const size_t on = log.find("Set fullScreen: true");
    ASSERT_NE(on, std::string::npos) << log;
    EXPECT_NE(log.find("Set fullScreen: false", on), std::string::npos) << "the control switches it back";

    // Twenty frames of pause in the middle of a flight change nothing: the run ends on the same picture and the same
    // save as the run without it, twenty frames later.
    ProgramRun plain("unpaused");
    ProgramRun paused("paused");
    const std::string hit = ProgramRun::script("streak.txt");
    const auto straight = plain.play(hit, 120);
    const auto resumed = paused.play(hit + "80 key-down P\n81 key-up P\n100 key-down P\n101 key-up P\n", 140);
    ASSERT_EQ(straight.pixels.size(), resumed.pixels.size());
    size_t differing = 0;
    for (size_t i = 0; i < straight.pixels.size(); ++i) {
        differing += straight.pixels[i] != resumed.pixels[i] ? 1 : 0;
    }
    EXPECT_EQ(differing, 0u);
    ASSERT_TRUE(plain.savedGame().isMap());
    EXPECT_EQ(kestrum::rt::toJson(plain.savedGame()).dump(), kestrum::rt::toJson(paused.savedGame()).dump());
}

// A click whose press and release come within one frame works a pause-screen button as a slow one does.
TEST(GameProgram, ThePauseScreensButtonsTakeAClickQuickerThanAFrame)
{
    ProgramRun run("quick-click");
    run.play("30 key-down P\n31 key-up P\n"
             "40 mouse-move 430 235\n42 mouse-down left 430 235\n42 mouse-up left 430 235\n"
             "50 mouse-move 386 395\n52 mouse-down left 386 395\n52 mouse-up left 386 395\n",
             60);
    const Dynamic save = run.savedGame();
    ASSERT_TRUE(save.isMap()) << "a switched option is saved at once\n" << run.log();
    EXPECT_FALSE(save.member("optionTrail").toBool());
    EXPECT_TRUE(save.member("xInput").toBool());
}

// A click made in the frame the pointer reaches a button (a quick hand, or a slow frame rate) works that button,
// not the one the pointer was over before, and is not lost on the way in.
TEST(GameProgram, ThePauseScreensButtonsTakeAClickMadeAsThePointerArrives)
{
    ProgramRun run("arriving-click");
    run.play("30 key-down P\n31 key-up P\n"
             "40 mouse-move 430 235\n40 mouse-down left 430 235\n40 mouse-up left 430 235\n"
             "50 mouse-move 386 395\n50 mouse-down left 386 395\n50 mouse-up left 386 395\n"
             "60 mouse-move 700 320\n60 mouse-down left 700 320\n60 mouse-up left 700 320\n",
             70);
    const Dynamic save = run.savedGame();
    ASSERT_TRUE(save.isMap()) << "a switched option is saved at once\n" << run.log();
    EXPECT_FALSE(save.member("optionTrail").toBool()) << "the ball-trail button took its click";
    EXPECT_TRUE(save.member("xInput").toBool()) << "the gamepad-layout button took its click";
    EXPECT_NE(run.log().find("Set fullScreen: true"), std::string::npos) << "the full-screen button took its click";
}

TEST(GameProgram, TheRecordsOfAPlayedRunSurviveARestart)
{
    ProgramRun run("records");
    (void)run.play(ProgramRun::script("streak.txt"), 200);
    const Dynamic played = run.savedGame();
    ASSERT_TRUE(played.isMap());
    EXPECT_EQ(played.member("totalHits").toFloat(), 1);
    EXPECT_EQ(played.member("recordHitStreak").toFloat(), 1);

    // Quit and start again with the same save folder: the records and the items are as they were, the streak of
    // the run is over.
    (void)run.play("", 90);
    const Dynamic again = run.savedGame();
    for (const char* field :
         {"totalHits", "recordHitStreak", "recordDistance", "boughtItems", "equippedItems", "optionTrail", "xInput"}) {
        EXPECT_EQ(kestrum::rt::toJson(again.member(field)).dump(), kestrum::rt::toJson(played.member(field)).dump())
            << field;
    }
    EXPECT_EQ(again.member("hitStreak").toFloat(), 0);
    // The coins the hit earned were still owed when the run was cut off: the new start pays them once.
    EXPECT_GT(played.member("coinsOwed").toFloat(), 0);
    EXPECT_EQ(again.member("money").toFloat(), played.member("money").toFloat() + played.member("coinsOwed").toFloat());
    EXPECT_EQ(again.member("coinsOwed").toFloat(), 0);
}

TEST(GameClasses, EveryClassTheContentNamesIsRegisteredAndAnswersByName)
{
    const auto& registry = kestrum::rt::ClassRegistry::instance();
    for (const char* name : {"scripts.SceneEvents_0",
                             "scripts.Design_11_11_bAnimKill",
                             "scripts.Design_12_12_bScaleActor",
                             "scripts.Design_14_14_CannotExitScene",
                             "scripts.Design_15_15_CannotExitScreen",
                             "scripts.Design_19_19_sbGlobal",
                             "scripts.ActorEvents_0",
                             "scripts.ActorEvents_2",
                             "scripts.ActorEvents_4",
                             "scripts.ActorEvents_6",
                             "scripts.ActorEvents_9",
                             "scripts.ActorEvents_19",
                             "scripts.ActorEvents_24",
                             "scripts.ActorEvents_28",
                             "scripts.ActorEvents_30",
                             "scripts.ActorEvents_32",
                             "scripts.ActorEvents_57",
                             "scripts.ActorEvents_59",
                             "scripts.ActorEvents_61",
                             "scripts.ActorEvents_63",
                             "scripts.ActorEvents_65",
                             "scripts.ActorEvents_68",
                             "scripts.ActorEvents_70",
                             "scripts.ActorEvents_72",
                             "scripts.ActorEvents_76",
                             "scripts.ActorEvents_82",
                             "scripts.ActorEvents_84",
                             "scripts.ActorEvents_86",
                             "scripts.ActorEvents_11",
                             "scripts.ActorEvents_14",
                             "scripts.ActorEvents_26",
                             "scripts.ActorEvents_36",
                             "scripts.Design_2_2_sbShaders",
                             "scripts.Design_3_3_bScarf",
                             "scripts.Design_7_7_bPlayerMovement",
                             "scripts.Design_8_8_bEars",
                             "scripts.Design_13_13_bPlayerShader",
                             "scripts.Design_16_16_bBall",
                             "scripts.Design_21_21_bOutlineShader",
                             "scripts.Design_32_32_sbShop"}) {
        SCOPED_TRACE(name);
        const std::vector<Dynamic> args{Dynamic(0)};
        std::shared_ptr<kestrum::rt::Object> script = registry.createShared(name, args);
        ASSERT_TRUE(script);
        EXPECT_TRUE(registry.readMember(*script, "init").isFunction());
        const std::vector<Dynamic> message{Dynamic("nothing")};
        EXPECT_NO_THROW(registry.call(*script, "forwardMessage", message));
    }
    EXPECT_TRUE(registry.create("scripts.MyScripts"));

    // Every behaviour the content attaches names a class that exists, so none runs empty.
    std::string text;
    ASSERT_TRUE(kestrum::rt::readFile(std::string(TOVRIN_SOURCE) + "/content/data/behaviors.json", text));
    const Dynamic behaviours = kestrum::rt::parseJson(text).member("behaviors");
    ASSERT_TRUE(behaviours.isList());
    EXPECT_FALSE(behaviours.asList()->empty());
    for (const Dynamic& behaviour : *behaviours.asList()) {
        const std::string name = behaviour.member("classname").toString();
        EXPECT_TRUE(registry.find(name)) << name;
    }

    auto scene = registry.createShared("scripts.Design_14_14_CannotExitScene", {});
    registry.setField(*scene, "_Bottom", Dynamic(3));
    EXPECT_EQ(registry.getField(*scene, "_Bottom").toFloat(), 3);
    auto ball = registry.createShared("scripts.ActorEvents_0", {});
    registry.setField(*ball, "_mousePrevY", Dynamic(2.5));
    EXPECT_EQ(registry.getField(*ball, "_mousePrevY").toFloat(), 2.5);
}

TEST(GameClasses, TheBehavioursStateAndTheLoadingScreensListenersAnswerByName)
{
    const auto& registry = kestrum::rt::ClassRegistry::instance();
    struct Member {
        const char* cls;
        const char* name;
        bool writable;
    };
    const Member members[] = {
        {"scripts.Design_19_19_sbGlobal", "numberImg", true},
        {"scripts.Design_19_19_sbGlobal", "moneyImg", true},
        {"scripts.Design_19_19_sbGlobal", "distImg", true},
        {"scripts.Design_19_19_sbGlobal", "numberBitmap", false},
        {"scripts.Design_19_19_sbGlobal", "numberImgInst", false},
        {"scripts.Design_19_19_sbGlobal", "moneyBitmap", false},
        {"scripts.Design_19_19_sbGlobal", "moneyImgInst", false},
        {"scripts.Design_19_19_sbGlobal", "distBitmap", false},
        {"scripts.Design_19_19_sbGlobal", "distImgInst", false},
        {"scripts.Design_19_19_sbGlobal", "freezeMap", false},
        {"scripts.Design_32_32_sbShop", "sectW", false},
        {"scripts.Design_32_32_sbShop", "sectH", false},
        {"scripts.Design_32_32_sbShop", "collapsedW", false},
        {"scripts.Design_32_32_sbShop", "sectBorder", false},
        {"scripts.Design_32_32_sbShop", "activeSection", true},
        {"scripts.Design_32_32_sbShop", "sectXs", true},
        {"scripts.Design_32_32_sbShop", "sectYs", true},
        {"scripts.Design_32_32_sbShop", "sectWidths", true},
        {"scripts.Design_32_32_sbShop", "sectHeights", true},
        {"scripts.Design_32_32_sbShop", "sectScrollXs", true},
        {"scripts.Design_32_32_sbShop", "sectXLerps", true},
        {"scripts.Design_32_32_sbShop", "sectScrollXLerps", true},
        {"scripts.Design_32_32_sbShop", "sectWidthLerps", true},
        {"scripts.Design_32_32_sbShop", "sectXTargets", true},
        {"scripts.Design_32_32_sbShop", "sectScrollXTargets", true},
        {"scripts.Design_32_32_sbShop", "sectWidthTargets", true},
        {"scripts.Design_32_32_sbShop", "sectScrollMins", true},
        {"scripts.Design_32_32_sbShop", "sectScrollMaxs", true},
        {"scripts.Design_32_32_sbShop", "selectedCards", true},
        {"scripts.Design_32_32_sbShop", "cards", false},
        {"scripts.Design_32_32_sbShop", "buttons", false},
        {"scripts.Design_32_32_sbShop", "separators", false},
        {"scripts.Design_32_32_sbShop", "sections", false},
        {"scripts.Design_32_32_sbShop", "items", false},
        {"scripts.Design_32_32_sbShop", "prices", false},
        {"scripts.Design_32_32_sbShop", "priceImgs", false},
        {"scripts.Design_32_32_sbShop", "sectImgInsts", false},
        {"scripts.Design_32_32_sbShop", "sectTitleImgs", false},
        {"scripts.Design_16_16_bBall", "spewCoins", true},
        {"scripts.Design_16_16_bBall", "trailImgInst", true},
        {"scripts.Design_16_16_bBall", "ballFGtransform", true},
        {"scripts.Design_16_16_bBall", "ballBGtransform", true},
        {"scripts.Design_16_16_bBall", "curColor", true},
        {"scripts.Design_8_8_bEars", "earFrontColor", true},
        {"scripts.Design_8_8_bEars", "earBackColor", true},
        {"scripts.Design_8_8_bEars", "earBackAnchor", false},
        {"scripts.Design_8_8_bEars", "playerBitmap", true},
        {"scripts.Design_3_3_bScarf", "screenImg", true},
        {"scripts.KestrumPreloader", "barBorder", false},
        {"scripts.KestrumPreloader", "bar", false},
        {"scripts.KestrumPreloader", "barBackground", false},
        {"scripts.KestrumPreloader", "background", false},
    };
    for (const Member& m : members) {
        const kestrum::rt::ClassInfo* info = registry.find(m.cls);
        ASSERT_TRUE(info) << m.cls;
        EXPECT_EQ(memberReach(*info, m.name), m.writable ? Reach::Field : Reach::ReadOnlyField)
            << m.cls << " " << m.name;
    }
    for (const char* name : {"onUpdate", "onLoaded", "onEnterFrame", "onMouseDown"}) {
        EXPECT_TRUE(registry.find("scripts.KestrumPreloader")->findMethod(name)) << name;
    }
    EXPECT_NE(registry.getStatic("scripts.OutlineShader", "source").toString().find("kit_TextureCoordv"),
              std::string::npos);
    EXPECT_FALSE(registry.getStatic("scripts.OutlineShader", "vertex").toString().empty());
    EXPECT_THROW(registry.setStatic("scripts.OutlineShader", "vertex", Dynamic("")), kestrum::rt::TextError);

    // Images are shared values both ways; a colour transform is a map of its eight numbers, written in part.
    const std::vector<Dynamic> args{Dynamic(0)};
    std::shared_ptr<kestrum::rt::Object> ball = registry.createShared("scripts.Design_16_16_bBall", args);
    std::shared_ptr<kestrum::rt::Object> scarf = registry.createShared("scripts.Design_3_3_bScarf", args);
    ASSERT_TRUE(ball && scarf);
    auto image = std::make_shared<kestrum::display::BitmapData>(2, 2, true, 0);
    registry.setField(*scarf, "screenImg", Dynamic::owned(image));
    EXPECT_EQ(registry.getField(*scarf, "screenImg").asObject(), image.get());
    registry.setField(*scarf, "screenImg", Dynamic("no image"));
    EXPECT_TRUE(registry.getField(*scarf, "screenImg").isNull());
    Dynamic tint = Dynamic::map();
    tint.asMap()->set("redOffset", Dynamic(40.0));
    tint.asMap()->set("alphaMultiplier", Dynamic("not a number"));
    const double alphaBefore = registry.getField(*ball, "ballFGtransform").member("alphaMultiplier").toFloat();
    registry.setField(*ball, "ballFGtransform", tint);
    EXPECT_EQ(registry.getField(*ball, "ballFGtransform").member("redOffset").toFloat(), 40.0);
    EXPECT_EQ(registry.getField(*ball, "ballFGtransform").member("alphaMultiplier").toFloat(), alphaBefore);
    registry.setField(*ball, "spewCoins", Dynamic::list({Dynamic(100), Dynamic(10)}));
    EXPECT_EQ(registry.getField(*ball, "spewCoins").asList()->size(), 2u);
}

} // namespace tovrin::test

// The ball's behaviour on the game's own scene: its flight and bounces, the distance above the screen and its
// record, the tones of the heights, the landing that ends a run and the coins it pays the run out in.
#include "game/CoinLedger.h"
#include "game/Design_16_16_bBall.h"
#include "game/GameFixture.h"
#include "kestrum/behavior/Script.h"
#include "kestrum/engine/Engine.h"
#include "kestrum/graphics/BitmapWrapper.h"
#include "kestrum/input/Input.h"
#include "kestrum/models/Config.h"
#include "kestrum/models/SoundChannel.h"
#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/actor/ActorType.h"
#include "platform/audio/SoundChannel.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"

#include <cmath>
#include <numeric>

using namespace kestrum;
using scripts::CoinLedger;
using scripts::Design_16_16_bBall;
using tovrin::test::GameFixture;

namespace {

class BallTest : public GameFixture {
protected:
    /// Puts the ball's corner at (x, y) with the velocity (dx, dy) in pixels per step.
    void fly(double x, double y, double dx, double dy)
    {
        ball->setX(x);
        ball->setY(y);
        bBall->_dx = dx;
        bBall->_dy = dy;
    }

    const audio::SoundChannel* playing(int channel) const
    {
        return engine->channels[static_cast<size_t>(channel)]->currentSound.get();
    }
};

} // namespace

TEST_F(BallTest, FliesByItsOwnVelocityAndBouncesOffTheWallsAndTheFloor)
{
    EXPECT_FALSE(ball->drawsImage());
    EXPECT_DOUBLE_EQ(bBall->_gravity, 13);
    EXPECT_DOUBLE_EQ(bBall->_nextCoinDrop, 200);

    // Gravity adds 0.13 per step; the drag works only above 10.
    fly(600, 300, 10, 0);
    step();
    EXPECT_DOUBLE_EQ(bBall->_dx, 10);
    EXPECT_NEAR(bBall->_dy, 0.13, 1e-12);
    EXPECT_DOUBLE_EQ(ball->getX(true), 610);
    fly(600, 300, 10.01, 0);
    step();
    EXPECT_NEAR(bBall->_dx, 10.01 * 0.994, 1e-12);

    // Inside the left wall: put at x 1 and sent right whatever its direction; touching the right wall bounces.
    fly(-5, 300, -4, 0);
    step();
    EXPECT_DOUBLE_EQ(bBall->_dx, 4);
    EXPECT_DOUBLE_EQ(ball->getX(true), 5);
    fly(1280 - ball->getWidth(), 300, 3, 0);
    step();
    EXPECT_DOUBLE_EQ(bBall->_dx, -3);

    // Through the floor while the landing guard lasts, then mirrored back; a fast ball loses speed.
    fly(600, 720 - 2 - ball->getHeight() + 10, 0, 5);
    bBall->_landBuffer = 2;
    step(2);
    EXPECT_GT(bBall->_dy, 0) << "the guard's two steps";
    step();
    EXPECT_LT(bBall->_dy, 0) << "bounced once the guard ran out";
    set("hitStreak", rt::Dynamic(0));
    fly(600, 720 - 2 - ball->getHeight() + 1, 0, 100);
    step();
    EXPECT_NEAR(bBall->_dy, -100 / ((100 - 10) / 108.0 + 1) + 0.13, 1e-9);
    EXPECT_DOUBLE_EQ(bBall->_landAnim, 0) << "without a streak the floor only bounces";

    // In a freeze it hangs and keeps its velocity.
    set("freeze", rt::Dynamic(5));
    fly(600, 300, 3, -2);
    step();
    EXPECT_DOUBLE_EQ(ball->getX(true), 600);
    EXPECT_DOUBLE_EQ(bBall->_dx, 3);
}

TEST_F(BallTest, HeightAboveTheScreenIsTheDistanceAndARecordIsPaidAtTheTop)
{
    set("hitStreak", rt::Dynamic(2));
    set("recordDistance", rt::Dynamic(0.0));
    set("collectedAmount", rt::Dynamic(0));
    // Rising above the screen: the distance follows, the record with it.
    fly(600, -800, 0, -4);
    step();
    const double yC = ball->getYCenter();
    EXPECT_TRUE(kestrum::Script::getGameAttribute("distance").isInt());
    EXPECT_DOUBLE_EQ(number("distance"), -std::floor(yC / 20));
    EXPECT_DOUBLE_EQ(number("recordDistance"), number("distance"));
    EXPECT_TRUE(bBall->_beforeFall);
    // The first falling step pays the record: ten per unit.
    bBall->_dy = 0.5;
    step();
    const double distance = number("distance");
    EXPECT_FALSE(bBall->_beforeFall);
    EXPECT_DOUBLE_EQ(number("collectedAmount"), std::floor(distance) * 10);
    // Below the record's height (a band of 20 pixels lower) nothing more is paid.
    ball->setY(ball->getY() + 60);
    bBall->_dy = -3;
    step();
    bBall->_dy = 3;
    step(3);
    EXPECT_DOUBLE_EQ(number("collectedAmount"), std::floor(distance) * 10);

    // Higher than a whole number can count: the distance stops at the largest one.
    fly(600, -1e11, 0, -4);
    step();
    EXPECT_EQ(kestrum::Script::getGameAttribute("distance").toInt(), 2147483647);
}

TEST_F(BallTest, HeightBandsPlayARisingScaleThenAnEndlessChord)
{
    struct Case {
        double centreY;     // the ball's centre
        double band;        // expected band
        int channel;        // where the tone plays
        double pitch;       // its pitch factor
        double secondPitch; // the chord's second voice (0: a single note)
    };
    // Band b starts 80 + 160 b pixels above the top edge; the semitone is b + 1 (mod 24).
    const Case cases[] = {{-100, 0, 1, std::pow(2, 1 / 12.0), 0},
                          {-260, 1, 2, std::pow(2, 2 / 12.0), 0},
                          {-80 - 160 * 22 - 1, 22, 5, std::pow(2, 23 / 12.0), 0},
                          {-80 - 160 * 23 - 1, 23, 0, 1, 4}};
    for (const Case& c : cases) {
        bBall->_ballNotchHeight = c.band - 1;
        ball->setYCenter(c.centreY);
        bBall->_dx = 0;
        bBall->_dy = -0.5;
        set("freeze", rt::Dynamic(1)); // hold the ball where it is for this step
        step();
        EXPECT_DOUBLE_EQ(bBall->_ballNotchHeight, c.band) << c.centreY;
        EXPECT_EQ(soundOn(c.channel), 23) << c.band;
        ASSERT_TRUE(playing(c.channel)) << c.band;
        EXPECT_NEAR(playing(c.channel)->pitch(), c.pitch, 1e-9) << c.band;
        if (c.secondPitch > 0) {
            ASSERT_TRUE(playing(c.channel + 6));
            EXPECT_NEAR(playing(c.channel + 6)->pitch(), c.secondPitch, 1e-9);
        }
    }
    // Falling back into a lower band plays again; staying in the band does not.
    bBall->_ballNotchHeight = 3;
    engine->channels[0]->stopSound();
    ball->setYCenter(-100);
    bBall->_dy = 0.5;
    set("freeze", rt::Dynamic(1));
    step();
    EXPECT_DOUBLE_EQ(bBall->_ballNotchHeight, 0);
}

TEST_F(BallTest, ALandingEndsTheRunSpewsTheCoinsAndSavesWhatNoQuitCanLose)
{
    set("hitStreak", rt::Dynamic(1));
    set("hitDelay", rt::Dynamic(200));
    set("collectedAmount", rt::Dynamic(1005));
    set("money", rt::Dynamic(40));
    fly(600, 720 - 2 - ball->getHeight() + 1, 0, 3);
    bBall->_landBuffer = 0;
    step();
    EXPECT_DOUBLE_EQ(bBall->_landDelay, 45);
    EXPECT_DOUBLE_EQ(number("hitStreak"), 0);
    EXPECT_TRUE(kestrum::Script::getGameAttribute("hitStreak").isInt());
    EXPECT_TRUE(engine->isShaking) << "the landing shakes, and its animation goes on shaking";
    EXPECT_EQ(soundOn(30), 51);
    // 1005 is seven 100s, seven 30s and nine 10s (1000): those go on the coin account, the 5 no coin carries is
    // paid at once, and the run's amount is spent.
    EXPECT_EQ(bBall->spewCoinCount, 23);
    EXPECT_DOUBLE_EQ(CoinLedger::owed(), 1000);
    EXPECT_DOUBLE_EQ(number("money"), 45);
    EXPECT_DOUBLE_EQ(number("collectedAmount"), 0);

    // The save of the landing holds the same: money and owed add up to all that was earned.
    rt::Dynamic saved = savedGame();
    ASSERT_TRUE(saved.isMap());
    EXPECT_DOUBLE_EQ(saved.member("money").toFloat() + saved.member("coinsOwed").toFloat(), 1045);
    EXPECT_DOUBLE_EQ(saved.member("collectedAmount").toFloat(), 0);
    EXPECT_DOUBLE_EQ(saved.member("hitStreak").toFloat(), 0);

    // Coin i leaves on the first step whose progress passes (i + 1) / 24: the first on the 2nd step, the last on
    // the 44th.
    std::vector<int> leftOn;
    for (int s = 1; s <= 45; ++s) {
        const int before = bBall->spewIndex;
        step();
        for (int i = before; i < bBall->spewIndex; ++i) {
            leftOn.push_back(s);
        }
    }
    ASSERT_EQ(leftOn.size(), 23u);
    EXPECT_EQ(leftOn.front(), 2 - 1) << "the landing's own step counts as the first";
    EXPECT_EQ(leftOn.back(), 44 - 1);
    EXPECT_LE(live(26).size(), 23u) << "some may already be picked up";
    EXPECT_DOUBLE_EQ(number("money") + CoinLedger::owed(), 1045) << "nothing lost, nothing paid twice";
    EXPECT_DOUBLE_EQ(number("freeze"), 0) << "the end of the landing lets play go on";
}

TEST_F(BallTest, GetCoinsBreaksAnAmountIntoHundredsThirtiesAndTens)
{
    struct Case {
        double amount;
        std::vector<int> coins;
    };
    const Case cases[] = {{0, {}},
                          {9, {}},
                          {10, {10}},
                          {35, {10, 10, 10}},
                          {55, {30, 10, 10}},
                          {139, {30, 30, 30, 10, 10, 10, 10}},
                          {140, {100, 30, 10}},
                          {-50, {}},
                          {std::nan(""), {}}};
    for (const Case& c : cases) {
        EXPECT_EQ(Design_16_16_bBall::getCoins(c.amount), c.coins) << c.amount;
    }
    const std::vector<int> thousand = Design_16_16_bBall::getCoins(1000);
    EXPECT_EQ(std::count(thousand.begin(), thousand.end(), 100), 7);
    EXPECT_EQ(std::count(thousand.begin(), thousand.end(), 30), 7);
    EXPECT_EQ(std::count(thousand.begin(), thousand.end(), 10), 9);
}

TEST_F(BallTest, EveryCoinOfALongRunLeavesBeforeTheLandingEnds)
{
    set("hitStreak", rt::Dynamic(1));
    set("money", rt::Dynamic(0));
    set("collectedAmount", rt::Dynamic(14000)); // 100 coins of 100 and more: far more than 45 steps
    fly(600, 720 - 2 - ball->getHeight() + 1, 0, 3);
    bBall->_landBuffer = 0;
    step();
    const int count = bBall->spewCoinCount;
    ASSERT_GT(count, 45);
    step(45);
    EXPECT_EQ(bBall->spewIndex, count) << "none is left behind";
    EXPECT_LE(static_cast<int>(live(26).size()), count) << "some may already be picked up";
    // Every coin is either still owed or paid into the money: nothing lost, nothing twice.
    const double inCoins = std::accumulate(bBall->spewCoins.begin(), bBall->spewCoins.end(), 0.0);
    EXPECT_DOUBLE_EQ(CoinLedger::owed() + number("money"), inCoins);
}

TEST_F(BallTest, ALongRunsLandingPaysAllItEarnedInCoinsThePlayCanKeepUpWith)
{
    // What a run of n hits collects when every hit is a record (the distance records left out).
    auto runOf = [](int hits) {
        double amount = 0;
        for (int s = 1; s <= hits; ++s) {
            amount += std::floor(std::pow(s, 1.5) * 1.5 * 2) * 10;
        }
        return amount;
    };
    // 30 hits earn 61,500 (1,319 coins by the split alone), 100 hits 1,214,560 (26,029): every coin is a body
    // and a picture until it is picked up, and thousands slow the frames to a standstill. A few hundred keep up.
    constexpr size_t kCoinsThePlayKeepsUpWith = 500;
    for (const double amount : {runOf(30), runOf(100), 1e12}) {
        CoinLedger::collect(CoinLedger::owed());
        set("hitStreak", rt::Dynamic(1)); // a short landing: the coins leave in 45 steps whatever their number
        set("money", rt::Dynamic(0));
        set("collectedAmount", rt::Dynamic(amount));
        fly(600, 720 - 2 - ball->getHeight() + 1, 0, 3);
        bBall->_landBuffer = 0;
        const size_t coinsBefore = live(26).size();
        step();
        ASSERT_LE(static_cast<size_t>(bBall->spewCoinCount), kCoinsThePlayKeepsUpWith) << amount;
        step(45);
        EXPECT_EQ(bBall->spewIndex, bBall->spewCoinCount) << amount;
        EXPECT_LE(live(26).size() - coinsBefore, kCoinsThePlayKeepsUpWith) << amount;
        EXPECT_DOUBLE_EQ(CoinLedger::owed() + number("money"), amount) << "all it earned, in coins or at once";
        for (Actor* coin : live(26)) {
            kestrum::Script::recycleActor(coin);
        }
        step();
    }
}

TEST_F(BallTest, TheMoneyBallDropsACoinEveryTwoHundredAndOneStepsAboveTheScreen)
{
    set("equippedItems", rt::Dynamic::list({rt::Dynamic("money ball")}));
    ball->shout("_customEvent_updateEquip");
    EXPECT_TRUE(bBall->_dropMoney);
    EXPECT_EQ(bBall->ballFG, 0xFFAE23);
    EXPECT_DOUBLE_EQ(bBall->_gravity, 11);
    bBall->_coinDropTimer = 0;
    for (int s = 1; s <= 402; ++s) {
        fly(600, -2000, 0, 0);
        step();
        if (s == 200) {
            EXPECT_TRUE(live(26).empty());
        }
    }
    EXPECT_EQ(live(26).size(), 2u);
    EXPECT_DOUBLE_EQ(CoinLedger::owed(), 60);
}

TEST_F(BallTest, CoinsOwedAtAQuitArePaidOnceAtTheNextStart)
{
    set("money", rt::Dynamic(100));
    CoinLedger::owe(270);
    kestrum::Script::saveGame("mySave", {});
    // A quit: the coins vanish with the game, memory is gone; the next start loads the save and settles.
    set("money", rt::Dynamic(0));
    set(CoinLedger::ATTRIBUTE, rt::Dynamic(0));
    bool loaded = false;
    kestrum::Script::loadGame("mySave", [&](bool ok) { loaded = ok; });
    EXPECT_TRUE(loaded);
    EXPECT_DOUBLE_EQ(number("money") + CoinLedger::owed(), 370) << "the save lost nothing";
    EXPECT_TRUE(CoinLedger::settle());
    EXPECT_DOUBLE_EQ(number("money"), 370);
    EXPECT_DOUBLE_EQ(CoinLedger::owed(), 0);
    EXPECT_FALSE(CoinLedger::settle()) << "nothing is paid twice";
    EXPECT_DOUBLE_EQ(number("money"), 370);
    // A coin picked up pays once: its worth leaves the account as it reaches the money, never below nothing.
    CoinLedger::owe(30);
    CoinLedger::collect(30);
    CoinLedger::collect(30);
    EXPECT_DOUBLE_EQ(CoinLedger::owed(), 0);
    // A damaged account (no number) owes nothing rather than failing.
    set(CoinLedger::ATTRIBUTE, rt::Dynamic("lots"));
    EXPECT_DOUBLE_EQ(CoinLedger::owed(), 0);
}

TEST_F(BallTest, TheTrailPictureIsEmptyWithoutASegmentToDraw)
{
    struct Case {
        bool trail;
        int positions;
        bool drawn;
    };
    // One segment needs four stored positions; with the trail off nothing is drawn however many there are.
    const Case cases[] = {{false, 10, false}, {true, 0, false}, {true, 3, false}, {true, 4, true}};
    for (const Case& c : cases) {
        bBall->_trail = c.trail;
        bBall->_trailPositions->clear();
        for (int i = 0; i < c.positions; ++i) {
            bBall->_trailPositions->push_back(rt::Dynamic::list({rt::Dynamic(600 + 10.0 * i), rt::Dynamic(300.0)}));
        }
        draw();
        BitmapWrapper* shown = bBall->trailImgInst.get();
        ASSERT_TRUE(shown && shown->img && shown->img->bitmapData());
        const auto& picture = shown->img->bitmapData();
        EXPECT_EQ(picture->width() > 0 && picture->height() > 0, c.drawn) << c.trail << " " << c.positions;
        if (!c.drawn) {
            EXPECT_EQ(picture->width(), 0);
            EXPECT_EQ(picture->height(), 0);
        }
    }
}

TEST_F(BallTest, AReleasedGameHasNoClickThatMovesTheBall)
{
    const bool wasReleased = Config::releaseMode;
    for (const bool released : {false, true}) {
        Config::releaseMode = released;
        fly(600, 300, 0, 0);
        bBall->_gravity = 0;
        Input::mouseX = 200;
        Input::mouseY = 150;
        Input::simulateKeyPress(Engine::INTERNAL_SHIFT);
        Input::simulateKeyPress(Engine::INTERNAL_CTRL);
        Input::mousePressed = true;
        step();
        Input::mousePressed = false;
        Input::simulateKeyRelease(Engine::INTERNAL_SHIFT);
        Input::simulateKeyRelease(Engine::INTERNAL_CTRL);
        Input::update();
        EXPECT_DOUBLE_EQ(ball->getXCenter(), released ? 647 : 200) << "released " << released;
        EXPECT_DOUBLE_EQ(ball->getYCenter(), released ? 347 : 150) << "released " << released;
    }
    Config::releaseMode = wasReleased;
    Input::mouseX = Input::mouseY = 0;
}

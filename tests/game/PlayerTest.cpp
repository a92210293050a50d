// The player's behaviour on the game's own scene: the bat and ball it makes, its swing and the freeze of a hit,
// the money and direction of hits, the equipment's factors, amounts and coins, the scarf and ears, the pad layouts,
// and the scarf in the program's first frames.
#include "game/Design_16_16_bBall.h"
#include "game/Design_3_3_bScarf.h"
#include "game/Design_7_7_bPlayerMovement.h"
#include "game/Design_8_8_bEars.h"
#include "game/GameFixture.h"
#include "game/ProgramRun.h"
#include "game/PointMass.h"
#include "kestrum/behavior/Script.h"
#include "kestrum/engine/Engine.h"
#include "kestrum/graphics/BitmapWrapper.h"
#include "kestrum/input/Input.h"
#include "kestrum/models/Config.h"
#include "kestrum/models/Data.h"
#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/actor/ActorType.h"
#include "kestrum/models/scene/Layer.h"
#include "kestrum/utils/ActorUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace kestrum;
using scripts::Design_16_16_bBall;
using scripts::Design_7_7_bPlayerMovement;
using tovrin::test::GameFixture;

namespace {

class PlayerTest : public GameFixture {
protected:
    /// Puts the ball's centre at (dx, dy) from the hit point in front of the player.
    void placeBall(double dx, double dy)
    {
        const double sign = kestrum::Script::getGameAttribute("right").toBool() ? 1 : -1;
        ball->setXCenter(player->getXCenter() + sign * 84 + dx);
        ball->setYCenter(player->getYCenter() + 4 + dy);
    }

    void equip(std::vector<std::string> items)
    {
        rt::DynamicList list;
        for (const std::string& item : items) {
            list.push_back(rt::Dynamic(item));
        }
        set("equippedItems", rt::Dynamic::list(std::move(list)));
        player->shout("_customEvent_updateEquip");
    }
};

} // namespace

TEST_F(PlayerTest, MakesOneInvisibleBatAndOneBallAndKeepsThemOneWhenMadeAgain)
{
    Actor* bat = only(4);
    ASSERT_TRUE(bat);
    EXPECT_FALSE(bat->drawsImage());
    EXPECT_FALSE(player->drawsImage()) << "the ears paint the player";
    EXPECT_EQ(movement->_hitBall.get(), ball);
    EXPECT_DOUBLE_EQ(movement->_hitboxWidth, 128);
    EXPECT_DOUBLE_EQ(movement->_accel, 300);
    step(3);
    EXPECT_DOUBLE_EQ(bat->getXCenter(), player->getXCenter()) << "the bat follows the player";

    // The player leaves play and comes back from its pool: still one bat and one ball, the new ones, and no still
    // copy of the player's picture or scarf left on their layers.
    auto* ears = first<scripts::Design_8_8_bEars>(scriptsOf(player));
    auto* scarf = first<scripts::Design_3_3_bScarf>(scriptsOf(player));
    ASSERT_TRUE(ears && scarf);
    const rt::Ref<BitmapWrapper> picture = ears->_playerImgInst;
    const rt::Ref<BitmapWrapper> scarfImage = scarf->_scarfImgInst;
    ASSERT_TRUE(picture && picture->parent());
    ASSERT_TRUE(scarfImage && scarfImage->parent());
    engine->recycleActor(player);
    EXPECT_TRUE(live(4).empty());
    EXPECT_TRUE(live(0).empty());
    Actor* again = engine->getRecycledActorOfTypeOnLayer(player->getType(), 600, 500, player->getLayerID());
    ASSERT_EQ(again, player);
    step(2);
    EXPECT_EQ(live(4).size(), 1u);
    EXPECT_EQ(live(0).size(), 1u);
    auto* made = behavior<Design_7_7_bPlayerMovement>(player, "bPlayerMovement");
    ASSERT_TRUE(made);
    EXPECT_EQ(made->_ball.get(), live(0).front());
    EXPECT_FALSE(picture && picture->parent()) << "the old picture left the layer \"bat\"";
    EXPECT_FALSE(scarfImage && scarfImage->parent()) << "the old scarf left the layer \"scarf\"";
    auto* newEars = first<scripts::Design_8_8_bEars>(scriptsOf(player));
    auto* newScarf = first<scripts::Design_3_3_bScarf>(scriptsOf(player));
    ASSERT_TRUE(newEars && newScarf);
    EXPECT_TRUE(newEars->_playerImgInst && newEars->_playerImgInst->parent());
    EXPECT_TRUE(newScarf->_scarfImgInst && newScarf->_scarfImgInst->parent());
}

TEST_F(PlayerTest, RunsToItsLimitAndBrakesToRestHoweverShortTheRun)
{
    auto steps = [&](int count) {
        for (int i = 0; i < count; ++i) {
            step();
            Input::update();
        }
    };
    step(60); // on the floor
    ASSERT_GT(movement->_ground, 0);
    set("right", rt::Dynamic(false));
    press("right");
    steps(20);
    EXPECT_DOUBLE_EQ(player->getXVelocity(), 50) << "held: up to the limit";
    EXPECT_TRUE(kestrum::Script::getGameAttribute("right").toBool()) << "facing the way it runs";
    EXPECT_EQ(player->getAnimation().rfind("runR", 0), 0u) << player->getAnimation();
    release("right");
    steps(30);
    EXPECT_DOUBLE_EQ(player->getXVelocity(), 0) << "released: brakes to rest";
    EXPECT_EQ(player->getAnimation().rfind("stillR", 0), 0u) << player->getAnimation();

    // However many steps the key was held, the brakes end at rest: a slow player is never swung to and fro past
    // rest for good, running on the spot.
    for (const char* control : {"right", "left"}) {
        for (int held = 1; held <= 4; ++held) {
            press(control);
            steps(held);
            release(control);
            steps(30);
            EXPECT_DOUBLE_EQ(player->getXVelocity(), 0) << control << " held " << held;
            EXPECT_EQ(player->getAnimation().rfind("still", 0), 0u) << player->getAnimation();
        }
    }

    // In a freeze the controls do nothing: no push and no turn.
    set("right", rt::Dynamic(true));
    set("freeze", rt::Dynamic(30));
    press("left");
    steps(5);
    release("left");
    EXPECT_DOUBLE_EQ(player->getXVelocity(), 0);
    EXPECT_TRUE(kestrum::Script::getGameAttribute("right").toBool());
    set("freeze", rt::Dynamic(0));
}

TEST_F(PlayerTest, TheAnimationNamesTheStateTheFacingAndTheWornAndHeldItems)
{
    auto steps = [&](int count) {
        for (int i = 0; i < count; ++i) {
            step();
            Input::update();
        }
    };
    Actor* bat = only(4);
    ASSERT_TRUE(bat);
    equip({"christmas cap", "trusty stick"});
    set("right", rt::Dynamic(false));
    step(60); // standing on the floor
    EXPECT_EQ(player->getAnimation(), "stillL-hat");
    EXPECT_EQ(bat->getAnimation(), "stillL-stick");

    press("up");
    steps(1);
    release("up");
    EXPECT_EQ(player->getAnimation(), "jumpL-hat");
    EXPECT_EQ(bat->getAnimation(), "jumpL-stick");
    int guard = 0;
    while (player->getYVelocity() < 1 && ++guard < 300) {
        steps(1);
    }
    steps(1);
    ASSERT_GT(player->getYVelocity(), 1);
    ASSERT_LE(movement->_ground, 0);
    EXPECT_EQ(player->getAnimation(), "fallL-hat");
    EXPECT_EQ(bat->getAnimation(), "fallL-stick");

    // A swing shows whatever else goes on, and the bat keeps the player's frame.
    press("action1");
    steps(3);
    release("action1");
    EXPECT_EQ(player->getAnimation(), "swingL-hat");
    EXPECT_EQ(bat->getAnimation(), "swingL-stick");
    EXPECT_EQ(bat->getCurrentFrame(), player->getCurrentFrame());

    // A scarf comes before the cap, the hammer before the stick.
    equip({"christmas cap", "trusty stick", "metal scarf", "slam hammer"});
    steps(1);
    EXPECT_EQ(player->getAnimation(), "swingL-scarf");
    EXPECT_EQ(bat->getAnimation(), "swingL-hammer");
}

TEST_F(PlayerTest, ASwingLastsThirtyStepsAndAHitFreezesPlayUntilItResolves)
{
    press("action1");
    step();
    release("action1");
    EXPECT_DOUBLE_EQ(movement->_swinging, 30);
    EXPECT_EQ(soundOn(29), 45);
    step(10);
    EXPECT_DOUBLE_EQ(movement->_swinging, 20);
    step(20);
    EXPECT_DOUBLE_EQ(movement->_swinging, 0);

    // A hit from a fresh save: streak 1 beats the record 0.
    set("right", rt::Dynamic(true));
    placeBall(0, 0);
    movement->_hitBall = ball;
    movement->_customEvent_hit();
    EXPECT_DOUBLE_EQ(number("totalHits"), 1);
    EXPECT_DOUBLE_EQ(number("hitStreak"), 1);
    EXPECT_DOUBLE_EQ(number("recordHitStreak"), 1);
    EXPECT_DOUBLE_EQ(movement->_hitGain, 30);
    EXPECT_DOUBLE_EQ(number("collectedAmount"), 30);
    EXPECT_DOUBLE_EQ(number("hitDelay"), 40);
    EXPECT_DOUBLE_EQ(number("freeze"), 40);
    EXPECT_DOUBLE_EQ(movement->_hit, 40);
    EXPECT_TRUE(movement->_inHitstun);
    EXPECT_DOUBLE_EQ(bBall->_landBuffer, 50);
    EXPECT_NEAR(engine->shakeIntensity, 0.006666666666666666, 1e-12);
    EXPECT_EQ(soundOn(27), 49);
    EXPECT_EQ(soundOn(28), 50);
    EXPECT_EQ(live(14).size(), 3u) << "three record stars";
    EXPECT_EQ(live(9).size(), 1u) << "a hit marker";
    EXPECT_NEAR(movement->_hitAngle, -M_PI / 2, 1e-12) << "a ball at the hit point goes straight up";

    // Frozen: no swing starts and the ball hangs where it is.
    const double ballY = ball->getY();
    press("action1");
    step();
    release("action1");
    EXPECT_DOUBLE_EQ(movement->_swinging, 0);
    EXPECT_DOUBLE_EQ(ball->getY(), ballY);
    step(38);
    EXPECT_TRUE(movement->_inHitstun);
    EXPECT_DOUBLE_EQ(bBall->_dx, 0);

    // The 40th step after the hit resolves it: the ball leaves straight up at 140 / 12 pixels per step.
    step();
    EXPECT_FALSE(movement->_inHitstun);
    EXPECT_DOUBLE_EQ(number("freeze"), 0);
    // Set to 20 by the resolution, then the ball's own guard and flight run in the same step.
    EXPECT_DOUBLE_EQ(bBall->_landBuffer, 19);
    EXPECT_NEAR(movement->_hitSpeed, 140, 1e-6);
    EXPECT_NEAR(bBall->_dx, 0, 1e-9);
    EXPECT_NEAR(bBall->_dy, -140.0 / 12 + bBall->_gravity / 100, 1e-6);
    EXPECT_LT(bBall->_dy, 0);
    EXPECT_TRUE(live(9).empty()) << "the hit markers go with the resolution";
}

TEST_F(PlayerTest, AHitEarnsByItsStreakTheRecordAndTheEquipment)
{
    struct Case {
        double streakBefore, record;
        std::vector<std::string> items;
        double gain;
    };
    const Case cases[] = {
        {0, 0, {}, 30},
        {1, 5, {}, 40},
        {9, 20, {}, 470},
        {9, 20, {"trusty stick"}, 376},
        {9, 20, {"money ball"}, 735},
        {9, 20, {"multiball"}, 1272},
        {9, 5, {}, 940},
        // A streak beyond all measure: the money is the largest whole number, never an undefined conversion.
        {1e12, 0, {}, 2147483647},
    };
    set("right", rt::Dynamic(true));
    for (const Case& c : cases) {
        equip(c.items);
        set("hitStreak", rt::Dynamic(c.streakBefore));
        set("recordHitStreak", rt::Dynamic(c.record));
        set("collectedAmount", rt::Dynamic(0));
        placeBall(0, 0);
        movement->_hit = 0;
        movement->_inHitstun = false;
        movement->_hitBall = ball;
        movement->_customEvent_hit();
        EXPECT_DOUBLE_EQ(movement->_hitGain, c.gain) << c.streakBefore + 1 << " " << c.items.size();
        EXPECT_DOUBLE_EQ(number("collectedAmount"), c.gain);
        EXPECT_DOUBLE_EQ(number("hitDelay"), (c.streakBefore + 1) * 10 + 30);
    }
}

TEST_F(PlayerTest, AFastBallFallingThroughTheSwingIsHitWhereverItsStepsFall)
{
    // A ball falls back as fast as it left: a hit of streak s leaves at (20 s + 120) / 12 pixels per step times
    // the bat's strength, so streak 100 falls at 177 (more after a jumping hit), and streak 45 with the slam
    // hammer (2.4) at 204, faster than the bat's box (88 px) and the ball (94 px) are deep together. Every step
    // of the fall, wherever it starts, is caught by the swing; without a swing the ball falls through untouched.
    step(100); // on the floor
    set("right", rt::Dynamic(true));
    struct Case {
        double dx, dy;
    };
    for (const Case& c : {Case{0, 60}, Case{0, 177}, Case{0, 204}, Case{0, 300}, Case{30, 240}, Case{-50, 200}}) {
        for (const bool swinging : {true, false}) {
            for (int phase = 0; phase < 8; ++phase) {
                const std::string what = std::to_string(c.dx) + ", " + std::to_string(c.dy) + " phase " +
                                         std::to_string(phase) + (swinging ? " swinging" : "");
                // Away from the bat while the last hit is undone, so that no contact lasts into this fall.
                ball->setYCenter(100);
                bBall->_dx = 0;
                bBall->_dy = 0;
                set("freeze", rt::Dynamic(0));
                set("hitStreak", rt::Dynamic(45));
                movement->_hit = 0;
                movement->_inHitstun = false;
                movement->_swinging = 0;
                step();
                movement->_swinging = swinging ? 30 : 0;
                const double hitX = player->getXCenter() + 84;
                const double hitY = player->getYCenter() + 4;
                // 150 px above the box and 150 px to the side it falls in from, a part of a step further back.
                const double back = 150 + phase / 8.0 * c.dy;
                ball->setXCenter(hitX - c.dx / c.dy * back);
                ball->setYCenter(hitY - back);
                bBall->_dx = c.dx;
                bBall->_dy = c.dy;
                // No landing at the floor just below: the guard of a hit holds it off.
                bBall->_landBuffer = 50;
                const double startY = ball->getYCenter();
                step();
                if (!swinging) {
                    EXPECT_DOUBLE_EQ(number("hitStreak"), 45) << what;
                    EXPECT_NEAR(ball->getYCenter(), startY + c.dy, 1) << what << ": no bat slows it";
                    continue;
                }
                for (int i = 0; i < 20 && number("hitStreak") == 45 && ball->getYCenter() < hitY + 91; ++i) {
                    step();
                }
                EXPECT_DOUBLE_EQ(number("hitStreak"), 46) << what;
                // Hit where it touched the box (128 x 88 around the hit point), not beyond it.
                EXPECT_LT(std::abs(ball->getXCenter() - hitX), 64 + 47) << what;
                EXPECT_LT(std::abs(ball->getYCenter() - hitY), 44 + 47) << what;
            }
        }
    }
}

TEST_F(PlayerTest, TheHitDirectionFollowsWhereTheBallMetTheHitbox)
{
    struct Case {
        bool right;
        double dx;
        double angle;
    };
    for (const Case& c : {Case{true, 0, -M_PI / 2}, Case{true, 64, -1.0707963267948966},
                          Case{true, -64, -2.0707963267948966}, Case{false, 64, -1.0707963267948966}}) {
        set("right", rt::Dynamic(c.right));
        placeBall(c.dx, 0);
        movement->_straightUpCount = 0;
        movement->_hitBall = ball;
        movement->_customEvent_hit();
        EXPECT_NEAR(movement->_hitAngle, c.angle, 1e-12) << c.right << " " << c.dx;
    }

    // Straight up a third time in a row, and every time after: a turn of up to 0.1 radians either way.
    set("right", rt::Dynamic(true));
    movement->_straightUpCount = 0;
    for (int hit = 1; hit <= 5; ++hit) {
        placeBall(0, 0);
        movement->_customEvent_hit();
        EXPECT_EQ(movement->_straightUpCount, hit);
        if (hit < 3) {
            EXPECT_NEAR(movement->_hitAngle, -M_PI / 2, 1e-12);
        } else {
            EXPECT_NEAR(movement->_hitAngle, -M_PI / 2, 0.1 + 1e-12);
            EXPECT_NE(movement->_hitAngle, -M_PI / 2);
        }
    }
    placeBall(64, 0);
    movement->_customEvent_hit();
    EXPECT_EQ(movement->_straightUpCount, 0);
}

TEST_F(PlayerTest, EquipmentSetsTheFactorsAfreshEachTime)
{
    equip({"speed shoes"});
    player->shout("_customEvent_updateEquip");
    EXPECT_DOUBLE_EQ(movement->_maxSpeedRef, 70);
    EXPECT_DOUBLE_EQ(movement->_accel, 430);

    equip({"money ball", "multiball", "heavy ball"});
    EXPECT_DOUBLE_EQ(movement->_hitGainMultiplier, 1.5);
    EXPECT_NEAR(movement->_hitStrength, 0.75 * 1.2, 1e-12);
    EXPECT_EQ(live(0).size(), 2u) << "the multiball's second ball";
    equip({"money ball", "multiball"});
    EXPECT_EQ(live(0).size(), 2u) << "still one second ball";

    equip({"slam hammer", "trusty stick", "crimson scarf"});
    EXPECT_EQ(live(0).size(), 1u) << "the second ball went";
    EXPECT_DOUBLE_EQ(movement->_hitStrength, 2.4);
    EXPECT_DOUBLE_EQ(movement->_hitGainMultiplier, 1);
    EXPECT_TRUE(movement->_hasHammer);
    EXPECT_TRUE(movement->_hasScarf);
    step();
    EXPECT_EQ(player->getAnimation().find("-scarf") != std::string::npos, true) << player->getAnimation();
    EXPECT_NE(only(4)->getAnimation().find("-hammer"), std::string::npos) << only(4)->getAnimation();
}

TEST_F(PlayerTest, AmountsAreLabelledBesideAboveOrBelowTheBallAndRecordsPayTheirDistance)
{
    struct Case {
        bool right;
        double bx, by, amount;
        double labelX, labelY;
    };
    for (const Case& c : {Case{true, 640, 300, 30, 760, 300}, Case{false, 640, 300, 30, 520, 300},
                          Case{true, 100, 300, 30, 100, 212}, Case{true, 200, -300, 120, 356, 120}}) {
        set("right", rt::Dynamic(c.right));
        set("collectedAmount", rt::Dynamic(0));
        ball->setXCenter(c.bx);
        ball->setYCenter(c.by);
        movement->_hitBall = ball;
        movement->collectAmount(c.amount);
        EXPECT_DOUBLE_EQ(number("collectedAmount"), c.amount);
        Actor* label = kestrum::Script::getLastCreatedActor();
        ASSERT_TRUE(label);
        ASSERT_TRUE(label->getType());
        EXPECT_EQ(label->getType()->ID, 36);
        EXPECT_EQ(label->getActorValue("~").toString(), "+" + rt::Dynamic(c.amount).toString());
        EXPECT_NEAR(label->getXCenter(), c.labelX, 1) << c.bx;
        EXPECT_NEAR(label->getYCenter(), c.labelY, 1) << c.by;
    }
    set("collectedAmount", rt::Dynamic(0));
    set("distance", rt::Dynamic(57.9));
    player->say("bPlayerMovement", "_customEvent_recordDist");
    EXPECT_DOUBLE_EQ(number("collectedAmount"), 570);
}

TEST_F(PlayerTest, CoinsArePaidOnceByTheirValueAndNeverInAFreeze)
{
    auto* coinType = dynamic_cast<ActorType*>(Data::get().resources.get(26).get());
    ASSERT_TRUE(coinType);
    step(60); // the player stands on the floor
    struct Case {
        rt::Dynamic value;
        double paid;
        int sound;
    };
    const Case cases[] = {{rt::Dynamic(100), 100, 41}, {rt::Dynamic(30), 30, 40},   {rt::Dynamic(10), 10, 39},
                          {rt::Dynamic(), 0, 39},      {rt::Dynamic("12"), 12, 39}, {rt::Dynamic("lots"), 0, 39}};
    for (const Case& c : cases) {
        set("money", rt::Dynamic(0));
        set("freeze", rt::Dynamic(0));
        Actor* coin =
            ActorUtils::getRecycledActorOfTypeOnLayer(coinType, 1, player->getXCenter(), 1, player->getYCenter(),
                                                      c.value, engine->getLayerByName("playerAbove")->ID);
        ASSERT_TRUE(coin);
        coin->setIgnoreGravity(true);
        coin->setXVelocity(0);
        coin->setYVelocity(0);
        step(3);
        EXPECT_FALSE(coin->isAlive()) << c.value.toString();
        EXPECT_DOUBLE_EQ(number("money"), c.paid) << c.value.toString();
        EXPECT_EQ(soundOn(24), c.sound) << c.value.toString();
    }

    set("money", rt::Dynamic(0));
    set("freeze", rt::Dynamic(50));
    Actor* held =
        ActorUtils::getRecycledActorOfTypeOnLayer(coinType, 1, player->getXCenter(), 1, player->getYCenter(),
                                                  rt::Dynamic(100), engine->getLayerByName("playerAbove")->ID);
    held->setIgnoreGravity(true);
    step(3);
    EXPECT_TRUE(held->isAlive()) << "coins touched in a freeze stay";
    EXPECT_DOUBLE_EQ(number("money"), 0);
}

TEST_F(PlayerTest, TheDebugAidsAreOffInAReleasedGame)
{
    const bool wasReleased = Config::releaseMode;
    for (const bool released : {false, true}) {
        Config::releaseMode = released;
        movement->_debug = false;
        press("debug");
        step();
        EXPECT_EQ(movement->_debug, !released) << "released " << released;
        Input::update();
        release("debug");
        step();
        Input::update();
    }
    Config::releaseMode = wasReleased;
}

TEST_F(PlayerTest, TheScarfSurvivesARopeFoldedOntoOnePointAndAPointThatIsNoNumber)
{
    auto* scarf = behavior<scripts::Design_3_3_bScarf>(player, "bScarf");
    ASSERT_TRUE(scarf);
    ASSERT_EQ(scarf->scarfPoints.size(), 21u);
    // Every point on one spot: the links there have no direction to correct along, and the rope parts again
    // from the anchor instead of filling with NaN.
    for (const auto& point : scarf->scarfPoints) {
        point->x = point->lastX = 300;
        point->y = point->lastY = 300;
    }
    step(5);
    draw();
    for (const auto& point : scarf->scarfPoints) {
        EXPECT_TRUE(std::isfinite(point->x) && std::isfinite(point->y));
    }
    ASSERT_TRUE(scarf->screenImg);
    EXPECT_GE(scarf->screenImg->width(), 32) << "the margins give every picture a size";
    EXPECT_GE(scarf->screenImg->height(), 32);

    // A point that is no number gives no size to draw in: the last picture stays.
    const auto last = scarf->screenImg;
    scarf->scarfPoints[5]->x = std::numeric_limits<double>::quiet_NaN();
    draw();
    EXPECT_EQ(scarf->screenImg, last);
}

TEST_F(PlayerTest, TheScarfShowsInTheEquippedScarfsColourAndHidesWithoutOne)
{
    auto* scarf = behavior<scripts::Design_3_3_bScarf>(player, "bScarf");
    ASSERT_TRUE(scarf);
    auto* layer = dynamic_cast<Layer*>(engine->getLayerByName("scarf"));
    ASSERT_TRUE(layer);
    auto shownTimes = [&] {
        return std::count(layer->attachedImages.begin(), layer->attachedImages.end(), scarf->_scarfImgInst.get());
    };
    struct Case {
        std::vector<std::string> items;
        bool shown;
        int color;
    };
    const Case cases[] = {
        {{"metal scarf"}, true, 0x9999CC},
        {{"crimson scarf"}, true, 0xFF4778},
        {{"crimson scarf", "metal scarf"}, true, 0x9999CC},
        {{}, false, 0x9999CC},
        {{"christmas cap"}, false, 0x9999CC},
        {{"crimson scarf"}, true, 0xFF4778},
        {{"crimson scarf"}, true, 0xFF4778},
    };
    for (const Case& c : cases) {
        equip(c.items);
        EXPECT_EQ(scarf->_scarfOn, c.shown) << c.items.size();
        EXPECT_EQ(scarf->scarfColorInt, c.color) << c.items.size();
        EXPECT_EQ(shownTimes(), c.shown ? 1 : 0) << "shown once, or not at all";
    }

    // Hidden, the rope still follows the player, so it is in place when shown again.
    equip({});
    player->setX(player->getX() + 200);
    step(3);
    EXPECT_NEAR(scarf->scarfPoints[0]->x, player->getXCenter(), 1);
    EXPECT_NEAR(scarf->scarfPoints[0]->y, player->getY() + 37, 1);
}

// The pause screen's pad-layout option switched on and off again gives back the first layout exactly: the XInput
// triggers, which only that layout maps, swing no more.
TEST_F(PlayerTest, ThePadLayoutSwitchedOnAndOffIsTheFirstLayoutAgain)
{
    const std::map<std::string, std::string> first = Input::joyControlMap();
    ASSERT_EQ(first.count("0, +axis 2"), 0u);
    Script::setGameAttribute("xInput", rt::Dynamic(true));
    movement->_customEvent_switchGamepad();
    EXPECT_EQ(Input::joyControlMap().at("0, +axis 2"), "action1");
    EXPECT_EQ(Input::joyControlMap().at("0, 6"), "Shop");
    Script::setGameAttribute("xInput", rt::Dynamic(false));
    movement->_customEvent_switchGamepad();
    EXPECT_EQ(Input::joyControlMap(), first);
}

// The program's first frames: the scarf, laid out at the scene's corner, catches up with the player's neck before
// it shows, so no pink streak runs across the sky from the corner to the player.
TEST(PlayerProgram, TheScarfShowsOnlyOnceItHangsFromThePlayer)
{
    tovrin::test::ProgramRun run("scarf-start");
    for (int frames : {3, 5}) {
        const tovrin::test::ProgramRun::Shot shot = run.play("", frames);
        ASSERT_EQ(shot.width, 1280) << frames;
        int pink = 0;
        for (int y = 0; y < 400; ++y) { // the player's neck is at y 641, the scarf no longer than 160
            for (int x = 0; x < shot.width; ++x) {
                pink += shot.pixels[static_cast<size_t>(y * shot.width + x)] == 0xFFFF4778u;
            }
        }
        EXPECT_EQ(pink, 0) << "scarf pixels in the sky after " << frames << " frames";
    }
}

TEST_F(PlayerTest, TheEarsTrailAwayFromTheFacingAndFlutterOnlyInMotion)
{
    auto* ears = first<scripts::Design_8_8_bEars>(scriptsOf(player));
    ASSERT_TRUE(ears);
    ASSERT_EQ(ears->earFrontPoints.size(), 7u);
    ASSERT_EQ(ears->earBackPoints.size(), 7u);
    step(60); // standing on the floor
    for (const bool right : {true, false}) {
        set("right", rt::Dynamic(right));
        step(150);
        const double sign = right ? -1 : 1; // the tips lie away from the facing
        for (const auto* ear : {&ears->earFrontPoints, &ears->earBackPoints}) {
            const scripts::PointMass& root = *ear->front();
            const scripts::PointMass& tip = *ear->back();
            EXPECT_GT(sign * (tip.x - root.x), 0) << "facing right " << right;
            EXPECT_LT(tip.y, root.y) << "the tips are pulled upwards";
        }
        EXPECT_DOUBLE_EQ(ears->earFrontPoints.front()->x, player->getXCenter());
        EXPECT_DOUBLE_EQ(ears->earFrontPoints.front()->y, player->getYCenter() - 28);
        EXPECT_DOUBLE_EQ(ears->earBackPoints.front()->y, player->getYCenter() - 36);
    }
    // At rest the flutter's phase stands still.
    const double phase = ears->_speedTimer;
    step(10);
    EXPECT_DOUBLE_EQ(ears->_speedTimer, phase);
}

// From the first steps of a start the ears hang from the head: no point lies much further from its root than the ear
// is long (play stretches them to about 1.3 times that), where ears made at the scene's corner flew in and lay on the
// floor beside the player, five times as far, for a quarter of a second.
TEST_F(PlayerTest, TheEarsHangFromTheHeadFromTheFirstStep)
{
    auto* ears = first<scripts::Design_8_8_bEars>(scriptsOf(player));
    ASSERT_TRUE(ears);
    const double length = 6 * scripts::Design_8_8_bEars::SEGMENT;
    for (int steps = 1; steps <= 40; ++steps) {
        for (const auto* ear : {&ears->earFrontPoints, &ears->earBackPoints}) {
            const scripts::PointMass& root = *ear->front();
            for (const auto& p : *ear) {
                EXPECT_LE(std::hypot(p->x - root.x, p->y - root.y), 1.5 * length) << "after " << steps << " steps";
            }
        }
        step();
    }
}

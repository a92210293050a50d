// The shop on the game's own content: prices (also by name), the starting items and their repair, the buttons'
// first states, buying (also without the money), equipping, both saved at once, opening and closing (also over a
// hit's pause and after a reload from the pause screen), key navigation (also keys quicker than a frame), mouse
// presses of the card buttons (a drag that ends over a button buys nothing), the money key (also with the shop
// open), the progress reset seen in the shop, a run whose streak an equip ended, the section lists by name, and
// goldens of each section.
#include "game/ProgramRun.h"
#include "game/ShopFixture.h"
#include "support/GoldenImage.h"
#include "support/LogCapture.h"

#include "game/Design_16_16_bBall.h"
#include "game/Design_19_19_sbGlobal.h"
#include "game/Design_32_32_sbShop.h"
#include "game/PauseScreen.h"
#include "platform/app/Clock.h"
#include "game/Design_7_7_bPlayerMovement.h"
#include "kestrum/behavior/BehaviorManager.h"
#include "kestrum/input/Input.h"
#include "kestrum/input/KeyEvent.h"
#include "kestrum/models/actor/Actor.h"
#include "platform/display/BitmapData.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/FileIO.h"
#include "platform/tween/Tweens.h"

#include <algorithm>

using namespace kestrum;
using scripts::Design_32_32_sbShop;

namespace {

rt::Dynamic list(std::initializer_list<const char*> names)
{
    rt::DynamicList out;
    for (const char* name : names) {
        out.emplace_back(name);
    }
    return rt::Dynamic::list(std::move(out));
}

std::vector<std::string> strings(const rt::Dynamic& value)
{
    std::vector<std::string> out;
    if (value.isList()) {
        for (const rt::Dynamic& d : *value.asList()) {
            out.push_back(d.toString());
        }
    }
    return out;
}

class Shop : public tovrin::test::ShopFixture {
protected:
    /// Starts the game with `money` and lets the starting-items repair run.
    Design_32_32_sbShop* begin(double money)
    {
        start();
        set("money", rt::Dynamic(money));
        step(2);
        auto* shop = sceneScript<Design_32_32_sbShop>();
        EXPECT_NE(shop, nullptr);
        if (shop) {
            shop->_customEvent_update();
        }
        return shop;
    }

    /// Moves the mouse to (x, y) game pixels and presses or releases the left button in the next step.
    void mouse(double x, double y, bool down)
    {
        Input::setStagePointer(x, y);
        Input::update();
        if (down) {
            Input::onMouseDown();
        } else {
            Input::onMouseUp();
        }
        step();
    }
    void moveTo(double x, double y)
    {
        Input::setStagePointer(x, y);
        Input::update();
        step();
    }

    std::string state(Design_32_32_sbShop& shop, int section, int index)
    {
        Actor* b = shop.button(section, index);
        return b ? b->getAnimation() : "none";
    }
};

} // namespace

TEST(ShopPrice, CommasBeforeEveryThreeDigits)
{
    const std::pair<int, const char*> cases[] = {
        {0, "$0"},          {999, "$999"},        {1000, "$1,000"},        {2500, "$2,500"},
        {85000, "$85,000"}, {183500, "$183,500"}, {1234567, "$1,234,567"}, {-2500, "$-2,500"}};
    for (const auto& [price, text] : cases) {
        EXPECT_EQ(Design_32_32_sbShop::getPrice(price), text) << price;
    }
}

TEST_F(Shop, StartsWithTheStartingItemsOwnedAndWorn)
{
    auto* shop = begin(0);
    ASSERT_NE(shop, nullptr);
    const std::vector<std::string> starting = {"slugger", "bouncy ball", "crimson scarf"};
    EXPECT_EQ(strings(attribute("boughtItems")), starting);
    EXPECT_EQ(strings(attribute("equippedItems")), starting);
    EXPECT_EQ(shop->sections, (std::vector<std::string>{"bats", "balls", "other"}));
    EXPECT_EQ(shop->sectScrollMins, (std::vector<int>{61, 61, 61}));
    EXPECT_EQ(shop->sectScrollMaxs, (std::vector<int>{143, 245, 245}));
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(state(*shop, s, 0), "equipped");
        EXPECT_EQ(state(*shop, s, 1), "off");
        EXPECT_EQ(shop->priceImage(s, 0)->width(), 0); // owned cards show no price
        EXPECT_GT(shop->priceImage(s, 1)->width(), 0);
    }
}

TEST_F(Shop, AnItemTheCatalogueDoesNotHaveIsIgnoredWhenCalledByName)
{
    auto* shop = begin(1000000);
    ASSERT_NE(shop, nullptr);
    const std::vector<std::string> starting = {"slugger", "bouncy ball", "crimson scarf"};
    for (auto [section, index] : {std::pair{-1, 0}, {3, 0}, {0, 3}, {1, -1}, {2, 4}}) {
        for (const char* operation : {"pressButton", "buyItem", "equipItem"}) {
            const rt::Dynamic args[] = {rt::Dynamic(section), rt::Dynamic(index)};
            EXPECT_NO_THROW(rt::ClassRegistry::instance().call(*shop, operation, args)) << operation;
        }
        EXPECT_EQ(shop->button(section, index), nullptr);
    }
    EXPECT_EQ(number("money"), 1000000);
    EXPECT_EQ(strings(attribute("boughtItems")), starting);
    EXPECT_EQ(strings(attribute("equippedItems")), starting);
}

TEST_F(Shop, BuyingTakesThePriceAndSavesAtOnceAndWithoutTheMoneyChangesNothing)
{
    auto* shop = begin(2499);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(state(*shop, 0, 1), "off");
    tovrin::test::LogCapture quiet;
    shop->pressButton(0, 1);
    shop->buyItem(0, 1);
    EXPECT_EQ(number("money"), 2499);
    EXPECT_EQ(strings(attribute("boughtItems")).size(), 3u);
    EXPECT_TRUE(savedGame().isNull());

    set("money", rt::Dynamic(2500));
    shop->_customEvent_update();
    EXPECT_EQ(state(*shop, 0, 1), "buy");
    shop->pressButton(0, 1);
    EXPECT_EQ(number("money"), 0);
    EXPECT_EQ(state(*shop, 0, 1), "equip"); // bought, not worn
    EXPECT_EQ(shop->priceImage(0, 1)->width(), 0);
    EXPECT_EQ(strings(attribute("equippedItems"))[0], "slugger");
    const rt::Dynamic saved = savedGame();
    ASSERT_TRUE(saved.isMap());
    EXPECT_EQ(strings(*saved.asMap()->find("boughtItems")).back(), "trusty stick");
    EXPECT_EQ(saved.asMap()->find("money")->toFloat(), 0);
    EXPECT_EQ(live(14).size(), 3u); // the stars of the purchase

    shop->buyItem(0, 1); // owned already: nothing is bought twice
    EXPECT_EQ(strings(attribute("boughtItems")).size(), 4u);
}

TEST_F(Shop, EquippingReplacesTheSectionsWornItemAndSavesAtOnce)
{
    auto* shop = begin(20000);
    ASSERT_NE(shop, nullptr);
    set("hitStreak", rt::Dynamic(5));
    shop->pressButton(2, 1); // speed shoes
    shop->pressButton(2, 1);
    EXPECT_EQ(state(*shop, 2, 1), "equipped");
    EXPECT_EQ(state(*shop, 2, 0), "equip");
    EXPECT_EQ(strings(attribute("equippedItems")), (std::vector<std::string>{"slugger", "bouncy ball", "speed shoes"}));
    EXPECT_EQ(number("hitStreak"), 0);
    EXPECT_EQ(strings(*savedGame().asMap()->find("equippedItems"))[2], "speed shoes");

    // Not owned: equipping does nothing.
    shop->equipItem(2, 2);
    EXPECT_EQ(strings(attribute("equippedItems"))[2], "speed shoes");
}

TEST_F(Shop, TheRepairKeepsWhatWasBought)
{
    start();
    set("boughtItems", list({"slugger", "bouncy ball", "crimson scarf", "heavy ball"}));
    set("equippedItems", list({}));
    step(2);
    EXPECT_EQ(strings(attribute("boughtItems")).size(), 4u);
    EXPECT_EQ(strings(attribute("equippedItems")),
              (std::vector<std::string>{"slugger", "bouncy ball", "crimson scarf"}));

    // A worn list of the wrong length or naming an unowned item is put right the same way.
    set("equippedItems", list({"slugger"}));
    auto* shop = sceneScript<Design_32_32_sbShop>();
    ASSERT_NE(shop, nullptr);
    shop->init();
    step(2);
    EXPECT_EQ(strings(attribute("equippedItems")).size(), 3u);
}

TEST_F(Shop, ShopOpensFreezesAndClosesOnlyWhileNotPaused)
{
    auto* shop = begin(0);
    ASSERT_NE(shop, nullptr);
    tap("Shop");
    EXPECT_TRUE(shop->_open);
    step(40);
    EXPECT_EQ(shop->_shopY, 16);
    EXPECT_EQ(number("freeze"), 100);
    tap("Shop");
    EXPECT_FALSE(shop->_open);
    step(40);
    EXPECT_EQ(shop->_shopY, engine->screenHeight * 0.25 + 32);
    engine->pause();
    tap("Shop");
    EXPECT_FALSE(shop->_open);
    engine->unpause();
}

TEST_F(Shop, KeysMoveThroughCardsAndSections)
{
    auto* shop = begin(0);
    ASSERT_NE(shop, nullptr);
    tap("Shop");
    std::vector<double> targets;
    for (int i = 0; i < 3; ++i) {
        tap("right");
        targets.push_back(shop->sectScrollXTargets[1]);
    }
    EXPECT_EQ(targets, (std::vector<double>{102, 204, 245}));
    tap("right");
    EXPECT_EQ(shop->activeSection, 2);
    EXPECT_EQ(shop->sectXTargets, (std::vector<double>{4, 25, 46}));
    tap("left");
    EXPECT_EQ(shop->activeSection, 1); // card 0 of "other": back to "balls"
    EXPECT_EQ(shop->selectedCards[1], 3);

    // The section widths glide: one fifth of the way per step.
    shop->activeSection = 0;
    shop->_customEvent_changeSection();
    const double before = shop->sectWidthLerps[0];
    step();
    EXPECT_NEAR(shop->sectWidthLerps[0], before + (240 - before) / 5, 1e-9);
}

// A frame's key events reach the steps after it: a quick Shift+Right whose Shift is let go within the frame
// moves the section as a slow one does, and a quick Right moves the card once.
TEST_F(Shop, AShiftRightWithinOneFrameMovesTheSection)
{
    auto* shop = begin(0);
    ASSERT_NE(shop, nullptr);
    tap("Shop");
    step(40);
    ASSERT_EQ(shop->activeSection, 1);
    auto key = [](int code, bool down) {
        auto event = std::make_shared<KeyEvent>(down ? KeyEvent::KEY_DOWN : KeyEvent::KEY_UP, code);
        down ? Input::onKeyDown(event) : Input::onKeyUp(event);
    };
    const int shift = 16;
    const int right = Input::getControlMap().at("right").front();
    // One frame of 50 ms: every event first, then five steps.
    key(shift, true);
    key(right, true);
    key(shift, false);
    key(right, false);
    step(5);
    EXPECT_EQ(shop->activeSection, 2) << "Shift was down when Right went down";
    EXPECT_EQ(shop->selectedCards[1], 0) << "the card stays";
    EXPECT_FALSE(Input::check("iSHIFT"));
    EXPECT_FALSE(Input::check("right"));

    key(right, true);
    key(right, false);
    step(5);
    EXPECT_EQ(shop->activeSection, 2);
    EXPECT_EQ(shop->selectedCards[2], 1) << "a quick Right moves the card once";
}

// Until the shop first opens, its buttons show the state they were made with, "on" or "off" by the money, and
// every card its price; the opening's refresh gives the real states.
TEST_F(Shop, TheButtonsShowOnOrOffUntilTheShopFirstOpens)
{
    start();
    step(2);
    auto* shop = sceneScript<Design_32_32_sbShop>();
    ASSERT_NE(shop, nullptr);
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(state(*shop, s, 0), "on") << s << ": free, so affordable with no money";
        EXPECT_EQ(state(*shop, s, 1), "off") << s;
        EXPECT_GT(shop->priceImage(s, 0)->width(), 0) << s << ": a price until the refresh, owned or not";
    }
    set("money", rt::Dynamic(2500.0));
    tap("Shop");
    EXPECT_EQ(state(*shop, 0, 0), "equipped");
    EXPECT_EQ(state(*shop, 0, 1), "buy");
    EXPECT_EQ(state(*shop, 1, 1), "off");
    EXPECT_EQ(shop->priceImage(0, 0)->width(), 0);
}

TEST_F(Shop, ThePriceIsCallableByNameThroughTheBehaviourManager)
{
    auto* shop = begin(0);
    ASSERT_NE(shop, nullptr);
    auto args = std::make_shared<rt::DynamicList>(rt::DynamicList{rt::Dynamic(183500)});
    EXPECT_EQ(engine->behaviors->call2("sbShop", "getPrice", args).toString(), "$183,500");
    EXPECT_EQ(engine->behaviors->call("getPrice", args).toString(), "$183,500");
}

TEST_F(Shop, AClickOnAButtonBuysAndADragEndingOverItDoesNot)
{
    auto* shop = begin(10000);
    ASSERT_NE(shop, nullptr);
    tap("Shop");
    step(60);
    Actor* heavy = shop->button(1, 1);
    ASSERT_NE(heavy, nullptr);
    ASSERT_EQ(heavy->getAnimation(), "buy");
    auto picture = heavy->getCurrentImage();
    ASSERT_NE(picture, nullptr);
    // The lower right of the painted (four times enlarged) button is part of its hit box.
    const double bx = heavy->getX(true) + picture->width() * 4 - 6, by = heavy->getY(true) + picture->height() * 4 - 6;

    // A drag of the strip from an empty spot of the section that ends over the button.
    const double sx = (shop->sectXs[1] + shop->_shopX) * 4 + 20, sy = (shop->sectYs[1] + shop->_shopY) * 4 + 20;
    mouse(sx, sy, true);
    EXPECT_TRUE(shop->_scrolling);
    moveTo(bx, by);
    // Released where the button is painted now.
    const double rx = heavy->getX(true) + picture->width() * 4 - 6, ry = heavy->getY(true) + picture->height() * 4 - 6;
    ASSERT_TRUE(shop->inSectionAt(1, rx, ry));
    mouse(rx, ry, false);
    EXPECT_FALSE(shop->_scrolling);
    EXPECT_EQ(number("money"), 10000);
    EXPECT_EQ(heavy->getAnimation(), "buy");
    step(60);

    const double cx = heavy->getX(true) + picture->width() * 4 - 6, cy = heavy->getY(true) + picture->height() * 4 - 6;
    mouse(cx, cy, true);
    EXPECT_EQ(heavy->getAnimation(), "buy-down");
    mouse(cx, cy, false);
    EXPECT_EQ(number("money"), 500);
    EXPECT_EQ(heavy->getAnimation(), "equip");
}

TEST_F(Shop, TheMoneyKeyAddsAThousand)
{
    begin(0);
    auto event = std::make_shared<KeyEvent>(KeyEvent::KEY_DOWN, 84);
    Input::onKeyDown(std::make_shared<KeyEvent>(KeyEvent::KEY_DOWN, 16)); // Shift
    Input::onKeyDown(event);
    Input::onKeyUp(std::make_shared<KeyEvent>(KeyEvent::KEY_UP, 84));
    Input::onKeyUp(std::make_shared<KeyEvent>(KeyEvent::KEY_UP, 16));
    EXPECT_EQ(number("money"), 1000);
    Input::onKeyDown(event); // without Shift: nothing
    EXPECT_EQ(number("money"), 1000);
}

// Money earned with the shop open shows on its cards at once, and the card it makes affordable buys.
TEST_F(Shop, TheMoneyKeyWithTheShopOpenMakesTheCardsAffordable)
{
    auto* shop = begin(2000);
    ASSERT_NE(shop, nullptr);
    tap("Shop");
    step(40);
    ASSERT_EQ(state(*shop, 0, 1), "off");
    Input::onKeyDown(std::make_shared<KeyEvent>(KeyEvent::KEY_DOWN, 16)); // Shift
    Input::onKeyDown(std::make_shared<KeyEvent>(KeyEvent::KEY_DOWN, 84));
    Input::onKeyUp(std::make_shared<KeyEvent>(KeyEvent::KEY_UP, 84));
    Input::onKeyUp(std::make_shared<KeyEvent>(KeyEvent::KEY_UP, 16));
    step();
    EXPECT_EQ(number("money"), 3000);
    EXPECT_EQ(state(*shop, 0, 1), "buy");
    EXPECT_EQ(state(*shop, 1, 1), "off") << "9500 is still out of reach";
    shop->pressButton(0, 1);
    EXPECT_EQ(number("money"), 500);
    EXPECT_EQ(strings(attribute("boughtItems")).back(), "trusty stick");
}

// Shift+Ctrl+Delete while the shop is open over a bought and worn trusty stick: the money shown, the cards and
// what the player holds go back to the start with the progress, not only the save.
TEST_F(Shop, TheProgressResetShowsAtOnceInTheHudTheCardsAndTheWornBat)
{
    start();
    step(2);
    auto* shop = sceneScript<Design_32_32_sbShop>();
    auto* global = sceneScript<scripts::Design_19_19_sbGlobal>();
    const std::vector<Actor*> players = live(2);
    ASSERT_TRUE(shop && global && global->moneyImg && players.size() == 1u);
    auto* movement = dynamic_cast<scripts::Design_7_7_bPlayerMovement*>(scriptOf(players.front(), "bPlayerMovement"));
    ASSERT_NE(movement, nullptr);
    const int noMoneyWidth = global->moneyImg->width(); // "$0"
    set("money", rt::Dynamic(3000));
    tap("Shop");
    step(40);
    shop->pressButton(0, 1); // buys the trusty stick
    shop->pressButton(0, 1); // and wears it
    step();
    ASSERT_EQ(state(*shop, 0, 1), "equipped");
    ASSERT_TRUE(movement->_hasStick);
    ASSERT_GT(global->moneyImg->width(), noMoneyWidth); // "$500"

    for (int key : {16, 17, 46}) { // Shift, Control, Delete
        Input::onKeyDown(std::make_shared<KeyEvent>(KeyEvent::KEY_DOWN, key));
    }
    for (int key : {46, 17, 16}) {
        Input::onKeyUp(std::make_shared<KeyEvent>(KeyEvent::KEY_UP, key));
    }
    step();
    ASSERT_EQ(number("money"), 0);
    EXPECT_EQ(global->moneyImg->width(), noMoneyWidth) << "the HUD shows the money the reset left";
    EXPECT_EQ(state(*shop, 0, 0), "equipped");
    EXPECT_EQ(state(*shop, 0, 1), "off") << "no longer owned, and out of reach";
    EXPECT_GT(shop->priceImage(0, 1)->width(), 0);
    EXPECT_FALSE(movement->_hasStick) << "the player holds the slugger again";
}

namespace {

rt::Dynamic savedField(const rt::Dynamic& save, const char* name)
{
    const rt::Dynamic* value = save.isMap() ? save.asMap()->find(name) : nullptr;
    return value ? *value : rt::Dynamic();
}

} // namespace

TEST(ShopProgram, EarnBuyWearRestartAndTryToBuyWithoutTheMoney)
{
    tovrin::test::ProgramRun run("shop");
    const tovrin::test::GoldenOptions loose{.channelTolerance = 8, .allowedFraction = 0.002};

    const auto balls = run.play(tovrin::test::ProgramRun::script("shop-buy.txt"), 170);
    EXPECT_TRUE(tovrin::test::matchesGolden("game/shop_balls", balls.pixels, balls.width, balls.height, loose));
    rt::Dynamic save = run.savedGame();
    ASSERT_TRUE(save.isMap());
    EXPECT_EQ(savedField(save, "money").toFloat(), 500);
    EXPECT_EQ(strings(savedField(save, "boughtItems")).back(), "heavy ball");
    EXPECT_EQ(strings(savedField(save, "equippedItems"))[1], "heavy ball");

    // Started again: the heavy ball is still owned and worn; 500 buys no trusty stick (2500).
    const auto bats = run.play(tovrin::test::ProgramRun::script("shop-bats.txt"), 140);
    EXPECT_TRUE(tovrin::test::matchesGolden("game/shop_bats", bats.pixels, bats.width, bats.height, loose));
    save = run.savedGame();
    EXPECT_EQ(savedField(save, "money").toFloat(), 500);
    EXPECT_EQ(strings(savedField(save, "boughtItems")),
              (std::vector<std::string>{"slugger", "bouncy ball", "crimson scarf", "heavy ball"}));
    EXPECT_EQ(strings(savedField(save, "equippedItems")),
              (std::vector<std::string>{"slugger", "heavy ball", "crimson scarf"}));

    const auto other = run.play(tovrin::test::ProgramRun::script("shop-other.txt"), 110);
    EXPECT_TRUE(tovrin::test::matchesGolden("game/shop_other", other.pixels, other.width, other.height, loose));
}

// Wearing a new item ends the hit streak; the run it ended still lands and pays what its hit collected.
TEST(ShopProgram, ARunWhoseStreakAnEquipEndedPaysItsHitAtTheLanding)
{
    tovrin::test::ProgramRun run("equip-in-flight");
    run.play(tovrin::test::ProgramRun::script("shop-equip-in-flight.txt"), 500);
    rt::Dynamic save = run.savedGame();
    ASSERT_TRUE(save.isMap());
    EXPECT_EQ(strings(savedField(save, "equippedItems"))[0], "trusty stick");
    EXPECT_EQ(savedField(save, "totalHits").toFloat(), 1);
    EXPECT_EQ(savedField(save, "money").toFloat(), 500);
    EXPECT_EQ(savedField(save, "collectedAmount").toFloat(), 0) << "the landing took the run's money";
    EXPECT_EQ(savedField(save, "coinsOwed").toFloat(), 30) << "and paid it in coins";

    run.play("", 150);
    EXPECT_EQ(savedField(run.savedGame(), "money").toFloat(), 530) << "the next start pays the coins not picked up";
}

namespace {

/// Script lines that move the mouse to (x, y) window pixels at `frame`, press there two frames later and release
/// two frames after that.
std::string clickAt(int frame, int x, int y)
{
    const std::string at = " " + std::to_string(x) + " " + std::to_string(y) + "\n";
    return std::to_string(frame) + " mouse-move" + at + std::to_string(frame + 2) + " mouse-down left" + at +
           std::to_string(frame + 4) + " mouse-up left" + at;
}

} // namespace

// The mouse where the buttons are painted, whatever it did while the shop took no input: closed (its release
// never seen) or covered by the pause screen. The shop opens at frame 60 with 10000 to spend; the heavy ball's
// "buy" is painted over 712..895 x 452..507 of the window.
TEST(ShopProgram, TheMouseBuysOnlyWhereItPressesABuyButtonWhileTheShopIsShown)
{
    std::string earn = "30 key-down SHIFT\n";
    for (int frame = 31; frame < 51; frame += 2) {
        earn += std::to_string(frame) + " key-down T\n" + std::to_string(frame + 1) + " key-up T\n";
    }
    earn += "51 key-up SHIFT\n60 key-down S\n61 key-up S\n";
    struct Case {
        const char* what;
        std::string script;
        bool buys;
    };
    const Case cases[] = {
        {"a drag from the ground below the shop onto the button, after the shop closed under a press on it",
         "100 mouse-move 803 475\n102 mouse-down left 803 475\n110 key-down S\n111 key-up S\n"
         "130 mouse-up left 803 475\n150 key-down S\n151 key-up S\n"
         "190 mouse-move 640 690\n192 mouse-down left 640 690\n194 mouse-move 700 600\n196 mouse-move 803 475\n"
         "198 mouse-up left 803 475\n",
         false},
        {"a click on the button's left end, after the shop closed in the middle of a drag of the strip",
         "100 mouse-move 600 300\n102 mouse-down left 600 300\n104 mouse-move 580 300\n106 mouse-move 540 300\n"
         "110 key-down S\n111 key-up S\n130 mouse-up left 540 300\n150 key-down S\n151 key-up S\n" +
             clickAt(190, 722, 475),
         true},
        {"a click on the button under the pause screen", "100 key-down P\n101 key-up P\n" + clickAt(120, 803, 475),
         false},
        {"the same click once the pause is over",
         "100 key-down P\n101 key-up P\n120 key-down P\n121 key-up P\n" + clickAt(140, 803, 475), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tovrin::test::ProgramRun run("shop-mouse");
        run.play(earn + c.script, 220);
        const rt::Dynamic save = run.savedGame();
        ASSERT_TRUE(save.isMap()) << run.log();
        const auto bought = strings(savedField(save, "boughtItems"));
        EXPECT_EQ(std::count(bought.begin(), bought.end(), "heavy ball"), c.buys ? 1 : 0);
        EXPECT_EQ(savedField(save, "money").toFloat(), c.buys ? 500 : 10000);
    }
}

// A window the system makes larger mid-play keeps the game at its top-left corner, unscaled, and the mouse works
// it there: the pixel-snapped picture must be drawn there too, and the bought item's button show what it now does
// where the click bought it.
TEST(ShopProgram, AfterTheWindowGrowsTheShopIsDrawnWhereTheMouseWorksIt)
{
    std::string script = "20 window-size 1500 900\n30 key-down SHIFT\n";
    for (int frame = 31; frame < 51; frame += 2) {
        script += std::to_string(frame) + " key-down T\n" + std::to_string(frame + 1) + " key-up T\n";
    }
    script += "51 key-up SHIFT\n60 key-down S\n61 key-up S\n" + clickAt(110, 803, 475);
    tovrin::test::ProgramRun run("shop-resized");
    const auto shot = run.play(script, 140);
    ASSERT_EQ(shot.width, 1500) << run.log();
    ASSERT_EQ(shot.height, 900);
    const auto bought = strings(savedField(run.savedGame(), "boughtItems"));
    EXPECT_EQ(std::count(bought.begin(), bought.end(), "heavy ball"), 1);
    // The corners of the heavy ball's button, "equip" now, the wood of the shop's sign at the game's top, and the
    // window below the game, which shows nothing.
    auto at = [&](int x, int y) { return shot.pixels[static_cast<size_t>(y) * shot.width + x] & 0xFFFFFFu; };
    for (auto [x, y] : {std::pair{722, 462}, {885, 462}, {722, 485}, {885, 485}}) {
        EXPECT_EQ(at(x, y), 0x4FDBFFu) << x << ", " << y;
    }
    EXPECT_EQ(at(500, 30), 0xC98B4Fu);
    EXPECT_EQ(at(780, 40), 0xC98B4Fu);
    EXPECT_EQ(at(640, 850), 0u);
}

TEST_F(Shop, OpeningTheShopDuringAHitsPauseKeepsTheHitForWhenItCloses)
{
    auto* shop = begin(0);
    ASSERT_NE(shop, nullptr);
    std::vector<Actor*> players = live(2);
    ASSERT_EQ(players.size(), 1u);
    auto* movement = dynamic_cast<scripts::Design_7_7_bPlayerMovement*>(scriptOf(players.front(), "bPlayerMovement"));
    ASSERT_NE(movement, nullptr);
    Actor* ball = movement->_ball.get();
    ASSERT_NE(ball, nullptr);
    auto* bBall = dynamic_cast<scripts::Design_16_16_bBall*>(scriptOf(ball, "bBall"));
    ASSERT_NE(bBall, nullptr);

    // The ball at the hit point in front of the player: the hit sends it straight up.
    set("right", rt::Dynamic(true));
    ball->setXCenter(players.front()->getXCenter() + 84);
    ball->setYCenter(players.front()->getYCenter() + 4);
    movement->_hitBall = ball;
    movement->_customEvent_hit();
    step(5);
    tap("Shop");
    step(60);
    EXPECT_EQ(bBall->_dx, 0);
    EXPECT_EQ(bBall->_dy, 0);
    const double y = ball->getY(true);
    tap("Shop");
    step(2);
    EXPECT_LT(bBall->_dy, -10) << "the hit sends the ball up at its full speed";
    EXPECT_LT(ball->getY(true), y);
}

TEST_F(Shop, TheReloadKeyInThePauseScreenStartsTheSceneAgainRunning)
{
    begin(0);
    // Whole frames of the program's loop on simulated time, real time again after the test.
    struct RealTimeAfter {
        ~RealTimeAfter() { app::Clock::setFixedFrameTime(0); }
    } realTimeAfter;
    app::Clock::setSimulatedTime(0);
    engine->lastTime = 0;
    auto frames = [this](int count) {
        for (int i = 0; i < count; ++i) {
            app::Clock::setSimulatedTime(app::Clock::getTimer() + 16);
            engine->onUpdate();
        }
    };
    auto* sb = dynamic_cast<scripts::Design_19_19_sbGlobal*>(sceneScript("sbGlobal"));
    ASSERT_NE(sb, nullptr);
    std::vector<Actor*> backdrops = live(28);
    ASSERT_EQ(backdrops.size(), 1u);
    first<scripts::ActorEvents_28>(scriptsOf(backdrops.front()))->togglePause();
    ASSERT_TRUE(engine->isPaused());
    sb->hotKey(82, true, false);
    frames(30);
    ASSERT_FALSE(engine->isTransitioning());
    // The new scene shows no pause screen, so it must not be paused either: the shop opens at once.
    EXPECT_FALSE(engine->isPaused());
    backdrops = live(28);
    ASSERT_EQ(backdrops.size(), 1u);
    EXPECT_FALSE(backdrops.front()->drawsImage());
    auto* shop = sceneScript<Design_32_32_sbShop>();
    ASSERT_NE(shop, nullptr);
    press("Shop");
    frames(2);
    release("Shop");
    EXPECT_TRUE(shop->_open);
}

TEST_F(Shop, TheSectionListsByNameKeepOneEntryASectionAndTheExpandedSectionIsASection)
{
    auto* shop = begin(0);
    ASSERT_NE(shop, nullptr);
    auto& registry = rt::ClassRegistry::instance();
    for (const rt::Dynamic& section : {rt::Dynamic(3), rt::Dynamic(-1), rt::Dynamic(2147483647)}) {
        registry.setField(*shop, "activeSection", section);
        EXPECT_EQ(shop->activeSection, 1) << section.toString();
    }
    registry.setField(*shop, "activeSection", rt::Dynamic(2));
    EXPECT_EQ(shop->activeSection, 2);
    registry.setField(*shop, "selectedCards",
                      rt::Dynamic::list({rt::Dynamic(1), rt::Dynamic(1), rt::Dynamic(1), rt::Dynamic(9)}));
    EXPECT_EQ(shop->selectedCards, (std::vector<int>{1, 1, 1}));
    registry.setField(*shop, "sectXTargets", rt::Dynamic::list({rt::Dynamic(5.5)}));
    EXPECT_EQ(shop->sectXTargets.size(), 3u);
    EXPECT_EQ(shop->sectXTargets[0], 5.5);
    EXPECT_EQ(registry.getField(*shop, "cards").asList()->size(), 3u);
    EXPECT_EQ(registry.getField(*shop, "items").asList()->at(0).asList()->at(0).toString(), "slugger");
    EXPECT_EQ(registry.getField(*shop, "sections").asList()->at(2).toString(), "other");
    EXPECT_EQ(registry.getField(*shop, "prices").asList()->at(1).asList()->size(), shop->prices[1].size());
    EXPECT_EQ(registry.getField(*shop, "priceImgs").asList()->at(0).asList()->at(1).asObject(),
              shop->priceImage(0, 1).get());
    step(30);
    EXPECT_EQ(shop->sectXTargets.size(), 3u);
}

/*
 * Holds the shop's stock and carries out its purchases. A fixed catalogue becomes per-section
 * tables of names and prices, and a (section, index) pair addresses the same item there and in the
 * cards, buttons and price images of the overlay. The tables must be filled before the overlay is
 * set up, since it sizes itself by them. A pressed button leads by its animation name to a
 * purchase or a change of worn item, which edits the game attributes, refreshes the buttons and
 * saves. Money and item lists live in those attributes, so operations read them afresh.
 */
#include "game/Design_32_32_sbShop.h"

#include "game/GameLookups.h"
#include "game/GameSave.h"

#include "kestrum/engine/Engine.h"
#include "kestrum/input/KeyEvent.h"
#include "kestrum/models/Config.h"
#include "kestrum/models/Data.h"
#include "kestrum/models/Font.h"
#include "kestrum/models/actor/ActorType.h"
#include "kestrum/utils/ActorUtils.h"
#include "kestrum/utils/Utils.h"
#include "platform/display/BitmapData.h"
#include "platform/runtime/Trace.h"

#include <cmath>

namespace scripts {

using kestrum::Actor;
using kestrum::Script;
using kestrum::rt::Args;
using kestrum::rt::Dynamic;
namespace display = kestrum::display;

namespace {

struct Item {
    const char* name;
    int price;
};

// The catalogue: the first item of each section is the one every player starts with.
const std::vector<std::pair<const char*, std::vector<Item>>>& catalogue()
{
    // Built once and returned by reference. The order matters: a section's position here is its
    // index in the other tables and its slot in `equippedItems`. The names are also what the item
    // lists store and what the cards use as animation names, so a renamed item no longer matches
    // either.
    static const std::vector<std::pair<const char*, std::vector<Item>>> table = {
        {"bats", {{"slugger", 0}, {"trusty stick", 2500}, {"slam hammer", 183500}}},
        {"balls", {{"bouncy ball", 0}, {"heavy ball", 9500}, {"money ball", 24000}, {"multiball", 85000}}},
        {"other", {{"crimson scarf", 0}, {"speed shoes", 8500}, {"metal scarf", 18000}, {"christmas cap", 32500}}},
    };
    return table;
}

constexpr int kTypeBall = 0, kTypePlayer = 2, kTypeStar = 14, kTypeGround = 24, kTypeGroundTop = 82;
constexpr int kSoundBought = 50, kSoundEquipped = 44;
constexpr int kKeyT = 84;

// Gives a non-owning pointer, null when the resource is not a font; renderPrice tests for that.
kestrum::Font* font(int id)
{
    return dynamic_cast<kestrum::Font*>(
        kestrum::Data::get().resourceFor(id, [] { return std::string("the shop, as a font"); }).get());
}

std::string beforeDash(const std::string& text)
{
    // Without a dash find gives npos and substr keeps the whole text: "buy-down" becomes "buy",
    // "buy" stays "buy".
    return text.substr(0, text.find('-'));
}

// The price image of an owned item, or of one whose price cannot be written: 0 x 0, showing nothing.
Design_32_32_sbShop::Image noPrice()
{
    return std::make_shared<display::BitmapData>(0, 0, true, 0);
}

} // namespace

Design_32_32_sbShop::Design_32_32_sbShop(int, kestrum::Engine*)
{
    // Maps each plain name to the field spelled with a leading underscore, as "shopX" to "_shopX".
    // A renamed field needs its entry here changed too.
    for (const char* name : {"shopX",
                             "shopY",
                             "cardW",
                             "cardGap",
                             "open",
                             "bg",
                             "shade",
                             "buttonOutline",
                             "sign",
                             "scrollMin",
                             "scrollMax",
                             "scrollPos",
                             "scrollStartX",
                             "scrollMouseX",
                             "scrolling",
                             "scrollVelocity",
                             "isSelected",
                             "buttonPressed",
                             "sectBatsCards",
                             "sectBatsButtons",
                             "sectBatsScrollX",
                             "sectBallsCards",
                             "sectBallsButtons",
                             "sectOtherCards",
                             "sectOtherButtons",
                             "batsSeparator",
                             "ballsSeparator",
                             "activeSection",
                             "selectedCard"}) {
        nameMap->set(name, Dynamic(std::string("_") + name));
    }
}

void Design_32_32_sbShop::init()
{
    // The catalogue comes first: the overlay makes one card, button and price slot per entry of
    // `sections` and `items`.
    buildCatalogue();
    setUpOverlay();
}

void Design_32_32_sbShop::buildCatalogue()
{
    sections.clear();
    items.clear();
    prices.clear();
    for (const auto& [section, entries] : catalogue()) {
        sections.emplace_back(section);
        std::vector<std::string> names;
        std::vector<int> costs;
        for (const Item& item : entries) {
            names.emplace_back(item.name);
            costs.push_back(item.price);
        }
        items.push_back(std::move(names));
        prices.push_back(std::move(costs));
    }
    // The captured shared pointer keeps the script alive until the delayed task has run, even if
    // the scene lets go of it sooner.
    auto self = std::static_pointer_cast<Design_32_32_sbShop>(shared_from_this());
    runLater(10, [self](kestrum::TimedTask&) { self->repairStartingItems(); });
}

double Design_32_32_sbShop::money() const
{
    // Without an engine the player counts as having nothing, so only items priced 0 pass a
    // comparison with this.
    return engine ? engine->getGameAttribute("money").toFloat() : 0.0;
}

kestrum::rt::ListPtr Design_32_32_sbShop::itemList(const char* attribute)
{
    Dynamic value = engine ? engine->getGameAttribute(attribute) : Dynamic();
    // Callers rely on this being the attribute's own list: buyItem and equipItem change it in
    // place and never set the attribute again. Null stands for a value that is not a list.
    return value.isList() ? value.asList() : nullptr;
}

void Design_32_32_sbShop::repairStartingItems()
{
    // Each list is put right on its own, so a damaged worn list never costs the player what was bought; a worn
    // item must belong to its own section.
    if (!engine) {
        return;
    }
    if (GameSave::repairItems(items)) {
        kestrum::rt::trace("Shop: the item lists were repaired: " + GameSave::get("boughtItems").toString() + " / " +
                           GameSave::get("equippedItems").toString());
    }
}

std::string Design_32_32_sbShop::getPrice(int price)
{
    const std::string digits = std::to_string(price);
    // Grouping starts after a minus sign, which stays behind the dollar: -2500 gives "$-2,500".
    // For 183500 the comma falls at i = 3, where 6 - 3 = 3 digits remain; at i = 0 six remain, but
    // the test i > first prevents a leading comma.
    const size_t first = !digits.empty() && digits.front() == '-' ? 1 : 0;
    std::string text = "$" + digits.substr(0, first);
    for (size_t i = first; i < digits.size(); ++i) {
        // A comma before every group of three digits counted from the right.
        if (i > first && (digits.size() - i) % 3 == 0) {
            text += ',';
        }
        text += digits[i];
    }
    return text;
}

void Design_32_32_sbShop::pressButton(int section, int index)
{
    Actor* b = button(section, index);
    if (!b) {
        return;
    }
    // On a mouse release the name still ends in "-down", because navigate handles the release
    // before confirmAndRelease restores the looks. Without the cut "buy-down" would match neither
    // action.
    const std::string state = beforeDash(b->getAnimation());
    if (state == "buy") {
        buyItem(section, index);
    } else if (state == "equip") {
        equipItem(section, index);
    }
}

void Design_32_32_sbShop::buyItem(int section, int index)
{
    // The button's state is not relied on here: the indexes, the money and the ownership are
    // checked again, and before anything is changed, so a refusal leaves no half-made purchase.
    if (!hasItem(section, index) || !engine) {
        return;
    }
    const std::string& name = items[section][index];
    const int price = prices[section][index];
    kestrum::rt::ListPtr bought = itemList("boughtItems");
    // Money equal to the price is enough: 2500 buys the "trusty stick" and leaves 0. An item
    // already owned is refused, so it is neither paid for twice nor listed twice.
    if (money() < price || !bought || kestrum::Utils::contains(bought, Dynamic(name))) {
        return;
    }
    engine->setGameAttribute(Dynamic("money"), Dynamic(money() - price));
    sendToGlobal("_customEvent_updateMoney");
    bought->emplace_back(name);
    Script::playSound(Script::getSound(kSoundBought));
    // The stars are decoration: a missing card or layer skips them and the purchase stands. Cards
    // are shown four times enlarged, so twice the design width is half the width on screen: 2 * 86
    // = 172 of 344.
    if (Actor* card = holds(cards, section, index) ? cards[section][index].get() : nullptr) {
        kestrum::RegularLayer* top = engine->getLayerByName("shopTop");
        for (int i = 0; i < 3 && top; ++i) {
            kestrum::ActorUtils::getRecycledActorOfTypeOnLayer(actorTypeOf(kTypeStar), 1, card->getX() + 2 * _cardW, 1,
                                                               card->getY() + 2 * card->getHeight(), Dynamic(""),
                                                               top->ID);
        }
    }
    // Runs after both the money and the list have changed: the bought item turns to "equip", and
    // others that the remaining money no longer covers turn to "off". The save follows, so it
    // takes in both changes.
    _customEvent_update();
    saveGame();
}

void Design_32_32_sbShop::equipItem(int section, int index)
{
    if (!hasItem(section, index)) {
        return;
    }
    kestrum::rt::ListPtr worn = itemList("equippedItems");
    kestrum::rt::ListPtr bought = itemList("boughtItems");
    const std::string& name = items[section][index];
    // The worn list holds one name per section at the section's index, so it must already have
    // that slot; the assignment below replaces the name and never grows the list.
    if (!worn || worn->size() <= static_cast<size_t>(section) || !kestrum::Utils::contains(bought, Dynamic(name))) {
        return;
    }
    (*worn)[static_cast<size_t>(section)] = Dynamic(name);
    if (Actor* b = button(section, index)) {
        b->setAnimation("equipped");
    }
    // Also returns the button of the item worn until now to "equip", since its name has just left
    // the worn list.
    _customEvent_update();
    Script::playSound(Script::getSound(kSoundEquipped));
    _customEvent_updateEquipped();
    // Worn items are saved at once, so a quit right after equipping keeps them.
    saveGame();
}

void Design_32_32_sbShop::_customEvent_update()
{
    kestrum::rt::ListPtr bought = itemList("boughtItems");
    kestrum::rt::ListPtr worn = itemList("equippedItems");
    for (size_t s = 0; s < items.size(); ++s) {
        for (size_t i = 0; i < items[s].size(); ++i) {
            const Dynamic name(items[s][i]);
            const bool owned = kestrum::Utils::contains(bought, name);
            // Read from the attribute for each item, so the result follows the money as it stands
            // after a purchase.
            const bool affordable = money() >= prices[s][i];
            if (Actor* b = button(static_cast<int>(s), static_cast<int>(i))) {
                b->setAnimation(owned ? (kestrum::Utils::contains(worn, name) ? "equipped" : "equip")
                                      : (affordable ? "buy" : "off"));
            }
            // The price slots are indexed without a bounds check, so makeCards must have added one
            // per item before this runs.
            if (owned) {
                priceImgs[s][i] = noPrice();
            } else {
                renderPrice(static_cast<int>(s), static_cast<int>(i), affordable);
            }
        }
    }
}

void Design_32_32_sbShop::renderPrice(int section, int index, bool affordable)
{
    const std::string text = getPrice(prices[section][index]);
    // The fonts go in pairs, a face and its shadow: 56 with 67 for an affordable price, 74 with 75
    // for one out of reach.
    kestrum::Font* face = font(affordable ? 56 : 74);
    kestrum::Font* shadow = font(affordable ? 67 : 75);
    if (!face || !face->font || !shadow || !shadow->font) {
        priceImgs[section][index] = noPrice();
        return;
    }
    const int w =
        std::max(0, static_cast<int>(std::ceil(face->font->getTextWidth(text, face->letterSpacing, face->fontScale))));
    // The two extra rows make room for the shadow, which is drawn up to two pixels lower than the
    // face.
    const int h = std::max(0, static_cast<int>(std::ceil(face->font->getFontHeight() * face->fontScale + 2)));
    auto image = std::make_shared<display::BitmapData>(w, h, true, 0);
    if (w > 0 && h > 0) {
        // Drawing order gives the depth: the shadow at offsets 2 and 1 first, then the face at 0
        // over it.
        shadow->font->renderToImg(*image, text, 0, 1, 0, 2, shadow->letterSpacing, shadow->fontScale, 0, false);
        shadow->font->renderToImg(*image, text, 0, 1, 0, 1, shadow->letterSpacing, shadow->fontScale, 0, false);
        face->font->renderToImg(*image, text, 0, 1, 0, 0, face->letterSpacing, face->fontScale, 0, false);
    }
    priceImgs[section][index] = image;
}

void Design_32_32_sbShop::_customEvent_updateEquipped()
{
    if (!engine) {
        return;
    }
    for (int type : {kTypeBall, kTypePlayer, kTypeGround}) {
        if (kestrum::ActorType* t = actorTypeOf(type)) {
            // A copy: a handler may create or recycle actors of these types.
            const std::vector<Actor*> actors = engine->getActorsOfType(t);
            std::vector<kestrum::rt::Ref<Actor>> held(actors.begin(), actors.end());
            for (const auto& ref : held) {
                // A handler called earlier in this loop may have ended this actor, so each handle
                // is resolved and tested just before its use.
                if (Actor* a = ref.get(); a && a->isAlive()) {
                    a->shout("_customEvent_updateEquip");
                }
            }
        }
    }
    const bool cap = kestrum::Utils::contains(itemList("equippedItems"), Dynamic("christmas cap"));
    if (kestrum::ActorType* t = actorTypeOf(kTypeGroundTop)) {
        for (Actor* a : std::vector<Actor*>(engine->getActorsOfType(t))) {
            if (a && a->isAlive()) {
                a->setAnimation(cap ? "snow" : "grass");
            }
        }
    }
    // Any announcement of worn items also resets the streak and sends the fall message, including
    // the one setUpOverlay schedules at the start of the scene.
    engine->setGameAttribute(Dynamic("hitStreak"), Dynamic(0));
    sendToGlobal("_customEvent_fall");
}

void Design_32_32_sbShop::moneyKey(const Dynamic& event)
{
    // A tester's key: a release configuration has no way to make money from nothing.
    auto* key = event.as<kestrum::KeyEvent>();
    // An event of another kind, or the null value passed for an empty argument list, gives a null
    // key and is ignored.
    if (kestrum::Config::releaseMode || !key || key->keyCode != kKeyT || !Script::isShiftDown() || !engine) {
        return;
    }
    engine->setGameAttribute(Dynamic("money"), Dynamic(money() + 1000));
    sendToGlobal("_customEvent_updateMoney");
    // The open shop's buttons follow the money at once: a card left "off" would refuse what is now affordable.
    if (_open) {
        _customEvent_update();
    }
}

void Design_32_32_sbShop::sendToGlobal(const char* message)
{
    // The message is a name given as text, so the compiler does not catch a misspelt one.
    Script::sayToScene("sbGlobal", message);
}

void Design_32_32_sbShop::saveGame()
{
    GameSave::save();
}

} // namespace scripts

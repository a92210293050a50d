// The shop: a panel that slides up over the frozen game on the control "Shop" and sells bats, balls and wearables
// in three sections of item cards for the money that runs earn. It keeps which items the player owns and wears
// (the game attributes `boughtItems` and `equippedItems`), tells the player, the balls and the ground what is worn,
// and paints every section each frame into a picture shown four times enlarged on the layer "shop".
// Lifetime: owned by the scene's Behavior; the actors it made belong to the engine and are held by handle; the
// section pictures and surfaces are its own and reused from frame to frame.
#pragma once

#include "kestrum/behavior/SceneScript.h"
#include "kestrum/graphics/BitmapWrapper.h"
#include "kestrum/models/actor/Actor.h"

#include <memory>
#include <string>
#include <vector>

namespace kestrum {
class Engine;
namespace display {
class BitmapData;
} // namespace display
} // namespace kestrum

namespace scripts {

class Design_32_32_sbShop : public kestrum::SceneScript {
public:
    using ActorRef = kestrum::rt::Ref<kestrum::Actor>;
    using Image = std::shared_ptr<kestrum::display::BitmapData>;

    Design_32_32_sbShop(int, kestrum::Engine* engine);

    /// Builds the catalogue, the overlay's actors and pictures, and registers the listeners.
    void init() override;

    // --- Catalogue, buying and equipping ------------------------------------------------------------------------
    /// "$" and the price with a comma before every group of three digits from the right: $183,500.
    static std::string getPrice(int price);
    /// The action of a card's button by its state: "buy" buys, "equip" equips, anything else does nothing.
    void pressButton(int section, int index);
    /// Buys the item when the money is at least its price (and saves at once); otherwise changes nothing.
    void buyItem(int section, int index);
    /// Wears an owned item in place of its section's worn one (and saves at once).
    void equipItem(int section, int index);
    /// Sets every button's state and price image from the money and the item lists.
    void _customEvent_update();
    /// Tells the balls, the player and the ground pieces what is worn.
    void _customEvent_updateEquipped();

    // --- Overlay and navigation ---------------------------------------------------------------------------------
    /// Slides the panel up (freezing play) or down.
    void _customEvent_open();
    void _customEvent_close();
    /// The section targets for `activeSection`: it is wide, the others collapsed.
    void _customEvent_changeSection();
    /// Selects the active section's card and scrolls the strip towards it.
    void _customEvent_snapScroll();

    /// The price image of an item (0 x 0 for an owned one).
    const Image& priceImage(int section, int index) const { return priceImgs[section][index]; }
    /// A button's actor (null for an item the catalogue does not have).
    kestrum::Actor* button(int section, int index) const
    {
        return holds(buttons, section, index) ? buttons[section][index].get() : nullptr;
    }
    /// Whether a point (game pixels) lies inside a section's rectangle on screen.
    bool inSectionAt(int section, double x, double y) const { return inSection(section, x, y); }
    /// The picture a section shows (four times enlarged).
    const Image& sectionPicture(int section) const { return sectBig_[section]; }

    // Layout constants and state, in design pixels (four screen pixels each).
    double _shopX = 15, _shopY = 0, _cardW = 86, _cardGap = 16;
    bool _open = false;
    ActorRef _bg, _shade, _buttonOutline, _sign;
    double _scrollMin = 0, _scrollMax = 0, _scrollPos = 0, _scrollStartX = 0, _scrollMouseX = 0;
    bool _scrolling = false;
    double _scrollVelocity = 0;
    bool _isSelected = false, _buttonPressed = false;
    // Declared with the behaviour and never read.
    kestrum::rt::Dynamic _sectBatsCards, _sectBatsButtons, _sectBatsScrollX, _sectBallsCards, _sectBallsButtons,
        _sectOtherCards, _sectOtherButtons, _batsSeparator, _ballsSeparator, _activeSection, _selectedCard;

    std::vector<std::string> sections;
    std::vector<std::vector<std::string>> items;
    std::vector<std::vector<int>> prices;
    std::vector<std::vector<ActorRef>> cards, buttons;
    std::vector<std::vector<Image>> priceImgs;
    std::vector<ActorRef> separators;
    int sectW = 240, sectH = 136, collapsedW = 17, sectBorder = 4;
    std::vector<int> sectXs, sectYs, sectWidths, sectHeights, sectScrollXs, sectScrollMins, sectScrollMaxs,
        selectedCards;
    std::vector<double> sectXLerps, sectScrollXLerps, sectWidthLerps, sectXTargets, sectScrollXTargets,
        sectWidthTargets;
    std::vector<Image> sectTitleImgs;
    std::vector<kestrum::rt::Ref<kestrum::BitmapWrapper>> sectImgInsts;
    int activeSection = 1;
    /// The button the mouse went down on (a release presses only that one), or none.
    ActorRef pressedButton;

private:
    // Catalogue (Design_32_32_sbShop.cpp).
    /// Whether a per-section table has an entry at (section, index): the operations are callable by name with
    /// any numbers.
    template <class T> static bool holds(const std::vector<std::vector<T>>& table, int section, int index)
    {
        return section >= 0 && index >= 0 && static_cast<size_t>(section) < table.size() &&
               static_cast<size_t>(index) < table[static_cast<size_t>(section)].size();
    }
    /// Whether the catalogue has that item, with its price.
    bool hasItem(int section, int index) const { return holds(items, section, index) && holds(prices, section, index); }
    void buildCatalogue();
    void repairStartingItems();
    void renderPrice(int section, int index, bool affordable);
    void moneyKey(const kestrum::rt::Dynamic& event);
    kestrum::rt::ListPtr itemList(const char* attribute);
    double money() const;
    void saveGame();
    static void sendToGlobal(const char* message);

    // Overlay (Design_32_32_sbShopOverlay.cpp).
    void setUpOverlay();
    /// The frame's actors: the back, the shade, the separators between sections, the button outline and the sign.
    void makeFrame();
    /// A card and a buy button per item of each section, both painted by the overlay rather than drawn as actors.
    void makeCards();
    /// Each section's place, size, scrolling and easing state, and its pictures (one attached to the layer "shop").
    void makeSections();
    /// The first price image of every card, owned or not (affordable only when there is money at all).
    void makePriceImages();
    /// The section titles' images, from title actors painted by the overlay rather than drawn.
    void makeSectionTitles();
    /// The per-step listeners (freezing the game while open, navigation, confirming, easing, placing), the
    /// painting, the Shop key and the money keys.
    void addOverlayListeners();
    void toggle();
    /// Eases the panel's top to `shopY` (design pixels).
    void slideTo(double shopY);
    /// Ends the keyboard's selection of a card: the mouse took over, and the outline round its button goes.
    void deselect();
    void smooth();
    void place();
    void paint();
    void navigate();
    /// Left and right: the previous or next card, past the end (or with Shift) the previous or next section.
    void navigateByKeys();
    /// The mouse over the open section `a`: a press on a button or on the strip, a release on the pressed
    /// button, the wheel.
    void pressOrWheel(int a, double mx, double my);
    /// The strip of section `a` dragged by the mouse, then coasting to a stop within its bounds.
    void scrollStrip(int a, double mx);
    void confirmAndRelease();
    /// Whether the mouse and keys work the shop now: it is open and the game is not paused (the pause screen
    /// covers it).
    bool takesInput() const;
    /// Forgets a drag of the strip and the button a press went down on: their release comes while the shop
    /// takes no input, and is never seen.
    void dropPointer();
    /// Shows the button in its unpressed look: its animation's name without the "-down" a press added.
    static void showReleased(kestrum::Actor& button);
    bool inSection(int section, double x, double y) const;
    bool overButton(kestrum::Actor* button, double x, double y) const;

    std::vector<Image> sectImgs_; ///< Design-size paintings, reused every frame.
    std::vector<Image> sectBig_;  ///< Their four-times copies, reused every frame.
};

} // namespace scripts

// The shop's overlay: its actors and section pictures, sliding open and shut, the per-step smoothing and
// placement, the per-frame painting, and the keys, mouse and wheel that move through it.
#include "game/Design_32_32_sbShop.h"
#include "game/GameLookups.h"

#include "kestrum/engine/Engine.h"
#include "kestrum/input/Input.h"
#include "kestrum/models/Data.h"
#include "kestrum/models/actor/ActorType.h"
#include "kestrum/models/scene/Layer.h"
#include "kestrum/utils/ActorUtils.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Matrix.h"
#include "platform/tween/Tweens.h"

#include <cmath>

namespace scripts {

using kestrum::Actor;
using kestrum::Script;
using kestrum::rt::Args;
using kestrum::rt::Dynamic;
namespace display = kestrum::display;

namespace {

constexpr double kZoom = 4; // screen pixels per design pixel
// Ids that `actorTypeOf` looks up; they have to agree with the game's data.
constexpr int kTypeCard = 57, kTypeButton = 59, kTypeBack = 61, kTypeSeparator = 63, kTypeOutline = 65, kTypeShade = 68,
              kTypeTitle = 70, kTypeSign = 72;

int layerID(const char* name)
{
    // A missing engine or layer gives 0, which the callers pass on as the layer's id.
    kestrum::RegularLayer* layer = Script::engine ? Script::engine->getLayerByName(name) : nullptr;
    return layer ? layer->ID : 0;
}

Actor* make(int type, double x, double y, const char* layer)
{
    // Takes design pixels and places the actor in screen pixels: x = 15 becomes 60. An unknown
    // type gives null, which the callers store and test before use. The engine must exist by then.
    kestrum::ActorType* t = actorTypeOf(type);
    return t ? Script::engine->getRecycledActorOfTypeOnLayer(t, x * kZoom, y * kZoom, layerID(layer)) : nullptr;
}

int roundHalfUp(double v)
{
    // Halves go up on both sides of zero: 2.5 gives 3 and -2.5 gives -2, where std::round would
    // give -3.
    return static_cast<int>(std::floor(v + 0.5));
}

} // namespace

void Design_32_32_sbShop::setUpOverlay()
{
    _open = false;
    // The tables are emptied and given one row per section, so that makeCards can append its items
    // to them.
    cards.assign(sections.size(), {});
    buttons.assign(sections.size(), {});
    priceImgs.assign(sections.size(), {});
    separators.clear();
    activeSection = 1;
    selectedCards.assign(sections.size(), 0);
    // These steps build on each other: makeFrame sets the card size that makeSections computes
    // scroll bounds from, makeCards adds the slots that makePriceImages fills, and the two calls
    // after them need the separators, the targets and the bounds.
    makeFrame();
    makeCards();
    makeSections();
    makePriceImages();
    makeSectionTitles();
    _customEvent_changeSection();
    _customEvent_snapScroll();
    auto self = std::static_pointer_cast<Design_32_32_sbShop>(shared_from_this());
    // The repair of the item lists is itself delayed by 10 and was requested earlier in init;
    // announcing the worn items right here would use lists not yet put right.
    runLater(10, [self](kestrum::TimedTask&) { self->_customEvent_updateEquipped(); });
    addOverlayListeners();
}

void Design_32_32_sbShop::makeFrame()
{
    _shopX = 15;
    // Starts the panel below the screen. As this is not less than the screen height, place leaves
    // the actors alone until the first opening.
    _shopY = Script::engine->screenHeight + 32;
    _bg = make(kTypeBack, _shopX, _shopY, "shop");
    _shade = make(kTypeShade, _shopX + 4, _shopY + 8, "shopTop");
    // One separator fewer than sections: separators[i - 1] stands to the left of section i.
    // Writing i + 1 on the left keeps the unsigned size from wrapping when there are no sections.
    // They start on one spot and place spreads them.
    for (size_t i = 0; i + 1 < sections.size(); ++i) {
        separators.emplace_back(make(kTypeSeparator, _shopX + 13, _shopY + 4, "shopTop"));
    }
    _cardW = 86;
    _cardGap = 16;
    _buttonOutline = make(kTypeOutline, 0, _shopY, "shopTop");
    _sign = make(kTypeSign, _shopX + 107, _shopY - 14, "shopTop");
}

void Design_32_32_sbShop::makeCards()
{
    for (size_t s = 0; s < sections.size(); ++s) {
        for (size_t i = 0; i < items[s].size(); ++i) {
            Actor* card = make(kTypeCard, 0, 0, "shop");
            Actor* b = make(kTypeButton, 0, 0, "shop");
            if (card) {
                // The item's name selects the card's picture, so the actor type needs an animation
                // of that name.
                card->setAnimation(items[s][i]);
                // The actor only supplies a position and a picture. paint copies the picture into
                // the section's own, where it can be cut off at the section's edge.
                card->disableActorDrawing();
            }
            if (b) {
                b->setAnimation(money() >= prices[s][i] ? "on" : "off");
                b->disableActorDrawing();
            }
            // A null actor is stored as well, so that cards, buttons and price slots keep the same
            // index as the item.
            cards[s].emplace_back(card);
            buttons[s].emplace_back(b);
            priceImgs[s].emplace_back();
        }
    }
}

// Until the shop first opens (its refresh sets every button and price from the items owned) each card shows its
// price, and its button "on" or "off" (made so by makeCards).
void Design_32_32_sbShop::makePriceImages()
{
    // While the money attribute is unset even an item priced 0 gets the unaffordable look.
    const bool hasMoney = engine && !engine->getGameAttribute("money").isNull();
    for (size_t s = 0; s < items.size(); ++s) {
        for (size_t i = 0; i < items[s].size(); ++i) {
            renderPrice(static_cast<int>(s), static_cast<int>(i), hasMoney && money() >= prices[s][i]);
        }
    }
}

void Design_32_32_sbShop::makeSections()
{
    const size_t n = sections.size();
    // The resting layout with section 1 open, as _customEvent_changeSection computes it: 4, then 4
    // + 17 + 4 = 25, then 25 + 240 + 4 = 269. These lists are written for three sections; a fourth
    // in the catalogue needs an entry in each.
    sectXs = {4, 25, 269};
    sectYs.assign(n, 8);
    sectWidths = {17, 240, 17};
    sectHeights.assign(n, sectH);
    sectScrollXs.assign(n, 0);
    sectXLerps.assign(n, 0);
    sectScrollXLerps.assign(n, 0);
    sectWidthLerps.assign(n, sectW);
    sectXTargets.assign(n, 0);
    sectScrollXTargets.assign(n, 0);
    sectWidthTargets.assign(n, sectW);
    // The scroll value that puts the first card one gap from the left edge: 120 - 43 - 16 = 61.
    sectScrollMins.assign(n, static_cast<int>(sectW * 0.5 - _cardW * 0.5 - _cardGap));
    sectScrollMaxs.clear();
    sectImgs_.clear();
    sectBig_.clear();
    sectImgInsts.clear();
    sectTitleImgs.clear();
    auto* shopLayer = dynamic_cast<kestrum::Layer*>(Script::engine->getLayerByName("shop"));
    for (size_t s = 0; s < n; ++s) {
        // The scroll value that leaves one gap after the last card. Four cards give 4 * 102 + 61 +
        // 16 - 240 = 245, three give 143.
        sectScrollMaxs.push_back(
            static_cast<int>(items[s].size() * (_cardGap + _cardW) + sectScrollMins[s] + _cardGap - sectW));
        sectImgs_.push_back(std::make_shared<display::BitmapData>(sectW, sectH, true, 0));
        sectBig_.push_back(std::make_shared<display::BitmapData>(static_cast<int>(sectW * kZoom),
                                                                 static_cast<int>(sectH * kZoom), true, 0));
        // The bitmap starts without a picture; paint hands it the enlarged one.
        auto bitmap = display::makeOwned<display::Bitmap>();
        auto wrapper = display::makeOwned<kestrum::BitmapWrapper>(std::move(bitmap));
        sectImgInsts.emplace_back(
            Script::attachImageToLayer(std::move(wrapper), shopLayer, static_cast<int>((sectXs[s] + _shopX) * kZoom),
                                       static_cast<int>((sectYs[s] + _shopY) * kZoom), Script::MIDDLE));
    }
}

void Design_32_32_sbShop::makeSectionTitles()
{
    for (size_t s = 0; s < sections.size(); ++s) {
        Actor* title = kestrum::ActorUtils::getRecycledActorOfTypeOnLayer(actorTypeOf(kTypeTitle), 0, 0, 0, 0,
                                                                          Dynamic(sections[s]), layerID("shop"));
        if (title) {
            title->setAnimation(sections[s]);
            title->disableActorDrawing();
        }
        // The picture is taken once, so a later change of the title actor's animation would not
        // show. A null keeps the index in step with the section, and paint skips it.
        sectTitleImgs.push_back(title ? title->getCurrentImage() : nullptr);
    }
}

void Design_32_32_sbShop::addOverlayListeners()
{
    // The order of registration is the order of the work in a step: input sets targets, smooth
    // moves the values towards them, and place puts the actors where those values say. The freeze
    // is set again on each step while the shop is open.
    addWhenUpdatedListener(nullptr, listener([this](Args) {
                               if (_open) {
                                   Script::engine->setGameAttribute(Dynamic("freeze"), Dynamic(100));
                               }
                               return Dynamic();
                           }));
    addWhenUpdatedListener(nullptr, listener([this](Args) {
                               navigate();
                               return Dynamic();
                           }));
    // Comes after navigate, which still needs the "-down" look and `pressedButton` to decide what
    // a release does.
    addWhenUpdatedListener(nullptr, listener([this](Args) {
                               confirmAndRelease();
                               return Dynamic();
                           }));
    addWhenUpdatedListener(nullptr, listener([this](Args) {
                               smooth();
                               return Dynamic();
                           }));
    addWhenUpdatedListener(nullptr, listener([this](Args) {
                               place();
                               return Dynamic();
                           }));
    addWhenDrawingListener(nullptr, listener([this](Args) {
                               paint();
                               return Dynamic();
                           }));
    // Acts when the control goes down and not when it comes up, and ignores it during a pause.
    addKeyStateListener("Shop", listener([this](Args a) {
                            if (!a.empty() && a[0].toBool() && !Script::engine->isPaused()) {
                                toggle();
                            }
                            return Dynamic();
                        }));
    addAnyKeyPressedListener(listener([this](Args a) {
        moneyKey(a.empty() ? Dynamic() : a[0]);
        return Dynamic();
    }));
}

void Design_32_32_sbShop::toggle()
{
    // Both handlers set the flag themselves as well, so calling either directly leaves it right
    // for the next toggle.
    _open = !_open;
    if (_open) {
        _customEvent_open();
    } else {
        _customEvent_close();
    }
}

void Design_32_32_sbShop::_customEvent_open()
{
    _open = true;
    // Refreshed before the panel is in view. On the first opening this replaces the "on" and "off"
    // of makeCards, which pressButton does not act on, with "buy", "equip" and the other states.
    _customEvent_update();
    sendToGlobal("_customEvent_moneyTop");
    sendToGlobal("_customEvent_stop");
    slideTo(16);
}

void Design_32_32_sbShop::_customEvent_close()
{
    _open = false;
    sendToGlobal("_customEvent_moneyBottom");
    sendToGlobal("_customEvent_go");
    // A quarter of the screen height is the lower edge in design pixels, and 32 more hides the
    // sign that stands 14 above the panel. For a height of 640 this is 192, with the sign at 178 *
    // 4 = 712.
    slideTo(Script::engine->screenHeight * 0.25 + 32);
}

void Design_32_32_sbShop::slideTo(double shopY)
{
    // The tween changes nothing but `_shopY`; place and paint read it and carry the actors and
    // pictures along.
    kestrum::tween::Tweens::shared()
        .tween(*this, 0.35,
               {kestrum::tween::Accessor(
                   "_shopY", [this] { return _shopY; }, [this](double v) { _shopY = v; }, shopY)})
        .ease(kestrum::tween::Expo::easeOut)
        .snapping();
}

void Design_32_32_sbShop::_customEvent_changeSection()
{
    // Lays the sections out from left to right, each followed by a border. With section 0 open the
    // targets are 4, 248 and 269. Only targets are set here, and smooth does the moving.
    double x = sectBorder;
    for (size_t i = 0; i < sections.size(); ++i) {
        sectXTargets[i] = x;
        const int w = static_cast<int>(i) == activeSection ? sectW : collapsedW;
        sectWidthTargets[i] = w;
        x += sectBorder + w;
        if (i > 0) {
            if (Actor* sep = separators[i - 1].get()) {
                // Separators to the right of the open section show "R", those to its left "L":
                // with section 1 open the first is "L" and the second "R".
                sep->setAnimation(static_cast<int>(i) > activeSection ? "R" : "L");
            }
        }
    }
}

void Design_32_32_sbShop::_customEvent_snapScroll()
{
    // Turns the keyboard's selection back on after deselect, so the outline shows and the action
    // key works again.
    _isSelected = true;
    if (Actor* outline = _buttonOutline.get()) {
        outline->enableActorDrawing();
    }
    _scrollMin = sectScrollMins[activeSection];
    _scrollMax = sectScrollMaxs[activeSection];
    // The scroll value that would centre the card, then held within the bounds. In a section of
    // four, card 2 gives 204 and is centred; card 0 gives 0 and becomes 61, card 3 gives 306 and
    // becomes 245.
    _scrollPos = (_cardGap + _cardW) * selectedCards[activeSection];
    sectScrollXTargets[activeSection] = static_cast<int>(std::max(std::min(_scrollPos, _scrollMax), _scrollMin));
}

void Design_32_32_sbShop::smooth()
{
    for (size_t i = 0; i < sections.size(); ++i) {
        // Each step covers a fifth of what remains: from 0 towards 25 the values are 5, 9, 12.2.
        sectXLerps[i] += (sectXTargets[i] - sectXLerps[i]) / 5;
        sectScrollXLerps[i] += (sectScrollXTargets[i] - sectScrollXLerps[i]) / 5;
        sectWidthLerps[i] += (sectWidthTargets[i] - sectWidthLerps[i]) / 5;
        // Rounded copies serve the placing and painting while the fractions stay in the eased
        // values. Easing the rounded numbers would stall short of the target: a distance of 2
        // moves by 0.4, which rounds away.
        sectXs[i] = roundHalfUp(sectXLerps[i]);
        sectScrollXs[i] = roundHalfUp(sectScrollXLerps[i]);
        sectWidths[i] = roundHalfUp(sectWidthLerps[i]);
    }
}

void Design_32_32_sbShop::place()
{
    if (_shopY >= Script::engine->screenHeight) {
        return;
    }
    if (Actor* a = _bg.get()) {
        a->setY(_shopY * kZoom);
    }
    if (Actor* a = _shade.get()) {
        a->setY((_shopY + 8) * kZoom);
    }
    if (Actor* a = _sign.get()) {
        a->setY((_shopY - 14) * kZoom);
    }
    for (size_t i = 0; i < sections.size(); ++i) {
        for (size_t j = 0; j < items[i].size(); ++j) {
            // Centres a card in the section's current width, shifted by the scroll and by 102 per
            // card. With section 1 at rest and scrolled to 61, the first card stands at 25 + 15 +
            // (120 - 43 - 61) = 56, or 224 on screen.
            const double x = sectXs[i] + _shopX + (sectWidths[i] * 0.5 - _cardW * 0.5 - sectScrollXs[i]) +
                             (_cardGap + _cardW) * static_cast<double>(j);
            const double y = sectYs[i] + _shopY + 14;
            if (Actor* card = cards[i][j].get()) {
                card->setXY(x * kZoom, y * kZoom);
                card->setCurrentFrame(0);
            }
            if (Actor* b = buttons[i][j].get()) {
                // The same offsets of 20 and 75 are used by paint; they must change together, or
                // clicks would land beside the painted button.
                b->setXY((x + 20) * kZoom, (y + 75) * kZoom);
            }
        }
        if (i > 0) {
            if (Actor* sep = separators[i - 1].get()) {
                sep->setXY((sectXs[i] + _shopX - 12) * kZoom, (_shopY + 4) * kZoom);
            }
        }
        if (kestrum::BitmapWrapper* image = sectImgInsts[i].get()) {
            Script::setXForImage(image, (sectXs[i] + _shopX) * kZoom);
            Script::setYForImage(image, (_shopY + 8) * kZoom);
        }
    }
    // Done after the loop, so that the outline follows the place its button has just been given.
    // The 12 are screen pixels, three design pixels.
    Actor* selected = button(activeSection, selectedCards[activeSection]);
    if (Actor* outline = _buttonOutline.get(); outline && selected) {
        outline->setXY(selected->getX(true) - 12, selected->getY(true) - 12);
    }
}

void Design_32_32_sbShop::paint()
{
    // The two pictures of each section are made once and painted over every frame: nothing is allocated while
    // the shop is shown.
    for (size_t i = 0; i < sections.size(); ++i) {
        const Image& img = sectImgs_[i];
        const Image& big = sectBig_[i];
        kestrum::BitmapWrapper* wrapper = sectImgInsts[i].get();
        if (!img || !big || !wrapper) {
            continue;
        }
        // The width is eased, so it is held to what the picture can contain. The clip cuts off
        // cards that reach past a section that is collapsed or still moving.
        const int w = std::clamp(sectWidths[i], 0, sectW);
        const display::Rectangle clip(0, 0, w, sectHeights[i]);
        // The picture is reused and still holds the last frame, which would show through wherever
        // nothing is painted now.
        Script::clearImage(img);
        auto drawAt = [&](const Image& picture, double x, double y) {
            if (picture && picture->width() > 0 && picture->height() > 0) {
                display::Matrix m;
                m.translate(x, y);
                img->draw(picture, m, std::nullopt, std::nullopt, clip, false);
            }
        };
        if (const Image& title = sectTitleImgs[i]) {
            const double tw = title->width();
            // Runs from 0 for a collapsed section to 1 for a wide one and slides the title between
            // two places. Collapsed, the title's width cancels out and 8.5 - 8 truncates to 0, the
            // left edge; wide, a title of width 60 is centred at 120 - 30 = 90.
            const double t = static_cast<double>(sectWidths[i] - collapsedW) / (sectW - collapsedW);
            drawAt(title, std::trunc(sectWidths[i] * 0.5 + (tw * 0.5 - 8) * (1 - t) - tw * 0.5), 119);
        }
        for (size_t j = 0; j < items[i].size(); ++j) {
            Actor* card = cards[i][j].get();
            if (!card) {
                continue;
            }
            // Turns the actor's screen position back into one inside the section: 224 * 0.25 - (25
            // + 15) = 16.
            const double dx = std::trunc(card->getX(true) * 0.25) - (sectXs[i] + _shopX);
            const double dy = std::trunc(card->getY(true) * 0.25) - (sectYs[i] + _shopY);
            drawAt(card->getCurrentImage(), dx, dy);
            if (Actor* b = buttons[i][j].get()) {
                drawAt(b->getCurrentImage(), dx + 20, dy + 75);
            }
            if (const Image& price = priceImgs[i][j]) {
                // Centred by the image's own width, as prices differ in length: one 30 wide starts
                // at 43 - 15 = 28 from the card's left edge.
                drawAt(price, std::trunc(dx + _cardW * 0.5 - price->width() * 0.5), dy + 55);
            }
        }
        Script::clearImage(big);
        display::Matrix zoom;
        zoom.scale(kZoom, kZoom);
        // The section is composed at design size and enlarged once as a whole, so titles, cards,
        // buttons and prices need no scaling of their own.
        big->draw(img, zoom, std::nullopt, std::nullopt, std::nullopt, false);
        wrapper->img->setBitmapData(big);
    }
}

bool Design_32_32_sbShop::inSection(int s, double x, double y) const
{
    // Compares in screen pixels and leaves the edges out. It uses the rounded eased values, so a
    // section still moving is hit where it is shown. The index is not checked and must be valid.
    // Section 1 at rest in the open shop spans x from 160 to 1120.
    return x > (sectXs[s] + _shopX) * kZoom && x < (sectXs[s] + sectWidths[s] + _shopX) * kZoom &&
           y > (sectYs[s] + _shopY) * kZoom && y < (sectYs[s] + sectHeights[s] + _shopY) * kZoom;
}

bool Design_32_32_sbShop::overButton(Actor* b, double x, double y) const
{
    // The button's picture is painted four times enlarged at its actor's place, so its hit box is too.
    if (!b || !b->isAlive()) {
        return false;
    }
    // A button without a picture falls back to its actor's size.
    auto picture = b->getCurrentImage();
    const double w = (picture ? picture->width() : b->getWidth()) * kZoom;
    const double h = (picture ? picture->height() : b->getHeight()) * kZoom;
    const double bx = b->getX(true), by = b->getY(true);
    return x >= bx && x < bx + w && y >= by && y < by + h;
}

void Design_32_32_sbShop::showReleased(Actor& button)
{
    const std::string name = button.getAnimation();
    // A name without a dash is set again unchanged, so a button that a purchase has already moved
    // on to "equip" keeps that state.
    button.setAnimation(name.substr(0, name.find('-')));
}

bool Design_32_32_sbShop::takesInput() const
{
    return _open && !(Script::engine && Script::engine->isPaused());
}

void Design_32_32_sbShop::deselect()
{
    // From here on the action key does nothing until _customEvent_snapScroll selects a card again.
    _isSelected = false;
    if (Actor* outline = _buttonOutline.get()) {
        outline->disableActorDrawing();
    }
}

void Design_32_32_sbShop::dropPointer()
{
    // A drag whose release was missed would go on at the next press, from where it began; a pressed button
    // would take the release of a later drag that began anywhere outside the strip.
    if (_scrolling) {
        _scrolling = false;
        _scrollVelocity = 0;
    }
    if (Actor* b = pressedButton.get()) {
        // Done before the handle is cleared, which is the last link to the button showing "-down".
        showReleased(*b);
    }
    pressedButton = nullptr;
}

void Design_32_32_sbShop::navigate()
{
    if (!takesInput()) {
        dropPointer();
        return;
    }
    // The keys go first, so the mouse then works on the section they have just opened. `a` is read
    // once afterwards, so the press, the wheel and the drag deal with one section throughout the
    // step.
    navigateByKeys();
    const double mx = Script::getMouseX(), my = Script::getMouseY();
    const int a = activeSection;
    if (inSection(a, mx, my)) {
        pressOrWheel(a, mx, my);
    }
    // Called wherever the mouse is: a drag goes on after the pointer leaves the section, and a
    // released strip has to coast.
    scrollStrip(a, mx);
    // A press on a collapsed section opens it.
    const int last = static_cast<int>(sections.size()) - 1;
    if (Script::isMousePressed()) {
        for (int i = 0; i <= last; ++i) {
            if (i != activeSection && inSection(i, mx, my)) {
                activeSection = i;
                _customEvent_changeSection();
                break;
            }
        }
    }
}

void Design_32_32_sbShop::navigateByKeys()
{
    const int last = static_cast<int>(sections.size()) - 1;
    // Held to the first and last section, so moving past either end stays there. Each section
    // keeps its own selected card, which is the selected one again on return.
    auto toSection = [this, last](int next) {
        activeSection = std::clamp(next, 0, last);
        _customEvent_changeSection();
    };
    const bool shift = Script::isShiftDown();
    if (Script::isKeyPressed("right")) {
        const int count = static_cast<int>(items[activeSection].size());
        // On the last card the key moves on to the next section, as it does anywhere with Shift.
        if (shift || selectedCards[activeSection] == count - 1) {
            toSection(activeSection + 1);
        } else {
            selectedCards[activeSection] = std::min(selectedCards[activeSection] + 1, count - 1);
            _customEvent_snapScroll();
        }
    }
    if (Script::isKeyPressed("left")) {
        if (shift || selectedCards[activeSection] == 0) {
            toSection(activeSection - 1);
        } else {
            selectedCards[activeSection] = std::max(selectedCards[activeSection] - 1, 0);
            _customEvent_snapScroll();
        }
    }
}

void Design_32_32_sbShop::pressOrWheel(int a, double mx, double my)
{
    if (Script::isMousePressed()) {
        deselect();
        bool onButton = false;
        for (const ActorRef& ref : buttons[a]) {
            if (Actor* b = ref.get(); overButton(b, mx, my)) {
                // The suffix marks the pressed look and keeps the state readable: "buy" becomes
                // "buy-down", which pressButton and showReleased cut back.
                b->setAnimation(b->getAnimation() + "-down");
                _buttonPressed = true;
                pressedButton = b;
                onButton = true;
                break;
            }
        }
        if (!onButton) {
            pressedButton = nullptr;
            // A press beside the buttons starts a drag. The mouse and scroll positions at its
            // start are kept, because scrollStrip works from the whole distance moved and not from
            // step to step.
            _scrollMouseX = mx;
            _scrollStartX = sectScrollXs[a];
            _scrolling = true;
        }
    } else if (Script::isMouseReleased()) {
        // Only the button the press began on is pressed: a drag of the strip that ends over a button buys
        // nothing.
        for (size_t j = 0; j < buttons[a].size(); ++j) {
            if (Actor* b = buttons[a][j].get(); overButton(b, mx, my)) {
                if (pressedButton.get() == b) {
                    pressButton(a, static_cast<int>(j));
                }
                break;
            }
        }
    }
    const int wheel = kestrum::Input::mouseWheelDelta;
    if (wheel != 0) {
        deselect();
        // A fixed 24 in the wheel's direction plus a ninth of its delta: 9 gives 25, -9 gives -25.
        // The result may pass the bounds; scrollStrip clamps it later in the same step.
        sectScrollXTargets[a] += 24 * (wheel > 0 ? 1 : -1) + wheel / 9.0;
    }
}

void Design_32_32_sbShop::scrollStrip(int a, double mx)
{
    if (_scrolling) {
        if (Script::isMouseReleased()) {
            _scrolling = false;
            _scrollVelocity += _scrollVelocity >= 0 ? -1 : 1;
            // A strip let go beyond a bound gets that bound as its target, and smooth eases it
            // back.
            if (sectScrollXs[a] < sectScrollMins[a]) {
                sectScrollXTargets[a] = sectScrollMins[a];
            }
            if (sectScrollXs[a] > sectScrollMaxs[a]) {
                sectScrollXTargets[a] = sectScrollMaxs[a];
            }
        } else if (Script::isMouseDown()) {
            // The distance dragged, in design pixels and positive to the left: from 800 to 400 it
            // is 100, which raises the scroll.
            const double d = (_scrollMouseX - mx) * 0.25;
            const double limit = d > 0 ? sectScrollMaxs[a] : sectScrollMins[a];
            // The part of the drag that goes past the bound on that side. The test below sets it
            // to 0 while the strip is still within its bounds, and the strip then follows the
            // mouse exactly.
            double over = d - (limit - _scrollStartX);
            if ((d > 0 && over < 0) || (d <= 0 && over > 0)) {
                over = 0;
            }
            const double s = over >= 0 ? 1 : -1;
            // Resistance beyond the bound: the excess is divided by one plus a hundredth of
            // itself, so it stays below 100. Starting at 205 with a bound of 245, a drag of 140
            // has an excess of 100, which counts as 50: 50 + 40 + 205 = 295.
            const double p = std::abs(over) / (std::abs(over) * 0.01 + 1) * s + (d - over) + _scrollStartX;
            const int n = static_cast<int>(p);
            const int c = sectScrollXs[a];
            // A running average that takes in a seventh of the difference per step, so one jerky
            // step does not decide how the strip coasts.
            _scrollVelocity += ((n - c) - _scrollVelocity) / 7;
            const int k = static_cast<int>((n - c) * 0.5);
            // Position, target and eased value shift together by half the remaining way; with only
            // the position moved, smooth would overwrite it from the eased value in the same step.
            sectScrollXs[a] += k;
            sectScrollXTargets[a] += k;
            sectScrollXLerps[a] += k;
        }
    } else if (std::abs(_scrollVelocity) > 0.05) {
        // Coasting loses about nine percent of its speed per step, 10 becoming 9.1, and ends once
        // the speed is 0.05 or less.
        _scrollVelocity /= 1.098;
        sectScrollXTargets[a] += _scrollVelocity;
    } else {
        _scrollVelocity = 0;
    }
    // Covers the wheel, the drag and the coasting alike. std::clamp needs the minimum not to
    // exceed the maximum, which with these sizes takes three cards: 3 * 102 + 16 - 240 = 82 above
    // the minimum, while two would fall 20 below it.
    sectScrollXTargets[a] = std::clamp(sectScrollXTargets[a], static_cast<double>(sectScrollMins[a]),
                                       static_cast<double>(sectScrollMaxs[a]));
}

void Design_32_32_sbShop::confirmAndRelease()
{
    if (!takesInput()) {
        return;
    }
    // Needs a card selected by the keyboard; after a mouse press or the wheel the key would
    // otherwise act on a card with no outline.
    if ((Script::isKeyPressed("action1") || Script::isKeyPressed("up")) && _isSelected) {
        pressButton(activeSection, selectedCards[activeSection]);
    }
    if (Script::isMouseReleased() && _buttonPressed) {
        if (kestrum::ActorType* t = actorTypeOf(kTypeButton)) {
            // Goes over a copy of the list of buttons and restores each living one, so the look is
            // right also when the release came away from the button pressed.
            for (Actor* b : std::vector<Actor*>(Script::engine->getActorsOfType(t))) {
                if (b && b->isAlive()) {
                    showReleased(*b);
                }
            }
        }
        // Cleared only now, since pressOrWheel compared the button under the release with it
        // earlier in the step.
        pressedButton = nullptr;
    }
}

} // namespace scripts

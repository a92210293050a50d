// The head-up display of the global behaviour: the hit-streak number, the distance and the money, each a text
// rendered with the game's bitmap fonts into an image that a layer shows, redrawn only when its event says the
// value changed, squashed when it changes and, for the streak and the distance, dropped off the screen at the end of
// a run.
#include "game/Design_19_19_sbGlobal.h"

#include "game/GameLookups.h"
#include "game/GameSave.h"
#include "game/OutlineShader.h"
#include "kestrum/graphics/BitmapWrapper.h"
#include "kestrum/models/Font.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Matrix.h"
#include "platform/tween/Easing.h"
#include "platform/tween/Tweens.h"

#include <cmath>
#include <cstdio>

namespace scripts {

using kestrum::BitmapWrapper;
using kestrum::Engine;
using kestrum::Font;
using kestrum::display::Bitmap;
using kestrum::display::BitmapData;

namespace {

using ImagePtr = std::shared_ptr<BitmapData>;

// Whole numbers in all their digits, up to the largest count a save holds (GameSave::MAX_COUNT, sixteen digits,
// which "%.15g" would show as 9.00719925474e+15); others as "%.15g".
std::string numberText(double value)
{
    char buffer[32];
    if (value == 0) {
        value = 0; // never "-0"
    }
    if (std::abs(value) <= GameSave::MAX_COUNT && value == std::trunc(value)) {
        std::snprintf(buffer, sizeof buffer, "%.0f", value);
    } else {
        std::snprintf(buffer, sizeof buffer, "%.15g", value);
    }
    return buffer;
}

// A size for an image: whole, never negative (a font too small for the fill band gives an empty image).
int side(double value)
{
    return std::isfinite(value) && value > 0 ? static_cast<int>(std::min(value, 16384.0)) : 0;
}

ImagePtr newImage(double width, double height)
{
    return std::make_shared<BitmapData>(side(width), side(height), true, 0);
}

double textWidth(Font* font, const std::string& text)
{
    return font && font->font ? font->font->getTextWidth(text, font->letterSpacing, font->fontScale) : 0;
}

double fontHeight(Font* font)
{
    return font && font->font ? font->font->getFontHeight() * font->fontScale : 0;
}

void render(BitmapData& target, Font* font, const std::string& text, int x, int y)
{
    if (font && font->font && target.width() > 0 && target.height() > 0) {
        font->font->renderToImg(target, text, 0, 1, x, y, font->letterSpacing, font->fontScale, 0, false);
    }
}

// The image enlarged `factor` times, each pixel repeated (no smoothing).
ImagePtr enlarged(const ImagePtr& image, int factor)
{
    ImagePtr out = kestrum::Script::resizeImage(image, factor, factor, false);
    return out ? out : newImage(0, 0);
}

void clear(const ImagePtr& image)
{
    if (image) {
        image->fillRect(image->rect(), 0);
    }
}

// A wrapper of a new display bitmap without data and without smoothing, attached on top of the named layer.
BitmapWrapper* attach(const std::string& layerName, double x, double y, Bitmap*& bitmap)
{
    auto owned = kestrum::display::Owned<Bitmap>(new Bitmap(nullptr, kestrum::display::PixelSnapping::Auto, false));
    bitmap = owned.get();
    auto* wrapper = new BitmapWrapper(std::move(owned));
    kestrum::RegularLayer* layer = Engine::engine ? Engine::engine->getLayerByName(layerName) : nullptr;
    if (!layer) {
        delete wrapper;
        bitmap = nullptr;
        return nullptr;
    }
    layer->addChild(kestrum::display::Owned<BitmapWrapper>(wrapper));
    wrapper->set_imgX(x);
    wrapper->set_imgY(y);
    return wrapper;
}

void show(BitmapWrapper* wrapper, Bitmap* bitmap, const ImagePtr& image)
{
    if (wrapper && bitmap) {
        bitmap->setBitmapData(image);
    }
}

Font* hudFont(int id)
{
    return resourceOf<Font>(id);
}

// Sets a streak font's letter spacing to -12 (the font is shared, and keeps it for every later use).
void tighten(Font* font)
{
    if (font) {
        font->setLetterSpacing(-12);
    }
}

// The streak's number short of the record: filled in `fill` from below, as high up the band of the digits' body as
// the streak has come towards the record.
void fillTowardsRecord(BitmapData& target, Font* fill, const std::string& text, double w, double h, double share)
{
    const double band = h - 33;
    ImagePtr part = newImage(w, std::trunc(share * band));
    const double yy = (1 - share) * band + 26;
    render(*part, fill, text, 0, -static_cast<int>(std::trunc(yy)));
    if (part->width() > 0 && part->height() > 0 && target.width() > 0 && target.height() > 0) {
        kestrum::display::Matrix move;
        move.translate(0, yy);
        target.draw(part, move);
    }
}

} // namespace

// The kit holds its targets by handle: a squash tween still running when the scene reloads ends quietly.
Design_19_19_sbGlobal::~Design_19_19_sbGlobal() = default;

void Design_19_19_sbGlobal::buildHud()
{
    const double w = Engine::screenWidth * 0.25;
    const double h = Engine::screenHeight * 0.25;
    numberImg = newImage(w, h);
    numberImgInst = attach("hitStreak", 0, 0, numberBitmap);
    if (numberImgInst) {
        numberImgInst->setScaleX(4);
        numberImgInst->setScaleY(4);
    }
    freezeMap.clear();
    _numberY = 0;
    kestrum::Script::setVolumeForAllSounds(0.25);

    // The money and the distance carry a one-colour outline: dark for the money, white for the distance.
    moneyImg = newImage(w, h);
    moneyImgInst = attach("ballBelow", 0, 0, moneyBitmap);
    if (moneyBitmap) {
        moneyBitmap->setShader(OutlineShader::make(60, 51, 76));
    }
    _customEvent_updateMoney();

    distImg = newImage(w, h);
    distImgInst = attach("hitStreak", 832, 270, distBitmap);
    if (distBitmap) {
        distBitmap->setShader(OutlineShader::make(255, 255, 255));
    }
    _customEvent_updateDist();
}

void Design_19_19_sbGlobal::_customEvent_redraw()
{
    _numberFalling = false;
    _numberY = 0;
    _numberDy = 0;
    const double streak = GameSave::number("hitStreak");
    if (!(streak > 0)) {
        clear(numberImg);
        return;
    }
    const std::string text = numberText(streak);
    Font* shadow = hudFont(17);
    const double w = textWidth(shadow, text);
    const double h = fontHeight(shadow);
    numberImg = newImage(w, h + 16);
    tighten(shadow);
    for (int i = 0; i < 4; ++i) {
        render(*numberImg, shadow, text, 0, 7 + i);
    }
    Font* body = hudFont(13);
    tighten(body);
    for (int i = 0; i < 4; ++i) {
        render(*numberImg, body, text, 0, 4 - i);
    }
    const double record = GameSave::number("recordHitStreak");
    if (streak > record) {
        Font* face = hudFont(16);
        tighten(face);
        render(*numberImg, face, text, 0, 0);
    } else {
        render(*numberImg, body, text, 0, 0);
        Font* fill = hudFont(18);
        tighten(fill);
        fillTowardsRecord(*numberImg, fill, text, w, h, streak / record);
    }
    show(numberImgInst, numberBitmap, numberImg);
    if (numberImgInst) {
        const double x = Engine::screenWidth * 0.5 - numberImg->width() * 0.5 * 4;
        numberImgInst->set_imgX(x - (80.0 * static_cast<double>(text.size()) - 80));
    }
}

void Design_19_19_sbGlobal::_customEvent_updateDist()
{
    const double distance = GameSave::number("distance");
    const std::string text = numberText(distance) + "m";
    const bool isRecord = distance >= GameSave::number("recordDistance");
    Font* face = hudFont(isRecord ? 80 : 78);
    Font* shadow = hudFont(79);
    const double w = textWidth(face, text);
    const double h = fontHeight(face);
    distImg = newImage(w + 2 * offset, 2 * offset + h + 2);
    const double streak = GameSave::number("hitStreak");
    if (!(streak > 0 && distance > 0)) {
        return;
    }
    render(*distImg, shadow, text, offset, offset + 2);
    render(*distImg, face, text, offset, offset);
    show(distImgInst, distBitmap, enlarged(distImg, 4));
    if (distImgInst) {
        distImgInst->set_imgX(80.0 * static_cast<double>(numberText(streak).size()) + 742);
    }
    if (isRecord && _distSquashDelay <= 0) {
        _distSquash = 0.1;
        _distSquashDelay = 10;
        kestrum::tween::Tweens::shared().tween(*this, 0.12, {{"_distSquash", 0.0}}).ease(kestrum::tween::Quad::easeOut);
        playSoundOf(81);
    }
}

void Design_19_19_sbGlobal::_customEvent_updateMoney()
{
    const std::string text = "$" + numberText(GameSave::number("money"));
    Font* font = hudFont(38);
    const double w = textWidth(font, text);
    const double h = fontHeight(font);
    moneyImg = newImage(w + 2 * offset, 2 * offset + h);
    render(*moneyImg, font, text, offset, offset);
    ImagePtr shown = enlarged(moneyImg, 4);
    show(moneyImgInst, moneyBitmap, shown);
    if (moneyImgInst) {
        moneyImgInst->setOrigin(shown->width() * 0.5, shown->height() - offset);
    }
    _moneySquash = 0.2;
    kestrum::tween::Tweens::shared().tween(*this, 0.12, {{"_moneySquash", 0.0}}).ease(kestrum::tween::Quad::easeOut);
    _collectTimeout = 100;
}

void Design_19_19_sbGlobal::_customEvent_moneyTop()
{
    moveMoneyTo("shopMoney");
}

void Design_19_19_sbGlobal::_customEvent_moneyBottom()
{
    moveMoneyTo("ballBelow");
}

void Design_19_19_sbGlobal::moveMoneyTo(const std::string& layerName)
{
    kestrum::RegularLayer* layer = Engine::engine ? Engine::engine->getLayerByName(layerName) : nullptr;
    if (!moneyImgInst || !layer || !moneyImgInst->parent()) {
        return;
    }
    auto owned = moneyImgInst->parent()->removeChild(moneyImgInst);
    layer->addChild(std::move(owned));
    moneyImgInst->set_imgX(0);
    moneyImgInst->set_imgY(0);
}

void Design_19_19_sbGlobal::squashStep()
{
    if (moneyImgInst) {
        moneyImgInst->setScaleX(1 - _moneySquash);
        moneyImgInst->setScaleY(1 + _moneySquash);
    }
    if (_distSquashDelay > 0) {
        _distSquashDelay -= 1;
    }
    if (distImgInst) {
        distImgInst->setScaleX(1 - _distSquash);
        distImgInst->setScaleY(1 + _distSquash);
    }
}

void Design_19_19_sbGlobal::_customEvent_fall()
{
    _numberDy = -6;
    _numberFalling = true;
}

void Design_19_19_sbGlobal::fallStep()
{
    if (_numberFalling) {
        _numberY += _numberDy;
        _numberDy += 0.2;
    }
    if (numberImgInst) {
        numberImgInst->set_imgY(_numberY);
    }
    if (distImgInst) {
        distImgInst->set_imgY(_numberY + 270);
    }
}

} // namespace scripts

/*
 * Draws shapes, text and images onto the current graphics surface, relative to an origin (x, y)
 * held in screen pixels. The translate methods choose that origin and whether drawing follows an
 * actor, which in turn decides whether the camera position is subtracted. Shape methods shift the
 * origin by the camera, draw and shift it back, while text and images work out a shifted position
 * and leave the origin alone. Rendered text is kept in a cache shared by all contexts, which
 * visitStringCache() ages.
 */
#include "kestrum/graphics/G.h"

#include "kestrum/engine/Engine.h"
#include "kestrum/models/Config.h"
#include "kestrum/models/Font.h"
#include "kestrum/models/GameModel.h"
#include "kestrum/utils/IntConversion.h"
#include "platform/display/Graphics.h"
#include "platform/runtime/Dynamic.h"
#include "platform/runtime/TextError.h"

#include <cmath>

namespace kestrum {

namespace {

std::string number(double value)
{
    return rt::Dynamic::formatFloat(value);
}

/// The game's default font resource (ID -1, atlas 0), which loads "assets/graphics/default-font.fnt" when atlas 0
/// is active and then also stands in for every unloaded font. Without a game model, or while that resource has no
/// font, text is drawn in the built-in font.
FontFacePtr makeDefaultFont()
{
    if (GameModel::exists()) {
        auto resource = std::make_shared<Font>(-1, 0, "", true);
        if (resource->font) {
            return resource;
        }
    }
    return FontFace::makeDefault();
}

} // namespace

std::map<std::string, TemporaryImage>& G::drawnStringCache()
{
    static std::map<std::string, TemporaryImage> cache;
    return cache;
}

void G::resetStatics()
{
    drawnStringCache().clear();
}

// font is copied from defaultFont, so defaultFont must be declared before it in the class: members
// are initialised in declaration order.
G::G() : defaultFont(makeDefaultFont()), scaleX(Engine::SCALE), scaleY(Engine::SCALE), font(defaultFont) {}

// Restores the drawing style only; the origin, the scale and the actor stay as they are.
void G::resetGraphicsSettings()
{
    alpha = 1.0;
    strokeSize = 0;
    fillColor = 0;
    strokeColor = 0;
    font = defaultFont;
}

// A null font is ignored and the current one stays in use.
void G::setFont(const FontFacePtr& f)
{
    if (f && f != font) {
        font = f;
    }
}

void G::translate(double dx, double dy)
{
    x += scaleX * dx;
    y += scaleY * dy;
}

// With an actor, the origin is first set back to that actor, so repeated calls do not add up: at
// scale 2 and box x 50, moveTo(10, 0) gives x = 120 each time. In actor mode without an actor,
// each call adds to the origin instead.
void G::moveTo(double px, double py)
{
    if (!drawActor) {
        x = scaleX * px;
        y = scaleY * py;
        return;
    }
    if (actor) {
        translateToActor(actor);
    }
    x += scaleX * px;
    y += scaleY * py;
}

void G::translateToActor(const DrawnActor* a)
{
    // Set even for a null actor, so that drawing without an actor still follows the camera; the
    // origin then stays where it was.
    drawActor = true;
    actor = a;
    if (!a) {
        return;
    }
    if (a->drawsSmoothly()) {
        // Goes from the smoothed centre back to the frame's corner, with half the size rounded
        // down: centre 100, width 33 and offset 2 give 100 - 16 - 2 = 82, or 164 at scale 2.
        x = scaleX * (a->drawnX() - std::floor(a->frameWidth() * 0.5) - a->offsetX());
        y = scaleY * (a->drawnY() - std::floor(a->frameHeight() * 0.5) - a->offsetY());
    } else {
        x = a->boxX() * scaleX;
        y = a->boxY() * scaleY;
    }
}

void G::translateToScreen()
{
    drawActor = false;
    actor = nullptr;
    x = y = 0;
}

int32_t G::toARGB(int32_t rgb, int32_t a)
{
    // Computed unsigned because an alpha of 128 or more reaches the sign bit. The parts are added,
    // so the top byte of rgb must be zero: alpha 255 and 0x102030 give 0xFF102030.
    return static_cast<int32_t>((static_cast<uint32_t>(a) << 24) + static_cast<uint32_t>(rgb));
}

// Throws when no surface is set. Some methods call it just for this check, before they change any
// state.
display::Graphics& G::surface() const
{
    if (!graphics) {
        throw rt::TextError("Nothing to draw on");
    }
    return *graphics;
}

// Screen drawing and HUD actors stay fixed on the screen; other actors, and actor mode without an
// actor, move with the camera.
bool G::compensatesCamera() const
{
    return drawActor && (!actor || !actor->drawnOnHUD());
}

// Called in pairs, -1 before drawing and 1 after. With x = 300 and the camera at 120, the origin
// goes to 180 and back, provided that the camera and the actor mode do not change in between.
void G::shiftCamera(double sign)
{
    // Checked before the origin moves, so that a refused drawing leaves the origin where it was.
    surface();
    if (compensatesCamera()) {
        x += sign * Engine::cameraX;
        y += sign * Engine::cameraY;
    }
}

void G::openLine()
{
    if (strokeSize != 0) {
        surface().lineStyle(strokeSize, static_cast<uint32_t>(strokeColor), alpha);
    } else {
        surface().lineStyle();
    }
}

void G::startGraphics()
{
    shiftCamera(-1);
    openLine();
}

void G::endGraphics()
{
    shiftCamera(1);
    // Clears the line style so that this shape's stroke does not carry over to later drawing on
    // the surface.
    surface().lineStyle();
}

void G::drawLine(double x1, double y1, double x2, double y2)
{
    startGraphics();
    surface().moveTo(x + scaleX * x1, y + scaleY * y1);
    surface().lineTo(x + scaleX * x2, y + scaleY * y2);
    endGraphics();
}

void G::drawRect(double px, double py, double w, double h)
{
    startGraphics();
    surface().drawRect(x + scaleX * px, y + scaleY * py, scaleX * w, scaleY * h);
    endGraphics();
}

void G::fillRect(double px, double py, double w, double h)
{
    startGraphics();
    // The line style set by startGraphics() is still active, so a non-zero strokeSize also
    // outlines the filled shape. The same holds for the other fill methods that begin this way.
    surface().beginFill(static_cast<uint32_t>(fillColor), alpha);
    surface().drawRect(x + scaleX * px, y + scaleY * py, scaleX * w, scaleY * h);
    surface().endFill();
    endGraphics();
}

void G::drawRoundRect(double px, double py, double w, double h, double arc)
{
    startGraphics();
    surface().drawRoundRect(x + scaleX * px, y + scaleY * py, scaleX * w, scaleY * h, arc, arc);
    endGraphics();
}

void G::fillRoundRect(double px, double py, double w, double h, double arc)
{
    startGraphics();
    surface().beginFill(static_cast<uint32_t>(fillColor), alpha);
    surface().drawRoundRect(x + scaleX * px, y + scaleY * py, scaleX * w, scaleY * h, arc, arc);
    surface().endFill();
    endGraphics();
}

void G::drawCircle(double px, double py, double r)
{
    startGraphics();
    // The radius is scaled by scaleX alone, so the shape stays a circle even if the two scales
    // differ.
    surface().drawCircle(x + scaleX * px, y + scaleY * py, scaleX * r);
    endGraphics();
}

void G::fillCircle(double px, double py, double r)
{
    startGraphics();
    surface().beginFill(static_cast<uint32_t>(fillColor), alpha);
    surface().drawCircle(x + scaleX * px, y + scaleY * py, scaleX * r);
    surface().endFill();
    endGraphics();
}

void G::fillPixel(double px, double py)
{
    // Shifts the camera directly instead of calling startGraphics(), because a pixel has no
    // outline.
    shiftCamera(-1);
    surface().lineStyle();
    surface().beginFill(static_cast<uint32_t>(fillColor), alpha);
    const double s = Engine::SCALE;
    // Position and size are cut to whole screen pixels: at scale 1.5, pixel 3 starts 4 from the
    // origin and is 1 wide.
    surface().drawRect(x + std::trunc(s * px), y + std::trunc(s * py), std::trunc(s), std::trunc(s));
    surface().endFill();
    endGraphics();
}

// Leaves the origin shifted by the camera until endDrawingPolygon() shifts it back, so each begin
// needs its end before anything else is drawn.
void G::beginPolygon(bool outline)
{
    drawPoly = outline;
    shiftCamera(-1);
    openLine();
    surface().moveTo(x, y);
    pointCounter = 0;
}

void G::beginDrawPolygon()
{
    beginPolygon(true);
}

void G::beginFillPolygon()
{
    beginPolygon(false);
}

void G::addPointToPolygon(double px, double py)
{
    const double a = scaleX * px;
    const double b = scaleY * py;
    // The first point is kept relative to the origin for closing the shape later. It also starts
    // the fill when the polygon is not an outline.
    if (pointCounter == 0) {
        firstX = a;
        firstY = b;
        surface().moveTo(x + a, y + b);
        if (!drawPoly) {
            surface().beginFill(static_cast<uint32_t>(fillColor), alpha);
        }
    }
    ++pointCounter;
    surface().lineTo(x + a, y + b);
}

void G::endDrawingPolygon()
{
    if (pointCounter >= 2) {
        // Adds the closing edge, so callers need not repeat the first point: three points make a
        // full triangle.
        surface().lineTo(x + firstX, y + firstY);
        if (!drawPoly) {
            surface().endFill();
        }
    }
    endGraphics();
}

// Alpha is part of the key because it is rendered into the cached image, not applied when that
// image is drawn.
std::string G::getCacheKey(const std::string& text, const FontFace& f, double a) const
{
    return text + ":" + std::to_string(f.ID) + ":" + number(a) + ":" + std::to_string(f.letterSpacing) + ":" +
           number(Engine::SCALE);
}

void G::drawString(const std::string& text, double px, double py)
{
    surface();
    if (!font) {
        font = defaultFont;
        if (font->fontScale != Engine::SCALE) {
            font->fontScale = Engine::SCALE;
        }
    }
    double sx = scaleX * px + x;
    double sy = scaleY * py + y;
    if (compensatesCamera()) {
        sx -= Engine::cameraX;
        sy -= Engine::cameraY;
    }
    mtx = display::Matrix();
    mtx.translate(sx, sy);

    const std::string key = getCacheKey(text, *font, alpha);
    auto& cache = drawnStringCache();
    display::BitmapDataPtr image;
    if (auto it = cache.find(key); it != cache.end()) {
        // Each use renews the entry, so text that keeps being drawn is not rendered again.
        it->second.lifetime = 5;
        image = it->second.img;
    } else if (font->font) {
        const BitmapFont& bitmapFont = *font->font;
        const int w = bitmapFont.getTextWidth(text, font->letterSpacing, font->fontScale);
        // A font's scale is game data (any number, NaN included): the height saturates like the width.
        const int h = truncateToInt32(bitmapFont.getFontHeight() * font->fontScale);
        // Text that measures less than one pixel either way gets no image, and so is neither
        // cached nor drawn.
        if (w >= 1 && h >= 1) {
            image = std::make_shared<display::BitmapData>(w, h, true, 0);
            font->font->renderToImg(*image, text, 0, alpha, 0, 0, font->letterSpacing, font->fontScale, 0, false);
            cache[key] = TemporaryImage{5, image};
        }
    }
    if (image) {
        // The matrix puts the image's corner at (sx, sy), the same corner as the rectangle, so the
        // fill covers it exactly once.
        surface().beginBitmapFill(image, mtx, false, Config::antialias);
        surface().drawRect(sx, sy, image->width(), image->height());
        surface().endFill();
    }
}

void G::drawImage(const display::BitmapDataPtr& source, double px, double py, double angle)
{
    surface();
    if (!source) {
        return;
    }
    display::BitmapDataPtr img = source;
    const int w = img->width();
    const int h = img->height();
    rect = display::Rectangle(0, 0, w, h);
    const double sx = scaleX * px;
    const double sy = scaleY * py;
    if (compensatesCamera()) {
        point = display::Point(x + sx - Engine::cameraX, y + sy - Engine::cameraY);
    } else {
        point = display::Point(x + sx, y + sy);
    }
    mtx = display::Matrix();
    mtx.rotate(angle);
    mtx.translate(point.x, point.y);

    if (alpha != 1.0) {
        point2 = display::Point(0, 0);
        rect2 = display::Rectangle(0, 0, w, h);
        // Opacity is applied through a mask of one even alpha, 127 for an alpha of 0.5. The result
        // goes into a new image, which leaves the caller's source unchanged.
        display::BitmapData mask(w, h, true, static_cast<uint32_t>(toARGB(0, truncateToInt32(alpha * 255))));
        auto result = std::make_shared<display::BitmapData>(w, h, true, 0);
        result->copyPixels(*img, rect2, point2, &mask, std::nullopt, true);
        img = result;
    }
    if (angle == 0) {
        surface().beginBitmapFill(img, mtx, true, false);
        surface().drawRect(point.x, point.y, w, h);
    } else {
        // A transparent border keeps the smoothed edge of the turned image from smearing its outer pixels.
        auto padded = std::make_shared<display::BitmapData>(w + 2, h + 2, true, 0);
        padded->copyPixels(*img, display::Rectangle(0, 0, w, h), display::Point(1, 1));
        // The diagonal of the padded image: 28 by 38 becomes 30 by 40, which gives 50. Multiplying
        // as double keeps large sizes from overflowing an int.
        const int d = static_cast<int>(std::sqrt(double(w + 2) * (w + 2) + double(h + 2) * (h + 2)));
        surface().beginBitmapFill(padded, mtx, false, Config::antialias);
        surface().drawRect(x - (d - w) * 0.5, y - (d - h) * 0.5, d, d);
    }
    surface().endFill();
}

// Ages the whole cache by one visit, whichever context calls it. An entry starts at 5, so it is
// disposed of and removed on the fifth visit in a row without being drawn.
void G::visitStringCache()
{
    auto& cache = drawnStringCache();
    for (auto it = cache.begin(); it != cache.end();) {
        if (--it->second.lifetime <= 0) {
            if (it->second.img) {
                it->second.img->dispose();
            }
            // Erasing invalidates the iterator, so the loop goes on from the one that erase
            // returns.
            it = cache.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace kestrum

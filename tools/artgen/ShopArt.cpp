/*
 * Paints one frame of a shop or pause-screen sprite: paint picks the branch by sprite name, and
 * anim selects the item, the state, the text or the direction within it. Cards, buttons and titles
 * are drawn straight at w x h, while the other sprites are drawn at a quarter of that size and
 * enlarged four times, so their pixels match the design grid. Text and small objects go on a
 * canvas of their own where an outline must follow their shape alone, and are then blitted over
 * the background. Later drawing covers earlier drawing, so the order of calls is the stacking
 * order.
 */
#include "ShopArt.h"

#include "CharacterArt.h"
#include "Palette.h"
#include "PropArt.h"

#include <cmath>

namespace artgen {

namespace {

using namespace palette;
constexpr int kSmallText = 8; // pixel size of the design-size labels: 6 px capitals

// A filled rectangle with its corners cut by one pixel: the game's panel shape.
void panel(PixelCanvas& c, int x, int y, int w, int h, Rgb fill, Rgb border)
{
    // The two border rectangles form a cross, so the four corner pixels are left as they were;
    // aShopOutline relies on that for its mask.
    c.rect(x + 1, y, w - 2, h, border);
    c.rect(x, y + 1, w, h - 2, border);
    c.rect(x + 1, y + 1, w - 2, h - 2, fill);
}

void scarf(PixelCanvas& c, int x, int y, uint32_t main, uint32_t stripe)
{
    // A knitted loop seen from the front with two tails hanging and fluttering to the right.
    for (int i = 0; i <= 24; ++i) {
        // The loop spans x - 12 to x + 12 and sags 5 pixels at i = 12. Discs 3, 9, 15 and 21 take
        // the stripe colour.
        const double t = i / 24.0;
        const double px = x - 12 + t * 24, py = y + std::sin(t * 3.14159) * 5;
        c.disc(px, py, 2.6, rgb(i % 6 == 3 ? stripe : main));
    }
    // The two tails stripe at different steps (i = 2, 7, 12 against 0, 5, 10, 15), so their bands
    // do not line up. The second tail hangs lowest, ending near y + 21.
    for (int i = 0; i <= 16; ++i) {
        const double t = i / 16.0;
        c.disc(x + 5 + t * 12, y + 4 + t * 14 + std::sin(t * 7) * 1.5, 2.2, rgb(i % 5 == 2 ? stripe : main));
        c.disc(x + 1 + t * 5, y + 5 + t * 16, 2.0, rgb(i % 5 == 0 ? stripe : main));
    }
    c.outline(rgb(ink));
}

void shoe(PixelCanvas& c, int x, int y)
{
    // A running shoe with a white sole, laces and a little wing at the heel: speed.
    c.rect(x, y, 26, 8, rgb(pink));
    c.rect(x + 12, y - 8, 12, 9, rgb(pink));
    c.rect(x - 1, y + 8, 28, 3, rgb(white));
    for (int i = 0; i < 3; ++i)
        c.rect(x + 13, y - 6 + i * 3, 7, 1, rgb(white));
    // Five bars step right and down while shrinking from 8 to 4 pixels high, which gives the wing
    // its slanted edge.
    for (int i = 0; i < 5; ++i)
        c.rect(x + 24 + i * 2, y - 12 + i * 2, 2, 8 - i, rgb(white));
    c.outline(rgb(ink));
}

void cap(PixelCanvas& c, int x, int y)
{
    // Half the width falls from 12 at row 0 to 2 at row 15, while row / 2 shifts the rows right by
    // up to 7 pixels. The tip thus leans towards the bobble drawn at x + 9.
    for (int row = 0; row < 16; ++row) {
        const int half = 12 - row * 11 / 16;
        c.rect(x - half + row / 2, y - row, half * 2, 1, rgb(crimson));
    }
    c.rect(x - 13, y, 26, 4, rgb(white));
    c.disc(x + 9, y - 16, 3, rgb(white));
    c.outline(rgb(ink));
}

} // namespace

// Draws the text on a separate layer so that the outline goes round the letters and not round what
// the canvas already holds. A text wider than the canvas gets a negative x and runs over both
// sides.
void ShopArt::centredText(PixelCanvas& c, const std::string& text, int y, int size, Rgb color, bool outlined)
{
    const int w = text_.textWidth(text, size);
    PixelCanvas layer(c.width(), c.height());
    text_.drawText(layer, text, (c.width() - w) / 2, y, size, color);
    if (outlined)
        layer.outline(rgb(ink));
    c.blit(layer, 0, 0);
}

// The item's name is both the label and the key to its picture; a name without a branch still gets
// a card, with just the shadow in the spotlight. The picture is painted on a 40-row strip placed
// at row 14, so strip row 34 is card row 48, and the strip ends where the price band starts.
PixelCanvas ShopArt::card(const std::string& item, int w, int h)
{
    PixelCanvas c(w, h);
    panel(c, 0, 0, w, h, rgb(dusk), rgb(lilac));
    c.rect(2, 1, w - 4, 1, rgb(plum));
    // The name sits on a band at the top.
    c.rect(1, 2, w - 2, 11, rgb(ink));
    centredText(c, item, 4, kSmallText, rgb(white), false);
    // The item, in a spotlight.
    PixelCanvas icon(w, 40);
    icon.ellipse(w / 2.0, 34, 26, 5, rgb(ink, 160));
    if (item == "slugger" || item == "trusty stick" || item == "slam hammer") {
        const std::string kind = item == "slugger" ? "" : item == "trusty stick" ? "-stick" : "-hammer";
        // The bat has its own canvas because the outline would otherwise take in the shadow
        // already on the strip.
        PixelCanvas bat(w, 40);
        CharacterArt::drawBat(bat, kind, w / 2.0 - 12, 34, -55, 30, 1.8);
        bat.outline(rgb(ink));
        icon.blit(bat, 0, 0);
    } else if (item == "bouncy ball" || item == "heavy ball" || item == "money ball" || item == "multiball") {
        // These colours stay for the bouncy ball; the other three balls replace them.
        uint32_t front = sky, back = blue;
        if (item == "heavy ball") {
            front = 0xC1AFCD;
            back = plum;
        } else if (item == "money ball") {
            front = gold;
            back = orange;
        } else if (item == "multiball") {
            front = 0xF0608E;
            back = crimson;
        }
        // The two small balls go down first so that the large one overlaps them.
        if (item == "multiball") {
            PixelCanvas small = PropArt::ballIcon(front, back, 7);
            icon.blit(small, w / 2 - 24, 14);
            icon.blit(small, w / 2 + 6, 14);
        }
        PixelCanvas ball = PropArt::ballIcon(front, back, item == "heavy ball" ? 14 : 12);
        // Measuring from the bottom keeps the ball on its shadow at any size: its last row is 35,
        // and a larger ball grows upwards.
        icon.blit(ball, (w - ball.width()) / 2, 34 - ball.height() + 2);
        if (item == "money ball")
            text_.drawText(icon, "$", w / 2 - 2, 16, 10, rgb(orange));
    } else if (item == "crimson scarf") {
        scarf(icon, w / 2 - 4, 10, pink, crimson);
    } else if (item == "metal scarf") {
        scarf(icon, w / 2 - 4, 10, steel, silver);
    } else if (item == "speed shoes") {
        shoe(icon, w / 2 - 16, 22);
    } else if (item == "christmas cap") {
        cap(icon, w / 2, 30);
    }
    c.blit(icon, 0, 14);
    // A dark strip behind the price the shop writes at y 55.
    c.rect(8, 54, w - 16, 10, rgb(ink, 120));
    return c;
}

PixelCanvas ShopArt::button(const std::string& state, int w, int h)
{
    // The length test keeps size() - 5 from wrapping round on short names. "equip-down" gives down
    // and the base "equip", which then picks the colours and is also the label.
    const bool down = state.size() > 5 && state.compare(state.size() - 5, 5, "-down") == 0;
    const std::string base = down ? state.substr(0, state.size() - 5) : state;
    // Any base other than equip, equipped and off keeps this pair of colours.
    uint32_t fill = grass, edge = pine;
    Rgb label = rgb(white);
    if (base == "equip") {
        fill = sky;
        edge = blue;
    } else if (base == "equipped") {
        fill = gold;
        edge = orange;
        label = rgb(ink);
    } else if (base == "off") {
        fill = plum;
        edge = dusk;
    }
    PixelCanvas c(w, h);
    const int dy = down ? 1 : 0;
    // The raised face covers rows 0 to h - 3, so two rows of this dark panel show below it as a
    // shadow. The pressed face moves down one row and has no shadow.
    if (!down)
        panel(c, 0, 2, w, h - 2, rgb(ink), rgb(ink));
    panel(c, 0, dy, w, h - 2, rgb(fill), rgb(ink));
    c.rect(2, dy + 1, w - 4, 1, rgb(white, 110));
    c.rect(1, dy + h - 4, w - 2, 1, rgb(edge));
    // Lower case: "equipped" must fit the 46-pixel button.
    const std::string text = base;
    PixelCanvas layer(w, h);
    // Tighter letters before smaller ones: a smaller size loses the letters' shapes first.
    int spacing = 1;
    if (text_.textWidth(text, kSmallText, spacing) > w - 4)
        spacing = 0;
    // Measured again because the spacing may have changed; the old width would put the text off
    // centre.
    const int tw = text_.textWidth(text, kSmallText, spacing);
    text_.drawText(layer, text, (w - tw) / 2, dy + 2, kSmallText, label, spacing);
    c.blit(layer, 0, 0);
    return c;
}

PixelCanvas ShopArt::option(const std::string& label, bool on, int w, int h)
{
    PixelCanvas c(w, h);
    panel(c, 0, 0, w, h, rgb(dusk), rgb(lilac));
    c.rect(2, 1, w - 4, 1, rgb(plum));
    text_.drawText(c, label, 5, 5, kSmallText, rgb(white));
    const int bw = 26;
    // The switch takes the 26 pixels that end 3 short of the right edge and is painted after the
    // label, so a label has to end before w - 29 to stay whole.
    panel(c, w - bw - 3, 3, bw, h - 6, rgb(on ? grass : plum), rgb(ink));
    const std::string state = on ? "ON" : "OFF";
    PixelCanvas layer(w, h);
    text_.drawText(layer, state, w - bw - 3 + (bw - text_.textWidth(state, kSmallText)) / 2, 5, kSmallText, rgb(white));
    c.blit(layer, 0, 0);
    return c;
}

// Leaves out untouched when it returns false, so a caller can offer the sprite to another painter.
bool ShopArt::paint(const std::string& sprite, const std::string& anim, int w, int h, PixelCanvas& out)
{
    // Whole-number division: w and h must be multiples of 4 for the enlarged picture to fill the
    // frame exactly.
    const int dw = w / 4, dh = h / 4;
    if (sprite == "aShopCard") {
        out = card(anim, w, h);
    } else if (sprite == "aShopButton") {
        out = button(anim, w, h);
    } else if (sprite == "aShopTitle") {
        out = PixelCanvas(w, h);
        std::string text = anim;
        // The cast to unsigned char is needed because toupper is undefined for negative values
        // other than EOF. Letters are converted byte by byte.
        for (char& ch : text)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        centredText(out, text, 3, kSmallText + 2, rgb(gold), true);
    } else if (sprite == "aShopBack") {
        PixelCanvas c(dw, dh);
        panel(c, 0, 0, dw, dh, rgb(ink, 235), rgb(lilac));
        panel(c, 1, 1, dw - 2, dh - 2, rgb(ink, 235), rgb(dusk));
        for (int x = 4; x < dw - 4; x += 2)
            c.pixel(x, dh - 3, rgb(dusk));
        out = c.enlarged(4);
    } else if (sprite == "aShopSeparator") {
        // Placed 12 px left of a section: the line falls in the 4 px border between sections (x 8..11).
        PixelCanvas c(dw, dh);
        const int line = 10;
        c.rect(line, 6, 1, dh - 12, rgb(lilac, 160));
        // A chevron points towards the section it opens.
        const int mid = dh / 2, dir = anim == "L" ? 1 : -1; // "L" points left, "R" right
        // Row mid is the tip and the arms open away from it. For "L" the tip starts at x 7 and the
        // arms end at x 11; for "R" they run from 13 back to 9. The extra 1 for "R" makes the two
        // mirror each other about x 10.
        for (int i = 0; i < 4; ++i) {
            c.rect(line + dir * (i - 2) - 1 + (dir < 0 ? 1 : 0), mid - i, 2, 1, rgb(gold));
            c.rect(line + dir * (i - 2) - 1 + (dir < 0 ? 1 : 0), mid + i, 2, 1, rgb(gold));
        }
        c.outline(rgb(ink));
        out = c.enlarged(4);
    } else if (sprite == "aShopOutline") {
        // A mask: its cut corners have no alpha, so the ring below skips them. Copying just the
        // two outermost pixels leaves the middle clear for whatever the outline surrounds.
        PixelCanvas clear(dw, dh);
        panel(clear, 0, 0, dw, dh, rgb(gold), rgb(gold));
        panel(clear, 1, 1, dw - 2, dh - 2, rgb(white), rgb(white));
        PixelCanvas ring(dw, dh);
        for (int y = 0; y < dh; ++y)
            for (int x = 0; x < dw; ++x) {
                const bool edge = x < 2 || y < 2 || x >= dw - 2 || y >= dh - 2;
                if (edge && (clear.at(x, y) >> 24))
                    ring.pixel(x, y, rgb((x < 1 || y < 1 || x >= dw - 1 || y >= dh - 1) ? gold : white));
            }
        out = ring.enlarged(4);
    } else if (sprite == "aShopShade") {
        // Soft shadows along the top and the bottom of the section strip, in ordered steps of alpha.
        PixelCanvas c(dw, dh);
        // Alpha runs 150, 115, 80, 45 from the top edge inwards and 120, 92, 64, 36 from the
        // bottom, so the casts stay within a byte.
        for (int i = 0; i < 4; ++i) {
            c.rect(0, i, dw, 1, rgb(ink, static_cast<uint8_t>(150 - i * 35)));
            c.rect(0, dh - 1 - i, dw, 1, rgb(ink, static_cast<uint8_t>(120 - i * 28)));
        }
        c.rect(0, 0, 1, dh, rgb(ink, 90));
        c.rect(dw - 1, 0, 1, dh, rgb(ink, 90));
        out = c.enlarged(4);
    } else if (sprite == "aShopSign") {
        PixelCanvas c(dw, dh);
        // The posts come first so that the board covers their top row.
        c.rect(10, dh - 6, 2, 6, rgb(bark));
        c.rect(dw - 12, dh - 6, 2, 6, rgb(bark));
        panel(c, 0, 0, dw, dh - 5, rgb(wood), rgb(bark));
        c.rect(2, 2, dw - 4, 1, rgb(0xE8B57A));
        c.rect(2, dh - 9, dw - 4, 1, rgb(bark));
        centredText(c, "SHOP", 4, 12, rgb(white), true);
        c.outline(rgb(ink));
        out = c.enlarged(4);
    } else if (sprite == "aPause") {
        PixelCanvas c(dw, dh);
        c.rect(0, 0, dw, dh, rgb(ink, 200));
        centredText(c, "PAUSED", 18, 16, rgb(white), true);
        // Placed from the bottom edge, so the hint keeps its distance from it at any height.
        centredText(c, "press pause again to play", dh - 22, kSmallText, rgb(lilac), false);
        out = c.enlarged(4);
    } else if (sprite == "aOptionTrail") {
        out = option("BALL TRAIL", anim == "on", dw, dh).enlarged(4);
    } else if (sprite == "aOptionFullscreen") {
        out = option("FULL SCREEN", anim == "on", dw, dh).enlarged(4);
    } else if (sprite == "aOptionPad") {
        out = option("ALT PAD LAYOUT", anim == "on", dw, dh).enlarged(4);
    } else {
        return false;
    }
    return true;
}

} // namespace artgen

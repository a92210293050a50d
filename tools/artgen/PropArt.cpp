/*
 * Paints small sprites on a coarse design grid and enlarges them so that one design pixel becomes
 * a 4 x 4 block on screen. PropArt::paint picks the drawing by sprite name, with anim choosing a
 * variant and frame the moment in the animation. Coins and balls share their painters with the
 * icon functions, which return the small design-size canvas instead. Where a dark outline is used
 * it is drawn last, since it follows whatever pixels are already there.
 */
#include "PropArt.h"

#include "Palette.h"

#include <cmath>
#include <numbers>

namespace artgen {

namespace {

using namespace palette;

struct CoinLook {
    uint32_t face, rim, shine;
    double radius;
};

CoinLook coinLook(const std::string& kind)
{
    if (kind == "100")
        return {gold, orange, white, 4.5};
    if (kind == "30")
        return {silver, steel, white, 3.8};
    // Any other kind gets the bronze look and the smallest radius.
    return {0xE8A060, bronze, 0xFFD8A8, 3.2};
}

// Four frames of a spinning coin: full face, narrowing, edge-on, narrowing.
void drawCoin(PixelCanvas& c, const std::string& kind, int spin, double cx, double cy)
{
    const CoinLook look = coinLook(kind);
    // Only the width is squeezed, so the coin seems to turn about its vertical axis. spin wraps
    // after four frames and must not be negative, as it indexes this table.
    static const double squeeze[4] = {1.0, 0.6, 0.22, 0.6};
    // The floor keeps an edge-on coin visible: radius 3.2 * 0.22 is about 0.7, raised to 0.8.
    const double rx = std::max(0.8, look.radius * squeeze[spin % 4]);
    c.ellipse(cx, cy, rx, look.radius, rgb(look.rim));
    // The face is inset by 1 to leave the rim showing. An edge-on coin, at most 0.99 in
    // half-width, is too thin for that and stays all rim.
    if (rx > 1.5) {
        c.ellipse(cx - 0.3, cy - 0.3, rx - 1, look.radius - 1, rgb(look.face));
        c.pixel(static_cast<int>(cx - rx * 0.4), static_cast<int>(cy - look.radius * 0.45), rgb(look.shine));
    }
    c.outline(rgb(ink));
}

PixelCanvas design(int w, int h)
{
    // Sizes are divided by 4 and rounded down, so 50 screen pixels become 12 design pixels, and at
    // least one pixel remains for tiny frames.
    return PixelCanvas(std::max(1, w / 4), std::max(1, h / 4));
}

void star(PixelCanvas& c, double cx, double cy, double r, Rgb fill)
{
    // A five-pointed star from a polygon test on every pixel.
    double px[10], py[10];
    for (int i = 0; i < 10; ++i) {
        // Corners are 36 degrees apart and alternate between the outer radius and 0.45 of it.
        // Starting at -90 degrees puts the first tip at the top, because y grows downwards.
        const double a = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        const double rr = i % 2 == 0 ? r : r * 0.45;
        px[i] = cx + std::cos(a) * rr;
        py[i] = cy + std::sin(a) * rr;
    }
    for (int y = static_cast<int>(cy - r - 1); y <= cy + r + 1; ++y)
        for (int x = static_cast<int>(cx - r - 1); x <= cx + r + 1; ++x) {
            // Even-odd rule: each polygon edge crossed by a ray to the right flips inside. The
            // first half of the test passes only for edges whose ends differ in y, so the division
            // cannot be by zero.
            bool inside = false;
            const double tx = x + 0.5, ty = y + 0.5;
            for (int i = 0, j = 9; i < 10; j = i++)
                if ((py[i] > ty) != (py[j] > ty) && tx < (px[j] - px[i]) * (ty - py[i]) / (py[j] - py[i]) + px[i])
                    inside = !inside;
            if (inside)
                c.pixel(x, y, fill);
        }
}

} // namespace

PixelCanvas PropArt::coinIcon(const std::string& kind, int spin)
{
    // The largest coin is 9 pixels across, which leaves room for its outline.
    PixelCanvas c(12, 12);
    drawCoin(c, kind, spin, 6, 6);
    return c;
}

PixelCanvas PropArt::ballIcon(uint32_t front, uint32_t back, int radius)
{
    // Two spare pixels on each side hold the outline: radius 11 gives a side of 26 with the centre
    // at 13.
    const int side = radius * 2 + 4;
    PixelCanvas c(side, side);
    const double m = side / 2.0;
    c.disc(m, m, radius, rgb(back));
    // The smaller front disc is shifted up and left, so the back colour remains as a shaded
    // crescent at the lower right.
    c.disc(m - 0.8, m - 0.8, radius - 1.2, rgb(front));
    c.ellipse(m, m, radius * 0.35, radius - 0.5, rgb(back)); // the band the game paints across the ball
    c.pixel(static_cast<int>(m - radius * 0.5), static_cast<int>(m - radius * 0.5), rgb(white));
    c.outline(rgb(ink));
    return c;
}

bool PropArt::paint(const std::string& sprite, const std::string& anim, int frame, int w, int h, PixelCanvas& out)
{
    PixelCanvas c = design(w, h);
    const double cx = c.width() / 2.0, cy = c.height() / 2.0;
    if (sprite == "aBall") {
        // The ball paints itself in play; this frame only shows in previews.
        PixelCanvas ball = ballIcon(sky, blue, 11);
        out = PixelCanvas(w, h);
        // The offset centres the enlarged 104-pixel ball; in a 96-pixel frame it is -4, and the
        // blit crops both sides evenly.
        out.blit(ball.enlarged(4), (w - ball.width() * 4) / 2, (h - ball.height() * 4) / 2);
        return true;
    } else if (sprite == "aCoin") {
        drawCoin(c, anim, frame, cx, cy);
    } else if (sprite == "aCoinPickup") {
        // A ring of sparkles that widens and fades over the rise.
        const CoinLook look = coinLook(anim);
        // Over frames 0 to 9 the radius grows from 2 to 7 and alpha falls from 255 to about a
        // fifth; t also turns the ring slightly, as it is added to the angle.
        const double t = frame / 9.0;
        const double r = 2 + t * 5;
        const uint8_t alpha = static_cast<uint8_t>(255 * (1 - t * 0.8));
        for (int i = 0; i < 8; ++i) {
            const double a = i * std::numbers::pi / 4 + t;
            c.pixel(static_cast<int>(cx + std::cos(a) * r), static_cast<int>(cy + std::sin(a) * r),
                    rgb(look.face, alpha));
            if (i % 2 == 0 && frame < 6)
                c.pixel(static_cast<int>(cx + std::cos(a) * (r - 1)), static_cast<int>(cy + std::sin(a) * (r - 1)),
                        rgb(white, alpha));
        }
        // The central star shrinks through radii 3, 2 and 1, then is gone.
        if (frame < 3)
            star(c, cx, cy, 3 - frame, rgb(white));
    } else if (sprite == "aDust") {
        // Round puffs that grow and drift back, fading by a thinning checker pattern (no translucent pixels).
        // The puff is made at the feet, so it sits in the top rows of its frame, over the floor line.
        const double t = frame / 4.0;
        // The puffs go to their own canvas first, so overlapping discs are finished before the
        // pattern thins them.
        PixelCanvas puff(c.width(), c.height());
        for (int i = 0; i < 3; ++i) {
            const double x = c.width() - 3.5 - i * 4.5 - t * 3;
            const double y = 2.8 - t * 0.4 - (i == 1 ? 0.4 : 0);
            const double r = 1.2 + t * 1.1 - i * 0.2;
            puff.disc(x, y, r, rgb(mist));
            puff.disc(x - 0.4, y - 0.4, r * 0.55, rgb(white));
        }
        for (int y = 0; y < c.height(); ++y)
            for (int x = 0; x < c.width(); ++x) {
                const uint32_t p = puff.at(x, y);
                // Frames 0 to 2 keep every pixel, frame 3 every second one, and later frames one
                // in four.
                const bool keep = frame < 3 || (frame == 3 ? (x + y) % 2 == 0 : (x % 2 == 0 && y % 2 == 0));
                if ((p >> 24) && keep)
                    c.pixel(x, y, rgb(p & 0xFFFFFF));
            }
        if (anim == "L")
            c = c.mirrored();
    } else if (sprite == "aHitMarker") {
        // A white starburst that pulses.
        const double r = 7 + (frame % 2) * 2;
        for (int i = 0; i < 8; ++i) {
            // Rays are 45 degrees apart; odd frames turn them by 22.5, into the gaps of the even
            // frames, and reach 9 instead of 7.
            const double a = i * std::numbers::pi / 4 + (frame % 2) * std::numbers::pi / 8;
            c.thickLine(cx + std::cos(a) * 3, cy + std::sin(a) * 3, cx + std::cos(a) * r, cy + std::sin(a) * r,
                        i % 2 == 0 ? 0.8 : 0.5, rgb(i % 2 == 0 ? white : gold));
        }
        c.disc(cx, cy, 2.2, rgb(white));
    } else if (sprite == "aStar") {
        star(c, cx, cy, 3.6, rgb(gold));
        c.pixel(static_cast<int>(cx) - 1, static_cast<int>(cy) - 1, rgb(white));
        c.outline(rgb(ink));
    } else if (sprite == "aSpark") {
        c.rect(1, 1, 2, 2, rgb(white));
    } else if (sprite == "aLandMark") {
        // The ring of dust a landing ball throws up.
        for (int y = 0; y < c.height(); ++y)
            for (int x = 0; x < c.width(); ++x) {
                // The ring is what lies inside the outer ellipse but outside the inner one, both
                // centred 2 pixels below the middle. With cx at 12 the horizontal radii are 11 and
                // 8.
                const double ox = (x + 0.5 - cx) / (cx - 1), oy = (y + 0.5 - cy - 2) / 3.5;
                const double ix = (x + 0.5 - cx) / (cx - 4), iy = (y + 0.5 - cy - 2) / 2.2;
                if (ox * ox + oy * oy <= 1 && ix * ix + iy * iy > 1)
                    c.pixel(x, y, rgb(mist, 200));
            }
        // Lighter clumps every 5 columns; x % 3 staggers their height, giving offsets 2, 1, 0 for
        // x = 2, 7, 12.
        for (int x = 2; x < c.width() - 2; x += 5)
            c.rect(x, static_cast<int>(cy) - 3 + (x % 3), 2, 2, rgb(white, 220));
    } else if (sprite == "aHitEffect" || sprite == "aLabel") {
        // These actors draw themselves: a blank frame.
    } else {
        // For an unknown sprite out is left as the caller passed it.
        return false;
    }
    out = c.enlarged(4);
    return true;
}

} // namespace artgen

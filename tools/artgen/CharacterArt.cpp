#include "CharacterArt.h"

#include "Palette.h"

#include <cmath>
#include <numbers>

namespace artgen {

namespace {

using namespace palette;

// Where the body is in one frame: a vertical bob, the feet and the hand that holds the bat.
struct Pose {
    int bob = 0;  // body and head offset in y
    int lean = 0; // head offset in x (leaning into a swing)
    int frontFootX = 2, frontFootY = 0;
    int backFootX = -3, backFootY = 0;
    int armY = 39;                 // y of the front arm nub
    double gripX = 34, gripY = 39; // the hand
    double batAngle = -120;        // degrees, screen coordinates (0 right, -90 up)
    double prevBatAngle = -120;    // the angle a frame earlier, for the swing's streak
};

Pose poseFor(const std::string& base, int frame)
{
    Pose p;
    if (base == "still") {
        p.bob = frame % 2;
        p.gripY += p.bob;
        p.armY += p.bob;
    } else if (base == "run") {
        static const int bob[8] = {0, -1, -1, 0, 0, -1, -1, 0};
        static const int fx[8] = {3, 2, 0, -2, -3, -2, 0, 2};
        static const int fy[8] = {0, -1, -2, -1, 0, 0, 0, 0};
        p.bob = bob[frame % 8];
        p.frontFootX = fx[frame % 8];
        p.frontFootY = fy[frame % 8];
        p.backFootX = fx[(frame + 4) % 8];
        p.backFootY = fy[(frame + 4) % 8];
        p.lean = 1;
        p.gripY += p.bob;
        p.armY += p.bob;
        p.batAngle = p.prevBatAngle = -125;
    } else if (base == "jump") {
        p.bob = -1;
        p.frontFootX = 2;
        p.frontFootY = -2;
        p.backFootX = -2;
        p.backFootY = -1;
        p.gripY -= 1;
        p.armY -= 2;
        p.batAngle = p.prevBatAngle = -110;
    } else if (base == "fall") {
        p.frontFootX = 3;
        p.frontFootY = 1;
        p.backFootX = -3;
        p.backFootY = 1;
        p.armY = 36;
        p.gripY = 36;
        p.batAngle = p.prevBatAngle = -135;
    } else if (base == "air") {
        p.frontFootX = 3;
        p.backFootX = -2;
        p.frontFootY = -1;
    } else if (base == "swing") {
        static const double angle[6] = {-160, -95, -30, 15, 55, 85};
        static const double gx[6] = {30, 33, 36, 37, 36, 34};
        static const double gy[6] = {37, 36, 38, 40, 41, 41};
        static const int lean[6] = {-1, 0, 1, 2, 2, 1};
        const int f = frame % 6;
        p.batAngle = angle[f];
        p.prevBatAngle = f > 0 ? angle[f - 1] : angle[f];
        p.gripX = gx[f];
        p.gripY = gy[f];
        p.armY = static_cast<int>(gy[f]);
        p.lean = lean[f];
        p.frontFootX = 3;
        p.backFootX = -4;
    }
    return p;
}

void drawHat(PixelCanvas& c, int hx, int hy)
{
    // A red Christmas cap tipping backwards with a white brim and pompom.
    for (int row = 0; row < 7; ++row) {
        const int half = 5 - row * 5 / 7;
        const int shift = -row / 2;
        c.rect(hx - half + shift, hy - 1 - row, half * 2 + 1, 1, rgb(crimson));
    }
    c.rect(hx - 6, hy - 1, 13, 2, rgb(white));
    c.disc(hx - 4.5, hy - 8.5, 1.6, rgb(white));
}

} // namespace

PixelCanvas CharacterArt::player(const std::string& base, const std::string& suffix, int frame)
{
    PixelCanvas c(kFrame, kFrame);
    const Pose p = poseFor(base, frame);
    const double hx = 32 + p.lean, hy = 30 + p.bob;
    // Feet first, behind the body.
    c.rect(32 + p.backFootX - 1, 46 + p.backFootY, 3, 3, rgb(plum));
    c.rect(32 + p.frontFootX - 1, 46 + p.frontFootY, 4, 3, rgb(lilac));
    // Body: white with a lilac shade on the back.
    c.ellipse(32, 41 + p.bob, 5, 5.2, rgb(mist));
    c.ellipse(32.6, 40.6 + p.bob, 4.4, 4.6, rgb(white));
    // Back arm behind, front arm nub towards the hand.
    c.rect(27, p.armY, 2, 2, rgb(mist));
    // Head: a round white head, shaded at the back and the chin.
    c.ellipse(hx, hy, 6.6, 6.0, rgb(mist));
    c.ellipse(hx + 0.6, hy - 0.4, 6.0, 5.4, rgb(white));
    // Face, looking forwards.
    c.rect(static_cast<int>(hx) + 3, static_cast<int>(hy) - 1, 1, 2, rgb(ink));
    c.pixel(static_cast<int>(hx) + 4, static_cast<int>(hy) + 2, rgb(pink, 200));
    c.pixel(static_cast<int>(hx) + 1, static_cast<int>(hy) + 2, rgb(pink, 200));
    if (base == "swing" && frame % 6 >= 2 && frame % 6 <= 4)
        c.rect(static_cast<int>(hx) + 2, static_cast<int>(hy) + 3, 2, 1, rgb(ink)); // effort: a tight mouth
    if (suffix == "-scarf") {
        c.rect(27, 35 + p.bob, 10, 2, rgb(pink));
        c.rect(27, 36 + p.bob, 2, 3, rgb(crimson));
    } else if (suffix == "-hat") {
        drawHat(c, static_cast<int>(hx), static_cast<int>(hy) - 4);
    }
    // The front arm reaches to the hand that holds the bat.
    c.thickLine(33, p.armY + 0.5, p.gripX, p.gripY, 0.9, rgb(mist));
    c.disc(p.gripX, p.gripY, 1.2, rgb(white));
    return c;
}

PixelCanvas CharacterArt::bat(const std::string& base, const std::string& kind, int frame)
{
    PixelCanvas c(kFrame, kFrame);
    const Pose p = poseFor(base, frame);
    const double gx = p.gripX, gy = p.gripY;
    const double length = kind == "-hammer" ? 14 : kind == "-stick" ? 15 : 16;

    // The swing's streak: the tip's path since the last frame, in translucent white.
    if (base == "swing" && std::fabs(p.batAngle - p.prevBatAngle) > 1) {
        for (int i = 0; i <= 12; ++i) {
            const double t = i / 12.0;
            const double b = (p.prevBatAngle + (p.batAngle - p.prevBatAngle) * t) * std::numbers::pi / 180.0;
            for (double r = length * 0.55; r <= length + 1; r += 1.0)
                c.pixel(static_cast<int>(gx + std::cos(b) * r), static_cast<int>(gy + std::sin(b) * r),
                        rgb(white, static_cast<uint8_t>(40 + 100 * t)));
        }
    }
    drawBat(c, kind, gx, gy, p.batAngle, length);
    return c;
}

void CharacterArt::drawBat(PixelCanvas& c, const std::string& kind, double gx, double gy, double angle, double length,
                           double thickness)
{
    const double a = angle * std::numbers::pi / 180.0;
    const double dx = std::cos(a), dy = std::sin(a);
    const double k = thickness;
    if (kind == "-stick") {
        // A bent twig with a leaf near its tip.
        const double bend = 0.25;
        const double mx = gx + dx * length * 0.55 - dy * bend * 2, my = gy + dy * length * 0.55 + dx * bend * 2;
        c.thickLine(gx - dx, gy - dy, mx, my, 0.7 * k, rgb(bark));
        c.thickLine(mx, my, gx + dx * length, gy + dy * length, 0.6 * k, rgb(bark));
        c.disc(mx - dy * 2 * k, my + dx * 2 * k, 1.3 * k, rgb(grass));
        c.pixel(static_cast<int>(mx - dy * 2), static_cast<int>(my + dx * 2), rgb(grassLight));
    } else if (kind == "-hammer") {
        c.thickLine(gx - dx, gy - dy, gx + dx * length, gy + dy * length, 0.7 * k, rgb(bark));
        // The head: a steel block across the handle's end, with a bright striking face.
        const double hx = gx + dx * length, hy = gy + dy * length;
        for (double u = -2.0 * k; u <= 2.0 * k; u += 0.25)
            for (double v = -4.0 * k; v <= 4.0 * k; v += 0.25) {
                const bool face = u > 1.2 * k;
                c.pixel(static_cast<int>(std::floor(hx + dx * u - dy * v)),
                        static_cast<int>(std::floor(hy + dy * u + dx * v)), rgb(face ? silver : steel));
            }
    } else {
        // The slugger: a thin handle and a barrel that widens to the end.
        for (double s = -1; s <= length; s += 0.5) {
            const double r = (s < length * 0.3 ? 0.6 : 0.6 + (s - length * 0.3) / (length * 0.7) * 1.4) * k;
            c.disc(gx + dx * s, gy + dy * s, r, rgb(s < length * 0.25 ? bark : wood));
        }
        c.thickLine(gx + dx * length * 0.45 - dy * 0.8 * k, gy + dy * 7 + dx * 0.8 * k,
                    gx + dx * (length - 1) - dy * 0.8 * k, gy + dy * (length - 1) + dx * 0.8 * k, 0.4 * k,
                    rgb(0xE8B57A));
    }
}

PixelCanvas CharacterArt::batIcon(const std::string& kind, int w, int h)
{
    // The bat in its resting pose, moved so its middle lies at the middle of the canvas.
    PixelCanvas frame = bat("swing", kind, 1);
    PixelCanvas out(w, h);
    out.blit(frame, w / 2 - 33, h / 2 - 28);
    return out;
}

} // namespace artgen

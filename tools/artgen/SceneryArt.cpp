#include "SceneryArt.h"

#include "Palette.h"

#include <cmath>

namespace artgen {

namespace {

using namespace palette;

// A small deterministic hash for scattering details.
uint32_t hash(uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7feb352d;
    x ^= x >> 15;
    x *= 0x846ca68b;
    x ^= x >> 16;
    return x;
}

// Blends two colours, t in 0..1.
uint32_t mix(uint32_t a, uint32_t b, double t)
{
    auto ch = [&](int s) {
        const double va = (a >> s) & 0xFF, vb = (b >> s) & 0xFF;
        return static_cast<uint32_t>(va + (vb - va) * t + 0.5) << s;
    };
    return ch(16) | ch(8) | ch(0);
}

// An ordered-dither gradient band: pixel-art shading without intermediate colours.
bool dither(int x, int y, double t)
{
    static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return t * 16 > bayer[y & 3][x & 3] + 0.5;
}

} // namespace

bool SceneryArt::paintGround(const std::string& sprite, const std::string& anim, int w, int h, PixelCanvas& out)
{
    if (sprite != "aGround" && sprite != "aGroundFront")
        return false;
    const bool snowy = anim == "snow";
    const int dw = w / 4, dh = h / 4;
    const int floor = (kFloorY + kMargin) / 4; // the floor line in the piece's design pixels
    PixelCanvas c(dw, dh);
    if (sprite == "aGround") {
        // The turf: a band over the floor's top edge, with soil below the screen's bottom for the shake margin.
        c.rect(0, floor + 4, dw, dh - floor - 4, rgb(soilDark));
        for (int x = 0; x < dw; ++x) {
            const int bump = static_cast<int>(hash(x / 3) % 2);
            const uint32_t top = snowy ? snow : grassLight, body = snowy ? ice : grass;
            c.rect(x, floor - 1 - bump, 1, 1, rgb(top));
            c.rect(x, floor - bump, 1, 2 + bump, rgb(body));
            if (hash(x * 7) % 5 == 0)
                c.pixel(x, floor + 2, rgb(snowy ? ice : pine)); // ragged lower edge
        }
    } else {
        // Tufts in front: blades of grass or lumps of snow, scattered along the floor.
        for (int x = 3; x < dw - 3; x += 5 + static_cast<int>(hash(x) % 9)) {
            if (snowy) {
                c.ellipse(x + 1.5, floor, 2.5, 1.6, rgb(snow));
                c.pixel(x, floor - 1, rgb(white));
            } else {
                const int tall = 2 + static_cast<int>(hash(x * 13) % 3);
                c.rect(x, floor - tall, 1, tall + 1, rgb(grass));
                c.rect(x + 1, floor - tall + 1, 1, tall, rgb(grassLight));
                c.rect(x + 2, floor - tall + 2, 1, tall - 1, rgb(grass));
                if (hash(x * 31) % 4 == 0)
                    c.pixel(x + 1, floor - tall - 1, rgb(hash(x) % 2 ? pink : gold)); // a flower
            }
        }
    }
    out = c.enlarged(4);
    return true;
}

PixelCanvas SceneryArt::tiles(int across, int down, int tile)
{
    const int d = tile / 4;
    PixelCanvas c(across * d, down * d);
    for (int t = 0; t < across * down; ++t) {
        const int ox = (t % across) * d, oy = (t / across) * d;
        c.rect(ox, oy, d, d, rgb(soil));
        // Each tile gets its own pebble so the strip does not look stamped.
        const uint32_t hsh = hash(t + 11);
        c.pixel(ox + static_cast<int>(hsh % d), oy + 1 + static_cast<int>((hsh >> 4) % (d - 1)), rgb(soilDark));
        c.pixel(ox + static_cast<int>((hsh >> 8) % d), oy + static_cast<int>((hsh >> 12) % d), rgb(0x7A5040));
    }
    return c.enlarged(4);
}

PixelCanvas SceneryArt::backdrop(int w, int h)
{
    const int dw = w / 4, dh = h / 4;
    PixelCanvas c(dw, dh);
    // Dusk: dithered bands from deep violet at the top to a warm glow at the horizon.
    const uint32_t bands[] = {0x2B2540, ink, dusk, 0x7A5C8E, 0xB07A9A};
    const int n = 5;
    for (int y = 0; y < dh; ++y) {
        const double f = std::min(0.999, y / (dh * 0.85)) * (n - 1);
        const int i = static_cast<int>(f);
        const double t = f - i;
        for (int x = 0; x < dw; ++x)
            c.pixel(x, y, rgb(dither(x, y, t) ? bands[std::min(i + 1, n - 1)] : bands[i]));
    }
    for (int i = 0; i < 60; ++i) {
        const uint32_t hsh = hash(i * 977 + 5);
        const int x = static_cast<int>(hsh % dw), y = static_cast<int>((hsh >> 10) % (dh / 2));
        c.pixel(x, y, rgb(i % 7 == 0 ? gold : white, static_cast<uint8_t>(120 + (hsh >> 20) % 136)));
    }
    c.disc(dw * 0.78, dh * 0.2, 9, rgb(0xFFF4D6));
    // Two ranges of hills, far and near.
    for (int x = 0; x < dw; ++x) {
        const double far = dh * 0.62 + std::sin(x * 0.035) * 9 + std::sin(x * 0.11 + 1) * 3;
        const double near = dh * 0.78 + std::sin(x * 0.021 + 2) * 7 + std::sin(x * 0.07) * 2;
        for (int y = static_cast<int>(far); y < dh; ++y)
            c.pixel(x, y, rgb(mix(dusk, 0x4A3F63, 0.5)));
        for (int y = static_cast<int>(near); y < dh; ++y)
            c.pixel(x, y, rgb(y == static_cast<int>(near) ? plum : ink));
    }
    // Pines on the near range.
    for (int x = 6; x < dw; x += 9 + static_cast<int>(hash(x) % 14)) {
        const int base = static_cast<int>(dh * 0.78 + std::sin(x * 0.021 + 2) * 7 + std::sin(x * 0.07) * 2) + 2;
        const int tall = 8 + static_cast<int>(hash(x * 3) % 8);
        for (int r = 0; r < tall; ++r) {
            const int half = (tall - r) / 3;
            c.rect(x - half, base - r, half * 2 + 1, 1, rgb(0x2E3A4A));
        }
    }
    return c.enlarged(4);
}

PixelCanvas SceneryArt::skyBand(int side, int height)
{
    PixelCanvas c(side, height);
    c.rect(0, 0, side, height, rgb(0x2B2540));
    // Every detail is drawn once per period and once a period above and below the canvas, so what crosses an
    // edge of one period continues in the next: the image tiles seamlessly top to bottom.
    for (int copy = -1; copy * side < height + side; ++copy) {
        const int oy = copy * side;
        for (int i = 0; i < 10; ++i) {
            const uint32_t hsh = hash(i * 131 + 3);
            // In signed arithmetic: the copy above (oy < 0) must land above the image, not wrap to 2^32.
            const int x = static_cast<int>(hsh % static_cast<uint32_t>(side));
            const int y = static_cast<int>((hsh >> 9) % static_cast<uint32_t>(side)) + oy;
            const double len = 14 + (hsh >> 18) % 30;
            c.ellipse(x, y, len, 2.5, rgb(dusk, 180));
            c.ellipse(x + 3, y - 1, len * 0.6, 1.5, rgb(0x7A5C8E, 140));
        }
        for (int i = 0; i < 90; ++i) {
            const uint32_t hsh = hash(i * 7919 + 1);
            c.pixel(static_cast<int>(hsh % static_cast<uint32_t>(side)),
                    static_cast<int>((hsh >> 11) % static_cast<uint32_t>(side)) + oy,
                    rgb(i % 9 == 0 ? gold : white, static_cast<uint8_t>(110 + (hsh >> 22) % 146)));
        }
    }
    return c;
}

} // namespace artgen

/*
 * Converts colours between RGB, HSL and HSV, and packs RGB into integers and back. A record is
 * read field by field into doubles, converted by the numeric code and returned as a freshly built
 * map. Both directions between HSL and HSV go through RGB, so they inherit what RGB cannot hold.
 * No state is kept, so calls can come in any order; registration puts the same functions within
 * reach of callers by name.
 */
#include "game/ColorConverter.h"

#include "kestrum/behavior/ByNameArgs.h"
#include "kestrum/utils/IntConversion.h"
#include "platform/runtime/ClassRegistry.h"

#include <cmath>
#include <limits>

namespace scripts {

using kestrum::rt::Args;
using kestrum::rt::Dynamic;

namespace {

constexpr double kThird = 0.3333333333333333;
constexpr double kSixth = 0.16666666666666666;
constexpr double kTwoThirds = 0.6666666666666666;

// Anything that is not a map reads as 0 in every field, so a null or mistyped record converts as
// black instead of failing.
double field(const Dynamic& record, const char* name)
{
    const Dynamic value = record.isMap() ? record.member(name) : Dynamic();
    return value.isNull() ? 0.0 : value.toFloat();
}

Dynamic record(const char* a, double x, const char* b, double y, const char* c, double z)
{
    Dynamic out = Dynamic::map();
    out.asMap()->set(a, Dynamic(x));
    out.asMap()->set(b, Dynamic(y));
    out.asMap()->set(c, Dynamic(z));
    return out;
}

Dynamic rgbRecord(const Rgb& c)
{
    return record("r", c.r, "g", c.g, "b", c.b);
}

// NaN in any component makes the result NaN, as the comparisons below would not.
double max3(double r, double g, double b)
{
    if (std::isnan(r) || std::isnan(g) || std::isnan(b)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    return std::max(r, std::max(g, b));
}

double min3(double r, double g, double b)
{
    if (std::isnan(r) || std::isnan(g) || std::isnan(b)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    return std::min(r, std::min(g, b));
}

// Red is tested first, and ties agree between branches: r = g = 1, b = 0 gives 420 mod 360 = 60 by
// red and -60 + 120 = 60 by green.
double hueOf(double r, double g, double b, double max, double min)
{
    const double d = max - min;
    // Grey has no hue; returning here also keeps d = 0 out of the divisions below.
    if (max == min) {
        return 0;
    }
    if (max == r) {
        // Adding 360 keeps the hue from going negative: r = 1, g = 0, b = 0.5 gives -30 + 360 =
        // 330. The modulo turns a sum of exactly 360 back into 0.
        return std::fmod((g - b) * 60 / d + 360, 360);
    }
    if (max == g) {
        return (b - r) * 60 / d + 120;
    }
    if (max == b) {
        return (r - g) * 60 / d + 240;
    }
    // Reached when max is NaN, which equals nothing; the hue is then 0.
    return 0;
}

// One RGB component at position t on the hue circle, measured in turns: it climbs from p to q over
// the first sixth, stays at q up to a half, falls back to p by two thirds and rests there. One
// wrap each way is enough, as callers pass a hue of 0 to 1 shifted by a third at most.
double channel(double p, double q, double t)
{
    if (t < 0) {
        t += 1;
    }
    if (t > 1) {
        t -= 1;
    }
    if (t < kSixth) {
        return p + (q - p) * 6 * t;
    }
    if (t < 0.5) {
        return q;
    }
    if (t < kTwoThirds) {
        return p + (q - p) * 6 * (kTwoThirds - t);
    }
    return p;
}

} // namespace

Rgb ColorConverter::hsl2rgb(double h, double s, double l)
{
    const double q = l < 0.5 ? l * (1 + s) : (l + s) - l * s;
    // p and q lie equally far from l, so l stays the mean of the largest and smallest component.
    // With s = 1 and l = 0.5, q is 1 and p is 0.
    const double p = 2 * l - q;
    double hue = std::fmod(h, 360);
    if (hue < 0) {
        hue += 360;
    }
    const double hk = hue / 360;
    return {channel(p, q, hk + kThird), channel(p, q, hk), channel(p, q, hk - kThird)};
}

Rgb ColorConverter::hsv2rgb(double h, double s, double v)
{
    double sector = std::fmod(h, 360) / 60;
    if (sector < 0) {
        sector += 6;
    }
    // Must come before the cast below, since converting NaN or infinity to int is undefined.
    if (!std::isfinite(sector)) {
        return {};
    }
    const int i = static_cast<int>(std::floor(sector));
    const double f = sector - i;
    const double p = v * (1 - s);
    const double q = v * (1 - s * f);
    const double t = v * (1 - (1 - f) * s);
    // Hue -30 gives sector 5.5, so i = 5 and f = 0.5. A tiny negative hue can round up to sector 6
    // exactly, which the modulo sends to case 0.
    switch (i % 6) {
    case 0:
        return {v, t, p};
    case 1:
        return {q, v, p};
    case 2:
        return {p, v, t};
    case 3:
        return {p, q, v};
    case 4:
        return {t, p, v};
    case 5:
        return {v, p, q};
    default:
        return {};
    }
}

Dynamic ColorConverter::rgb2hsl(const Dynamic& rgb)
{
    const double r = field(rgb, "r"), g = field(rgb, "g"), b = field(rgb, "b");
    const double max = max3(r, g, b), min = min3(r, g, b);
    const double sum = max + min;
    const double l = sum * 0.5;
    double s = 0;
    if (max != min) {
        // The divisor is the widest spread possible at this lightness. For 0.2, 0.4, 0.6 the sum
        // is 0.8 and l is 0.4, so s = 0.4 / 0.8 = 0.5.
        s = l <= 0.5 ? (max - min) / sum : (max - min) / (2 - sum);
    }
    return record("h", hueOf(r, g, b, max, min), "s", s, "l", l);
}

Dynamic ColorConverter::hsl2rgb(const Dynamic& hsl)
{
    return rgbRecord(hsl2rgb(field(hsl, "h"), field(hsl, "s"), field(hsl, "l")));
}

Dynamic ColorConverter::rgb2hsv(const Dynamic& rgb)
{
    const double r = field(rgb, "r"), g = field(rgb, "g"), b = field(rgb, "b");
    const double max = max3(r, g, b), min = min3(r, g, b);
    // Black would divide 0 by 0, so its saturation is set to 0.
    const double s = max == 0 ? 0 : 1 - min / max;
    return record("h", hueOf(r, g, b, max, min), "s", s, "v", max);
}

Dynamic ColorConverter::hsv2rgb(const Dynamic& hsv)
{
    const double h = field(hsv, "h");
    // A hue that is no finite number lies in no sector: the colour is black in whole numbers.
    if (!std::isfinite(h)) {
        Dynamic out = Dynamic::map();
        for (const char* name : {"r", "g", "b"}) {
            out.asMap()->set(name, Dynamic(0));
        }
        return out;
    }
    return rgbRecord(hsv2rgb(h, field(hsv, "s"), field(hsv, "v")));
}

// The hue of a grey is lost on the way through RGB: h = 200, s = 0, l = 0.5 comes back with h = 0.
Dynamic ColorConverter::hsl2hsv(const Dynamic& hsl)
{
    return rgb2hsv(hsl2rgb(hsl));
}

Dynamic ColorConverter::hsv2hsl(const Dynamic& hsv)
{
    return rgb2hsl(hsv2rgb(hsv));
}

double ColorConverter::maxRGB(const Dynamic& rgb)
{
    return max3(field(rgb, "r"), field(rgb, "g"), field(rgb, "b"));
}

double ColorConverter::minRGB(const Dynamic& rgb)
{
    return min3(field(rgb, "r"), field(rgb, "g"), field(rgb, "b"));
}

int32_t ColorConverter::toInt(const Dynamic& rgb)
{
    auto component = [&](const char* name) {
        // Rounds halves up: 0.5 gives floor(128.0) = 128. Components are not masked, so one above
        // 1 spills into the bits of its neighbour.
        return static_cast<uint32_t>(kestrum::truncateToInt32(std::floor(field(rgb, name) * 255 + 0.5)));
    };
    return static_cast<int32_t>((component("r") << 16) | (component("g") << 8) | component("b"));
}

Dynamic ColorConverter::toRGB(int32_t color)
{
    const auto c = static_cast<uint32_t>(color);
    // Dividing by 255 is undone by the rounding in toInt, so the lowest 24 bits survive a round
    // trip.
    return record("r", ((c >> 16) & 0xFF) / 255.0, "g", ((c >> 8) & 0xFF) / 255.0, "b", (c & 0xFF) / 255.0);
}

void ColorConverter::registerClass()
{
    using kestrum::byname::arg;
    kestrum::rt::ClassBuilder<ColorConverter> builder("scripts.ColorConverter");
    using Conversion = Dynamic (*)(const Dynamic&);
    // The casts pick the record overload of the two names that also have a numeric one.
    const std::initializer_list<std::pair<const char*, Conversion>> conversions{
        {"rgb2hsl", &rgb2hsl}, {"hsl2rgb", static_cast<Conversion>(&hsl2rgb)},
        {"rgb2hsv", &rgb2hsv}, {"hsv2rgb", static_cast<Conversion>(&hsv2rgb)},
        {"hsl2hsv", &hsl2hsv}, {"hsv2hsl", &hsv2hsl}};
    for (const auto& conversion : conversions) {
        // Copied so that the lambda holds the pointer itself, not a reference to a list that ends
        // with this function.
        const Conversion fn = conversion.second;
        builder.staticMethod(conversion.first, [fn](Args a) { return fn(arg(a, 0)); });
    }
    builder.staticMethod("maxRGB", [](Args a) { return Dynamic(maxRGB(arg(a, 0))); })
        .staticMethod("minRGB", [](Args a) { return Dynamic(minRGB(arg(a, 0))); })
        .staticMethod("toInt", [](Args a) { return Dynamic(static_cast<int>(toInt(arg(a, 0)))); })
        .staticMethod("toRGB", [](Args a) { return toRGB(kestrum::byname::integer(a, 0)); });
}

} // namespace scripts

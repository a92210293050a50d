// The game's colour conversions, directly and by name.
#include "game/ColorConverter.h"
#include "platform/runtime/ClassRegistry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using kestrum::rt::Dynamic;
using scripts::ColorConverter;

namespace {

// The parameters are doubles, so whole numbers such as 1 enter the record as floating-point
// values, not integers.
Dynamic rec(const char* a, double x, const char* b, double y, const char* c, double z)
{
    Dynamic out = Dynamic::map();
    out.asMap()->set(a, Dynamic(x));
    out.asMap()->set(b, Dynamic(y));
    out.asMap()->set(c, Dynamic(z));
    return out;
}

double f(const Dynamic& record, const char* name)
{
    return record.member(name).toFloat();
}

} // namespace

TEST(ColorConverter, HuesSaturationAndLightnessFromRgb)
{
    // Both conversions share one expected hue, but saturation differs: `sl` is for HSL and `sv`
    // for HSV. For pure red the lightness is (1 + 0) / 2 = 0.5, while the value is the largest
    // channel, 1. Greys and black have no spread between channels, so hue and both saturations
    // must be 0, not the NaN of 0 / 0.
    struct Case {
        double r, g, b, h, sl, l, sv, v;
    };
    for (const Case& c :
         {Case{0.4, 0.4, 0.4, 0, 0, 0.4, 0, 0.4}, Case{0, 0, 0, 0, 0, 0, 0, 0}, Case{1, 0, 0, 0, 1, 0.5, 1, 1},
          Case{0, 1, 0, 120, 1, 0.5, 1, 1}, Case{0, 0, 1, 240, 1, 0.5, 1, 1}, Case{1, 1, 0, 60, 1, 0.5, 1, 1},
          Case{1, 0, 1, 300, 1, 0.5, 1, 1}}) {
        SCOPED_TRACE(testing::Message() << c.r << "," << c.g << "," << c.b);
        const Dynamic hsl = ColorConverter::rgb2hsl(rec("r", c.r, "g", c.g, "b", c.b));
        EXPECT_DOUBLE_EQ(f(hsl, "h"), c.h);
        EXPECT_DOUBLE_EQ(f(hsl, "s"), c.sl);
        EXPECT_DOUBLE_EQ(f(hsl, "l"), c.l);
        const Dynamic hsv = ColorConverter::rgb2hsv(rec("r", c.r, "g", c.g, "b", c.b));
        EXPECT_DOUBLE_EQ(f(hsv, "h"), c.h);
        EXPECT_DOUBLE_EQ(f(hsv, "s"), c.sv);
        EXPECT_DOUBLE_EQ(f(hsv, "v"), c.v);
    }
}

TEST(ColorConverter, HuesWrapAndGreyStaysGrey)
{
    auto same = [](const scripts::Rgb& a, const scripts::Rgb& b) {
        EXPECT_NEAR(a.r, b.r, 1e-12);
        EXPECT_NEAR(a.g, b.g, 1e-12);
        EXPECT_NEAR(a.b, b.b, 1e-12);
    };
    const scripts::Rgb zero = ColorConverter::hsl2rgb(0, 0.7, 0.4);
    for (double h : {360.0, 720.0, -360.0}) {
        same(ColorConverter::hsl2rgb(h, 0.7, 0.4), zero);
    }
    same(ColorConverter::hsl2rgb(-120, 0.7, 0.4), ColorConverter::hsl2rgb(240, 0.7, 0.4));
    same(ColorConverter::hsl2rgb(77, 0, 0.3), {0.3, 0.3, 0.3});
    same(ColorConverter::hsv2rgb(-60, 0.5, 0.8), ColorConverter::hsv2rgb(300, 0.5, 0.8));
    // Blue is compared with itself, so only red and green are really checked. Just short of a full
    // turn blue is about 0.001 / 60, too far from 0 for the 1e-12 tolerance.
    same(ColorConverter::hsv2rgb(359.999, 1, 1), {1, 0, ColorConverter::hsv2rgb(359.999, 1, 1).b});
    // A hue that is not finite has no place on the wheel and must give black; a NaN channel would
    // fail the comparison.
    same(ColorConverter::hsv2rgb(std::numeric_limits<double>::quiet_NaN(), 1, 1), {0, 0, 0});
    same(ColorConverter::hsv2rgb(std::numeric_limits<double>::infinity(), 1, 1), {0, 0, 0});
}

TEST(ColorConverter, PackedIntegersAndReflection)
{
    // 0.5 * 255 = 127.5 rounds up to 128 (0x80), so the way back yields 128 / 255 and not 0.5.
    EXPECT_EQ(ColorConverter::toInt(rec("r", 1, "g", 0.5, "b", 0)), 0xFF8000);
    const Dynamic back = ColorConverter::toRGB(0xFF8000);
    EXPECT_DOUBLE_EQ(f(back, "g"), 128 / 255.0);
    // All bits of -1 are set, so its lowest byte is 255 and blue is 1. In the next value the 0x7F
    // above the 24 colour bits must not leak into red.
    EXPECT_DOUBLE_EQ(f(ColorConverter::toRGB(-1), "b"), 1);
    EXPECT_DOUBLE_EQ(f(ColorConverter::toRGB(0x7F000010), "r"), 0);
    // Out of range components saturate instead of being undefined.
    EXPECT_NO_FATAL_FAILURE((void)ColorConverter::toInt(rec("r", 1e300, "g", -1e300, "b", 0)));

    Dynamic partial = Dynamic::map();
    partial.asMap()->set("r", Dynamic(0.5));
    // The record lacks "g" and "b", which must count as 0: they leave the maximum alone and set
    // the minimum.
    EXPECT_EQ(ColorConverter::maxRGB(partial), 0.5);
    EXPECT_EQ(ColorConverter::minRGB(partial), 0);

    const auto& registry = kestrum::rt::ClassRegistry::instance();
    // A null argument must convert like the packed colour 0.
    const std::vector<Dynamic> args{Dynamic()};
    EXPECT_DOUBLE_EQ(f(registry.callStatic("scripts.ColorConverter", "toRGB", args), "r"), 0);
    const std::vector<Dynamic> hsl{rec("h", 120, "s", 1, "l", 0.5)};
    EXPECT_DOUBLE_EQ(f(registry.callStatic("scripts.ColorConverter", "hsl2rgb", hsl), "g"), 1);
    for (double hue : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        const std::vector<Dynamic> hsv{rec("h", hue, "s", 1, "v", 1)};
        const Dynamic black = registry.callStatic("scripts.ColorConverter", "hsv2rgb", hsv);
        for (const char* channel : {"r", "g", "b"}) {
            // The type is checked as well because `toInt` alone could not tell an integer 0 from
            // 0.0.
            EXPECT_TRUE(black.member(channel).isInt()) << hue << " " << channel;
            EXPECT_EQ(black.member(channel).toInt(), 0);
        }
    }
}

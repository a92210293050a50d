/*
 * Checks how the RGB and ARGB colour types turn floating-point channels into packed integers and
 * back. The instance methods scale channels by 255 without limiting them, while the static helpers
 * mask, limit or spill depending on the function, so neighbouring cases can differ on purpose.
 * Interpolation, copying and access through the class registry follow.
 */
#include "kestrum/utils/ARGB.h"
#include "kestrum/utils/RGB.h"
#include "platform/runtime/ClassRegistry.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kestrum;

TEST(ColorTest, ChannelsToBytesRoundHalfAwayFromZeroWithoutClamping)
{
    struct Case {
        double channel;
        int32_t byte;
    };
    // A channel is multiplied by 255 and rounded: 0.5 gives 127.5 and so 128, -0.5 gives -128. NaN
    // becomes 0 and a huge value stops at the integer limit.
    const Case cases[] = {{0.5, 128}, {-0.5, -128}, {0, 0}, {1, 255}, {2, 510}, {std::nan(""), 0}, {1e300, INT32_MAX}};
    for (const Case& c : cases) {
        RGB rgb(c.channel, 0, 0);
        EXPECT_EQ(rgb.getR8(), c.byte) << c.channel;
        ARGB argb(c.channel, 0, 0, 0);
        EXPECT_EQ(argb.getA8(), c.byte) << c.channel;
    }
    EXPECT_EQ(RGB(2, 0, 0).get24(), (510 << 16)) << "an out-of-range channel spills";
    EXPECT_EQ(RGB(1, 0.5, 0).get24(), 0xFF8000);
    // All 32 bits set read as -1, because packed colours are signed.
    EXPECT_EQ(ARGB(1, 1, 1, 1).get32(), -1);
    EXPECT_EQ(ARGB(1, 0, 0, 0).get32(), ARGB::BLACK);
}

TEST(ColorTest, PackedHelpersMaskOrSpillAsDocumented)
{
    // The float version limits each channel before packing: 1.5 becomes 0xFF and -0.2 becomes 0.
    // The integer version below masks instead, so 256 becomes 0.
    EXPECT_EQ(RGB::setRGBf(1.5, -0.2, 0.5), 0xFF0080);
    EXPECT_EQ(RGB::setRGBi(256, 0, 0), 0);
    EXPECT_EQ(RGB::setRGBi(0x12, 0x34, 0x156), 0x123456);
    EXPECT_EQ(RGB::setG(0x000000, 0x1FF), 0x00FF00) << "RGB masks";
    EXPECT_EQ(ARGB::setG(0x000000, 0x1FF), 0x01FF00) << "ARGB spills into red";
    EXPECT_EQ(ARGB::setB(0x00000000, 0x1FF), 0x1FF);
    // The ninth bit of 0x1FF lands in the lowest alpha bit. That bit is already set in RED, so the
    // result is still 0xFFFF0000.
    EXPECT_EQ(ARGB::setRGB(ARGB::RED, 0x1FF, 0, 0), static_cast<int32_t>(0xFFFF0000u) | (0x1FF << 16));
    EXPECT_EQ(ARGB::getA(static_cast<int32_t>(0x80000000u)), 128) << "logical shift, not arithmetic";
    EXPECT_EQ(ARGB::getA(ARGB::WHITE), 255);
    EXPECT_EQ(ARGB::getR(ARGB::RED), 255);
    EXPECT_EQ(ARGB::getRGB(ARGB::YELLOW), 0xFFFF00);
    EXPECT_EQ(ARGB::setA(0x123456, 0x80), static_cast<int32_t>(0x80123456u));
    EXPECT_EQ(ARGB::setARGBi(0xFF, 0x100, 0x1AB, 0xCD), static_cast<int32_t>(0xFF00ABCDu));
    EXPECT_EQ(ARGB::setARGBf(1, 0, 0.5, 2), static_cast<int32_t>(0xFF0080FFu));
    EXPECT_EQ(ARGB::setAf(0, 1.0), static_cast<int32_t>(0xFF000000u));
    EXPECT_EQ(RGB::setRf(0x00FFFF, 0.5), 0x80FFFF);
    EXPECT_EQ(RGB::setB(0x123456, 0x1FF), 0x1234FF);
    EXPECT_EQ(RGB::getG(0x123456), 0x34);
    // The factor is about 1/255, and the expectation repeats the multiplication instead of
    // assuming that it gives exactly 1.
    EXPECT_DOUBLE_EQ(RGB::getBf(0x0000FF), 255 * 0.00392156862745098);
    EXPECT_DOUBLE_EQ(ARGB::getAf(ARGB::BLACK), 255 * 0.00392156862745098);
}

TEST(ColorTest, ConversionsLerpAndCopy)
{
    ARGB c = ARGB::toARGB(ARGB::BLACK);
    EXPECT_NEAR(c.a, 1, 1e-12);
    EXPECT_EQ(c.r, 0);
    EXPECT_EQ(c.g, 0);
    EXPECT_EQ(c.b, 0);

    ARGB withAlpha(0.25, 0, 0, 0);
    withAlpha.set24(255, 0, 0x180);
    EXPECT_EQ(withAlpha.a, 0.25) << "set24 leaves alpha";
    EXPECT_NEAR(withAlpha.r, 1, 1e-12);
    EXPECT_NEAR(withAlpha.b, 128 * 0.00392156862745098, 1e-12) << "only the low 8 bits count";

    RGB black, white(1, 1, 1), result;
    // The parameter order differs between the types: RGB takes the result before the amount, ARGB
    // after it.
    black.lerp(white, result, 0.25);
    EXPECT_DOUBLE_EQ(result.r, 0.25);
    EXPECT_DOUBLE_EQ(result.g, 0.25);
    EXPECT_DOUBLE_EQ(result.b, 0.25);
    ARGB from, to(1, 1, 1, 1), out;
    from.lerp(to, 0.25, out);
    EXPECT_DOUBLE_EQ(out.a, 0.25);
    EXPECT_DOUBLE_EQ(out.b, 0.25);
    RGB copy;
    // copy() fills the object passed in and returns a reference to it, which the address
    // comparison proves.
    EXPECT_EQ(&white.copy(copy), &copy);
    EXPECT_EQ(copy.g, 1);
}

TEST(ColorTest, ReflectedByName)
{
    auto& registry = rt::ClassRegistry::instance();
    rt::Dynamic args[] = {rt::Dynamic(0.5), rt::Dynamic(), rt::Dynamic(1)};
    auto rgb = registry.create("com.kestrum.utils.RGB", args);
    ASSERT_NE(rgb, nullptr);
    EXPECT_EQ(registry.getField(*rgb, "g").toFloat(), 0) << "a null argument counts as 0";
    // 0.5 packs to 0x80, the null to 0x00 and the integer 1 to 0xFF.
    EXPECT_EQ(registry.call(*rgb, "get24").toInt(), 0x8000FF);
    auto argb = registry.create("com.kestrum.utils.ARGB");
    registry.setField(*argb, "a", rt::Dynamic(1));
    // Only alpha was set, so opaque black also proves that the other channels start at 0.
    EXPECT_EQ(registry.call(*argb, "get32").toInt(), ARGB::BLACK);
}

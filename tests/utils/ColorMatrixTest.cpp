/*
 * Checks a colour matrix of four rows (red, green, blue, alpha) and five columns, the fifth being
 * an offset added to the result. The helpers cut single rows out of the flat coefficients and
 * compare them with a tolerance. Operations change the matrix in place and return it, so calls
 * chain and each one is combined with what is already there; tests that want one operation alone
 * start from a new matrix or call identity() first. The rest covers products, blending,
 * application to colours and vectors, and access by name through the class registry.
 */
#include "kestrum/utils/ColorMatrix.h"
#include "platform/runtime/ClassRegistry.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kestrum;
using Row = std::array<double, 5>;

namespace {

// Coefficients lie row after row, so row r starts at r * 5: row 3 covers indexes 15 to 19. r must
// be between 0 and 3.
Row row(const ColorMatrix& m, int r)
{
    auto c = m.coefficients();
    return {c[r * 5], c[r * 5 + 1], c[r * 5 + 2], c[r * 5 + 3], c[r * 5 + 4]};
}

void expectRow(const ColorMatrix& m, int r, const Row& expected, double tolerance = 1e-9)
{
    Row actual = row(m, r);
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "row " << r << " column " << i;
    }
}

void expectIdentity(const ColorMatrix& m, double tolerance = 1e-9)
{
    expectRow(m, 0, {1, 0, 0, 0, 0}, tolerance);
    expectRow(m, 1, {0, 1, 0, 0, 0}, tolerance);
    expectRow(m, 2, {0, 0, 1, 0, 0}, tolerance);
    expectRow(m, 3, {0, 0, 0, 1, 0}, tolerance);
}

// Luminance weights for red, green and blue. They add up to 1, so grey keeps its brightness when a
// row is replaced by them.
const Row kLuma = {0.212671, 0.71516, 0.072169, 0, 0};

} // namespace

TEST(ColorMatrixTest, NewMatrixIsTheIdentityAndIdentityRestoresIt)
{
    ColorMatrix m;
    std::vector<double> array;
    m.toArray(array);
    EXPECT_EQ(array, (std::vector<double>{1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0}));
    // toArray() has just delivered twenty values while this is still empty, so it neither needs
    // nor fills it.
    EXPECT_TRUE(m.matrix->empty());
    EXPECT_FALSE(m.hueInitialized);
    m.invert().adjustHue(33).identity();
    expectIdentity(m);
    ColorMatrix neutral;
    // Each argument is the neutral one for its operation: 1 for saturation, 0 for the others.
    // Whatever the order, the chain must leave the identity.
    neutral.adjustSaturation(1).adjustHue(0).adjustBrightness(0).adjustContrast(0).colorize(0xFF0000, 0);
    neutral.setChannels().setMultiplicators().rotateRed(0).shearBlue(0, 0);
    expectIdentity(neutral);
}

TEST(ColorMatrixTest, OperationMatricesOnANewMatrix)
{
    {
        ColorMatrix m;
        // Offsets are in units of 0 to 255, so 0.5 becomes 0.5 * 255 = 127.5. Alpha gets none.
        m.adjustBrightness(0.5);
        for (int r = 0; r < 3; ++r) {
            EXPECT_DOUBLE_EQ(row(m, r)[4], 127.5);
            EXPECT_DOUBLE_EQ(row(m, r)[r], 1);
        }
        EXPECT_EQ(row(m, 3)[4], 0);
        m.adjustSaturation(0.5);
        for (int r = 0; r < 4; ++r) {
            EXPECT_EQ(row(m, r)[4], 0) << "combining drops earlier offsets";
        }
    }
    {
        ColorMatrix m;
        // Without saturation the three colour rows are all the luminance row, which makes every
        // output channel equal.
        m.adjustSaturation(0);
        for (int r = 0; r < 3; ++r) {
            expectRow(m, r, kLuma);
        }
        expectRow(m, 3, {0, 0, 0, 1, 0});
    }
    {
        ColorMatrix m;
        // At full amount each row is the luminance scaled by the tint's channel: 1 for red, 0 for
        // green and blue.
        m.colorize(0xFF0000, 1);
        expectRow(m, 0, {0.212671, 0.71516, 0.072169, 0, 0}, 1e-12);
        expectRow(m, 1, {0, 0, 0, 0, 0});
        expectRow(m, 2, {0, 0, 0, 0, 0});
    }
    {
        ColorMatrix m;
        // Each weight is multiplied by 256 and the offset is -256 * 128 = -32768. A luminance of
        // 128 gives 0 and 129 gives 256, so the result jumps from black to white within one level.
        m.threshold(128);
        for (int r = 0; r < 3; ++r) {
            expectRow(m, r, {54.443776, 183.08096, 18.475264, 0, -32768}, 1e-9);
        }
    }
    {
        ColorMatrix m;
        // Each argument is a bit mask of source channels: 1 red, 2 green, 4 blue, 8 alpha. 3
        // selects red and green, which share the row at 0.5 each; a mask of 0 leaves the row
        // empty.
        m.setChannels(3, 2, 4, 8);
        expectRow(m, 0, {0.5, 0.5, 0, 0, 0});
        expectRow(m, 1, {0, 1, 0, 0, 0});
        ColorMatrix none;
        none.setChannels(0, 2, 4, 8 | 16);
        expectRow(none, 0, {0, 0, 0, 0, 0});
        expectRow(none, 3, {0, 0, 0, 1, 0}); // bits above alpha are ignored
    }
    {
        ColorMatrix m;
        m.average();
        auto r0 = row(m, 0);
        // The sum is three times 0.33333333, so the default weights aren't exact thirds.
        EXPECT_DOUBLE_EQ(r0[0] + r0[1] + r0[2], 0.99999999);
    }
    {
        ColorMatrix m;
        // Contrast 1 doubles the slope and shifts by -128, which leaves mid-grey in place: 2 * 128
        // - 128 = 128.
        m.adjustContrast(1);
        expectRow(m, 0, {2, 0, 0, 0, -128});
        m.identity().invert();
        expectRow(m, 1, {0, -1, 0, 0, 255});
        m.identity().invertAlpha();
        expectRow(m, 3, {0, 0, 0, -1, 255});
        // The offset is minus factor times threshold, -2 * 0.5 = -1, so the new alpha is 2 * alpha
        // - 1.
        m.identity().thresholdAlpha(0.5, 2);
        expectRow(m, 3, {0, 0, 0, 2, -1});
        // Colour becomes constant 255 and the former colour average moves into alpha.
        m.identity().averageRGB2Alpha();
        expectRow(m, 0, {0, 0, 0, 0, 255});
        expectRow(m, 3, {1.0 / 3, 1.0 / 3, 1.0 / 3, 0, 0});
        m.identity().luminance2Alpha();
        expectRow(m, 3, kLuma);
        m.identity().clearChannels(false, true, false, true);
        expectRow(m, 0, {1, 0, 0, 0, 0});
        expectRow(m, 1, {0, 0, 0, 0, 0});
        expectRow(m, 3, {0, 0, 0, 0, 0});
    }
}

TEST(ColorMatrixTest, DeficiencySimulationsUseTheirTables)
{
    struct Case {
        ColorDeficiencyTypes type;
        Row red, green, blue;
    };
    // The colour rows add up to 1, or to 0.999 for the last blue row, so greys stay practically
    // unchanged.
    const Case cases[] = {
        {ColorDeficiencyTypes::Protanopia, {0.567, 0.433, 0, 0, 0}, {0.558, 0.442, 0, 0, 0}, {0, 0.242, 0.758, 0, 0}},
        {ColorDeficiencyTypes::Deuteranomaly, {0.8, 0.2, 0, 0, 0}, {0.258, 0.742, 0, 0, 0}, {0, 0.142, 0.858, 0, 0}},
        {ColorDeficiencyTypes::Tritanopia, {0.95, 0.05, 0, 0, 0}, {0, 0.433, 0.567, 0, 0}, {0, 0.475, 0.525, 0, 0}},
        {ColorDeficiencyTypes::Achromatopsia,
         {0.299, 0.587, 0.114, 0, 0},
         {0.299, 0.587, 0.114, 0, 0},
         {0.299, 0.587, 0.114, 0, 0}},
        {ColorDeficiencyTypes::Achromatomaly,
         {0.618, 0.32, 0.062, 0, 0},
         {0.163, 0.775, 0.062, 0, 0},
         {0.163, 0.32, 0.516, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toString(c.type));
        ColorMatrix m;
        m.applyColorDeficiency(c.type);
        expectRow(m, 0, c.red);
        expectRow(m, 1, c.green);
        expectRow(m, 2, c.blue);
        expectRow(m, 3, {0, 0, 0, 1, 0});
    }
    ColorMatrix m;
    // A value outside the tables used above must leave the matrix as it was.
    m.applyColorDeficiency(static_cast<ColorDeficiencyTypes>(8));
    expectIdentity(m);

    // The two directions don't mirror each other: toString() puts the type name in front, while
    // the lookup takes the bare name and throws on one it doesn't know.
    EXPECT_EQ(toString(ColorDeficiencyTypes::Tritanomaly), "ColorDeficiencyTypes.Tritanomaly");
    EXPECT_EQ(colorDeficiencyFromName("Protanomaly"), ColorDeficiencyTypes::Protanomaly);
    EXPECT_THROW(colorDeficiencyFromName("Monochrome"), rt::TextError);
}

TEST(ColorMatrixTest, HueRotationKeepsGreyAndTurnsFully)
{
    ColorMatrix zero;
    zero.adjustHue(0);
    expectIdentity(zero, 1e-12);

    // With these weights, grey stays grey at any angle.
    for (double angle : {30.0, 90.0, 180.0, -45.0}) {
        ColorMatrix m;
        m.adjustHue(angle);
        for (int r = 0; r < 3; ++r) {
            auto v = row(m, r);
            // For equal inputs a row yields the input times the sum of its weights, so a sum of 1
            // keeps grey. The tolerance is wider here than in the other checks.
            EXPECT_NEAR(v[0] + v[1] + v[2], 1, 1e-3) << angle;
        }
    }
    // The degree conversion is the class's own 0.01745329251994278.
    ColorMatrix m;
    m.adjustHue(90);
    double s = std::sin(90 * 0.01745329251994278), c = std::cos(90 * 0.01745329251994278);
    // Computed with the same constant as the class, because the comparison allows only a few units
    // in the last place. At 90 degrees the cosine is about 0, giving roughly 0.212671 + 0.143.
    EXPECT_DOUBLE_EQ(row(m, 1)[0], 0.212671 - c * 0.212671 + 0.143 * s);

    ColorMatrix red;
    red.rotateRed(90);
    expectRow(red, 0, {1, 0, 0, 0, 0}, 1e-12);
    expectRow(red, 1, {0, 0, 1, 0, 0}, 1e-12); // turns in the green-blue plane

    ColorMatrix hue;
    hue.rotateHue(10);
    EXPECT_TRUE(hue.hueInitialized);
    auto pre = hue.preHue;
    hue.rotateHue(10);
    EXPECT_EQ(hue.preHue, pre) << "prepared once";
}

TEST(ColorMatrixTest, CombiningPutsTheLatestOperationFirst)
{
    // Brightness applied after inversion: invert, then add.
    ColorMatrix a;
    a.adjustBrightness(0.1);
    ColorMatrix b;
    b.invert();
    ColorMatrix product;
    // The product is a's rows times b's columns. Its offset comes from b's offsets alone, 1 * 255
    // = 255; the 25.5 in a doesn't enter.
    ColorMatrix::mulMatrixMatrix(a, b, product);
    expectRow(product, 0, {-1, 0, 0, 0, 255});

    ColorMatrix chained;
    chained.adjustSaturation(0).mul({2, 0, 0, 0, 10, 0, 2, 0, 0, 10, 0, 0, 2, 0, 10, 0, 0, 0, 1, 0});
    // The offset 10 passes through the luminance weights of the earlier matrix, giving 10 times
    // their sum.
    expectRow(chained, 0, {2 * 0.212671, 2 * 0.71516, 2 * 0.072169, 0, 10 * (0.212671 + 0.71516 + 0.072169)});

    ColorMatrix inPlace;
    inPlace.adjustSaturation(0);
    // The output is also the left factor, so the product must not overwrite coefficients it has
    // yet to read.
    ColorMatrix::mulMatrixMatrix(inPlace, b, inPlace);
    expectRow(inPlace, 0, {-0.212671, -0.71516, -0.072169, 0, 255 * (0.212671 + 0.71516 + 0.072169)});

    ColorMatrix blended;
    ColorMatrix::blendMatrixMatrix(ColorMatrix(), b, blended, 0.5);
    // Halfway between identity and inversion: 0.5 * 1 + 0.5 * -1 = 0, with offset 0.5 * 255 =
    // 127.5.
    expectRow(blended, 0, {0, 0, 0, 0, 127.5});
    expectRow(blended, 3, {0, 0, 0, 1, 0});
}

TEST(ColorMatrixTest, ApplyAndTransform)
{
    ColorMatrix m;
    // Alpha is the first argument. Applying the identity shows the rounding (10.4 to 10, 20.6 to
    // 21) and the limits 0 and 255, with input and output being the same object.
    ARGB color(-5, 10.4, 20.6, 300);
    m.applyMatrix(color, color);
    EXPECT_EQ(color.r, 10);
    EXPECT_EQ(color.g, 21);
    EXPECT_EQ(color.b, 255);
    EXPECT_EQ(color.a, 0);

    // The limits must hold before any conversion to an integer, which couldn't represent these
    // values.
    ARGB huge(0, 0, 1e300, -1e300), out;
    m.applyMatrix(huge, out);
    EXPECT_EQ(out.g, 255);
    EXPECT_EQ(out.b, 0);
    ARGB nan(std::nan(""), 1, 1, 1);
    m.applyMatrix(nan, out);
    EXPECT_EQ(out.a, 0) << "NaN reaches every row through its zero coefficients and gives 0";
    EXPECT_EQ(out.r, 0);

    std::vector<double> v;
    m.transformVector(v);
    EXPECT_EQ(v, (std::vector<double>{0, 0, 0, 0}));
    m.invert();
    std::vector<double> w;
    m.transformVector(w);
    // An empty vector counts as four zeros, so inversion yields 255 for the colours and leaves
    // alpha at 0.
    EXPECT_EQ(w, (std::vector<double>{255, 255, 255, 0}));
    std::vector<double> longer = {1, 2, 3, 4, 99};
    m.transformVector(longer);
    EXPECT_EQ(longer, (std::vector<double>{254, 253, 252, 4, 99}));

    std::vector<double> target(22, 7.0);
    m.toArray(target);
    EXPECT_EQ(target[0], -1);
    EXPECT_EQ(target[4], 255);
    EXPECT_EQ(target[21], 7.0) << "entries past the twentieth stay";
}

TEST(ColorMatrixTest, ReflectedOperationsChainAndTakeDefaults)
{
    auto& registry = rt::ClassRegistry::instance();
    auto m = registry.create("com.kestrum.utils.ColorMatrix");
    ASSERT_NE(m, nullptr);
    rt::Dynamic red[] = {rt::Dynamic(0xFF0000), rt::Dynamic()};
    rt::Dynamic result = registry.call(*m, "colorize", red);
    EXPECT_EQ(result.asObject(), m.get()) << "operations return the matrix";
    // The names count rows and columns from one: m12 is the green weight in the red row.
    EXPECT_NEAR(registry.getField(*m, "m12").toFloat(), 0.71516, 1e-12) << "a null amount means 1";
    EXPECT_EQ(registry.getField(*m, "m22").toFloat(), 0);

    rt::Dynamic deficiency[] = {rt::Dynamic("Achromatopsia")};
    // Clears the colorize result first, since the next operation would otherwise be combined with
    // it.
    registry.call(*m, "identity");
    registry.call(*m, "applyColorDeficiency", deficiency);
    EXPECT_DOUBLE_EQ(registry.getField(*m, "m33").toFloat(), 0.114);

    rt::Dynamic list = rt::Dynamic::list();
    rt::Dynamic listArg[] = {list};
    registry.call(*m, "toArray", listArg);
    // The values arrive in the caller's list, so the argument array shares that list instead of
    // copying it.
    EXPECT_EQ(list.asList()->size(), 20u);
}

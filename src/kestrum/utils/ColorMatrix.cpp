/*
 * Colour operations fill in a twenty-value matrix in row order and pass it to combine, which
 * multiplies the current coefficients by it in place; set, identity and clearChannels write the
 * cells directly instead. Operations that return the matrix can be chained, and their order
 * matters. applyMatrix and transformVector run values through the accumulated coefficients, but
 * only applyMatrix rounds and clamps. getFilter copies the coefficients into the array shared with
 * its filters. The hue helpers are themselves ColorMatrix objects, built on first use.
 */
#include "kestrum/utils/ColorMatrix.h"

#include "kestrum/utils/ColorByte.h"
#include "kestrum/utils/IntConversion.h"
#include "kestrum/utils/Utils.h"
#include "platform/display/ColorMatrixFilter.h"

#include <cmath>

namespace kestrum {

namespace {

// The degree conversion used throughout the class (slightly below pi/180).
constexpr double kRad = 0.01745329251994278;

using Cells = double ColorMatrix::*;
// Maps a flat index, row * 5 + column, to the named field, so loops can walk the public m11 ...
// m45 members. The order must match Coefficients: index 7 is row 1, column 2, which is m23.
constexpr Cells kCells[20] = {
    &ColorMatrix::m11, &ColorMatrix::m12, &ColorMatrix::m13, &ColorMatrix::m14, &ColorMatrix::m15,
    &ColorMatrix::m21, &ColorMatrix::m22, &ColorMatrix::m23, &ColorMatrix::m24, &ColorMatrix::m25,
    &ColorMatrix::m31, &ColorMatrix::m32, &ColorMatrix::m33, &ColorMatrix::m34, &ColorMatrix::m35,
    &ColorMatrix::m41, &ColorMatrix::m42, &ColorMatrix::m43, &ColorMatrix::m44, &ColorMatrix::m45,
};

constexpr ColorMatrix::Coefficients kIdentity = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};

// The colour-deficiency simulations: for each type its red, green and blue rows over the input R, G, B.
constexpr double kDeficiency[8][9] = {
    {0.567, 0.433, 0, 0.558, 0.442, 0, 0, 0.242, 0.758},             // Protanopia
    {0.817, 0.183, 0, 0.333, 0.667, 0, 0, 0.125, 0.875},             // Protanomaly
    {0.625, 0.375, 0, 0.7, 0.3, 0, 0, 0.3, 0.7},                     // Deuteranopia
    {0.8, 0.2, 0, 0.258, 0.742, 0, 0, 0.142, 0.858},                 // Deuteranomaly
    {0.95, 0.05, 0, 0, 0.433, 0.567, 0, 0.475, 0.525},               // Tritanopia
    {0.967, 0.033, 0, 0, 0.733, 0.267, 0, 0.183, 0.817},             // Tritanomaly
    {0.299, 0.587, 0.114, 0.299, 0.587, 0.114, 0.299, 0.587, 0.114}, // Achromatopsia
    {0.618, 0.32, 0.062, 0.163, 0.775, 0.062, 0.163, 0.32, 0.516},   // Achromatomaly
};

// An operation matrix whose red, green and blue rows are all `row` and whose alpha row is the identity.
ColorMatrix::Coefficients sameColorRows(double c1, double c2, double c3, double c4, double c5)
{
    return {c1, c2, c3, c4, c5, c1, c2, c3, c4, c5, c1, c2, c3, c4, c5, 0, 0, 0, 1, 0};
}

} // namespace

// The field initialisers already form the identity. The shared array starts empty and gets its
// twenty entries when getFilter first fills it.
ColorMatrix::ColorMatrix() : matrix(std::make_shared<std::vector<double>>()) {}

// The index is not checked; callers keep it within 0..19.
double ColorMatrix::cell(int index) const
{
    return this->*kCells[index];
}

void ColorMatrix::setCell(int index, double value)
{
    this->*kCells[index] = value;
}

ColorMatrix::Coefficients ColorMatrix::coefficients() const
{
    Coefficients out{};
    for (int i = 0; i < 20; ++i) {
        out[i] = cell(i);
    }
    return out;
}

// Brightness 0.1 on the identity gives a red offset of 25.5; contrast 0.5 combined next leaves a
// red multiplier of 1.5 and an offset of -64, with the 25.5 gone.
void ColorMatrix::combine(const Coefficients& n)
{
    // Row by row from that row's old multipliers; the old offsets do not enter the product.
    for (int row = 0; row < 4; ++row) {
        // The row's multipliers are read before the inner loop because setCell overwrites them
        // while later columns still need the old values.
        double a0 = cell(row * 5), a1 = cell(row * 5 + 1), a2 = cell(row * 5 + 2), a3 = cell(row * 5 + 3);
        for (int col = 0; col < 5; ++col) {
            setCell(row * 5 + col, a0 * n[col] + a1 * n[5 + col] + a2 * n[10 + col] + a3 * n[15 + col]);
        }
    }
}

ColorMatrix& ColorMatrix::identity()
{
    set(kIdentity);
    return *this;
}

// Offsets are replaced too, so nothing of the earlier state remains, unlike with combine.
void ColorMatrix::set(const Coefficients& values)
{
    for (int i = 0; i < 20; ++i) {
        setCell(i, values[i]);
    }
}

void ColorMatrix::mul(const Coefficients& values)
{
    combine(values);
}

ColorMatrix& ColorMatrix::invert()
{
    // On the identity each colour channel x becomes 255 - x, so 200 gives 55; alpha is kept.
    combine({-1, 0, 0, 0, 255, 0, -1, 0, 0, 255, 0, 0, -1, 0, 255, 0, 0, 0, 1, 0});
    return *this;
}

ColorMatrix& ColorMatrix::adjustSaturation(double s)
{
    // The default weights add up to 1, so each colour row also adds up to 1 and greys stay put for
    // any s. With s = 2 the red row starts at 2 - 0.212671 = 1.787329 and its other two weights
    // turn negative, pushing colours apart.
    double r = LUMA_R * (1 - s), g = LUMA_G * (1 - s), b = LUMA_B * (1 - s);
    combine({r + s, g, b, 0, 0, r, g + s, b, 0, 0, r, g, b + s, 0, 0, 0, 0, 0, 1, 0});
    return *this;
}

ColorMatrix& ColorMatrix::adjustBrightness(double v)
{
    return adjustBrightnessRGB(v, v, v);
}

ColorMatrix& ColorMatrix::adjustBrightnessRGB(double r, double g, double b)
{
    // The offsets pass through the multipliers already in place: 0.1 adds 25.5 on the identity,
    // but 51 to a channel already scaled by 2.
    combine({1, 0, 0, 0, 255 * r, 0, 1, 0, 0, 255 * g, 0, 0, 1, 0, 255 * b, 0, 0, 0, 1, 0});
    return *this;
}

ColorMatrix& ColorMatrix::adjustContrast(double v)
{
    return adjustContrastRGB(v, v, v);
}

ColorMatrix& ColorMatrix::adjustContrastRGB(double r, double g, double b)
{
    double cr = 1 + r, cg = 1 + g, cb = 1 + b;
    // The offset (1 - c) * 128 keeps 128 fixed. With v = 0.5 on the identity, 128 gives 192 - 64 =
    // 128 and 200 gives 300 - 64 = 236; v = -1 flattens the channel to 128.
    combine({cr, 0, 0, 0, (1 - cr) * 128, 0, cg, 0, 0, (1 - cg) * 128, 0, 0, cb, 0, (1 - cb) * 128, 0, 0, 0, 1, 0});
    return *this;
}

ColorMatrix& ColorMatrix::adjustHue(double angle)
{
    // Angle 0 yields the identity. In each colour row the sine and cosine terms cancel when the
    // luminance weights add up to 1, as the defaults do, so greys are unchanged at any angle;
    // edits to the constants 0.143, 0.14 and -0.283 must keep their sum at 0.
    double theta = angle * kRad;
    double c = std::cos(theta), s = std::sin(theta);
    double lR = LUMA_R, lG = LUMA_G, lB = LUMA_B;
    // clang-format off
    combine({lR + c * (1 - lR) - s * lR, lG - c * lG - s * lG, lB - c * lB + s * (1 - lB), 0, 0,
             lR - c * lR + 0.143 * s, lG + c * (1 - lG) + 0.14 * s, lB - c * lB - 0.283 * s, 0, 0,
             lR - c * lR - s * (1 - lR), lG - c * lG + s * lG, lB + c * (1 - lB) + s * lB, 0, 0,
             0, 0, 0, 1, 0});
    // clang-format on
    return *this;
}

ColorMatrix& ColorMatrix::luminance2Alpha()
{
    // On the identity the colour rows become a constant 255, so the output is white and only alpha
    // carries the picture: pure red at 255 gives alpha 54 after applyMatrix rounds.
    combine({0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, LUMA_R, LUMA_G, LUMA_B, 0, 0});
    return *this;
}

ColorMatrix& ColorMatrix::adjustAlphaContrast(double v)
{
    // Same pivot as adjustContrastRGB, applied to alpha alone: an alpha of 128 stays where it is.
    double ca = 1 + v;
    combine({1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, ca, (1 - ca) * 128});
    return *this;
}

ColorMatrix& ColorMatrix::colorize(int32_t rgb, double amount)
{
    double t = amount;
    double cR = colorbyte::fromByte(rgb >> 16);
    double cG = colorbyte::fromByte(rgb >> 8);
    double cB = colorbyte::fromByte(rgb);
    double lR = LUMA_R, lG = LUMA_G, lB = LUMA_B;
    // Each row mixes the untouched channel with the tint's component times the input's luminance.
    // At amount 0 this is the identity; at 1 the output depends on the input's luminance alone.
    double keep = 1 - t;
    // clang-format off
    combine({keep + t * cR * lR, t * cR * lG, t * cR * lB, 0, 0,
             t * cG * lR, keep + t * cG * lG, t * cG * lB, 0, 0,
             t * cB * lR, t * cB * lG, keep + t * cB * lB, 0, 0,
             0, 0, 0, 1, 0});
    // clang-format on
    return *this;
}

ColorMatrix& ColorMatrix::setChannels(int32_t r, int32_t g, int32_t b, int32_t a)
{
    Coefficients n{};
    int32_t masks[4] = {r, g, b, a};
    for (int row = 0; row < 4; ++row) {
        int count = 0;
        for (int bit = 0; bit < 4; ++bit) {
            // Only the low four bits count. A mask of 3 gives red and green a weight of 0.5 each,
            // while a mask of 0 leaves the whole row zero.
            count += (masks[row] >> bit) & 1;
        }
        for (int bit = 0; bit < 4 && count > 0; ++bit) {
            n[row * 5 + bit] = ((masks[row] >> bit) & 1) ? 1.0 / count : 0.0;
        }
    }
    combine(n);
    return *this;
}

ColorMatrix& ColorMatrix::average(double r, double g, double b)
{
    combine(sameColorRows(r, g, b, 0, 0));
    return *this;
}

ColorMatrix& ColorMatrix::threshold(double t, double factor)
{
    // Computes factor * (luminance - t) for all three colours, with t in 0..255 units. On the
    // identity with t = 128 and factor 256, luminance 130 gives 512 and 127 gives -256, which
    // applyMatrix clamps to 255 and 0.
    combine(sameColorRows(factor * LUMA_R, factor * LUMA_G, factor * LUMA_B, 0, -factor * t));
    return *this;
}

ColorMatrix& ColorMatrix::desaturate()
{
    combine(sameColorRows(LUMA_R, LUMA_G, LUMA_B, 0, 0));
    return *this;
}

ColorMatrix& ColorMatrix::setMultiplicators(double r, double g, double b, double a)
{
    // The product scales columns of the current matrix, so r weights the red input in every output
    // row rather than scaling the red output.
    combine({r, 0, 0, 0, 0, 0, g, 0, 0, 0, 0, 0, b, 0, 0, 0, 0, 0, a, 0});
    return *this;
}

ColorMatrix& ColorMatrix::clearChannels(bool red, bool green, bool blue, bool alpha)
{
    bool rows[4] = {red, green, blue, alpha};
    for (int row = 0; row < 4; ++row) {
        if (rows[row]) {
            for (int col = 0; col < 5; ++col) {
                // The offset goes as well. A row cleared here stays zero through later combine
                // calls, since they build it from its own old multipliers; identity or set brings
                // it back.
                setCell(row * 5 + col, 0);
            }
        }
    }
    return *this;
}

ColorMatrix& ColorMatrix::thresholdAlpha(double t, double factor)
{
    // On the identity with t = 128 and factor 256, alpha 128 gives 0 and 129 gives 256, clamped to
    // 255 by applyMatrix.
    combine({1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, factor, -factor * t});
    return *this;
}

ColorMatrix& ColorMatrix::averageRGB2Alpha()
{
    combine({0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, INV3, INV3, INV3, 0, 0});
    return *this;
}

ColorMatrix& ColorMatrix::invertAlpha()
{
    combine({1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, -1, 255});
    return *this;
}

ColorMatrix& ColorMatrix::rgb2Alpha(double r, double g, double b)
{
    combine({0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, r, g, b, 0, 0});
    return *this;
}

ColorMatrix& ColorMatrix::setAlpha(double alpha)
{
    // Scales the existing alpha instead of replacing it: 0.5 turns 200 into 100 on the identity.
    combine({1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, alpha, 0});
    return *this;
}

ColorMatrix& ColorMatrix::applyColorDeficiency(ColorDeficiencyTypes type)
{
    // The unsigned cast turns a negative value into a large one, so the single test below covers
    // both ends of the table.
    auto index = static_cast<unsigned>(type);
    if (index >= 8) {
        return *this;
    }
    const double* d = kDeficiency[index];
    combine({d[0], d[1], d[2], 0, 0, d[3], d[4], d[5], 0, 0, d[6], d[7], d[8], 0, 0, 0, 0, 0, 1, 0});
    return *this;
}

// A rotation by `angle` degrees in the plane of input channels x and y, combined like every operation.
ColorMatrix& ColorMatrix::combineRotation(double angle, int x, int y)
{
    double theta = angle * kRad;
    double c = std::cos(theta), s = std::sin(theta);
    // x and y are row and column indices and must differ, or the sine entries would overwrite the
    // cosines. For x = 0, y = 1 and 90 degrees on the identity, red takes the green input and
    // green takes minus the red input.
    Coefficients n = kIdentity;
    n[x * 5 + x] = c;
    n[y * 5 + y] = c;
    n[x * 5 + y] = s;
    n[y * 5 + x] = -s;
    combine(n);
    return *this;
}

ColorMatrix& ColorMatrix::rotateRed(double angle)
{
    return combineRotation(angle, 1, 2);
}

ColorMatrix& ColorMatrix::rotateGreen(double angle)
{
    return combineRotation(angle, 0, 2);
}

ColorMatrix& ColorMatrix::rotateBlue(double angle)
{
    return combineRotation(angle, 0, 1);
}

ColorMatrix& ColorMatrix::shearRed(double green, double blue)
{
    Coefficients n = kIdentity;
    n[1] = green;
    n[2] = blue;
    combine(n);
    return *this;
}

ColorMatrix& ColorMatrix::shearGreen(double red, double blue)
{
    Coefficients n = kIdentity;
    n[5] = red;
    n[7] = blue;
    combine(n);
    return *this;
}

ColorMatrix& ColorMatrix::shearBlue(double red, double green)
{
    Coefficients n = kIdentity;
    n[10] = red;
    n[11] = green;
    combine(n);
    return *this;
}

void ColorMatrix::initHue()
{
    if (hueInitialized) {
        return;
    }
    // The helpers are built once per matrix, so later changes to the LUMA_*2 weights do not reach
    // one already prepared.
    hueInitialized = true;
    preHue = std::make_shared<ColorMatrix>();
    preHue->rotateRed(45);
    preHue->rotateGreen(-39.182655);
    std::vector<double> lum = {LUMA_R2, LUMA_G2, LUMA_B2, 1};
    // The weights must go through the two rotations before the shear is added, because the shear
    // factors are ratios of the rotated values. lum[2] is a divisor and must not be 0; the default
    // weights give about -0.25.
    preHue->transformVector(lum);
    preHue->shearBlue(lum[0] / lum[2], lum[1] / lum[2]);
    postHue = std::make_shared<ColorMatrix>();
    postHue->rotateGreen(39.182655);
    postHue->rotateRed(-45);
}

ColorMatrix& ColorMatrix::rotateHue(double angle)
{
    initHue();
    rotateBlue(angle);
    combine(postHue->coefficients());
    return *this;
}

ARGB& ColorMatrix::applyMatrix(const ARGB& color, ARGB& result) const
{
    double r = color.r, g = color.g, b = color.b, a = color.a;
    auto channel = [&](int row) {
        // Adding 0.5 before truncation rounds halves up, so 99.5 gives 100. Truncation also turns
        // NaN into 0 and saturates huge sums before the clamp.
        double sum = cell(row * 5) * r + cell(row * 5 + 1) * g + cell(row * 5 + 2) * b + cell(row * 5 + 3) * a +
                     cell(row * 5 + 4) + 0.5;
        return Utils::clamp(truncateToInt32(sum), 0, 255);
    };
    // All four channels are computed before result is written, and set takes alpha first.
    double nr = channel(0), ng = channel(1), nb = channel(2), na = channel(3);
    result.set(na, nr, ng, nb);
    return result;
}

std::vector<double>& ColorMatrix::transformVector(std::vector<double>& values) const
{
    double x[4];
    for (size_t i = 0; i < 4; ++i) {
        // Works from a copy because each row needs all four inputs after earlier rows have been
        // overwritten. Entries past the fourth are left alone.
        x[i] = i < values.size() ? values[i] : 0.0;
    }
    if (values.size() < 4) {
        values.resize(4, 0.0);
    }
    for (int row = 0; row < 4; ++row) {
        values[row] = cell(row * 5) * x[0] + cell(row * 5 + 1) * x[1] + cell(row * 5 + 2) * x[2] +
                      cell(row * 5 + 3) * x[3] + cell(row * 5 + 4);
    }
    return values;
}

std::vector<double>& ColorMatrix::toArray(std::vector<double>& target) const
{
    // The array is never shortened; entries from index 20 on keep their values.
    if (target.size() < 20) {
        target.resize(20, 0.0);
    }
    for (int i = 0; i < 20; ++i) {
        target[i] = cell(i);
    }
    return target;
}

std::shared_ptr<display::ColorMatrixFilter> ColorMatrix::getFilter()
{
    // Refills the existing array instead of making a new one, so a later call also changes the
    // array handed to earlier filters.
    toArray(*matrix);
    return std::make_shared<display::ColorMatrixFilter>(matrix);
}

ColorMatrix& ColorMatrix::mulMatrixMatrix(const ColorMatrix& a, const ColorMatrix& b, ColorMatrix& result)
{
    // b is copied first and each row of a is read before it is written, so result can be the same
    // object as either. As in combine, the offsets of a do not enter.
    Coefficients n = b.coefficients();
    for (int row = 0; row < 4; ++row) {
        double a0 = a.cell(row * 5), a1 = a.cell(row * 5 + 1), a2 = a.cell(row * 5 + 2), a3 = a.cell(row * 5 + 3);
        for (int col = 0; col < 5; ++col) {
            result.setCell(row * 5 + col, a0 * n[col] + a1 * n[5 + col] + a2 * n[10 + col] + a3 * n[15 + col]);
        }
    }
    return result;
}

ColorMatrix& ColorMatrix::blendMatrixMatrix(const ColorMatrix& a, const ColorMatrix& b, ColorMatrix& result, double t)
{
    for (int i = 0; i < 20; ++i) {
        // Cells are independent, so result can be a or b. t is not limited: 1 and 3 blend to 1.5
        // at t = 0.25 and to 5 at t = 2.
        result.setCell(i, a.cell(i) * (1 - t) + b.cell(i) * t);
    }
    return result;
}

} // namespace kestrum

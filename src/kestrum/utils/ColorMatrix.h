// ColorMatrix: a 4×5 colour matrix (rows red, green, blue, alpha; columns multiply R, G, B, A and the fifth is
// an offset in 0..255 units) that accumulates colour operations and feeds the display kit's colour-matrix
// filter (com.kestrum.utils.ColorMatrix).
// Lifetime: a plain object; it owns its hue helpers and shares its `matrix` array with the filters it made.
#pragma once

#include "kestrum/utils/ARGB.h"
#include "kestrum/utils/ColorDeficiencyTypes.h"
#include "platform/runtime/Object.h"

namespace kestrum::display {
class ColorMatrixFilter;
}

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace kestrum {

class ColorMatrix : public rt::Object {
public:
    /// Twenty coefficients in row order, m11 ... m45.
    using Coefficients = std::array<double, 20>;

    // Class-wide weights, read at every use.
    static inline double LUMA_R = 0.212671;
    static inline double LUMA_G = 0.71516;
    static inline double LUMA_B = 0.072169;
    static inline double LUMA_R2 = 0.3086;
    static inline double LUMA_G2 = 0.6094;
    static inline double LUMA_B2 = 0.082;
    static inline double INV3 = 1.0 / 3.0;

    /// The identity.
    ColorMatrix();

    // Every operation below that returns the matrix "combines": it replaces the coefficients m by m·N, where N
    // is the operation's own matrix, over m's first four columns (m's old offsets do not carry over). The
    // operation combined last acts first on a colour.

    /// Sets the identity.
    ColorMatrix& identity();
    /// Replaces all twenty coefficients.
    void set(const Coefficients& values);
    /// Combines with the matrix of the twenty values.
    void mul(const Coefficients& values);
    ColorMatrix& invert();
    /// s = 1 keeps the colours, 0 makes them grey by the luminance weights.
    ColorMatrix& adjustSaturation(double s);
    /// Adds v·255 to red, green and blue.
    ColorMatrix& adjustBrightness(double v);
    ColorMatrix& adjustBrightnessRGB(double r, double g, double b);
    /// Scales each channel by 1 + v about 128.
    ColorMatrix& adjustContrast(double v);
    ColorMatrix& adjustContrastRGB(double r, double g, double b);
    /// Rotates the hue by `angle` degrees.
    ColorMatrix& adjustHue(double angle);
    ColorMatrix& luminance2Alpha();
    ColorMatrix& adjustAlphaContrast(double v);
    /// Tints towards the 24-bit colour `rgb` by `amount` (0 keeps, 1 tints fully).
    ColorMatrix& colorize(int32_t rgb, double amount = 1);
    /// Each row averages the input channels of its mask (1 red, 2 green, 4 blue, 8 alpha).
    ColorMatrix& setChannels(int32_t r = 1, int32_t g = 2, int32_t b = 4, int32_t a = 8);
    ColorMatrix& average(double r = 0.33333333, double g = 0.33333333, double b = 0.33333333);
    ColorMatrix& threshold(double t, double factor = 256);
    ColorMatrix& desaturate();
    ColorMatrix& setMultiplicators(double r = 1, double g = 1, double b = 1, double a = 1);
    /// Zeroes whole output rows in place (not a product).
    ColorMatrix& clearChannels(bool red = false, bool green = false, bool blue = false, bool alpha = false);
    ColorMatrix& thresholdAlpha(double t, double factor = 256);
    ColorMatrix& averageRGB2Alpha();
    ColorMatrix& invertAlpha();
    ColorMatrix& rgb2Alpha(double r, double g, double b);
    ColorMatrix& setAlpha(double alpha);
    /// Simulates a colour-vision deficiency; a value outside the eight leaves the matrix unchanged.
    ColorMatrix& applyColorDeficiency(ColorDeficiencyTypes type);
    /// Rotations in degrees in the green-blue, red-blue and red-green planes.
    ColorMatrix& rotateRed(double angle);
    ColorMatrix& rotateGreen(double angle);
    ColorMatrix& rotateBlue(double angle);
    /// Rotation about the hue axis prepared by initHue.
    ColorMatrix& rotateHue(double angle);
    /// Shears of one channel by the other two.
    ColorMatrix& shearRed(double green, double blue);
    ColorMatrix& shearGreen(double red, double blue);
    ColorMatrix& shearBlue(double red, double green);
    /// Prepares `preHue` and `postHue` once.
    void initHue();

    /// Writes `color` (channels in 0..255 units) recoloured into `result`, each channel rounded and clamped to
    /// 0..255; `result` may be `color`. Returns `result`.
    ARGB& applyMatrix(const ARGB& color, ARGB& result) const;
    /// Transforms the first four values in place (missing ones read 0; offsets added); grows to four entries.
    std::vector<double>& transformVector(std::vector<double>& values) const;
    /// Writes the twenty coefficients into target[0..19], growing it as needed.
    std::vector<double>& toArray(std::vector<double>& target) const;
    /// A new colour-matrix filter over this matrix's `matrix` array, refilled with the twenty coefficients; every
    /// filter made by this matrix shares that one array.
    std::shared_ptr<display::ColorMatrixFilter> getFilter();
    /// The coefficients in row order.
    Coefficients coefficients() const;

    /// result = a·b (result may be a, not b); returns result.
    static ColorMatrix& mulMatrixMatrix(const ColorMatrix& a, const ColorMatrix& b, ColorMatrix& result);
    /// result = a·(1 - t) + b·t, coefficient by coefficient; returns result.
    static ColorMatrix& blendMatrixMatrix(const ColorMatrix& a, const ColorMatrix& b, ColorMatrix& result, double t);

    double m11 = 1, m12 = 0, m13 = 0, m14 = 0, m15 = 0;
    double m21 = 0, m22 = 1, m23 = 0, m24 = 0, m25 = 0;
    double m31 = 0, m32 = 0, m33 = 1, m34 = 0, m35 = 0;
    double m41 = 0, m42 = 0, m43 = 0, m44 = 1, m45 = 0;
    /// The array handed to filters; shared with every filter this matrix made, refilled by getFilter.
    std::shared_ptr<std::vector<double>> matrix;
    std::shared_ptr<ColorMatrix> preHue;
    std::shared_ptr<ColorMatrix> postHue;
    bool hueInitialized = false;

private:
    double cell(int index) const;
    void setCell(int index, double value);
    void combine(const Coefficients& n);
    ColorMatrix& combineRotation(double angle, int x, int y);
};

} // namespace kestrum

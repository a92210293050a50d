/*
 * Maps progress to eased progress with closed formulas that keep no state, so calls may come in
 * any order. The in-out curves treat progress in two halves: apart from Sine, which needs one
 * formula, they stretch it and use a different expression on each side of the middle. Elastic and
 * Bounce build their three forms on one shared helper each, so a change to a helper alters all
 * three.
 */
#include "platform/tween/Easing.h"

#include <cmath>
#include <numbers>

namespace kestrum::tween {

namespace {
constexpr double kPi = std::numbers::pi;
constexpr double kBackOvershoot = 1.70158;
constexpr double kBackOvershootInOut = kBackOvershoot * 1.525;
constexpr double kElasticPeriod = 0.3;
constexpr double kElasticPeriodInOut = kElasticPeriod * 1.5;

// With amplitude 1 the phase shift is a quarter period (asin(1) * p / 2pi).
double elasticWave(double t, double period)
{
    // At t = 0 this is sin(-pi / 2) = -1 for either period, and the elastic curves rely on that to
    // meet 0, 1 or the midpoint 0.5.
    return std::sin((t - period / 4) * (2 * kPi) / period);
}

double bounceOut(double k)
{
    // n is d squared, so the first parabola reaches 1 at k = 1 / d; changing one constant without
    // the other opens gaps between the arcs.
    constexpr double n = 7.5625;
    constexpr double d = 2.75;
    if (k < 1 / d) {
        return n * k * k;
    }
    if (k < 2 / d) {
        // Each later arc is centred on its own low point: here 0.75 at 1.5 / d, rising to 0.25 +
        // 0.75 = 1 at 2 / d, where the next arc takes over.
        k -= 1.5 / d;
        return n * k * k + 0.75;
    }
    if (k < 2.5 / d) {
        k -= 2.25 / d;
        return n * k * k + 0.9375;
    }
    k -= 2.625 / d;
    return n * k * k + 0.984375;
}
} // namespace

double Linear::easeNone(double k)
{
    return k;
}

double Quad::easeIn(double k)
{
    return k * k;
}
double Quad::easeOut(double k)
{
    return -k * (k - 2);
}
double Quad::easeInOut(double k)
{
    k *= 2;
    if (k < 1) {
        return 0.5 * k * k;
    }
    k -= 1;
    // For progress 0.75, k is now 0.5 and the result is -0.5 * (0.5 * -1.5 - 1) = 0.875.
    return -0.5 * (k * (k - 2) - 1);
}

double Cubic::easeIn(double k)
{
    return k * k * k;
}
double Cubic::easeOut(double k)
{
    k -= 1;
    return k * k * k + 1;
}
double Cubic::easeInOut(double k)
{
    k *= 2;
    if (k < 1) {
        return 0.5 * k * k * k;
    }
    k -= 2;
    return 0.5 * (k * k * k + 2);
}

double Quart::easeIn(double k)
{
    return k * k * k * k;
}
double Quart::easeOut(double k)
{
    k -= 1;
    // An even power loses the sign of k - 1, so the term is subtracted from 1, where the cubic and
    // quintic add it.
    return -(k * k * k * k - 1);
}
double Quart::easeInOut(double k)
{
    k *= 2;
    if (k < 1) {
        return 0.5 * k * k * k * k;
    }
    k -= 2;
    return -0.5 * (k * k * k * k - 2);
}

double Quint::easeIn(double k)
{
    return k * k * k * k * k;
}
double Quint::easeOut(double k)
{
    k -= 1;
    return k * k * k * k * k + 1;
}
double Quint::easeInOut(double k)
{
    k *= 2;
    if (k < 1) {
        return 0.5 * k * k * k * k * k;
    }
    k -= 2;
    return 0.5 * (k * k * k * k * k + 2);
}

// The ends are pinned: cos(pi / 2) is not exactly 0 in floating point.
double Sine::easeIn(double k)
{
    return k >= 1 ? 1 : 1 - std::cos(k * kPi / 2);
}
double Sine::easeOut(double k)
{
    return k >= 1 ? 1 : std::sin(k * kPi / 2);
}
double Sine::easeInOut(double k)
{
    return k >= 1 ? 1 : -0.5 * (std::cos(kPi * k) - 1);
}

// The exponential curves never reach their ends by themselves; 0 and 1 are special cases, as in Penner's own.
double Expo::easeIn(double k)
{
    return k <= 0 ? 0 : std::pow(2, 10 * (k - 1));
}
double Expo::easeOut(double k)
{
    return k >= 1 ? 1 : 1 - std::pow(2, -10 * k);
}
double Expo::easeInOut(double k)
{
    if (k <= 0) {
        return 0;
    }
    if (k >= 1) {
        return 1;
    }
    k *= 2;
    if (k < 1) {
        return 0.5 * std::pow(2, 10 * (k - 1));
    }
    return 0.5 * (2 - std::pow(2, -10 * (k - 1)));
}

double Circ::easeIn(double k)
{
    // Progress must not pass 1, since the root of a negative number would give NaN.
    return 1 - std::sqrt(1 - k * k);
}
double Circ::easeOut(double k)
{
    k -= 1;
    return std::sqrt(1 - k * k);
}
double Circ::easeInOut(double k)
{
    k *= 2;
    if (k < 1) {
        return -0.5 * (std::sqrt(1 - k * k) - 1);
    }
    k -= 2;
    return 0.5 * (std::sqrt(1 - k * k) + 1);
}

// Back's ends are pinned too: (s + 1) - s is not exactly 1.
double Back::easeIn(double k)
{
    if (k >= 1) {
        return 1;
    }
    constexpr double s = kBackOvershoot;
    // Negative while k is below s / (s + 1), about 0.63: this is the pull back before the move.
    return k * k * ((s + 1) * k - s);
}
double Back::easeOut(double k)
{
    if (k <= 0) {
        return 0;
    }
    constexpr double s = kBackOvershoot;
    k -= 1;
    return k * k * ((s + 1) * k + s) + 1;
}
double Back::easeInOut(double k)
{
    if (k <= 0 || k >= 1) {
        return k <= 0 ? 0 : 1;
    }
    constexpr double s = kBackOvershootInOut;
    k *= 2;
    if (k < 1) {
        return 0.5 * (k * k * ((s + 1) * k - s));
    }
    k -= 2;
    return 0.5 * (k * k * ((s + 1) * k + s) + 2);
}

double Elastic::easeIn(double k)
{
    if (k <= 0 || k >= 1) {
        return k <= 0 ? 0 : 1;
    }
    k -= 1;
    return -std::pow(2, 10 * k) * elasticWave(k, kElasticPeriod);
}
double Elastic::easeOut(double k)
{
    if (k <= 0 || k >= 1) {
        // Without this the curve would end near 1.0005, as the decayed wave is not zero at k = 1.
        return k <= 0 ? 0 : 1;
    }
    return std::pow(2, -10 * k) * elasticWave(k, kElasticPeriod) + 1;
}
double Elastic::easeInOut(double k)
{
    if (k <= 0 || k >= 1) {
        return k <= 0 ? 0 : 1;
    }
    // Centres progress on 0, where both halves give 0.5.
    k = k * 2 - 1;
    if (k < 0) {
        return -0.5 * std::pow(2, 10 * k) * elasticWave(k, kElasticPeriodInOut);
    }
    return 0.5 * std::pow(2, -10 * k) * elasticWave(k, kElasticPeriodInOut) + 1;
}

double Bounce::easeOut(double k)
{
    return bounceOut(k);
}
double Bounce::easeIn(double k)
{
    return 1 - bounceOut(1 - k);
}
double Bounce::easeInOut(double k)
{
    if (k < 0.5) {
        // Progress 0.25 gives 0.5 * (1 - bounceOut(0.5)) = 0.5 * (1 - 0.765625), about 0.117.
        return 0.5 * (1 - bounceOut(1 - 2 * k));
    }
    return 0.5 * bounceOut(2 * k - 1) + 0.5;
}

} // namespace kestrum::tween

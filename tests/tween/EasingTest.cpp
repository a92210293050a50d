/*
 * Checks the easing functions, which map progress 0..1 to a tween value, in two ways. A table
 * pairs each function with a four-argument reference formula, and the first test samples both at
 * five points and demands exact ends. The second test compares some of the functions with fixed
 * numbers, so a mistake made alike in a function and its reference would still show at those
 * points.
 */
#include "platform/tween/Easing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace kestrum::tween;

namespace {

// Reference curves in Penner's own form: time t, begin b, change c, duration d. They are evaluated with b = 0,
// c = 1, d = 1, written independently of the kit's normalised versions.
namespace ref {
constexpr double pi = std::numbers::pi;
double linear(double t, double b, double c, double d)
{
    return c * t / d + b;
}
double quadIn(double t, double b, double c, double d)
{
    t /= d;
    return c * t * t + b;
}
double quadOut(double t, double b, double c, double d)
{
    t /= d;
    // Halfway this gives -0.5 * (0.5 - 2) = 0.75.
    return -c * t * (t - 2) + b;
}
double quadInOut(double t, double b, double c, double d)
{
    // The condition also rescales t to 0..2, and both branches rely on that. Progress 0.25 becomes
    // 0.5 and gives 0.5 * 0.25 = 0.125; progress 0.5 becomes 1, takes the second branch and gives
    // 0.5. The other in-out curves that divide by d / 2 work the same way.
    if ((t /= d / 2) < 1)
        return c / 2 * t * t + b;
    --t;
    return -c / 2 * (t * (t - 2) - 1) + b;
}
double cubicIn(double t, double b, double c, double d)
{
    return c * std::pow(t / d, 3) + b;
}
double cubicOut(double t, double b, double c, double d)
{
    // The shifted time runs from -1 to 0, so the cube is negative and 1 is added: halfway -0.125 +
    // 1 = 0.875.
    return c * (std::pow(t / d - 1, 3) + 1) + b;
}
double cubicInOut(double t, double b, double c, double d)
{
    if ((t /= d / 2) < 1)
        return c / 2 * std::pow(t, 3) + b;
    return c / 2 * (std::pow(t - 2, 3) + 2) + b;
}
double quartIn(double t, double b, double c, double d)
{
    return c * std::pow(t / d, 4) + b;
}
double quartOut(double t, double b, double c, double d)
{
    // An even power loses the sign of the shifted time, so the curve is flipped by the leading
    // minus instead: halfway -(0.0625 - 1) = 0.9375.
    return -c * (std::pow(t / d - 1, 4) - 1) + b;
}
double quartInOut(double t, double b, double c, double d)
{
    if ((t /= d / 2) < 1)
        return c / 2 * std::pow(t, 4) + b;
    return -c / 2 * (std::pow(t - 2, 4) - 2) + b;
}
double quintIn(double t, double b, double c, double d)
{
    return c * std::pow(t / d, 5) + b;
}
double quintOut(double t, double b, double c, double d)
{
    return c * (std::pow(t / d - 1, 5) + 1) + b;
}
double quintInOut(double t, double b, double c, double d)
{
    if ((t /= d / 2) < 1)
        return c / 2 * std::pow(t, 5) + b;
    // Progress 0.75 becomes 1.5 here, and (-0.03125 + 2) / 2 = 0.984375.
    return c / 2 * (std::pow(t - 2, 5) + 2) + b;
}
double sineIn(double t, double b, double c, double d)
{
    // The cosine falls from 1 to 0 over the duration, so the added c makes the curve start at b.
    return -c * std::cos(t / d * (pi / 2)) + c + b;
}
double sineOut(double t, double b, double c, double d)
{
    return c * std::sin(t / d * (pi / 2)) + b;
}
double sineInOut(double t, double b, double c, double d)
{
    return -c / 2 * (std::cos(pi * t / d) - 1) + b;
}
double expoIn(double t, double b, double c, double d)
{
    // The power never reaches 0: at the start it would still give 2^-10, about 0.00098, so the
    // exact start is a case of its own.
    return t == 0 ? b : c * std::pow(2, 10 * (t / d - 1)) + b;
}
double expoOut(double t, double b, double c, double d)
{
    // For the same reason the end is set apart: the formula would stop at about 0.99902.
    return t == d ? b + c : c * (-std::pow(2, -10 * t / d) + 1) + b;
}
double expoInOut(double t, double b, double c, double d)
{
    if (t == 0)
        return b;
    if (t == d)
        return b + c;
    if ((t /= d / 2) < 1)
        return c / 2 * std::pow(2, 10 * (t - 1)) + b;
    // Shifts the second half to start at 0, where (-1 + 2) / 2 = 0.5 joins the first half.
    --t;
    return c / 2 * (-std::pow(2, -10 * t) + 2) + b;
}
double circIn(double t, double b, double c, double d)
{
    t /= d;
    return -c * (std::sqrt(1 - t * t) - 1) + b;
}
double circOut(double t, double b, double c, double d)
{
    t = t / d - 1;
    return c * std::sqrt(1 - t * t) + b;
}
double circInOut(double t, double b, double c, double d)
{
    if ((t /= d / 2) < 1)
        return -c / 2 * (std::sqrt(1 - t * t) - 1) + b;
    // Brings the second half to -1..0, which keeps the root's argument within 0..1.
    t -= 2;
    return c / 2 * (std::sqrt(1 - t * t) + 1) + b;
}
double backIn(double t, double b, double c, double d)
{
    // Sets how far the curve swings below its start. Halfway it gives 0.25 * (2.70158 * 0.5 -
    // 1.70158) = -0.0876975.
    double s = 1.70158;
    t /= d;
    return c * t * t * ((s + 1) * t - s) + b;
}
double backOut(double t, double b, double c, double d)
{
    double s = 1.70158;
    t = t / d - 1;
    return c * (t * t * ((s + 1) * t + s) + 1) + b;
}
double backInOut(double t, double b, double c, double d)
{
    // The in-out form uses a larger swing, about 2.595, as each half covers only half of the
    // change.
    double s = 1.70158 * 1.525;
    if ((t /= d / 2) < 1)
        return c / 2 * (t * t * ((s + 1) * t - s)) + b;
    t -= 2;
    return c / 2 * (t * t * ((s + 1) * t + s) + 2) + b;
}
double elasticIn(double t, double b, double c, double d)
{
    if (t == 0)
        return b;
    // Normalises t inside the test; the sine below multiplies by d again to get back to time
    // units.
    if ((t /= d) == 1)
        return b + c;
    // The shift s is a quarter of the period p. At the end of the curve the sine is therefore -1,
    // and with the leading minus the value meets b + c.
    double p = d * 0.3, a = c, s = p / 4;
    t -= 1;
    return -(a * std::pow(2, 10 * t) * std::sin((t * d - s) * (2 * pi) / p)) + b;
}
double elasticOut(double t, double b, double c, double d)
{
    if (t == 0)
        return b;
    if ((t /= d) == 1)
        return b + c;
    double p = d * 0.3, a = c, s = p / 4;
    // Halfway with d = 1: 2^-5 * sin(0.425 * 2 pi / 0.3) = 0.03125 * 0.5, which puts the curve at
    // 1.015625, past its target.
    return a * std::pow(2, -10 * t) * std::sin((t * d - s) * (2 * pi) / p) + c + b;
}
double elasticInOut(double t, double b, double c, double d)
{
    if (t == 0)
        return b;
    // Time now runs 0..2, so the end is 2 rather than 1.
    if ((t /= d / 2) == 2)
        return b + c;
    double p = d * (0.3 * 1.5), a = c, s = p / 4;
    if (t < 1) {
        t -= 1;
        return -0.5 * (a * std::pow(2, 10 * t) * std::sin((t * d - s) * (2 * pi) / p)) + b;
    }
    t -= 1;
    // At the midpoint the sine is -1, so this gives -0.5 + 1 = 0.5, where the first half also
    // arrives.
    return a * std::pow(2, -10 * t) * std::sin((t * d - s) * (2 * pi) / p) * 0.5 + c + b;
}
double bounceOut(double t, double b, double c, double d)
{
    t /= d;
    // Four parabolas of equal steepness follow each other. As 7.5625 is 2.75 squared, the first
    // one reaches exactly 1 at t = 1 / 2.75.
    if (t < 1 / 2.75)
        return c * (7.5625 * t * t) + b;
    if (t < 2 / 2.75) {
        // Centres the parabola on its lowest point, 0.75. Progress 0.5 lands here: 7.5625 *
        // 0.04545^2 + 0.75 = 0.765625.
        t -= 1.5 / 2.75;
        return c * (7.5625 * t * t + .75) + b;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return c * (7.5625 * t * t + .9375) + b;
    }
    t -= 2.625 / 2.75;
    return c * (7.5625 * t * t + .984375) + b;
}
double bounceIn(double t, double b, double c, double d)
{
    // Plays the out curve backwards and upside down: at 0.25 it is 1 - bounceOut(0.75) = 1 -
    // 0.97265625 = 0.02734375. The inner begin is 0 so that b is added once only.
    return c - bounceOut(d - t, 0, c, d) + b;
}
double bounceInOut(double t, double b, double c, double d)
{
    // Each half runs a whole bounce at double speed and half height; the second starts from c / 2,
    // so they meet at 0.5.
    if (t < d / 2)
        return bounceIn(t * 2, 0, c, d) * .5 + b;
    return bounceOut(t * 2 - d, 0, c, d) * .5 + c * .5 + b;
}
} // namespace ref

// Pairs a one-argument function under test with its four-argument reference; the name serves
// failure messages only.
struct Curve {
    const char* name;
    double (*kit)(double);
    double (*reference)(double, double, double, double);
};

// A curve is compared with its reference only when it has a row here.
const Curve kCurves[] = {
    {"Linear.easeNone", Linear::easeNone, ref::linear},
    {"Quad.easeIn", Quad::easeIn, ref::quadIn},
    {"Quad.easeOut", Quad::easeOut, ref::quadOut},
    {"Quad.easeInOut", Quad::easeInOut, ref::quadInOut},
    {"Cubic.easeIn", Cubic::easeIn, ref::cubicIn},
    {"Cubic.easeOut", Cubic::easeOut, ref::cubicOut},
    {"Cubic.easeInOut", Cubic::easeInOut, ref::cubicInOut},
    {"Quart.easeIn", Quart::easeIn, ref::quartIn},
    {"Quart.easeOut", Quart::easeOut, ref::quartOut},
    {"Quart.easeInOut", Quart::easeInOut, ref::quartInOut},
    {"Quint.easeIn", Quint::easeIn, ref::quintIn},
    {"Quint.easeOut", Quint::easeOut, ref::quintOut},
    {"Quint.easeInOut", Quint::easeInOut, ref::quintInOut},
    {"Sine.easeIn", Sine::easeIn, ref::sineIn},
    {"Sine.easeOut", Sine::easeOut, ref::sineOut},
    {"Sine.easeInOut", Sine::easeInOut, ref::sineInOut},
    {"Expo.easeIn", Expo::easeIn, ref::expoIn},
    {"Expo.easeOut", Expo::easeOut, ref::expoOut},
    {"Expo.easeInOut", Expo::easeInOut, ref::expoInOut},
    {"Circ.easeIn", Circ::easeIn, ref::circIn},
    {"Circ.easeOut", Circ::easeOut, ref::circOut},
    {"Circ.easeInOut", Circ::easeInOut, ref::circInOut},
    {"Back.easeIn", Back::easeIn, ref::backIn},
    {"Back.easeOut", Back::easeOut, ref::backOut},
    {"Back.easeInOut", Back::easeInOut, ref::backInOut},
    {"Elastic.easeIn", Elastic::easeIn, ref::elasticIn},
    {"Elastic.easeOut", Elastic::easeOut, ref::elasticOut},
    {"Elastic.easeInOut", Elastic::easeInOut, ref::elasticInOut},
    {"Bounce.easeIn", Bounce::easeIn, ref::bounceIn},
    {"Bounce.easeOut", Bounce::easeOut, ref::bounceOut},
    {"Bounce.easeInOut", Bounce::easeInOut, ref::bounceInOut},
};

TEST(EasingTest, EveryCurveMatchesPennersFormulas)
{
    for (const Curve& curve : kCurves) {
        // These fractions are exact in binary, so 0 and 1 hit the references' equality checks for
        // the ends, and 0.5 falls exactly on the seam of the in-out curves.
        for (double k : {0.0, 0.25, 0.5, 0.75, 1.0}) {
            // The tolerance leaves room for rounding, since the two sides may order their
            // arithmetic differently.
            EXPECT_NEAR(curve.kit(k), curve.reference(k, 0, 1, 1), 1e-12) << curve.name << " at " << k;
        }
        // The ends are exact, so a tween lands where it was told to.
        EXPECT_EQ(curve.kit(0), 0.0) << curve.name;
        EXPECT_EQ(curve.kit(1), 1.0) << curve.name;
    }
}

TEST(EasingTest, KnownValuesAnchorTheReferences)
{
    struct Point {
        double (*curve)(double);
        double k;
        double expected;
    };
    // The numbers follow from the formulas by hand: Quint.easeInOut at 0.25 is 0.5 * 0.5^5 =
    // 0.015625, and Expo.easeOut at 0.5 is 1 - 2^-5 = 0.96875.
    const Point points[] = {
        {Quad::easeIn, 0.5, 0.25},       {Quad::easeOut, 0.5, 0.75},         {Cubic::easeOut, 0.5, 0.875},
        {Quart::easeIn, 0.5, 0.0625},    {Quint::easeInOut, 0.25, 0.015625}, {Expo::easeOut, 0.5, 0.96875},
        {Expo::easeIn, 0.5, 0.03125},    {Sine::easeInOut, 0.5, 0.5},        {Bounce::easeOut, 0.5, 0.765625},
        {Back::easeIn, 0.5, -0.0876975}, {Circ::easeInOut, 0.5, 0.5},        {Elastic::easeOut, 0.5, 1.015625},
    };
    for (const auto& p : points) {
        EXPECT_NEAR(p.curve(p.k), p.expected, 1e-9) << p.k;
    }
}

} // namespace

#include "game/ColorConverter.h"

#include <cmath>

namespace scripts {

namespace {

constexpr double kThird = 0.3333333333333333;
constexpr double kSixth = 0.16666666666666666;
constexpr double kTwoThirds = 0.6666666666666666;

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
    const double p = 2 * l - q;
    double hue = std::fmod(h, 360);
    if (hue < 0) {
        hue += 360;
    }
    const double hk = hue / 360;
    return {channel(p, q, hk + kThird), channel(p, q, hk), channel(p, q, hk - kThird)};
}

kestrum::rt::Dynamic ColorConverter::hsl2rgb(const kestrum::rt::Dynamic& hsl)
{
    const Rgb rgb = hsl2rgb(hsl.member("h").toFloat(), hsl.member("s").toFloat(), hsl.member("l").toFloat());
    kestrum::rt::Dynamic result = kestrum::rt::Dynamic::map();
    result.asMap()->set("r", kestrum::rt::Dynamic(rgb.r));
    result.asMap()->set("g", kestrum::rt::Dynamic(rgb.g));
    result.asMap()->set("b", kestrum::rt::Dynamic(rgb.b));
    return result;
}

} // namespace scripts

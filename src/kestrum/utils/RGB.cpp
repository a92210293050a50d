/*
 * Converts between colours held as three floating-point channels and colours packed into one
 * integer, red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7. Instance methods work on the
 * stored channels without limiting them, while the static ones take a packed integer and return a
 * new value. The float setters clamp first and then join the integer path through `replaceByte` or
 * `setRGBi`.
 */
#include "kestrum/utils/RGB.h"

#include "kestrum/utils/ColorByte.h"

namespace kestrum {

using namespace colorbyte;

void RGB::set(double r_, double g_, double b_)
{
    r = r_;
    g = g_;
    b = b_;
}

void RGB::lerp(const RGB& other, RGB& result, double t) const
{
    // Read both sides first: `result` may be this colour or `other`.
    double nr = r + (other.r - r) * t;
    double ng = g + (other.g - g) * t;
    double nb = b + (other.b - b) * t;
    result.set(nr, ng, nb);
}

RGB& RGB::copy(RGB& target) const
{
    target.set(r, g, b);
    return target;
}

int32_t RGB::getR8() const
{
    return toByte(r);
}

int32_t RGB::getG8() const
{
    return toByte(g);
}

int32_t RGB::getB8() const
{
    return toByte(b);
}

// Channels 1, 0.5 and 0 become 255, 128 and 0, which pack to 0xFF8000.
int32_t RGB::get24() const
{
    return shiftLeft32(getR8(), 16) | shiftLeft32(getG8(), 8) | getB8();
}

void RGB::set24(int32_t r_, int32_t g_, int32_t b_)
{
    set(fromByte(r_), fromByte(g_), fromByte(b_));
}

int32_t RGB::getR(int32_t c)
{
    // The shift keeps the sign, so the mask is needed: 0xFF123456 shifts to 0xFFFFFF12, and only
    // then gives 0x12.
    return (c >> 16) & 255;
}

int32_t RGB::getG(int32_t c)
{
    return (c >> 8) & 255;
}

int32_t RGB::getB(int32_t c)
{
    return c & 255;
}

double RGB::getRf(int32_t c)
{
    return fromByte(c >> 16);
}

double RGB::getGf(int32_t c)
{
    return fromByte(c >> 8);
}

double RGB::getBf(int32_t c)
{
    return fromByte(c);
}

int32_t RGB::setR(int32_t c, int32_t r_)
{
    return replaceByte(c, 16, r_);
}

int32_t RGB::setG(int32_t c, int32_t g_)
{
    return replaceByte(c, 8, g_);
}

int32_t RGB::setB(int32_t c, int32_t b_)
{
    return replaceByte(c, 0, b_);
}

int32_t RGB::setRf(int32_t c, double r_)
{
    // Clamping comes before the byte is placed, so 1.5 gives 255 instead of wrapping round to a
    // low value.
    return replaceByte(c, 16, toByteClamped(r_));
}

int32_t RGB::setGf(int32_t c, double g_)
{
    return replaceByte(c, 8, toByteClamped(g_));
}

int32_t RGB::setBf(int32_t c, double b_)
{
    return replaceByte(c, 0, toByteClamped(b_));
}

int32_t RGB::setRGBi(int32_t r_, int32_t g_, int32_t b_)
{
    return ((r_ & 255) << 16) | ((g_ & 255) << 8) | (b_ & 255);
}

int32_t RGB::setRGBf(double r_, double g_, double b_)
{
    return setRGBi(toByteClamped(r_), toByteClamped(g_), toByteClamped(b_));
}

} // namespace kestrum

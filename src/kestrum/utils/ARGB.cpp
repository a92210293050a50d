/*
 * Converts colours between four float channels and packed 32-bit integers, and edits single
 * channels of packed values. Instance methods work on the floats and round to bytes only when read
 * through the 8-bit, 24-bit and 32-bit getters. The static helpers take a packed value and return
 * a new one, leaving the argument as it was. Out-of-range input is clamped, masked or passed
 * through depending on the helper, so they are not interchangeable.
 */
#include "kestrum/utils/ARGB.h"

#include "kestrum/utils/ColorByte.h"

namespace kestrum {

using namespace colorbyte;

void ARGB::set(double a_, double r_, double g_, double b_)
{
    a = a_;
    r = r_;
    g = g_;
    b = b_;
}

void ARGB::lerp(const ARGB& other, double t, ARGB& result) const
{
    // Read both sides first: `result` may be this colour or `other`.
    double na = a + (other.a - a) * t;
    double nr = r + (other.r - r) * t;
    double ng = g + (other.g - g) * t;
    double nb = b + (other.b - b) * t;
    result.set(na, nr, ng, nb);
}

ARGB& ARGB::copy(ARGB& target) const
{
    target.set(a, r, g, b);
    return target;
}

int32_t ARGB::getA8() const
{
    return toByte(a);
}

int32_t ARGB::getR8() const
{
    return toByte(r);
}

int32_t ARGB::getG8() const
{
    return toByte(g);
}

int32_t ARGB::getB8() const
{
    return toByte(b);
}

int32_t ARGB::get24() const
{
    // A channel above 1 reaches into its neighbour: red 2 becomes 510 (0x1FE), whose ninth bit
    // lands in bit 24, the lowest alpha bit.
    return shiftLeft32(getR8(), 16) | shiftLeft32(getG8(), 8) | getB8();
}

int32_t ARGB::get32() const
{
    return shiftLeft32(getA8(), 24) | get24();
}

void ARGB::set24(int32_t r_, int32_t g_, int32_t b_)
{
    set(a, fromByte(r_), fromByte(g_), fromByte(b_));
}

void ARGB::set32(int32_t a_, int32_t r_, int32_t g_, int32_t b_)
{
    set(fromByte(a_), fromByte(r_), fromByte(g_), fromByte(b_));
}

int32_t ARGB::getA(int32_t c)
{
    // A signed shift would give -1 for WHITE; the unsigned one gives 255.
    return shiftRightUnsigned32(c, 24);
}

int32_t ARGB::getR(int32_t c)
{
    return (c >> 16) & 255;
}

int32_t ARGB::getG(int32_t c)
{
    return (c >> 8) & 255;
}

int32_t ARGB::getB(int32_t c)
{
    return c & 255;
}

double ARGB::getAf(int32_t c)
{
    // The signed shift does no harm here, because `fromByte` keeps only the low 8 bits.
    return fromByte(c >> 24);
}

double ARGB::getRf(int32_t c)
{
    return fromByte(c >> 16);
}

double ARGB::getGf(int32_t c)
{
    return fromByte(c >> 8);
}

double ARGB::getBf(int32_t c)
{
    return fromByte(c);
}

int32_t ARGB::getRGB(int32_t c)
{
    return c & 0xFFFFFF;
}

int32_t ARGB::setA(int32_t c, int32_t a_)
{
    return (c & 0xFFFFFF) | shiftLeft32(a_, 24);
}

int32_t ARGB::setR(int32_t c, int32_t r_)
{
    return replaceByte(c, 16, r_);
}

int32_t ARGB::setG(int32_t c, int32_t g_)
{
    // Green 256 sets bit 16, the lowest bit of red.
    return static_cast<int32_t>(static_cast<uint32_t>(c) & 0xFFFF00FFu) | shiftLeft32(g_, 8);
}

int32_t ARGB::setB(int32_t c, int32_t b_)
{
    // A negative `b_` has its high bits set too, so -1 turns the whole result into -1.
    return static_cast<int32_t>(static_cast<uint32_t>(c) & 0xFFFFFF00u) | b_;
}

int32_t ARGB::setAf(int32_t c, double a_)
{
    return replaceByte(c, 24, toByteClamped(a_));
}

int32_t ARGB::setRf(int32_t c, double r_)
{
    return replaceByte(c, 16, toByteClamped(r_));
}

int32_t ARGB::setGf(int32_t c, double g_)
{
    return replaceByte(c, 8, toByteClamped(g_));
}

int32_t ARGB::setBf(int32_t c, double b_)
{
    return replaceByte(c, 0, toByteClamped(b_));
}

int32_t ARGB::setRGB(int32_t c, int32_t r_, int32_t g_, int32_t b_)
{
    return static_cast<int32_t>(static_cast<uint32_t>(c) & 0xFF000000u) | shiftLeft32(r_, 16) | shiftLeft32(g_, 8) | b_;
}

int32_t ARGB::setARGBi(int32_t a_, int32_t r_, int32_t g_, int32_t b_)
{
    // Alpha needs no mask, since its bits above the low 8 are shifted out of the 32-bit result.
    return shiftLeft32(a_, 24) | ((r_ & 255) << 16) | ((g_ & 255) << 8) | (b_ & 255);
}

int32_t ARGB::setARGBf(double a_, double r_, double g_, double b_)
{
    // Clamping comes first, so (1, 0.5, 0, 2) gives bytes 255, 128, 0, 255, packed as 0xFF8000FF.
    return setARGBi(toByteClamped(a_), toByteClamped(r_), toByteClamped(g_), toByteClamped(b_));
}

ARGB ARGB::toARGB(int32_t c)
{
    return ARGB(fromByte(c >> 24), fromByte(c >> 16), fromByte(c >> 8), fromByte(c));
}

} // namespace kestrum

// ARGB: a colour of four float channels (alpha first; by convention 0..1, never clamped when stored), with
// named colours and static helpers on packed 0xAARRGGBB integers (com.kestrum.utils.ARGB).
// Lifetime: a plain value; copies are independent.
#pragma once

#include "platform/runtime/Object.h"

#include <cstdint>

namespace kestrum {

class ARGB : public rt::Object {
public:
    // As signed 32-bit values the constants with the top bit set are negative (WHITE is -1).
    static constexpr int32_t BLACK = static_cast<int32_t>(0xFF000000u);
    static constexpr int32_t WHITE = static_cast<int32_t>(0xFFFFFFFFu);
    static constexpr int32_t RED = static_cast<int32_t>(0xFFFF0000u);
    static constexpr int32_t GREEN = static_cast<int32_t>(0xFF00FF00u);
    static constexpr int32_t BLUE = static_cast<int32_t>(0xFF0000FFu);
    static constexpr int32_t CYAN = static_cast<int32_t>(0xFF00FFFFu);
    static constexpr int32_t MAGENTA = static_cast<int32_t>(0xFFFF00FFu);
    static constexpr int32_t YELLOW = static_cast<int32_t>(0xFFFFFF00u);

    explicit ARGB(double a = 0, double r = 0, double g = 0, double b = 0) : a(a), r(r), g(g), b(b) {}

    /// Stores the four channels unchanged.
    void set(double a, double r, double g, double b);
    /// Writes this + (other - this)·t per channel into `result`; t is not clamped. (Unlike RGB::lerp the
    /// fraction comes before the result.)
    void lerp(const ARGB& other, double t, ARGB& result) const;
    /// Copies the channels into `target` and returns it.
    ARGB& copy(ARGB& target) const;

    /// A channel × 255, rounded half away from zero and truncated; not clamped.
    int32_t getA8() const;
    int32_t getR8() const;
    int32_t getG8() const;
    int32_t getB8() const;
    /// (R8 << 16) | (G8 << 8) | B8, not masked.
    int32_t get24() const;
    /// (A8 << 24) | (R8 << 16) | (G8 << 8) | B8, not masked.
    int32_t get32() const;
    /// Sets red, green and blue from the low 8 bits of each argument; alpha stays.
    void set24(int32_t r, int32_t g, int32_t b);
    /// Sets all four channels from the low 8 bits of each argument.
    void set32(int32_t a, int32_t r, int32_t g, int32_t b);

    /// The top byte, shifted without sign (0..255).
    static int32_t getA(int32_t c);
    /// Bits 16-23, 8-15 and 0-7.
    static int32_t getR(int32_t c);
    static int32_t getG(int32_t c);
    static int32_t getB(int32_t c);
    /// Those bytes as 0..1 channels.
    static double getAf(int32_t c);
    static double getRf(int32_t c);
    static double getGf(int32_t c);
    static double getBf(int32_t c);
    /// c & 0xFFFFFF.
    static int32_t getRGB(int32_t c);
    /// (c & 0xFFFFFF) | (a << 24).
    static int32_t setA(int32_t c, int32_t a);
    /// Bits 16-23 replaced by the low 8 bits of r.
    static int32_t setR(int32_t c, int32_t r);
    /// (c & 0xFFFF00FF) | (g << 8): g is not masked and spills into red.
    static int32_t setG(int32_t c, int32_t g);
    /// (c & 0xFFFFFF00) | b: b is not masked.
    static int32_t setB(int32_t c, int32_t b);
    /// One byte replaced by a 0..1 channel (clamped) as a byte.
    static int32_t setAf(int32_t c, double a);
    static int32_t setRf(int32_t c, double r);
    static int32_t setGf(int32_t c, double g);
    static int32_t setBf(int32_t c, double b);
    /// (c & 0xFF000000) | (r << 16) | (g << 8) | b, none of them masked.
    static int32_t setRGB(int32_t c, int32_t r, int32_t g, int32_t b);
    /// (a << 24) with the low 8 bits of r, g, b below it.
    static int32_t setARGBi(int32_t a, int32_t r, int32_t g, int32_t b);
    /// Four 0..1 channels (clamped) packed as 0xAARRGGBB.
    static int32_t setARGBf(double a, double r, double g, double b);
    /// A new colour from the four bytes of c.
    static ARGB toARGB(int32_t c);

    double a;
    double r;
    double g;
    double b;
};

} // namespace kestrum

// RGB: a colour of three float channels (by convention 0..1, never clamped when stored), with named colours
// and static helpers on packed 0xRRGGBB integers (com.kestrum.utils.RGB).
// Lifetime: a plain value; copies are independent.
#pragma once

#include "platform/runtime/Object.h"

#include <cstdint>

namespace kestrum {

class RGB : public rt::Object {
public:
    static constexpr int32_t BLACK = 0x000000;
    static constexpr int32_t WHITE = 0xFFFFFF;
    static constexpr int32_t RED = 0xFF0000;
    static constexpr int32_t GREEN = 0x00FF00;
    static constexpr int32_t BLUE = 0x0000FF;
    static constexpr int32_t CYAN = 0x00FFFF;
    static constexpr int32_t MAGENTA = 0xFF00FF;
    static constexpr int32_t YELLOW = 0xFFFF00;

    explicit RGB(double r = 0, double g = 0, double b = 0) : r(r), g(g), b(b) {}

    /// Stores the three channels unchanged.
    void set(double r, double g, double b);
    /// Writes this + (other - this)·t per channel into `result`; t is not clamped.
    void lerp(const RGB& other, RGB& result, double t) const;
    /// Copies the channels into `target` and returns it.
    RGB& copy(RGB& target) const;

    /// A channel × 255, rounded half away from zero and truncated; not clamped.
    int32_t getR8() const;
    int32_t getG8() const;
    int32_t getB8() const;
    /// (R8 << 16) | (G8 << 8) | B8 without masking: an out-of-range channel spills into its neighbours.
    int32_t get24() const;
    /// Sets the channels from the low 8 bits of each argument.
    void set24(int32_t r, int32_t g, int32_t b);

    /// Bits 16-23, 8-15 and 0-7 of a packed colour.
    static int32_t getR(int32_t c);
    static int32_t getG(int32_t c);
    static int32_t getB(int32_t c);
    /// Those bytes as 0..1 channels.
    static double getRf(int32_t c);
    static double getGf(int32_t c);
    static double getBf(int32_t c);
    /// The colour with one byte replaced by the low 8 bits of the argument.
    static int32_t setR(int32_t c, int32_t r);
    static int32_t setG(int32_t c, int32_t g);
    static int32_t setB(int32_t c, int32_t b);
    /// The colour with one byte replaced by a 0..1 channel (clamped) as a byte.
    static int32_t setRf(int32_t c, double r);
    static int32_t setGf(int32_t c, double g);
    static int32_t setBf(int32_t c, double b);
    /// The low 8 bits of each argument packed as 0xRRGGBB.
    static int32_t setRGBi(int32_t r, int32_t g, int32_t b);
    /// Three 0..1 channels (clamped) packed as 0xRRGGBB.
    static int32_t setRGBf(double r, double g, double b);

    double r;
    double g;
    double b;
};

} // namespace kestrum

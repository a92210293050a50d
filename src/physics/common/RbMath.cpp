#include "physics/common/RbMath.h"

#include <random>

namespace kestrum::physics {

namespace {

double uniform01()
{
    // 53 random bits scaled into [0, 1): never 1, unlike a rounded distribution can be.
    static std::mt19937_64 engine{0x6b657374u};
    return static_cast<double>(engine() >> 11) * 0x1.0p-53;
}

} // namespace

double RbMath::random()
{
    return uniform01() * 2.0 - 1.0;
}

double RbMath::randomRange(double lo, double hi)
{
    return uniform01() * (hi - lo) + lo;
}

int32_t RbMath::nextPowerOfTwo(int32_t x)
{
    // Unsigned arithmetic gives the masked arithmetic shifts and the wrap on overflow.
    uint32_t u = static_cast<uint32_t>(x);
    u |= (u >> 1) & 0x7FFFFFFFu;
    u |= (u >> 2) & 0x3FFFFFFFu;
    u |= (u >> 4) & 0x0FFFFFFFu;
    u |= (u >> 8) & 0x00FFFFFFu;
    u |= (u >> 16) & 0x0000FFFFu;
    return static_cast<int32_t>(u + 1u);
}

} // namespace kestrum::physics

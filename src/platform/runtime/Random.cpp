#include "platform/runtime/Random.h"

#include <chrono>
#include <random>

namespace kestrum::rt::Random {

namespace {
std::mt19937_64& generator()
{
    static std::mt19937_64 g(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return g;
}
} // namespace

void seed(uint64_t value)
{
    generator().seed(value);
}

double next()
{
    // 53 random bits make every double in [0, 1) reachable at its spacing, and 1 never.
    return static_cast<double>(generator()() >> 11) * (1.0 / 9007199254740992.0);
}

} // namespace kestrum::rt::Random

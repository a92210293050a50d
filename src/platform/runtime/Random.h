// The program's random numbers: one process-wide generator, seeded once (from --seed for repeatable runs).
#pragma once

#include <cstdint>

namespace kestrum::rt::Random {

/// Restarts the sequence from `seed`.
void seed(uint64_t seed);
/// A uniform number in [0, 1).
double next();

} // namespace kestrum::rt::Random

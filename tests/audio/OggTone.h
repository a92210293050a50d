// Synthetic test sounds: a sine tone encoded as Ogg Vorbis in memory.
#pragma once

#include <cstdint>
#include <vector>

namespace tovrin::test {

/// `frames` sample frames of a 440 Hz sine at `rate` Hz with `channels` channels, as Ogg Vorbis bytes.
std::vector<uint8_t> oggTone(int frames, int rate = 22050, int channels = 1);

} // namespace tovrin::test

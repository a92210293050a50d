// SoundTransform: the volume and pan of a playing sound, a plain value.
#pragma once

namespace kestrum::audio {

struct SoundTransform {
    SoundTransform() = default;
    SoundTransform(double volume, double pan) : volume(volume), pan(pan) {}

    double volume = 1; ///< 0 silent, 1 full; not limited above.
    double pan = 0;    ///< -1 left, 0 centre, 1 right.

    bool operator==(const SoundTransform&) const = default;
};

} // namespace kestrum::audio

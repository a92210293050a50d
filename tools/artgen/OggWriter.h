// OggWriter: encodes mono float samples as an Ogg Vorbis file with libvorbisenc.
// Lifetime: stateless; every call opens, writes and closes its own file.
#pragma once

#include <string>
#include <vector>

namespace artgen {

class OggWriter {
public:
    // Writes samples (-1..1, mono, rate in Hz) to path at a variable bit rate of the given quality (-0.1..1).
    // The file is written beside the target and renamed over it; false with a message in error on failure.
    [[nodiscard]] static bool write(const std::string& path, const std::vector<float>& samples, int rate, float quality,
                                    std::string& error);
};

} // namespace artgen

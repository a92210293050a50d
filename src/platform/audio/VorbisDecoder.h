// VorbisDecoder: pulls 16-bit interleaved PCM (mono or stereo) out of an Ogg Vorbis file or memory block.
// Lifetime: owns its stb_vorbis handle and the arena its memory comes from; a memory decoder keeps its own copy
// of the bytes.
#pragma once

#include "platform/audio/VorbisArena.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct stb_vorbis;

namespace kestrum::audio {

class VorbisDecoder {
public:
    ~VorbisDecoder();
    VorbisDecoder(const VorbisDecoder&) = delete;
    VorbisDecoder& operator=(const VorbisDecoder&) = delete;

    /// Opens a file; null with `error` set when it is missing or no Ogg Vorbis stream.
    [[nodiscard]] static std::unique_ptr<VorbisDecoder> openFile(const std::string& path, std::string& error);
    /// Opens bytes in memory (copied); null with `error` set when they are no Ogg Vorbis stream.
    [[nodiscard]] static std::unique_ptr<VorbisDecoder> openMemory(std::vector<uint8_t> bytes, std::string& error);

    /// Output channels: 1 or 2 (streams with more are mixed down to stereo).
    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    /// Length in sample frames as the stream declares it.
    uint64_t frames() const { return frames_; }

    /// Decodes up to `maxFrames` frames into `out` (resized to what was read); 0 at the end of the stream.
    size_t read(std::vector<int16_t>& out, size_t maxFrames);
    /// Decodes the rest of the stream.
    std::vector<int16_t> readAll();
    /// Moves to a frame by decoding from the start up to it; false when the stream does not reach it.
    [[nodiscard]] bool seek(uint64_t frame);

    /// The most memory one stream's decoder may hold: far above what real files need (a few hundred KiB), and a
    /// stop for a damaged file that declares huge tables.
    static constexpr size_t kMaxDecoderBytes = size_t{32} << 20;

private:
    VorbisDecoder() = default;
    bool init(stb_vorbis* handle, std::string& error);

    // Declared first, so that it outlives the handle whose memory it holds.
    VorbisArena arena_{kMaxDecoderBytes};
    stb_vorbis* handle_ = nullptr;
    std::vector<uint8_t> bytes_;
    int channels_ = 0;
    int sampleRate_ = 0;
    uint64_t frames_ = 0;
};

} // namespace kestrum::audio

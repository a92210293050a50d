// Sound: playable audio data, either decoded in memory from Ogg Vorbis or streamed from an Ogg Vorbis file (music).
// Lifetime: shared by its holders; `close` (or destruction) stops its playing instances and releases the data.
// Each `play` makes a SoundChannel that the audio device keeps until it ends or is stopped.
#pragma once

#include "platform/audio/SoundTransform.h"
#include "platform/runtime/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kestrum::audio {

class SoundChannel;
class VorbisDecoder;

class Sound : public rt::Object {
public:
    /// Loop count that plays "effectively forever" (about 3 years of a one-second sound).
    static constexpr int kForever = 100000000;

    ~Sound() override;

    /// Decodes a whole Ogg Vorbis file into memory; null, with a trace naming the file, when it is missing or
    /// no readable Ogg Vorbis.
    [[nodiscard]] static std::shared_ptr<Sound> fromFile(const std::string& path);
    /// The same for bytes in memory; `label` names them in traces.
    [[nodiscard]] static std::shared_ptr<Sound> fromMemory(std::vector<uint8_t> bytes, const std::string& label);
    /// Music: every play opens the file anew and decodes it bit by bit while it plays. Null, with a trace, when the
    /// file cannot be opened as Ogg Vorbis now. Its length is the one the file declares, or what decodes when a file
    /// cut short declares none.
    [[nodiscard]] static std::shared_ptr<Sound> stream(const std::string& path);

    /// Starts a new instance at `startMs` into the sound (clamped to the sound). It plays max(1, loops) times,
    /// each repeat starting again at `startMs`; `transform` sets its volume and pan (default 1 and 0). Null when
    /// the sound is closed or every source is busy.
    [[nodiscard]] std::shared_ptr<SoundChannel> play(double startMs = 0, int loops = 0,
                                                     const SoundTransform* transform = nullptr);
    /// Stops every instance and releases the data; later plays give null.
    void close();

    /// Length in milliseconds.
    double length() const { return lengthMs_; }
    bool streaming() const { return streaming_; }
    bool closed() const { return closed_; }
    const std::string& label() const { return label_; }
    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }

private:
    friend class AudioDevice;
    friend class SoundChannel;

    Sound() = default;
    static std::shared_ptr<Sound> fromDecoder(std::unique_ptr<VorbisDecoder> decoder, const std::string& label);
    /// The AL buffer for the current device, uploaded on first use after each device opening.
    unsigned buffer();

    std::string label_;
    std::string path_; // streaming sounds only
    bool streaming_ = false;
    bool closed_ = false;
    int channels_ = 0;
    int sampleRate_ = 0;
    uint64_t frames_ = 0;
    double lengthMs_ = 0;
    std::vector<int16_t> pcm_; // memory sounds: the decoded samples, interleaved
    unsigned buffer_ = 0;
    unsigned bufferGeneration_ = 0;
};

} // namespace kestrum::audio

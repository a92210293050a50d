// AudioDevice: the process's audio output: an OpenAL Soft device and context with a pool of sources, or the null
// output, which plays nothing but keeps every other part of playback (positions, end timers, "soundComplete").
// Lifetime: one device per process, opened by `open` (or on first use by `get`) and closed by `close`; it owns the
// sources and the AL buffers of every Sound, and holds the playing SoundChannels until they end or are stopped.
// Everything runs on the main thread: the main loop calls `update` once per frame.
#pragma once

#include "platform/audio/SoundTransform.h"

#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace kestrum::audio {

class Sound;
class SoundChannel;

struct AudioOptions {
    /// Play nothing, touch no audio hardware (headless runs and tests).
    bool nullOutput = false;
    /// Milliseconds on some monotonic clock; empty means the steady clock. Tests drive playback with their own.
    std::function<double()> clockMs;
    /// Sounds that may play at once: the engine's 32 channels plus room for overlapping fades and music.
    int maxSources = 64;
};

class AudioDevice {
public:
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    /// Opens the device, closing any open one first (which stops everything playing). Falls back to the null
    /// output, with a trace, when OpenAL has no device or context to give.
    static AudioDevice& open(const AudioOptions& options = {});
    /// The open device, opened with the default options when there is none.
    static AudioDevice& get();
    /// The open device, or null.
    static AudioDevice* opened();
    /// Stops every sound and releases the device; Sounds keep their data and upload it again to the next device.
    static void close();

    /// True when nothing is heard: asked for, or no audio device could be opened.
    bool nullOutput() const { return nullOutput_; }

    /// Advances playback to the clock's time: refills music streams, ends sounds whose time is up and then sends
    /// their "soundComplete", in the order they were started.
    void update();

    /// The volume every sound is multiplied by (0 silent, 1 full).
    double masterVolume() const { return masterVolume_; }
    void setMasterVolume(double volume);

    /// The device clock in milliseconds.
    double now() const;
    /// Sounds playing now.
    size_t playingCount() const { return playing_.size(); }
    /// Counts device openings, so Sounds know when their AL buffer belongs to an earlier device.
    unsigned generation() const { return generation_; }

private:
    friend class Sound;
    friend class SoundChannel;

    explicit AudioDevice(const AudioOptions& options);
    bool openOpenAl();
    /// Notices, once, that the device went away, and says so.
    void checkConnected();

    /// Takes a free source (0 on the null output); false when all are busy.
    bool acquireSource(unsigned& source);
    void releaseSource(unsigned source);
    void start(std::shared_ptr<SoundChannel> channel);
    void finish(SoundChannel& channel);
    void stopInstancesOf(const Sound& sound);
    void registerBuffer(Sound& sound);
    void unregisterBuffer(Sound& sound);

    AudioOptions options_;
    bool nullOutput_ = true;
    bool lost_ = false; // the opened device went away (unplugged, or its output failed) and that was said
    void* device_ = nullptr;  // ALCdevice*
    void* context_ = nullptr; // ALCcontext*
    std::vector<unsigned> freeSources_;
    int sourcesMade_ = 0;
    int busy_ = 0;
    std::vector<std::shared_ptr<SoundChannel>> playing_;
    std::set<Sound*> buffered_;
    double masterVolume_ = 1;
    double clockOrigin_ = 0;
    unsigned generation_ = 0;
    bool updating_ = false;
};

} // namespace kestrum::audio

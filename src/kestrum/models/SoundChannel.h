// One of the engine's 32 playback channels (com.kestrum.models.SoundChannel): plays one sound at a time,
// remembers it for pausing, applies channel volume x master volume, fades through tweens and tells the engine
// when a sound has ended by itself. Lifetime: owned by the engine's `channels`; holds its playing instance.
#pragma once

#include "platform/audio/SoundTransform.h"
#include "platform/runtime/Dynamic.h"

#include <cstdint>
#include <memory>

namespace kestrum {

namespace audio {
class Sound;
class SoundChannel;
} // namespace audio
class Engine;
class Sound;

class SoundChannel : public rt::Object {
public:
    SoundChannel(Engine* engine, int32_t channelNum);
    ~SoundChannel() override;
    SoundChannel(const SoundChannel&) = delete;
    SoundChannel& operator=(const SoundChannel&) = delete;

    /// Replaces the current sound by one play of `clip`; returns the new instance, or null when it could not
    /// start (the channel is then free).
    std::shared_ptr<audio::SoundChannel> playSound(Sound* clip);
    /// The same, looping.
    std::shared_ptr<audio::SoundChannel> loopSound(Sound* clip);
    /// Stops the current sound and frees the channel (no end notice).
    void stopSound();
    /// Pauses, remembering the position, or resumes from it.
    void setPause(bool pause);
    /// Sets the channel volume and applies volume x master volume to the playing instance.
    void setVolume(double volume);
    /// Fades the instance's volume to 1, 0 or `volume` over `seconds`; nothing on a free channel.
    void fadeInSound(double seconds);
    void fadeOutSound(double seconds);
    void fadeSound(double seconds, double volume);

    /// Applies `transform` to the playing instance (each tween update).
    void onUpdate();
    /// "soundComplete" of a single play: tells the engine, which frees the channel.
    void stopped();
    /// "soundComplete" of a resumed loop: starts the loop again from the start.
    void looped();

    /// When the current sound started, as a count of the sounds started on any channel before it: the lower,
    /// the longer it has played. Not read by name.
    uint64_t startOrder() const { return startOrder_; }

    /// Restores `muted` and `masterVolume`.
    static void resetStatics();
    static bool muted;
    static double masterVolume;

    std::shared_ptr<audio::Sound> currentSource;
    std::shared_ptr<audio::SoundChannel> currentSound; ///< Null while the channel is free.
    Sound* currentClip = nullptr;
    double volume = 1;
    int32_t channelNum;
    bool looping = false;
    bool paused = false;
    double position = 0;
    Engine* engine;
    audio::SoundTransform transform{1, 0};

private:
    std::shared_ptr<audio::SoundChannel> start(Sound* clip, bool loop);
    void listen(const rt::FunctionPtr& handler);
    void unlisten(const rt::FunctionPtr& handler);
    static inline uint64_t startsSoFar_ = 0;
    uint64_t startOrder_ = 0;
    rt::FunctionPtr stoppedHandler_;
    rt::FunctionPtr loopedHandler_;
};

} // namespace kestrum

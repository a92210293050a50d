// SoundChannel: one playing instance of a Sound, with its own volume, pan, pitch, looping and end timer.
// Lifetime: shared by the audio device (while it plays) and its callers; it refers to its Sound, which stops it
// when closed. It ends by itself when its time is up, by `stop`, or when the device closes.
#pragma once

#include "platform/audio/SoundTransform.h"
#include "platform/runtime/Dynamic.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kestrum::audio {

class AudioDevice;
class Sound;
class VorbisDecoder;

class SoundChannel : public rt::Object, public std::enable_shared_from_this<SoundChannel> {
public:
    /// The event sent once when an instance ends by itself after its last loop.
    static constexpr const char* kSoundComplete = "soundComplete";

    ~SoundChannel() override;

    /// Stops at once and frees the source; no "soundComplete" follows. Stopping twice does nothing.
    void stop();
    /// True until the instance ends or is stopped.
    bool playing() const { return playing_; }

    /// Milliseconds into the sound (within the current loop); frozen once the instance ended or was stopped.
    double position() const;
    /// Plays on from `ms` into the sound, in the current loop; clamped between the start time and the end.
    void setPosition(double ms);

    /// A copy of the volume and pan.
    SoundTransform soundTransform() const { return transform_; }
    /// Copies the volume and pan and applies them at once.
    void setSoundTransform(const SoundTransform& transform);

    /// Playback speed and pitch (1 normal). Time runs at this rate for the position and the end timer, so
    /// "soundComplete" comes when the pitched sound really ends. Values that are not positive are ignored.
    void setPitch(double pitch);
    double pitch() const { return pitch_; }
    /// The source's own looping: while on, the audio repeats from the start without end. Setting it takes the
    /// looping out of the loop count's hands.
    void setLooping(bool looping);
    bool looping() const { return looping_; }
    /// The playing time in milliseconds after which the instance ends (the loops' total at start); setting it
    /// restarts the end timer to fire after (length - time played so far).
    void setLength(double ms);
    double length() const { return lengthMs_; }

    /// The OpenAL source playing this instance: 0 on the null output and after the instance ended.
    unsigned alSource() const { return source_; }

    /// Adds a listener for `type` (only "soundComplete" is ever sent); it receives this channel as its argument.
    /// A listener already present is not added again.
    void addEventListener(const std::string& type, rt::FunctionPtr listener);
    /// Removes a listener, matched by function identity.
    void removeEventListener(const std::string& type, const rt::FunctionPtr& listener);
    bool hasEventListener(const std::string& type) const;

private:
    friend class AudioDevice;
    friend class Sound;

    SoundChannel(AudioDevice& device, Sound& sound, double startMs, int plays, const SoundTransform& transform,
                 unsigned source);
    double played(double now) const;
    int passIndex(double played) const;
    void applyGain();
    void applyPan();
    void beginNative();
    void service(double now);
    void refillStream();
    void restartStream(double positionMs);
    void release();
    void dispatchComplete();

    struct Listener {
        std::string type;
        rt::FunctionPtr function;
    };

    AudioDevice* device_;
    Sound* sound_;
    double startMs_;
    int plays_;
    double passMs_;
    double lengthMs_;
    double playedMs_ = 0; // playing time at anchorMs_
    double anchorMs_ = 0;
    double pitch_ = 1;
    bool looping_ = false;
    bool loopingSetByCaller_ = false;
    bool nativeLoopFlag_ = false;
    int lastPass_ = 0;
    bool playing_ = true;
    bool stopped_ = false;
    bool holdsSource_ = true;
    SoundTransform transform_;
    unsigned source_ = 0;
    std::vector<Listener> listeners_;

    // Music: the decoder and the AL buffers cycling through the source's queue.
    std::unique_ptr<VorbisDecoder> stream_;
    std::vector<unsigned> streamBuffers_;
    std::vector<unsigned> idleBuffers_;
    int streamPasses_ = 0; // passes fully handed to the decoder so far
    bool streamDone_ = false;
};

} // namespace kestrum::audio

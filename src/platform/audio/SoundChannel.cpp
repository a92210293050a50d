#include "platform/audio/SoundChannel.h"

#include "platform/audio/AudioDevice.h"
#include "platform/audio/Sound.h"
#include "platform/audio/VorbisDecoder.h"
#include "platform/runtime/TextError.h"
#include "platform/runtime/Trace.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>

namespace kestrum::audio {

namespace {
constexpr int kStreamBuffers = 4;
constexpr size_t kStreamChunkFrames = 8192; // about 0.19 s at 44.1 kHz; four of them outlast a long frame
} // namespace

SoundChannel::SoundChannel(AudioDevice& device, Sound& sound, double startMs, int plays,
                           const SoundTransform& transform, unsigned source)
    : device_(&device), sound_(&sound), startMs_(startMs), plays_(plays),
      passMs_(std::max(0.0, sound.length() - startMs)), lengthMs_(passMs_ * plays), anchorMs_(device.now()),
      transform_(transform), source_(source)
{
}

SoundChannel::~SoundChannel() = default;

double SoundChannel::played(double now) const
{
    return playing_ ? playedMs_ + (now - anchorMs_) * pitch_ : playedMs_;
}

int SoundChannel::passIndex(double played) const
{
    if (passMs_ <= 0) {
        return 0;
    }
    return static_cast<int>(std::min<double>(plays_ - 1, std::floor(played / passMs_)));
}

double SoundChannel::position() const
{
    const double p = playing_ ? played(device_->now()) : playedMs_;
    if (passMs_ <= 0) {
        return startMs_;
    }
    if (!looping_ && p >= passMs_ * plays_) {
        return startMs_ + passMs_; // past the last loop: at the end of the data
    }
    return startMs_ + std::fmod(p, passMs_);
}

void SoundChannel::setPosition(double ms)
{
    if (!playing_ || !std::isfinite(ms)) {
        return;
    }
    ms = std::clamp(ms, startMs_, startMs_ + passMs_);
    const double now = device_->now();
    playedMs_ = passIndex(played(now)) * passMs_ + (ms - startMs_);
    anchorMs_ = now;
    if (source_ == 0) {
        return;
    }
    if (stream_) {
        restartStream(ms);
    } else {
        alSourcef(source_, AL_SEC_OFFSET, static_cast<ALfloat>(ms / 1000));
        // A source whose data ran out while the end timer was pushed out has stopped; seeking brings it back.
        ALint state = 0;
        alGetSourcei(source_, AL_SOURCE_STATE, &state);
        if (state == AL_STOPPED) {
            alSourcePlay(source_);
            alSourcef(source_, AL_SEC_OFFSET, static_cast<ALfloat>(ms / 1000));
        }
    }
}

void SoundChannel::setSoundTransform(const SoundTransform& transform)
{
    if (transform == transform_) {
        return;
    }
    transform_ = transform;
    applyGain();
    applyPan();
}

void SoundChannel::applyGain()
{
    if (source_ != 0) {
        alSourcef(source_, AL_GAIN, static_cast<ALfloat>(std::max(0.0, transform_.volume)));
    }
}

// A source straight ahead at distance 1 swung left or right; rolloff is off, so only the direction counts.
// OpenAL pans mono data only: stereo music plays as recorded.
void SoundChannel::applyPan()
{
    if (source_ != 0) {
        const double pan = std::clamp(transform_.pan, -1.0, 1.0);
        alSource3f(source_, AL_POSITION, static_cast<ALfloat>(pan), 0, static_cast<ALfloat>(-std::sqrt(1 - pan * pan)));
    }
}

void SoundChannel::setPitch(double pitch)
{
    if (!(pitch > 0) || !std::isfinite(pitch) || pitch == pitch_) {
        return;
    }
    if (playing_) {
        const double now = device_->now();
        playedMs_ = played(now);
        anchorMs_ = now;
    }
    pitch_ = pitch;
    if (source_ != 0) {
        alSourcef(source_, AL_PITCH, static_cast<ALfloat>(pitch));
    }
}

void SoundChannel::setLooping(bool looping)
{
    loopingSetByCaller_ = true;
    looping_ = looping;
    if (source_ != 0 && !stream_) {
        nativeLoopFlag_ = looping;
        alSourcei(source_, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
    }
}

void SoundChannel::setLength(double ms)
{
    if (std::isnan(ms) || ms == lengthMs_) {
        return;
    }
    lengthMs_ = ms; // the device compares the time played against it at every update
}

void SoundChannel::addEventListener(const std::string& type, rt::FunctionPtr listener)
{
    if (!listener) {
        return;
    }
    for (const auto& l : listeners_) {
        if (l.type == type && l.function->sameAs(*listener)) {
            return;
        }
    }
    listeners_.push_back({type, std::move(listener)});
}

void SoundChannel::removeEventListener(const std::string& type, const rt::FunctionPtr& listener)
{
    if (!listener) {
        return;
    }
    std::erase_if(listeners_, [&](const Listener& l) { return l.type == type && l.function->sameAs(*listener); });
}

bool SoundChannel::hasEventListener(const std::string& type) const
{
    return std::any_of(listeners_.begin(), listeners_.end(), [&](const Listener& l) { return l.type == type; });
}

void SoundChannel::stop()
{
    // Also when it has just ended: a completion not yet sent in this update is then withheld.
    stopped_ = true;
    if (!playing_) {
        return;
    }
    auto self = shared_from_this(); // the device may hold the last reference
    const double now = device_->now();
    playedMs_ = played(now);
    anchorMs_ = now;
    release();
    device_->finish(*this);
}

void SoundChannel::release()
{
    playing_ = false;
    if (!holdsSource_) {
        return;
    }
    holdsSource_ = false;
    device_->releaseSource(source_);
    if (!streamBuffers_.empty()) {
        alDeleteBuffers(static_cast<ALsizei>(streamBuffers_.size()), streamBuffers_.data());
        streamBuffers_.clear();
        idleBuffers_.clear();
    }
    stream_.reset();
    source_ = 0;
}

void SoundChannel::beginNative()
{
    if (source_ == 0) {
        return; // the null output: the timer alone plays
    }
    alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(source_, AL_ROLLOFF_FACTOR, 0);
    alSourcef(source_, AL_PITCH, 1);
    applyGain();
    applyPan();
    if (stream_) {
        // A queue never loops natively (the source may still carry the flag from its last sound).
        alSourcei(source_, AL_LOOPING, AL_FALSE);
        streamBuffers_.resize(kStreamBuffers);
        alGenBuffers(kStreamBuffers, streamBuffers_.data());
        idleBuffers_ = streamBuffers_;
        restartStream(startMs_);
        return;
    }
    const unsigned buffer = sound_->buffer();
    if (buffer == 0) {
        return; // traced by the sound; the instance still runs its course silently
    }
    alSourcei(source_, AL_BUFFER, static_cast<ALint>(buffer));
    nativeLoopFlag_ = plays_ > 1;
    alSourcei(source_, AL_LOOPING, nativeLoopFlag_ ? AL_TRUE : AL_FALSE);
    alSourcef(source_, AL_SEC_OFFSET, static_cast<ALfloat>(startMs_ / 1000));
    alSourcePlay(source_);
}

void SoundChannel::service(double now)
{
    if (source_ == 0) {
        return;
    }
    if (stream_) {
        refillStream();
        ALint state = 0;
        ALint queued = 0;
        alGetSourcei(source_, AL_SOURCE_STATE, &state);
        alGetSourcei(source_, AL_BUFFERS_QUEUED, &queued);
        if (state != AL_PLAYING && queued > 0) {
            alSourcePlay(source_); // the queue ran dry during a long frame
        }
        return;
    }
    const int pass = passIndex(played(now));
    if (!loopingSetByCaller_) {
        // Loop natively until the last pass, then let the data run out by itself.
        const bool loop = pass < plays_ - 1;
        if (loop != nativeLoopFlag_) {
            nativeLoopFlag_ = loop;
            alSourcei(source_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        }
    }
    if (pass != lastPass_ && startMs_ > 0) {
        // OpenAL loops to the start of the data; repeats begin at the start time.
        alSourcef(source_, AL_SEC_OFFSET, static_cast<ALfloat>(position() / 1000));
    }
    lastPass_ = pass;
}

void SoundChannel::refillStream()
{
    ALint processed = 0;
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source_, 1, &buffer);
        idleBuffers_.push_back(buffer);
    }
    const uint64_t startFrame = static_cast<uint64_t>(startMs_ * sound_->sampleRate() / 1000);
    std::vector<int16_t> pcm;
    while (!idleBuffers_.empty() && !streamDone_) {
        size_t got = stream_->read(pcm, kStreamChunkFrames);
        if (got == 0) {
            if (looping_ || streamPasses_ + 1 < plays_) {
                ++streamPasses_;
                if (stream_->seek(startFrame)) {
                    got = stream_->read(pcm, kStreamChunkFrames);
                }
            }
            if (got == 0) {
                streamDone_ = true;
                break;
            }
        }
        const ALuint buffer = idleBuffers_.back();
        idleBuffers_.pop_back();
        alBufferData(buffer, stream_->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                     static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), stream_->sampleRate());
        alSourceQueueBuffers(source_, 1, &buffer);
    }
}

void SoundChannel::restartStream(double positionMs)
{
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0);
    idleBuffers_ = streamBuffers_;
    streamDone_ = false;
    if (!stream_->seek(static_cast<uint64_t>(positionMs * sound_->sampleRate() / 1000))) {
        rt::trace("Sound: cannot seek in " + sound_->label());
    }
    refillStream();
    alSourcePlay(source_);
}

void SoundChannel::dispatchComplete()
{
    auto self = shared_from_this();
    const auto listeners = listeners_; // listeners may add or remove listeners
    const rt::Dynamic event(static_cast<rt::Object*>(this));
    for (const auto& l : listeners) {
        if (l.type != kSoundComplete) {
            continue;
        }
        try {
            l.function->call(std::span<const rt::Dynamic>(&event, 1));
        } catch (const rt::TextError& e) {
            rt::trace(std::string("Error in soundComplete listener: ") + e.text());
        }
    }
}

} // namespace kestrum::audio

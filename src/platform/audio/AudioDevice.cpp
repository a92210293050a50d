#include "platform/audio/AudioDevice.h"

#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"
#include "platform/runtime/Trace.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace kestrum::audio {

namespace {

// A plain pointer, never destroyed by the runtime at exit: Sounds released after main returns still find out
// safely that there is no device.
AudioDevice*& current()
{
    static AudioDevice* device = nullptr;
    return device;
}

unsigned& generations()
{
    static unsigned count = 0;
    return count;
}

double steadyMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

AudioDevice& AudioDevice::open(const AudioOptions& options)
{
    close();
    current() = new AudioDevice(options);
    return *current();
}

AudioDevice& AudioDevice::get()
{
    if (!current()) {
        return open();
    }
    return *current();
}

AudioDevice* AudioDevice::opened()
{
    return current();
}

void AudioDevice::close()
{
    delete current();
    current() = nullptr;
}

AudioDevice::AudioDevice(const AudioOptions& options) : options_(options), generation_(++generations())
{
    options_.maxSources = std::max(1, options_.maxSources);
    if (!options_.clockMs) {
        options_.clockMs = steadyMs;
    }
    clockOrigin_ = options_.clockMs();
    nullOutput_ = options_.nullOutput || !openOpenAl();
}

bool AudioDevice::openOpenAl()
{
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        rt::trace("Audio: no audio device could be opened; playing on the null output");
        return false;
    }
    // Ask for mono and stereo sources alike: sound effects and music may be either.
    const ALCint attributes[] = {ALC_MONO_SOURCES, options_.maxSources, ALC_STEREO_SOURCES, options_.maxSources, 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context || !alcMakeContextCurrent(context)) {
        rt::trace("Audio: no OpenAL context could be made; playing on the null output");
        if (context) {
            alcDestroyContext(context);
        }
        alcCloseDevice(device);
        return false;
    }
    device_ = device;
    context_ = context;
    alListenerf(AL_GAIN, static_cast<ALfloat>(masterVolume_));
    return true;
}

void AudioDevice::checkConnected()
{
    if (lost_ || !device_) {
        return;
    }
    auto* device = static_cast<ALCdevice*>(device_);
    if (!alcIsExtensionPresent(device, "ALC_EXT_disconnect")) {
        return;
    }
    ALCint connected = 1;
    alcGetIntegerv(device, ALC_CONNECTED, 1, &connected);
    if (connected == 0) {
        lost_ = true;
        const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
        rt::trace(std::string("Audio: the audio device \"") + (name ? name : "") +
                  "\" was lost; the game plays on without sound");
    }
}

AudioDevice::~AudioDevice()
{
    // A loss late in a short run is still told.
    checkConnected();
    // Stopping sends no "soundComplete", as with any stop.
    auto playing = std::move(playing_);
    for (auto& channel : playing) {
        channel->stopped_ = true;
        channel->release();
    }
    if (context_) {
        for (Sound* sound : buffered_) {
            alDeleteBuffers(1, &sound->buffer_);
            sound->buffer_ = 0;
        }
        if (!freeSources_.empty()) {
            alDeleteSources(static_cast<ALsizei>(freeSources_.size()), freeSources_.data());
        }
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(static_cast<ALCcontext*>(context_));
        alcCloseDevice(static_cast<ALCdevice*>(device_));
    }
}

double AudioDevice::now() const
{
    return options_.clockMs() - clockOrigin_;
}

void AudioDevice::setMasterVolume(double volume)
{
    volume = std::max(0.0, volume);
    if (volume == masterVolume_) {
        return;
    }
    masterVolume_ = volume;
    if (!nullOutput_) {
        alListenerf(AL_GAIN, static_cast<ALfloat>(volume));
    }
}

bool AudioDevice::acquireSource(unsigned& source)
{
    if (busy_ >= options_.maxSources) {
        return false;
    }
    source = 0;
    if (!nullOutput_) {
        if (freeSources_.empty()) {
            ALuint made = 0;
            alGetError();
            alGenSources(1, &made);
            if (alGetError() != AL_NO_ERROR) {
                return false; // the device has fewer sources than asked for
            }
            freeSources_.push_back(made);
            ++sourcesMade_;
        }
        source = freeSources_.back();
        freeSources_.pop_back();
    }
    ++busy_;
    return true;
}

void AudioDevice::releaseSource(unsigned source)
{
    --busy_;
    if (source != 0 && !nullOutput_) {
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0); // also empties a music queue
        freeSources_.push_back(source);
    }
}

void AudioDevice::start(std::shared_ptr<SoundChannel> channel)
{
    playing_.push_back(std::move(channel));
}

void AudioDevice::finish(SoundChannel& channel)
{
    auto it = std::find_if(playing_.begin(), playing_.end(), [&](const auto& c) { return c.get() == &channel; });
    if (it != playing_.end()) {
        playing_.erase(it);
    }
}

void AudioDevice::stopInstancesOf(const Sound& sound)
{
    std::vector<std::shared_ptr<SoundChannel>> matching;
    for (auto& channel : playing_) {
        if (channel->sound_ == &sound) {
            matching.push_back(channel);
        }
    }
    for (auto& channel : matching) {
        channel->stop();
    }
}

void AudioDevice::registerBuffer(Sound& sound)
{
    buffered_.insert(&sound);
}

void AudioDevice::unregisterBuffer(Sound& sound)
{
    buffered_.erase(&sound);
}

void AudioDevice::update()
{
    if (updating_) {
        return;
    }
    updating_ = true;
    checkConnected();
    const double time = now();
    std::vector<std::shared_ptr<SoundChannel>> ended;
    // A copy: servicing never starts or stops sounds, but ending removes them from the list.
    auto playing = playing_;
    for (auto& channel : playing) {
        channel->service(time);
        if (channel->played(time) >= channel->lengthMs_) {
            // A length set below nothing ends the instance at its start.
            channel->playedMs_ = std::max(0.0, channel->lengthMs_);
            channel->anchorMs_ = time;
            channel->release();
            finish(*channel);
            ended.push_back(channel);
        }
    }
    updating_ = false;
    // Listeners run after the pass: they may play, stop and close sounds. One stopped by an earlier listener
    // in this batch sends nothing.
    for (auto& channel : ended) {
        if (!channel->stopped_) {
            channel->dispatchComplete();
        }
    }
}

} // namespace kestrum::audio

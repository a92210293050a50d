/*
 * Turns Ogg Vorbis data into playable sounds and starts instances of them. A memory sound is
 * decoded whole into pcm_, which a channel's start uploads through buffer(); a streaming sound
 * keeps its path, and a play opens a new decoder for its channel. play() takes a source from the
 * device, builds the channel around it, starts it and hands it to the device. buffer_ means
 * something only while bufferGeneration_ equals the device's generation.
 */
#include "platform/audio/Sound.h"

#include "platform/audio/AudioDevice.h"
#include "platform/audio/SoundChannel.h"
#include "platform/audio/VorbisDecoder.h"
#include "platform/runtime/Trace.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>

namespace kestrum::audio {

namespace {
// 66150 frames at 44100 Hz give 1500 ms; a rate of zero or less gives 0 instead of a division by
// zero.
double framesToMs(uint64_t frames, int rate)
{
    return rate > 0 ? static_cast<double>(frames) * 1000.0 / rate : 0;
}
} // namespace

std::shared_ptr<Sound> Sound::fromDecoder(std::unique_ptr<VorbisDecoder> decoder, const std::string& label)
{
    std::shared_ptr<Sound> sound(new Sound());
    sound->label_ = label;
    sound->channels_ = decoder->channels();
    sound->sampleRate_ = decoder->sampleRate();
    // The samples are interleaved, one value per channel and frame: 88200 stereo samples make
    // 44100 frames.
    sound->pcm_ = decoder->readAll();
    // The decoded count, not the header's claim, is what plays.
    sound->frames_ = sound->pcm_.size() / sound->channels_;
    sound->lengthMs_ = framesToMs(sound->frames_, sound->sampleRate_);
    return sound;
}

std::shared_ptr<Sound> Sound::fromFile(const std::string& path)
{
    std::string error;
    auto decoder = VorbisDecoder::openFile(path, error);
    if (!decoder) {
        rt::trace("Sound: cannot load " + path + ": " + error);
        return nullptr;
    }
    return fromDecoder(std::move(decoder), path);
}

std::shared_ptr<Sound> Sound::fromMemory(std::vector<uint8_t> bytes, const std::string& label)
{
    std::string error;
    auto decoder = VorbisDecoder::openMemory(std::move(bytes), error);
    if (!decoder) {
        rt::trace("Sound: cannot load " + label + ": " + error);
        return nullptr;
    }
    return fromDecoder(std::move(decoder), label);
}

std::shared_ptr<Sound> Sound::stream(const std::string& path)
{
    std::string error;
    auto decoder = VorbisDecoder::openFile(path, error);
    if (!decoder) {
        rt::trace("Sound: cannot stream " + path + ": " + error);
        return nullptr;
    }
    std::shared_ptr<Sound> sound(new Sound());
    sound->label_ = path;
    sound->path_ = path;
    sound->streaming_ = true;
    sound->channels_ = decoder->channels();
    sound->sampleRate_ = decoder->sampleRate();
    sound->frames_ = decoder->frames();
    if (sound->frames_ == 0) {
        // A stream cut short of its last page declares no length: what it holds is counted by decoding it once.
        std::vector<int16_t> chunk;
        // This leaves the decoder at the end of its data, which harms nothing: it is dropped on
        // return.
        for (size_t got; (got = decoder->read(chunk, 16384)) > 0;) {
            sound->frames_ += got;
        }
    }
    sound->lengthMs_ = framesToMs(sound->frames_, sound->sampleRate_);
    return sound;
}

Sound::~Sound()
{
    close();
}

void Sound::close()
{
    if (closed_) {
        return;
    }
    // Set before the instances stop, so that a play attempted meanwhile already gives null.
    closed_ = true;
    // With no device open there is nothing playing and no buffer left: closing a device deletes its buffers.
    if (AudioDevice* device = AudioDevice::opened()) {
        // Must come before the delete: OpenAL refuses to delete a buffer still attached to a
        // source.
        device->stopInstancesOf(*this);
        // A name from an earlier device generation may by now denote another sound's buffer, so it
        // is not deleted.
        if (buffer_ != 0 && bufferGeneration_ == device->generation() && !device->nullOutput()) {
            alDeleteBuffers(1, &buffer_);
        }
        device->unregisterBuffer(*this);
    }
    buffer_ = 0;
    pcm_ = {};
}

unsigned Sound::buffer()
{
    AudioDevice& device = AudioDevice::get();
    // A stream has no single buffer; its channel fills a queue of its own.
    if (device.nullOutput() || streaming_) {
        return 0;
    }
    if (buffer_ != 0 && bufferGeneration_ == device.generation()) {
        return buffer_;
    }
    ALuint made = 0;
    // Clears an error left by earlier calls, which the check below would otherwise blame on
    // alGenBuffers.
    alGetError();
    alGenBuffers(1, &made);
    if (alGetError() != AL_NO_ERROR) {
        rt::trace("Sound: no OpenAL buffer for " + label_);
        return 0;
    }
    alBufferData(made, channels_ == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm_.data(),
                 static_cast<ALsizei>(pcm_.size() * sizeof(int16_t)), sampleRate_);
    if (alGetError() != AL_NO_ERROR) {
        rt::trace("Sound: OpenAL refused the data of " + label_);
        alDeleteBuffers(1, &made);
        return 0;
    }
    // Recorded only once the upload has succeeded, so after a failure the next call tries again.
    buffer_ = made;
    bufferGeneration_ = device.generation();
    device.registerBuffer(*this);
    return buffer_;
}

std::shared_ptr<SoundChannel> Sound::play(double startMs, int loops, const SoundTransform* transform)
{
    if (closed_) {
        return nullptr;
    }
    AudioDevice& device = AudioDevice::get();
    // The finite test comes first because a NaN would pass through the clamp. In a 1500 ms sound,
    // 2000 becomes 1500 and -5 becomes 0.
    startMs = std::isfinite(startMs) ? std::clamp(startMs, 0.0, lengthMs_) : 0.0;
    unsigned source = 0;
    if (!device.acquireSource(source)) {
        rt::trace("Sound: every audio source is busy; " + label_ + " is not played");
        return nullptr;
    }
    std::shared_ptr<SoundChannel> channel(new SoundChannel(device, *this, startMs, std::max(1, loops),
                                                           transform ? *transform : SoundTransform(), source));
    if (streaming_) {
        // Every play of music reads the file anew, so a play can fail long after the sound was made; the null
        // output opens it too, so that both outputs fail alike.
        std::string error;
        auto decoder = VorbisDecoder::openFile(path_, error);
        if (!decoder) {
            rt::trace("Sound: cannot stream " + path_ + ": " + error);
            // The device has not been given this channel yet, and the channel's destructor does
            // not return its source, so release() must do it here.
            channel->stopped_ = true;
            channel->release();
            return nullptr;
        }
        // The decoder must be in place before beginNative(), which chooses between queue and
        // single buffer by it.
        if (!device.nullOutput()) {
            channel->stream_ = std::move(decoder);
        }
    }
    channel->beginNative();
    device.start(channel);
    return channel;
}

} // namespace kestrum::audio

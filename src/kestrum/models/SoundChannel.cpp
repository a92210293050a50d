/*
 * Runs one playback channel: starting, pausing, fading and noticing the end of a sound. Plays and
 * loops share one start routine, which silences the previous instance, asks the clip for a new one
 * and listens for its end. Two kept handlers receive that end: one reports to the engine, the
 * other restarts a resumed loop. Both are removed before a deliberate stop, so only an instance
 * left running reaches them. A paused channel keeps its stopped instance and so does not count as
 * free.
 */
#include "kestrum/models/SoundChannel.h"

#include "kestrum/engine/Engine.h"
#include "kestrum/models/Sound.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"
#include "platform/tween/Tweens.h"

namespace kestrum {

bool SoundChannel::muted = false;
double SoundChannel::masterVolume = 1;

void SoundChannel::resetStatics()
{
    muted = false;
    masterVolume = 1;
}

SoundChannel::SoundChannel(Engine* engine, int32_t channelNum) : channelNum(channelNum), engine(engine)
{
    // The handlers hold a handle, not the channel, so an instance outliving its channel calls nothing.
    rt::ObjectHandle self = handle();
    stoppedHandler_ = rt::Function::make([self](rt::Args) {
        if (auto* channel = self.as<SoundChannel>()) {
            channel->stopped();
        }
        return rt::Dynamic();
    });
    loopedHandler_ = rt::Function::make([self](rt::Args) {
        if (auto* channel = self.as<SoundChannel>()) {
            channel->looped();
        }
        return rt::Dynamic();
    });
}

SoundChannel::~SoundChannel()
{
    // The fade's accessors capture `this` directly, so the tween must end before `transform` goes
    // away.
    tween::Tweens::shared().stop(*this);
    if (currentSound) {
        unlisten(stoppedHandler_);
        unlisten(loopedHandler_);
        currentSound->stop();
    }
}

void SoundChannel::listen(const rt::FunctionPtr& handler)
{
    if (currentSound) {
        currentSound->addEventListener(audio::SoundChannel::kSoundComplete, handler);
    }
}

void SoundChannel::unlisten(const rt::FunctionPtr& handler)
{
    if (currentSound) {
        currentSound->removeEventListener(audio::SoundChannel::kSoundComplete, handler);
    }
}

std::shared_ptr<audio::SoundChannel> SoundChannel::playSound(Sound* clip)
{
    return start(clip, false);
}

std::shared_ptr<audio::SoundChannel> SoundChannel::loopSound(Sound* clip)
{
    return start(clip, true);
}

std::shared_ptr<audio::SoundChannel> SoundChannel::start(Sound* clip, bool loop)
{
    if (currentSound) {
        unlisten(stoppedHandler_);
        unlisten(loopedHandler_);
        currentSound->stop();
    }
    // A new sound always ends a pause: a resume would otherwise start a second instance over this one.
    paused = false;
    if (!clip) {
        // The stopped instance is let go, so the channel counts as free again.
        position = 0;
        looping = loop;
        currentSound = nullptr;
        currentSource = nullptr;
        return nullptr;
    }
    clip->volume = volume * masterVolume;
    currentClip = clip;
    currentSound = loop ? clip->loop(channelNum) : clip->play(channelNum);
    if (!currentSound) {
        currentClip = nullptr;
        return nullptr;
    }
    // A fade may have left another level here. With volume 0.5 and master volume 0.8 the instance
    // starts at 0.4.
    transform.volume = volume * masterVolume;
    currentSound->setSoundTransform(transform);
    // Loops use this handler too, because the instance repeats by itself.
    listen(stoppedHandler_);
    // The first start on any channel gets 1, the next 2; resuming a paused sound keeps its number.
    startOrder_ = ++startsSoFar_;
    position = 0;
    // Read after the play, since a streaming clip replaces its `src` at every start.
    currentSource = clip->src;
    looping = loop;
    return currentSound;
}

void SoundChannel::stopSound()
{
    if (!currentSound) {
        return;
    }
    unlisten(stoppedHandler_);
    unlisten(loopedHandler_);
    currentSound->stop();
    position = 0;
    currentSource = nullptr;
    currentSound = nullptr;
    paused = false;
}

void SoundChannel::setPause(bool pause)
{
    if (!currentSound) {
        return;
    }
    if (pause) {
        if (paused) {
            return; // pausing twice would lose the position
        }
        unlisten(loopedHandler_);
        unlisten(stoppedHandler_);
        position = currentSound->position();
        currentSound->stop();
        paused = true;
        return;
    }
    if (!currentSource || !paused || !currentClip) {
        return;
    }
    // A loop also resumes as a single play: paused at 4000 ms, it plays from there to the end,
    // then looped() starts it again from 0.
    auto resumed = currentClip->play(channelNum, position);
    paused = false;
    if (!resumed) {
        // Nothing could start: the channel is free rather than holding a stopped instance for ever.
        currentSound = nullptr;
        currentSource = nullptr;
        return;
    }
    currentSound = resumed;
    currentSource = currentClip->src;
    // Carries over the level from before the pause, or one that setVolume stored during it.
    currentSound->setSoundTransform(transform);
    // A resumed single play frees the channel at its end like any other; a resumed loop starts over.
    listen(looping ? loopedHandler_ : stoppedHandler_);
}

// On a free channel the value is only stored, and the next start applies it.
void SoundChannel::setVolume(double v)
{
    volume = v;
    if (currentSound) {
        transform.volume = masterVolume * v;
        currentSound->setSoundTransform(transform);
    }
}

void SoundChannel::fadeInSound(double seconds)
{
    fadeSound(seconds, 1);
}

void SoundChannel::fadeOutSound(double seconds)
{
    fadeSound(seconds, 0);
}

// The target is the instance's final level, not scaled by `volume` or `masterVolume`. The `volume`
// field stays as it was, and reaching 0 does not stop the sound or free the channel.
void SoundChannel::fadeSound(double seconds, double target)
{
    if (!currentSound) {
        return;
    }
    rt::ObjectHandle self = handle();
    std::vector<tween::Accessor> properties;
    properties.emplace_back(
        "transform.volume", [this] { return transform.volume; }, [this](double v) { transform.volume = v; }, target);
    tween::Tweens::shared().tween(*this, seconds, std::move(properties)).onUpdate([self] {
        if (auto* channel = self.as<SoundChannel>()) {
            channel->onUpdate();
        }
    });
}

void SoundChannel::onUpdate()
{
    // The tween changes only `transform`, so each step must be handed to the instance, which may
    // have ended during the fade.
    if (currentSound) {
        currentSound->setSoundTransform(transform);
    }
}

void SoundChannel::stopped()
{
    unlisten(stoppedHandler_);
    if (engine) {
        engine->soundFinished(channelNum);
    } else {
        // Without an engine to do it, the channel frees itself.
        currentSound = nullptr;
    }
}

void SoundChannel::looped()
{
    unlisten(loopedHandler_);
    // Going through start() puts the stopped handler on the new instance, which repeats by itself
    // from then on.
    loopSound(currentClip);
}

} // namespace kestrum

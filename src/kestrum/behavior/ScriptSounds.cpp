// The script interface's sounds: finding sound resources and playing them on the engine's 32 channels.
#include "kestrum/behavior/Script.h"
#include "kestrum/behavior/ScriptMediaByName.h"

#include "kestrum/engine/Engine.h"
#include "kestrum/models/Data.h"
#include "kestrum/models/Sound.h"
#include "kestrum/models/SoundChannel.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"
#include "platform/runtime/Trace.h"

#include <cmath>

namespace kestrum {

namespace {

// The channel of that number; null outside 0 .. 31 or without an engine, so such numbers change nothing.
SoundChannel* channelAt(int number)
{
    // The range is tested before the cast to size_t, since a negative number would turn into a
    // huge index. The comparison with the vector's own size covers an engine that holds fewer than
    // CHANNELS entries.
    if (!Script::engine || number < 0 || number >= Script::CHANNELS ||
        static_cast<size_t>(number) >= Script::engine->channels.size()) {
        return nullptr;
    }
    // The engine keeps ownership and callers only borrow the pointer. An empty slot gives null
    // too, so each caller tests the result.
    return Script::engine->channels[static_cast<size_t>(number)].get();
}

// Calls f on the existing channels in ascending order. Missing ones are skipped, so without an
// engine f is not called and the all-sounds operations leave the channels alone.
template <class F> void eachChannel(F&& f)
{
    for (int i = 0; i < Script::CHANNELS; ++i) {
        if (SoundChannel* channel = channelAt(i)) {
            f(*channel);
        }
    }
}

// The lowest free channel, or null when every one is busy.
SoundChannel* freeChannel()
{
    for (int i = 0; i < Script::CHANNELS; ++i) {
        SoundChannel* channel = channelAt(i);
        // A channel counts as free when its currentSound is null, whatever its other flags say.
        if (channel && !channel->currentSound) {
            return channel;
        }
    }
    return nullptr;
}

// The channel for a sound that has to be heard: the lowest free one, else the one whose single play started
// first, which is the nearest to its end of those that may be cut short. Loops and paused sounds are never
// taken (a loop is meant to go on, a paused one to resume), so only when every channel holds one of those is
// there none.
SoundChannel* channelToPlayOn()
{
    if (SoundChannel* channel = freeChannel()) {
        return channel;
    }
    SoundChannel* oldest = nullptr;
    for (int i = 0; i < Script::CHANNELS; ++i) {
        SoundChannel* channel = channelAt(i);
        // With start orders 7, 3 and 9, where 3 is looping, the channel with 7 is chosen: the loop
        // is passed over and 9 started later. The strict comparison keeps the lower-numbered
        // channel on a tie.
        if (channel && !channel->looping && !channel->paused &&
            (!oldest || channel->startOrder() < oldest->startOrder())) {
            oldest = channel;
        }
    }
    return oldest;
}

// Gives null both for a null resource and for one of another type, so looking up the ID or name of
// something that is not a sound yields no sound. The pointer is borrowed and does not keep the
// resource alive.
Sound* asSound(const ResourcePtr& resource)
{
    return dynamic_cast<Sound*>(resource.get());
}

} // namespace

Sound* Script::getSound(int id)
{
    return asSound(Data::get().resourceFor(id, [] { return std::string("Script.getSound"); }));
}

Sound* Script::getSoundByName(const std::string& name)
{
    return asSound(Data::get().resourceMap.get(name));
}

void Script::playSound(Sound* sound)
{
    // Tested before a channel is chosen, because the choice may fall on a busy channel and a
    // missing sound must not cut off a playing one.
    if (!sound) {
        return;
    }
    if (SoundChannel* channel = channelToPlayOn()) {
        channel->playSound(sound);
        return;
    }
    // Reached when there is no engine or when loops and paused sounds hold all the channels. The
    // request is dropped, not queued.
    rt::trace("No channels available to play sound");
}

void Script::loopSound(Sound* sound)
{
    if (!sound) {
        return;
    }
    if (SoundChannel* channel = channelToPlayOn()) {
        channel->loopSound(sound);
        return;
    }
    rt::trace("No channels available to loop sound");
}

// Uses exactly the channel asked for, busy or not, without the search for a free one that
// playSound makes.
void Script::playSoundOnChannel(Sound* sound, int channel)
{
    if (SoundChannel* c = channelAt(channel)) {
        c->playSound(sound);
    }
}

void Script::loopSoundOnChannel(Sound* sound, int channel)
{
    if (SoundChannel* c = channelAt(channel)) {
        c->loopSound(sound);
    }
}

void Script::stopSoundOnChannel(int channel)
{
    if (SoundChannel* c = channelAt(channel)) {
        c->stopSound();
    }
}

void Script::pauseSoundOnChannel(int channel)
{
    if (SoundChannel* c = channelAt(channel)) {
        c->setPause(true);
    }
}

void Script::resumeSoundOnChannel(int channel)
{
    if (SoundChannel* c = channelAt(channel)) {
        c->setPause(false);
    }
}

// The volume is handed on unchanged, whereas the fade methods that take a volume divide it by 100
// first.
void Script::setVolumeForChannel(double volume, int channel)
{
    if (SoundChannel* c = channelAt(channel)) {
        c->setVolume(volume);
    }
}

// Reaches looping and paused channels as well, which channelToPlayOn would spare.
void Script::stopAllSounds()
{
    eachChannel([](SoundChannel& c) { c.stopSound(); });
}

void Script::setVolumeForAllSounds(double volume)
{
    // The master volume is shared by all channels and has to be stored first. Each channel is then
    // given its own volume again, so that setVolume runs with the new master in place while the
    // channel's own level is kept.
    SoundChannel::masterVolume = volume;
    eachChannel([](SoundChannel& c) { c.setVolume(c.volume); });
}

void Script::fadeInSoundOnChannel(int channel, double time)
{
    if (SoundChannel* c = channelAt(channel)) {
        c->fadeInSound(time);
    }
}

void Script::fadeOutSoundOnChannel(int channel, double time)
{
    if (SoundChannel* c = channelAt(channel)) {
        c->fadeOutSound(time);
    }
}

void Script::fadeSoundOnChannel(int channel, double time, double volume)
{
    if (SoundChannel* c = channelAt(channel)) {
        // The target arrives as a percentage and is passed on as a fraction: 50 becomes 0.5.
        c->fadeSound(time, volume / 100);
    }
}

void Script::fadeInForAllSounds(double time)
{
    eachChannel([time](SoundChannel& c) { c.fadeInSound(time); });
}

void Script::fadeOutForAllSounds(double time)
{
    eachChannel([time](SoundChannel& c) { c.fadeOutSound(time); });
}

void Script::fadeForAllSounds(double time, double volume)
{
    eachChannel([time, volume](SoundChannel& c) { c.fadeSound(time, volume / 100); });
}

double Script::getPositionForChannel(int channel)
{
    SoundChannel* c = channelAt(channel);
    // A result of 0 can mean a sound at its very start as well as an idle or missing channel.
    return c && c->currentSound ? c->currentSound->position() : 0;
}

void Script::setPositionForChannel(int channel, int position)
{
    SoundChannel* c = channelAt(channel);
    // With no current sound the position is discarded, not remembered for the next one.
    if (c && c->currentSound) {
        c->currentSound->setPosition(position);
    }
}

double Script::getSoundLengthForChannel(int channel)
{
    SoundChannel* c = channelAt(channel);
    // The length comes from the channel's source, not from the playing sound that the position
    // methods use. The fraction is cut off, not rounded: 1234.9 gives 1234.
    return c && c->currentSource ? std::trunc(c->currentSource->length()) : 0;
}

double Script::getSoundLength(Sound* sound)
{
    return sound && sound->src ? std::trunc(sound->src->length()) : 0;
}

void Script::pauseAll()
{
    // Sets the engine-wide flag and touches no channel, so a channel paused by pauseSoundOnChannel
    // is not resumed by unpauseAll.
    Engine::paused = true;
}

void Script::unpauseAll()
{
    Engine::paused = false;
}

// --- By name ---------------------------------------------------------------------------------------------------

void registerScriptSoundStatics(rt::ClassBuilder<Script>& b)
{
    // Binds each operation to the name it is called by. A new sound operation needs its own entry
    // in this chain to be reachable by name through this builder.
    b.staticMethod("getSound", &Script::getSound)
        .staticMethod("getSoundByName", &Script::getSoundByName)
        .staticMethod("playSound", &Script::playSound)
        .staticMethod("loopSound", &Script::loopSound)
        .staticMethod("playSoundOnChannel", &Script::playSoundOnChannel)
        .staticMethod("loopSoundOnChannel", &Script::loopSoundOnChannel)
        .staticMethod("stopSoundOnChannel", &Script::stopSoundOnChannel)
        .staticMethod("pauseSoundOnChannel", &Script::pauseSoundOnChannel)
        .staticMethod("resumeSoundOnChannel", &Script::resumeSoundOnChannel)
        .staticMethod("setVolumeForChannel", &Script::setVolumeForChannel)
        .staticMethod("stopAllSounds", &Script::stopAllSounds)
        .staticMethod("setVolumeForAllSounds", &Script::setVolumeForAllSounds)
        .staticMethod("fadeInSoundOnChannel", &Script::fadeInSoundOnChannel)
        .staticMethod("fadeOutSoundOnChannel", &Script::fadeOutSoundOnChannel)
        .staticMethod("fadeSoundOnChannel", &Script::fadeSoundOnChannel)
        .staticMethod("fadeInForAllSounds", &Script::fadeInForAllSounds)
        .staticMethod("fadeOutForAllSounds", &Script::fadeOutForAllSounds)
        .staticMethod("fadeForAllSounds", &Script::fadeForAllSounds)
        .staticMethod("getPositionForChannel", &Script::getPositionForChannel)
        .staticMethod("setPositionForChannel", &Script::setPositionForChannel)
        .staticMethod("getSoundLengthForChannel", &Script::getSoundLengthForChannel)
        .staticMethod("getSoundLength", &Script::getSoundLength)
        .staticMethod("pauseAll", &Script::pauseAll)
        .staticMethod("unpauseAll", &Script::unpauseAll);
}

} // namespace kestrum

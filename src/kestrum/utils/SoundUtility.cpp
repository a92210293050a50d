/*
 * Changes looping, pan and pitch of sounds that are already playing, reached through the global
 * engine's channel list. Each setting has a form for all channels and a form for one ID, and both
 * find their target through `instanceOf`. A missing engine, a bad ID or a channel with no current
 * sound makes a call do nothing. Optional arguments are replaced by their defaults here.
 */
#include "kestrum/utils/SoundUtility.h"

#include "kestrum/engine/Engine.h"
#include "kestrum/models/SoundChannel.h"
#include "platform/audio/SoundChannel.h"

namespace kestrum {

namespace {

/// How long a looped instance may play before its end is reported, in ms.
constexpr double kLoopLength = 100000000;

/// The playing instance of channel `id`, or null; the ID is compared without sign so negatives are out.
audio::SoundChannel* instanceOf(int id)
{
    if (!Engine::engine || static_cast<unsigned>(id) >= Engine::engine->channels.size()) {
        return nullptr;
    }
    // Both the channel slot and its current sound may be null. The pointer returned is borrowed,
    // so use it at once and do not store it.
    const auto& channel = Engine::engine->channels[static_cast<size_t>(id)];
    return channel ? channel->currentSound.get() : nullptr;
}

// Calls `apply` with a reference that is never null, because channels without an instance are
// skipped.
template <class F> void forEachInstance(F&& apply)
{
    if (!Engine::engine) {
        return;
    }
    for (size_t i = 0; i < Engine::engine->channels.size(); ++i) {
        if (audio::SoundChannel* instance = instanceOf(static_cast<int>(i))) {
            apply(*instance);
        }
    }
}

void loopInstance(audio::SoundChannel& instance, bool loop)
{
    instance.setLooping(loop);
    // The length is set whichever way `loop` goes; 100000000 ms is nearly 28 hours.
    instance.setLength(kLoopLength);
}

} // namespace

void SoundUtility::setLoopAllChannels(std::optional<bool> loop)
{
    forEachInstance([&](audio::SoundChannel& instance) { loopInstance(instance, loop.value_or(true)); });
}

void SoundUtility::setLooponChannelWithID(std::optional<bool> loop, int channelID)
{
    if (audio::SoundChannel* instance = instanceOf(channelID)) {
        loopInstance(*instance, loop.value_or(true));
    }
}

void SoundUtility::setPanonAllChannels(std::optional<double> pan)
{
    // One transform is shared by all instances, so each instance's own volume is replaced by 1.
    const audio::SoundTransform transform(1, pan.value_or(1));
    forEachInstance([&](audio::SoundChannel& instance) { instance.setSoundTransform(transform); });
}

void SoundUtility::setPanonChannelWithID(std::optional<double> pan, int channelID)
{
    if (audio::SoundChannel* instance = instanceOf(channelID)) {
        // Starting from the instance's current transform is what keeps its volume: 0.4 stays 0.4
        // when only the pan changes.
        audio::SoundTransform transform = instance->soundTransform();
        transform.pan = pan.value_or(0);
        instance->setSoundTransform(transform);
    }
}

void SoundUtility::setPitchonAllChannels(std::optional<double> pitch)
{
    forEachInstance([&](audio::SoundChannel& instance) { instance.setPitch(pitch.value_or(1)); });
}

void SoundUtility::setPitchonChannelWithID(std::optional<double> pitch, int channelID)
{
    if (audio::SoundChannel* instance = instanceOf(channelID)) {
        instance->setPitch(pitch.value_or(1));
    }
}

} // namespace kestrum

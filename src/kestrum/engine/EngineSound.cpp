// The end of a sound on one of the engine's playback channels.
#include "kestrum/engine/Engine.h"

#include "kestrum/models/SoundChannel.h"

namespace kestrum {

void Engine::soundFinished(int channelNum)
{
    if (channelNum < 0 || static_cast<size_t>(channelNum) >= channels.size()) {
        return;
    }
    SoundChannel& channel = *channels[static_cast<size_t>(channelNum)];
    // The channel is free before any listener runs, so a listener may start a new sound on it.
    channel.currentSound = nullptr;
    if (auto it = soundListeners.find(channel.currentClip); it != soundListeners.end() && it->second) {
        ListenerList list = it->second;
        invokeListeners(list);
    }
    if (auto it = channelListeners.find(channelNum); it != channelListeners.end() && it->second) {
        ListenerList list = it->second;
        invokeListeners(list);
    }
}

} // namespace kestrum

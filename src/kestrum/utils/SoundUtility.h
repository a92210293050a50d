// Looping, pan and pitch of the instances playing on the engine's sound channels, one channel or all at once.
// Static operations only; keeps no state. A channel has an instance when its current sound is not null.
#pragma once

#include <optional>

namespace kestrum {

class SoundUtility {
public:
    /// Turns looping of every playing instance on (or off) and pushes its end report 100000000 ms out.
    static void setLoopAllChannels(std::optional<bool> loop = std::nullopt);
    /// The same for channel `channelID` (nothing when it is out of range or free).
    static void setLooponChannelWithID(std::optional<bool> loop, int channelID);
    /// Applies volume 1 and `pan` (default 1) to every playing instance; the channels' own transforms stay.
    static void setPanonAllChannels(std::optional<double> pan = std::nullopt);
    /// Applies `pan` (default 0) to channel `channelID`'s instance, keeping the instance's volume.
    static void setPanonChannelWithID(std::optional<double> pan, int channelID);
    /// Sets the pitch (default 1) of every playing instance; sounds started later play at normal pitch.
    static void setPitchonAllChannels(std::optional<double> pitch = std::nullopt);
    /// The same for channel `channelID`.
    static void setPitchonChannelWithID(std::optional<double> pitch, int channelID);
};

} // namespace kestrum

// A sound or piece of music of the resources file (com.kestrum.models.Sound). A non-streaming sound decodes its
// data with its atlas and plays from memory; a streaming one opens its file anew at every play.
// Lifetime: owned by Data's resource cache; shares its decoded data with the channels that play it.
#pragma once

#include "kestrum/models/Resource.h"

#include <memory>
#include <optional>

namespace kestrum {

namespace audio {
class Sound;
class SoundChannel;
} // namespace audio

class Sound : public Resource {
public:
    /// Loads at once when the atlas `atlasID` is active. `format` is the record's format name; files are
    /// always Ogg Vorbis.
    Sound(int32_t ID, std::string name, bool streaming, bool looping, double panning, double volume,
          const std::string& format, int32_t atlasID);
    ~Sound() override;

    /// A non-streaming sound decodes "assets/sfx/sound-<ID>.ogg"; a missing or broken file is traced and
    /// leaves `src` null.
    void loadGraphics() override;
    /// Stops the channels playing the data and releases it.
    void unloadGraphics() override;

    /// Starts one instance `position` ms in (0 when omitted), or null with a trace when there is no data.
    /// The channel number is accepted and not used.
    std::shared_ptr<audio::SoundChannel> play(std::optional<int> channelNum = std::nullopt,
                                              std::optional<double> position = std::nullopt);
    /// The same, repeating 100000000 times.
    std::shared_ptr<audio::SoundChannel> loop(std::optional<int> channelNum = std::nullopt,
                                              std::optional<double> position = std::nullopt);
    /// Stops every engine channel whose current data is `src`.
    void stopInstances();

    bool streaming;
    bool looping;
    double panning;
    double volume; ///< Overwritten with the effective volume by each channel that plays it.
    std::string ext = "ogg";
    std::shared_ptr<audio::Sound> src;

private:
    std::shared_ptr<audio::SoundChannel> start(std::optional<double> position, int loops);
};

} // namespace kestrum

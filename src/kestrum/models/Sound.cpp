#include "kestrum/models/Sound.h"

#include "kestrum/engine/Engine.h"
#include "kestrum/models/SoundChannel.h"
#include "platform/app/Assets.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"
#include "platform/runtime/Trace.h"

namespace kestrum {

Sound::Sound(int32_t ID, std::string name, bool streaming, bool looping, double panning, double volume,
             const std::string&, int32_t atlasID)
    : Resource(ID, std::move(name), atlasID), streaming(streaming), looping(looping), panning(panning), volume(volume)
{
    if (isAtlasActive()) {
        loadGraphics();
    }
}

// The decoded data is shared with the channels playing it and goes with the last of them.
Sound::~Sound() = default;

void Sound::loadGraphics()
{
    // Loaded already (at construction, when the atlas was active): decoding again would drop the data in use.
    if (streaming || src) {
        return;
    }
    const std::string path = "assets/sfx/sound-" + std::to_string(ID) + "." + ext;
    std::string bytes;
    if (!app::Assets::getBytes(path, bytes)) {
        rt::trace("Sound - Missing sound: " + path);
        src = nullptr;
        return;
    }
    // A broken file is traced by the decoder and gives null.
    src = audio::Sound::fromMemory(std::vector<uint8_t>(bytes.begin(), bytes.end()), path);
}

void Sound::unloadGraphics()
{
    if (streaming) {
        return;
    }
    if (src) {
        stopInstances();
        src->close();
    }
    src = nullptr;
}

std::shared_ptr<audio::SoundChannel> Sound::play(std::optional<int>, std::optional<double> position)
{
    return start(position, 0);
}

std::shared_ptr<audio::SoundChannel> Sound::loop(std::optional<int>, std::optional<double> position)
{
    return start(position, audio::Sound::kForever);
}

std::shared_ptr<audio::SoundChannel> Sound::start(std::optional<double> position, int loops)
{
    if (streaming) {
        const std::string path = "assets/music/sound-" + std::to_string(ID) + "." + ext;
        // The stream of the previous play is released once no channel holds it any more.
        src = app::Assets::exists(path) ? audio::Sound::stream(app::Assets::getPath(path)) : nullptr;
    }
    if (!src) {
        rt::trace("Trying to play uninitialized sound: " + name + " - " + std::to_string(ID));
        return nullptr;
    }
    return src->play(position.value_or(0), loops);
}

void Sound::stopInstances()
{
    if (!Engine::engine || !src) {
        return;
    }
    for (const auto& channel : Engine::engine->channels) {
        if (channel && channel->currentSource == src) {
            channel->stopSound();
        }
    }
}

} // namespace kestrum

// Fuzz target for Ogg Vorbis decoding as the engine calls it: sound effects are decoded whole from memory,
// music streams are opened, sought and read a block at a time. Any bytes either give no sound with a reason,
// or samples that can be read to the end.
#include "FuzzSupport.h"

#include "platform/audio/Sound.h"
#include "platform/audio/VorbisDecoder.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tovrin::fuzz::quietTraces();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    using namespace kestrum::audio;
    const std::vector<uint8_t> bytes(data, data + size);
    (void)Sound::fromMemory(bytes, "fuzz.ogg");

    std::string error;
    std::unique_ptr<VorbisDecoder> stream = VorbisDecoder::openMemory(bytes, error);
    if (!stream) {
        if (error.empty()) {
            std::abort(); // a refused stream must say why
        }
        return 0;
    }
    std::vector<int16_t> block;
    if (stream->seek(stream->frames() / 2)) {
        (void)stream->read(block, 4096);
    }
    if (stream->seek(0)) {
        while (stream->read(block, 4096) > 0) {
        }
    }
    return 0;
}

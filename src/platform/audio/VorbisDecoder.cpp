/*
 * Opens an Ogg Vorbis stream from a file or from bytes, decodes it with stb_vorbis to interleaved
 * 16-bit samples, and moves within it. Both open functions run the header check before stb_vorbis
 * sees the data, then pass the new handle to init(), which takes ownership and fills in the
 * format. The stb_vorbis calls run under a Scope of the decoder's own arena. The handle has one
 * position, so a read continues where the last read or seek left it.
 */
#include "platform/audio/VorbisDecoder.h"

#include "platform/audio/OggHeaderCheck.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <algorithm>
#include <climits>
#include <fstream>

namespace kestrum::audio {

namespace {
std::string errorText(int code)
{
    switch (code) {
    case VORBIS_file_open_failure:
        return "cannot open the file";
    case VORBIS_unexpected_eof:
        return "the stream ends early";
    case VORBIS_invalid_first_page:
    case VORBIS_missing_capture_pattern:
        return "not an Ogg Vorbis stream";
    case VORBIS_outofmem:
        return "out of memory";
    default:
        return "damaged Ogg Vorbis data (stb_vorbis error " + std::to_string(code) + ")";
    }
}
} // namespace

VorbisDecoder::~VorbisDecoder()
{
    // Null when opening failed before init() took a handle. The close runs in the destructor's
    // body, while arena_ and bytes_ still exist.
    if (handle_) {
        VorbisArena::Scope scope(arena_);
        stb_vorbis_close(handle_);
    }
}

std::unique_ptr<VorbisDecoder> VorbisDecoder::openFile(const std::string& path, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    const bool sound = OggHeaderCheck::commentsFit(
        [&file](uint64_t offset, uint8_t* out, size_t size) -> size_t {
            // A read that hit the end of the file leaves the stream in a failed state, and the
            // next seek would then fail too.
            file.clear();
            file.seekg(static_cast<std::streamoff>(offset));
            file.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(size));
            return static_cast<size_t>(file.gcount());
        },
        error);
    if (!sound) {
        error = "damaged Ogg Vorbis data (" + error + ")";
        return nullptr;
    }
    std::unique_ptr<VorbisDecoder> decoder(new VorbisDecoder());
    VorbisArena::Scope scope(decoder->arena_);
    int code = 0;
    stb_vorbis* handle = stb_vorbis_open_filename(path.c_str(), &code, nullptr);
    if (!handle) {
        error = errorText(code);
        return nullptr;
    }
    if (!decoder->init(handle, error)) {
        return nullptr;
    }
    return decoder;
}

std::unique_ptr<VorbisDecoder> VorbisDecoder::openMemory(std::vector<uint8_t> bytes, std::string& error)
{
    // stb_vorbis takes the length as an int, so a larger block could not be passed on whole.
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) {
        error = bytes.empty() ? "no data" : "too large";
        return nullptr;
    }
    std::unique_ptr<VorbisDecoder> decoder(new VorbisDecoder());
    // stb_vorbis reads from this buffer for as long as the handle is open, so bytes_ must not
    // change or move its storage after the open below.
    decoder->bytes_ = std::move(bytes);
    const std::vector<uint8_t>& data = decoder->bytes_;
    const bool sound = OggHeaderCheck::commentsFit(
        [&data](uint64_t offset, uint8_t* out, size_t size) -> size_t {
            // Keeps the subtraction below from wrapping. With 100 bytes, a request for 27 at
            // offset 90 yields 10, and one at offset 100 yields 0.
            if (offset >= data.size()) {
                return 0;
            }
            const size_t n = std::min<uint64_t>(size, data.size() - offset);
            std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(offset), n, out);
            return n;
        },
        error);
    if (!sound) {
        error = "damaged Ogg Vorbis data (" + error + ")";
        return nullptr;
    }
    VorbisArena::Scope scope(decoder->arena_);
    int code = 0;
    stb_vorbis* handle =
        stb_vorbis_open_memory(decoder->bytes_.data(), static_cast<int>(decoder->bytes_.size()), &code, nullptr);
    if (!handle) {
        error = errorText(code);
        return nullptr;
    }
    if (!decoder->init(handle, error)) {
        return nullptr;
    }
    return decoder;
}

bool VorbisDecoder::init(stb_vorbis* handle, std::string& error)
{
    // Stored before the checks, so that the destructor closes the handle when init() fails.
    handle_ = handle;
    stb_vorbis_info info = stb_vorbis_get_info(handle_);
    if (info.channels < 1 || info.sample_rate < 1) {
        error = "no audio channels";
        return false;
    }
    channels_ = std::min(info.channels, 2);
    sampleRate_ = static_cast<int>(info.sample_rate);
    // stb_vorbis gives 0 when it cannot find the length, so 0 does not prove an empty stream;
    // read() goes by what is decoded instead.
    frames_ = stb_vorbis_stream_length_in_samples(handle_);
    return true;
}

size_t VorbisDecoder::read(std::vector<int16_t>& out, size_t maxFrames)
{
    VorbisArena::Scope scope(arena_);
    out.resize(maxFrames * channels_);
    size_t done = 0;
    while (done < maxFrames) {
        // The request counts single samples, but the result counts frames: 16384 stereo frames ask
        // for 32768 samples and return at most 16384. The cap keeps the count within an int, and
        // the loop fetches the rest.
        int wanted = static_cast<int>(std::min<size_t>((maxFrames - done) * channels_, INT_MAX / 2));
        int got = stb_vorbis_get_samples_short_interleaved(handle_, channels_, out.data() + done * channels_, wanted);
        if (got <= 0) {
            break;
        }
        done += static_cast<size_t>(got);
    }
    // Cuts off the unfilled tail when the stream ended before maxFrames.
    out.resize(done * channels_);
    return done;
}

std::vector<int16_t> VorbisDecoder::readAll()
{
    std::vector<int16_t> all;
    // The declared length comes from the file itself; it only sizes a first reservation, never more than a minute.
    all.reserve(std::min<uint64_t>(frames_, 48000 * 60) * channels_);
    std::vector<int16_t> chunk;
    while (read(chunk, 16384) > 0) {
        all.insert(all.end(), chunk.begin(), chunk.end());
    }
    return all;
}

bool VorbisDecoder::seek(uint64_t frame)
{
    if (frame > UINT_MAX) {
        return false;
    }
    // The decoder's own seek searches the pages by their positions and stops the process on an assertion when a
    // damaged file's pages are out of order. Starting over and decoding forward to the frame lands on the same
    // sample for every sound file and only costs time, which the rare seeks of game sounds can spare.
    {
        VorbisArena::Scope scope(arena_);
        if (!stb_vorbis_seek_start(handle_)) {
            return false;
        }
    }
    std::vector<int16_t> skipped;
    // Decodes and discards in blocks: frame 40000 takes reads of up to 16384, 16384 and 7232.
    // Frame 0 needs only the rewind. If the stream ends first, the position stays at the end, not
    // where it was before the call.
    for (uint64_t left = frame; left > 0;) {
        const size_t got = read(skipped, static_cast<size_t>(std::min<uint64_t>(left, 16384)));
        if (got == 0) {
            return false;
        }
        left -= got;
    }
    return true;
}

} // namespace kestrum::audio

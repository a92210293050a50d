#include "platform/audio/OggHeaderCheck.h"

#include <cstring>
#include <vector>

namespace kestrum::audio::OggHeaderCheck {

namespace {

uint32_t readU32(const std::vector<uint8_t>& p, size_t at)
{
    return uint32_t(p[at]) | uint32_t(p[at + 1]) << 8 | uint32_t(p[at + 2]) << 16 | uint32_t(p[at + 3]) << 24;
}

// Whether the comment packet `p` holds everything it declares.
bool commentPacketFits(const std::vector<uint8_t>& p)
{
    size_t at = 7; // packet type 3 and "vorbis"
    auto take = [&](uint64_t bytes) {
        if (bytes > p.size() - at) {
            return false;
        }
        at += static_cast<size_t>(bytes);
        return true;
    };
    if (p.size() < at + 4) {
        return false;
    }
    const uint32_t vendor = readU32(p, at);
    if (!take(4) || !take(vendor) || p.size() - at < 4) {
        return false;
    }
    const uint32_t count = readU32(p, at);
    if (!take(4) || count > (p.size() - at) / 4) {
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        if (p.size() - at < 4) {
            return false;
        }
        const uint32_t length = readU32(p, at);
        if (!take(4) || !take(length)) {
            return false;
        }
    }
    return true;
}

} // namespace

bool commentsFit(const Reader& read, std::string& error)
{
    uint64_t offset = 0;
    int packet = 0; // the identification header is packet 0, the comments packet 1
    std::vector<uint8_t> comments;
    uint8_t header[27];
    uint8_t lacing[255];
    while (packet <= 1) {
        if (read(offset, header, sizeof header) != sizeof header || std::memcmp(header, "OggS", 4) != 0) {
            break; // not Ogg, or cut: the decoder reports it
        }
        const size_t segments = header[26];
        if (read(offset + sizeof header, lacing, segments) != segments) {
            break;
        }
        offset += sizeof header + segments;
        for (size_t s = 0; s < segments && packet <= 1; ++s) {
            if (packet == 1) {
                if (comments.size() + lacing[s] > kMaxCommentBytes) {
                    error = "the comment header is larger than " + std::to_string(kMaxCommentBytes >> 20) + " MiB";
                    return false;
                }
                const size_t had = comments.size();
                comments.resize(had + lacing[s]);
                comments.resize(had + read(offset, comments.data() + had, lacing[s]));
            }
            offset += lacing[s];
            if (lacing[s] < 255) {
                ++packet; // a packet ends with its first segment shorter than 255 bytes
            }
        }
    }
    // Only a comment header is checked here; anything else is left to the decoder.
    if (comments.size() < 7 || comments[0] != 3 || std::memcmp(comments.data() + 1, "vorbis", 6) != 0) {
        return true;
    }
    if (!commentPacketFits(comments)) {
        error = "the comment header declares more than it holds";
        return false;
    }
    return true;
}

} // namespace kestrum::audio::OggHeaderCheck

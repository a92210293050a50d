/*
 * Synthesizes a sine tone and encodes it to Ogg Vorbis entirely in memory. Samples go through the
 * analysis state into blocks, packets and then pages, whose bytes are appended to one vector. The
 * header packets must precede all audio, and a zero-length write ends the stream.
 */
#include "audio/OggTone.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace tovrin::test {

std::vector<uint8_t> oggTone(int frames, int rate, int channels)
{
    std::vector<uint8_t> out;
    auto writePage = [&](const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };

    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.2f) != 0) {
        throw std::runtime_error("vorbis_encode_init_vbr failed");
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);

    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    // Flushing forces out partly filled pages, so the audio starts on a fresh page as Vorbis
    // requires.
    while (ogg_stream_flush(&stream, &page) != 0) {
        writePage(page);
    }

    auto drain = [&] {
        ogg_packet packet;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            // With a null packet the result goes to the bitrate engine, which hands out the
            // packets below.
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    writePage(page);
                }
            }
        }
    };
    int done = 0;
    while (done < frames) {
        // 11025 frames make ten chunks of 1024 and a last one of 785.
        const int chunk = std::min(1024, frames - done);
        float** buffer = vorbis_analysis_buffer(&dsp, chunk);
        for (int i = 0; i < chunk; ++i) {
            // Counting from done keeps the phase continuous across chunks.
            const float v = 0.3f * static_cast<float>(std::sin(2 * std::numbers::pi * 440 * (done + i) / rate));
            for (int c = 0; c < channels; ++c) {
                buffer[c][i] = v;
            }
        }
        vorbis_analysis_wrote(&dsp, chunk);
        drain();
        done += chunk;
    }
    // Zero marks the end of input, so the encoder releases its buffered tail and flags the last
    // packet.
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    while (ogg_stream_flush(&stream, &page) != 0) {
        writePage(page);
    }

    // The info goes last because the analysis state refers to it.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

} // namespace tovrin::test

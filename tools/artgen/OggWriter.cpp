/*
 * Encodes a mono float buffer as Ogg Vorbis in one call. Samples enter the libvorbis analysis
 * state in chunks, come out as blocks and then packets, and are gathered into Ogg pages that go to
 * a temporary file. That file replaces the target only when the writes, the close and the rename
 * succeed. A failed write is kept in ok while encoding runs on, so the cleanup is reached either
 * way.
 */
#include "OggWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>

namespace artgen {

namespace {

bool writePage(std::FILE* f, const ogg_page& page)
{
    return std::fwrite(page.header, 1, page.header_len, f) == static_cast<size_t>(page.header_len) &&
           std::fwrite(page.body, 1, page.body_len, f) == static_cast<size_t>(page.body_len);
}

} // namespace

bool OggWriter::write(const std::string& path, const std::vector<float>& samples, int rate, float quality,
                      std::string& error)
{
    const std::string temp = path + ".tmp";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) {
        error = "Could not write " + path;
        return false;
    }
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, rate, quality) != 0) {
        vorbis_info_clear(&vi);
        std::fclose(f);
        std::remove(temp.c_str());
        error = "The Vorbis encoder refused the settings for " + path;
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "tovrin artgen");
    vorbis_dsp_state vd;
    vorbis_block vb;
    // vd keeps a pointer to vi, so vi must outlive it; the cleanup below therefore clears vi last.
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // A fixed serial number keeps the build reproducible.
    ogg_stream_init(&os, 0x746F7672);

    bool ok = true;
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page page;
    // Flushing forces the three header packets out even if the page is not full, so audio starts
    // on a fresh page.
    while (ogg_stream_flush(&os, &page) != 0)
        ok = ok && writePage(f, page);

    const size_t chunk = 4096;
    size_t pos = 0;
    bool eos = false;
    while (!eos) {
        const size_t n = std::min(chunk, samples.size() - pos);
        // Writing zero samples marks the end of the stream: 10000 samples go in as 4096, 4096 and
        // 1808, and the fourth pass sends the 0 that leads to the end-of-stream page.
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i)
                buffer[0][i] = samples[pos + i];
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            pos += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet) == 1) {
                ogg_stream_packetin(&os, &packet);
                while (!eos && ogg_stream_pageout(&os, &page) != 0) {
                    ok = ok && writePage(f, page);
                    if (ogg_page_eos(&page))
                        eos = true;
                }
            }
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    // fclose stands first so it runs even when ok is already false; it also flushes buffered data,
    // so its result counts as a write.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        error = "Could not write " + path;
        return false;
    }
    return true;
}

} // namespace artgen

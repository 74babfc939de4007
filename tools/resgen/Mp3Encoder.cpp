/*
 * Encodes mono float samples into a constant-bitrate MP3 held in memory. Samples go through LAME
 * in chunks, the flush collects what it still holds, and the Info tag then replaces the reserved
 * first frame. The encoder is closed before each later throw and before returning.
 */
#include "resgen/Mp3Encoder.h"

#include <lame/lame.h>
#include <stdexcept>

namespace resgen {

std::vector<unsigned char> encodeMp3(const std::vector<float>& mono, int kbps) {
    lame_global_flags* gf = lame_init();
    if (!gf) throw std::runtime_error("lame_init failed");
    lame_set_in_samplerate(gf, 44100);
    lame_set_out_samplerate(gf, 44100);
    lame_set_num_channels(gf, 1);
    lame_set_mode(gf, MONO);
    lame_set_brate(gf, kbps);
    lame_set_VBR(gf, vbr_off);
    lame_set_quality(gf, 5);
    lame_set_write_id3tag_automatic(gf, 0);
    lame_set_bWriteVbrTag(gf, 1);
    if (lame_init_params(gf) < 0) {
        lame_close(gf);
        throw std::runtime_error("lame_init_params failed");
    }
    std::vector<unsigned char> out;
    const int chunk = 8192;
    // LAME's worst case for a chunk: 1.25 * 8192 + 7200 = 17440 bytes.
    std::vector<unsigned char> buf(static_cast<size_t>(1.25 * chunk + 7200));
    for (size_t i = 0; i < mono.size(); i += chunk) {
        // The last chunk may be short: 10000 samples go as 8192 and 1808.
        int n = static_cast<int>(std::min<size_t>(chunk, mono.size() - i));
        int got = lame_encode_buffer_ieee_float(gf, mono.data() + i, mono.data() + i, n, buf.data(),
                                                static_cast<int>(buf.size()));
        if (got < 0) {
            lame_close(gf);
            throw std::runtime_error("lame encode failed");
        }
        out.insert(out.end(), buf.begin(), buf.begin() + got);
    }
    int got = lame_encode_flush(gf, buf.data(), static_cast<int>(buf.size()));
    if (got > 0) out.insert(out.end(), buf.begin(), buf.begin() + got);
    // The first frame was reserved for the Info tag; fill it in now that the totals are known.
    unsigned char tag[4096];
    // Needs the flushed totals and a handle that is still open, so it sits between flush and
    // close.
    size_t tagSize = lame_get_lametag_frame(gf, tag, sizeof tag);
    if (tagSize > 0 && tagSize <= out.size()) std::copy(tag, tag + tagSize, out.begin());
    lame_close(gf);
    return out;
}

} // namespace resgen

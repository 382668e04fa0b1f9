#include "gamedata/audio_builder.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstring>
#include <ctime>
#include <stdexcept>

#include "archive/format_constants.h"

namespace AudioBuilder {
namespace {

void Le32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 0xFF));
}
void Le16(std::string& s, uint16_t v) {
    s.push_back(char(v & 0xFF));
    s.push_back(char(v >> 8));
}

void AppendPages(std::string& out, ogg_stream_state& os, bool flush) {
    ogg_page og;
    while (flush ? ogg_stream_flush(&os, &og) : ogg_stream_pageout(&os, &og)) {
        out.append(reinterpret_cast<const char*>(og.header), size_t(og.header_len));
        out.append(reinterpret_cast<const char*>(og.body), size_t(og.body_len));
    }
}

}  // namespace

std::vector<int16_t> Sine(int32_t frames, int32_t channels, int32_t rate, double hz, int16_t amplitude) {
    std::vector<int16_t> s;
    s.reserve(size_t(frames) * size_t(channels));
    for (int32_t i = 0; i < frames; ++i) {
        const auto v = int16_t(std::lround(amplitude * std::sin(2.0 * M_PI * hz * i / rate)));
        for (int32_t c = 0; c < channels; ++c) s.push_back(v);
    }
    return s;
}

std::string WaveFile(const std::vector<int16_t>& samples, int32_t channels, int32_t rate, const std::string& between) {
    const uint32_t data_bytes = uint32_t(samples.size() * 2);
    std::string s = "RIFF";
    Le32(s, uint32_t(4 + 8 + 16 + between.size() + 8 + data_bytes));
    s += "WAVEfmt ";
    Le32(s, 16);
    Le16(s, 1);
    Le16(s, uint16_t(channels));
    Le32(s, uint32_t(rate));
    Le32(s, uint32_t(rate * channels * 2));
    Le16(s, uint16_t(channels * 2));
    Le16(s, 16);
    s += between;
    s += "data";
    Le32(s, data_bytes);
    for (int16_t v : samples) Le16(s, uint16_t(v));
    return s;
}

std::string OggVorbisFile(const std::vector<int16_t>& samples, int32_t channels, int32_t rate) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, 0.4f) != 0) {
        vorbis_info_clear(&vi);
        throw std::runtime_error("vorbis encoder set-up failed");
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 12345);

    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    std::string out;
    AppendPages(out, os, true);

    const size_t frames = samples.size() / size_t(channels);
    size_t done = 0;
    bool eos = false;
    while (!eos) {
        const size_t n = std::min<size_t>(1024, frames - done);
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, int(n));
            for (size_t i = 0; i < n; ++i)
                for (int32_t c = 0; c < channels; ++c)
                    buffer[c][i] = float(samples[(done + i) * size_t(channels) + size_t(c)]) / 32768.0f;
            vorbis_analysis_wrote(&vd, int(n));
            done += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                AppendPages(out, os, false);
                if (op.e_o_s) eos = true;
            }
        }
    }
    AppendPages(out, os, true);
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

std::string MaskOgg(const std::string& ogg) {
    std::string s = ogg;
    if (s.size() >= 4) std::memcpy(s.data(), kAudioMaskMagic, 4);
    size_t k = 0;
    for (size_t i = kAudioMaskFirst; i <= kAudioMaskLast && i < s.size(); ++i) {
        s[i] = char(uint8_t(s[i]) ^ uint8_t(kAudioMaskKey[k]));
        k = (k == kAudioMaskKeyLength) ? 1 : k + 1;
    }
    return s;
}

}  // namespace AudioBuilder

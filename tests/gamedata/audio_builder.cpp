/*
 * Makes sound data in memory: plain and compressed RIFF WAVE files, Ogg Vorbis files, their masked
 * form and music entries. Samples travel as interleaved 16-bit values, so the output of the sine
 * generator can feed any of the encoders, and the Ogg decoder gives the same layout back. The WAVE
 * writers put their chunks together field by field in little-endian order, while the Ogg writer
 * runs libvorbis and collects finished pages. The functions share no state, and codec objects are
 * released before a result is returned.
 */
#include "gamedata/audio_builder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstring>
#include <ctime>
#include <algorithm>
#include <stdexcept>

#include "archive/format_constants.h"

namespace AudioBuilder {
namespace {

// Shifts the low byte out first, so the bytes do not depend on the host's byte order: 0x01020304
// becomes 04 03 02 01.
void Le32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 0xFF));
}
void Le16(std::string& s, uint16_t v) {
    s.push_back(char(v & 0xFF));
    s.push_back(char(v >> 8));
}

// Moves pages that libogg has ready into `out`. With `flush` even a partly filled page is forced
// out; without it packets stay queued until a page is full. The page points into the stream's own
// buffers, so it is copied before the next call.
void AppendPages(std::string& out, ogg_stream_state& os, bool flush) {
    ogg_page og;
    while (flush ? ogg_stream_flush(&os, &og) : ogg_stream_pageout(&os, &og)) {
        out.append(reinterpret_cast<const char*>(og.header), size_t(og.header_len));
        out.append(reinterpret_cast<const char*>(og.body), size_t(og.body_len));
    }
}

// Ties libavcodec's encoder id to the format tag that the "fmt " chunk must carry for the same
// codec.
struct Codec {
    AVCodecID id;
    uint16_t tag;
};

Codec CodecOf(WaveCodec c) {
    switch (c) {
        case WaveCodec::kImaAdpcm: return {AV_CODEC_ID_ADPCM_IMA_WAV, 0x0011};
        case WaveCodec::kMsAdpcm: return {AV_CODEC_ID_ADPCM_MS, 0x0002};
        case WaveCodec::kMuLaw: return {AV_CODEC_ID_PCM_MULAW, 0x0007};
        case WaveCodec::kALaw: return {AV_CODEC_ID_PCM_ALAW, 0x0006};
    }
    // A value outside the enum ends here; no encoder is found for this id, so CompressedWaveFile
    // throws.
    return {AV_CODEC_ID_NONE, 0};
}

// Drains the packets that are ready now. The loop also ends when the encoder merely wants more
// input, so it has to run after every frame sent and once more after the final flush.
void Collect(AVCodecContext* ctx, AVPacket* pkt, std::string& data) {
    while (avcodec_receive_packet(ctx, pkt) == 0) {
        data.append(reinterpret_cast<const char*>(pkt->data), size_t(pkt->size));
        av_packet_unref(pkt);
    }
}

}  // namespace

std::vector<int16_t> Sine(int32_t frames, int32_t channels, int32_t rate, double hz, int16_t amplitude) {
    std::vector<int16_t> s;
    s.reserve(size_t(frames) * size_t(channels));
    for (int32_t i = 0; i < frames; ++i) {
        // With amplitude 10000, 1000 Hz and a rate of 4000 the frames are 0, 10000, 0, -10000.
        // Rounding keeps the wave symmetrical, where a plain cast would cut towards zero.
        const auto v = int16_t(std::lround(amplitude * std::sin(2.0 * M_PI * hz * i / rate)));
        for (int32_t c = 0; c < channels; ++c) s.push_back(v);
    }
    return s;
}

std::string WaveFile(const std::vector<int16_t>& samples, int32_t channels, int32_t rate, const std::string& between) {
    const uint32_t data_bytes = uint32_t(samples.size() * 2);
    std::string s = "RIFF";
    // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 8 + 16 for the "fmt " chunk,
    // the extra bytes, then 8 plus the samples. 100 mono samples with nothing between give 236, in
    // a file of 244 bytes.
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
    // On failure only `vi` has been set up, so it is the only thing to clear before throwing.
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
    // The three header packets are flushed so that audio data begins on a fresh page, as Ogg
    // Vorbis requires.
    AppendPages(out, os, true);

    const size_t frames = samples.size() / size_t(channels);
    size_t done = 0;
    bool eos = false;
    while (!eos) {
        const size_t n = std::min<size_t>(1024, frames - done);
        // Writing zero frames tells libvorbis that the input has ended. It then hands out its
        // remaining blocks, and the last packet carries the end-of-stream mark that stops the
        // outer loop.
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, int(n));
            // The encoder wants one float array per channel, so the interleaved samples are split
            // here and scaled to -1.0 up to just below 1.0.
            for (size_t i = 0; i < n; ++i)
                for (int32_t c = 0; c < channels; ++c)
                    buffer[c][i] = float(samples[(done + i) * size_t(channels) + size_t(c)]) / 32768.0f;
            vorbis_analysis_wrote(&vd, int(n));
            done += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            // No packet is taken here because the blocks pass through the bitrate manager, which
            // gives out the packets below.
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
    // The block and the encoder state refer to `vi`, so `vi` is cleared last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

// The magic is written rather than XORed, so masking a second time restores the XORed range but
// not the first four bytes. Input shorter than four bytes keeps its start, and the range stops
// early at the end of a short file.
std::string MaskOgg(const std::string& ogg) {
    std::string s = ogg;
    if (s.size() >= 4) std::memcpy(s.data(), kAudioMaskMagic, 4);
    size_t k = 0;
    for (size_t i = kAudioMaskFirst; i <= kAudioMaskLast && i < s.size(); ++i) {
        s[i] = char(uint8_t(s[i]) ^ uint8_t(kAudioMaskKey[k]));
        // Key entry 0 is used once only. The index runs up to and including kAudioMaskKeyLength
        // before it returns to 1, so the table is read at that index too.
        k = (k == kAudioMaskKeyLength) ? 1 : k + 1;
    }
    return s;
}

std::vector<int16_t> DecodeOgg(const std::string& ogg) {
    struct Source {
        const std::string* bytes;
        size_t pos;
    } src{&ogg, 0};
    // Only reading is provided, so vorbisfile treats the source as a stream that cannot seek.
    // `src` must outlive `vf`, which keeps a pointer to it.
    ov_callbacks cb{};
    cb.read_func = [](void* p, size_t size, size_t n, void* s) -> size_t {
        auto* from = static_cast<Source*>(s);
        const size_t want = size * n, left = from->bytes->size() - from->pos, got = want < left ? want : left;
        std::memcpy(p, from->bytes->data() + from->pos, got);
        from->pos += got;
        return size ? got / size : 0;
    };
    OggVorbis_File vf;
    if (ov_open_callbacks(&src, &vf, nullptr, 0, cb) != 0) throw std::runtime_error("not an Ogg Vorbis file");
    std::vector<int16_t> out;
    char piece[4096];
    int bitstream = 0;
    for (long got; (got = ov_read(&vf, piece, sizeof piece, 0, 2, 1, &bitstream)) != 0;) {
        // A negative result reports a gap or damaged data; decoding goes on with what follows.
        // Zero is the end of the stream.
        if (got < 0) continue;
        const auto* samples = reinterpret_cast<const int16_t*>(piece);
        // ov_read counts bytes, so half of `got` is the number of 16-bit values over all channels.
        out.insert(out.end(), samples, samples + got / 2);
    }
    ov_clear(&vf);
    return out;
}

std::string MusicEntry(const std::string& ogg, int32_t loop_start, int32_t loop_end, int32_t loop_buffer_length,
                       bool masked) {
    std::string out;
    Le32(out, uint32_t(loop_start));
    Le32(out, uint32_t(loop_end));
    Le32(out, uint32_t(loop_buffer_length));
    out += masked ? MaskOgg(ogg) : ogg;
    return out;
}

std::string CompressedWaveFile(const std::vector<int16_t>& samples, int32_t channels, int32_t rate, WaveCodec which) {
    const Codec c = CodecOf(which);
    const AVCodec* codec = avcodec_find_encoder(c.id);
    if (!codec) throw std::runtime_error("no encoder for the WAVE codec");
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    ctx->sample_rate = rate;
    av_channel_layout_default(&ctx->ch_layout, channels);
    // The encoder's first listed format is taken. The fill loop below writes 16-bit values, so
    // this must be a 16-bit format, planar or interleaved.
    ctx->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    if (c.id == AV_CODEC_ID_ADPCM_IMA_WAV || c.id == AV_CODEC_ID_ADPCM_MS) ctx->block_align = 256 * channels;
    if (avcodec_open2(ctx, codec, nullptr) < 0) {
        avcodec_free_context(&ctx);
        throw std::runtime_error("the WAVE encoder does not open");
    }
    AVFrame* frame = av_frame_alloc();
    AVPacket* pkt = av_packet_alloc();
    // Encoders with a fixed block report its length in frames; the others accept any length and
    // get 1024.
    const int per_frame = ctx->frame_size > 0 ? ctx->frame_size : 1024;
    const size_t total = samples.size() / size_t(channels);
    std::string data;
    for (size_t done = 0; done < total; done += size_t(per_frame)) {
        // av_frame_get_buffer needs the count, format and layout, and the unref below resets them,
        // so they are set again in each round.
        frame->nb_samples = per_frame;
        frame->format = ctx->sample_fmt;
        av_channel_layout_copy(&frame->ch_layout, &ctx->ch_layout);
        av_frame_get_buffer(frame, 0);
        const bool planar = av_sample_fmt_is_planar(ctx->sample_fmt);
        for (int i = 0; i < per_frame; ++i)
            for (int ch = 0; ch < channels; ++ch) {
                const size_t at = done + size_t(i);
                // Frames past the end are silence, so each round is full: 1500 input frames at
                // 1024 per round encode as 2048.
                const int16_t v = at < total ? samples[at * size_t(channels) + size_t(ch)] : 0;
                if (planar)
                    reinterpret_cast<int16_t*>(frame->data[ch])[i] = v;
                else
                    reinterpret_cast<int16_t*>(frame->data[0])[i * channels + ch] = v;
            }
        avcodec_send_frame(ctx, frame);
        av_frame_unref(frame);
        Collect(ctx, pkt, data);
    }
    // A null frame puts the encoder into draining, which releases packets it still holds.
    avcodec_send_frame(ctx, nullptr);
    Collect(ctx, pkt, data);

    // These fields are read from the opened context so that the header agrees with the encoder's
    // own settings.
    const uint16_t bits = uint16_t(ctx->bits_per_coded_sample > 0 ? ctx->bits_per_coded_sample : 8);
    const uint16_t block_align = uint16_t(ctx->block_align > 0 ? ctx->block_align : channels * bits / 8);
    // With blocks, the rate is bytes per block times blocks per second: 256 bytes, 505 frames and
    // 22050 Hz give 11177, rounded down. The product is formed in 64 bits so that it cannot
    // overflow.
    const uint32_t bytes_per_second =
        ctx->frame_size > 0 ? uint32_t(uint64_t(block_align) * uint64_t(rate) / uint64_t(ctx->frame_size))
                            : uint32_t(rate) * block_align;
    std::string fmt;
    Le16(fmt, c.tag);
    Le16(fmt, uint16_t(channels));
    Le32(fmt, uint32_t(rate));
    Le32(fmt, bytes_per_second);
    Le16(fmt, block_align);
    Le16(fmt, bits);
    // The extra-byte count is written even when it is zero, which makes the record 18 bytes
    // instead of the 16 of plain PCM.
    Le16(fmt, uint16_t(ctx->extradata_size));
    if (ctx->extradata_size > 0) fmt.append(reinterpret_cast<const char*>(ctx->extradata), size_t(ctx->extradata_size));
    if (fmt.size() % 2) fmt.push_back('\0');
    av_packet_free(&pkt);
    av_frame_free(&frame);
    avcodec_free_context(&ctx);

    std::string out = "RIFF";
    Le32(out, uint32_t(4 + 8 + fmt.size() + 8 + data.size()));
    out += "WAVEfmt ";
    Le32(out, uint32_t(fmt.size()));
    out += fmt;
    out += "data";
    Le32(out, uint32_t(data.size()));
    out += data;
    return out;
}

}  // namespace AudioBuilder

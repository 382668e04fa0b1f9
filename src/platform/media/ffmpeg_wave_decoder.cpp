/*
 * Turns a whole WAVE sound held in memory into 16-bit PCM in one call. Decode reads the format
 * record, opens a decoder for it and cuts the data into packets, by a parser or by block size.
 * After each packet Drain takes out the finished frames and hands them to Conversion, which
 * appends them to the caller's vector. The channel count and rate reported at the end come from
 * the first decoded frame, not from the record. A null packet must follow the data, or samples the
 * decoder still holds back are lost.
 */
#include "platform/media/ffmpeg_wave_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Read byte by byte, so neither alignment nor the host's byte order matters; the caller checks
// that the bytes are there. In Le32 the bytes 44 AC 00 00 (hex) give 68 + 172 * 256 = 44100.
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// The library's free function wants the address of the pointer and nulls it; here that is the
// deleter's own copy.
struct CodecContextFree {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct ParserFree {
    void operator()(AVCodecParserContext* p) const { av_parser_close(p); }
};
struct PacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FrameFree {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct SwrFree {
    void operator()(SwrContext* s) const { swr_free(&s); }
};

// The codec of a format tag, with the sample width deciding among the PCM forms as a
// WAVE reader does.
AVCodecID CodecOf(uint32_t tag, uint16_t bits) {
    // The library walks this list up to the null entry, so it has to end with one.
    const AVCodecTag* tables[] = {avformat_get_riff_audio_tags(), nullptr};
    const AVCodecID id = av_codec_get_id(tables, tag);
    // The table gives the 16-bit form for plain PCM whatever the width, so a 24-bit record would
    // be read two bytes at a time without this choice. Eight-bit WAVE samples are unsigned.
    if (id == AV_CODEC_ID_PCM_S16LE) {
        switch (bits) {
            case 8: return AV_CODEC_ID_PCM_U8;
            case 24: return AV_CODEC_ID_PCM_S24LE;
            case 32: return AV_CODEC_ID_PCM_S32LE;
            default: return id;
        }
    }
    if (id == AV_CODEC_ID_PCM_F32LE && bits == 64) return AV_CODEC_ID_PCM_F64LE;
    return id;
}

// Holds a reference to the output vector, which must outlive it. Channel count and rate stay 0
// until a frame with samples arrives.
class Conversion {
public:
    Conversion(std::vector<uint8_t>& pcm) : pcm_(pcm) {}

    // Appends the frame as 16-bit interleaved samples; false on a conversion failure or
    // past the size limit.
    bool Add(const AVFrame& frame) {
        // An empty frame is skipped before the converter is made, so it cannot fix the output
        // format.
        if (frame.nb_samples <= 0) return true;
        if (!swr_) {
            const int in_channels = frame.ch_layout.nb_channels;
            if (in_channels < 1) return false;
            // Mono stays mono; six channels become two. The rate is the same on both sides, so
            // nothing is resampled.
            channels_ = std::min(in_channels, 2);
            rate_ = frame.sample_rate;
            AVChannelLayout out_layout;
            av_channel_layout_default(&out_layout, channels_);
            AVChannelLayout in_layout;
            if (av_channel_layout_copy(&in_layout, &frame.ch_layout) < 0) return false;
            SwrContext* s = nullptr;
            const int r = swr_alloc_set_opts2(&s, &out_layout, AV_SAMPLE_FMT_S16, rate_, &in_layout,
                                              AVSampleFormat(frame.format), frame.sample_rate, 0, nullptr);
            av_channel_layout_uninit(&in_layout);
            av_channel_layout_uninit(&out_layout);
            if (r < 0) return false;
            swr_.reset(s);
            if (swr_init(swr_.get()) < 0) return false;
        }
        // This is an upper bound, so the vector is first grown to it and then cut to what was
        // really written. The limit is tested against the bound, before memory is taken. A stereo
        // sample frame is 2 * 2 = 4 bytes.
        const int most = swr_get_out_samples(swr_.get(), frame.nb_samples);
        if (most < 0) return false;
        const size_t frame_bytes = size_t(channels_) * 2;
        const size_t old = pcm_.size();
        if (old + size_t(most) * frame_bytes > WaveDecoder::kMaxPcmBytes) return false;
        pcm_.resize(old + size_t(most) * frame_bytes);
        // Interleaved output is a single plane, hence one pointer. It is taken after the resize,
        // which may move the storage.
        uint8_t* out[1] = {pcm_.data() + old};
        const int got = swr_convert(swr_.get(), out, most, const_cast<const uint8_t**>(frame.extended_data),
                                    frame.nb_samples);
        if (got < 0) return false;
        pcm_.resize(old + size_t(got) * frame_bytes);
        return true;
    }
    int Channels() const { return channels_; }
    int Rate() const { return rate_; }

private:
    std::vector<uint8_t>& pcm_;
    std::unique_ptr<SwrContext, SwrFree> swr_;
    int channels_ = 0;
    int rate_ = 0;
};

// Every frame the decoder has ready; false when the conversion failed.
bool Drain(AVCodecContext* ctx, AVFrame* frame, Conversion& conversion) {
    for (;;) {
        const int r = avcodec_receive_frame(ctx, frame);
        // The first code asks for more input, the second says that the flushed decoder is empty;
        // both are a normal end here.
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
        if (r < 0) return true;  // a damaged frame is passed over
        const bool ok = conversion.Add(*frame);
        av_frame_unref(frame);
        if (!ok) return false;
    }
}

}  // namespace

// On false, pcm may hold what was decoded before the failure.
bool FfmpegWaveDecoder::Decode(const uint8_t* format, size_t format_size, const uint8_t* data, size_t data_size,
                               std::vector<uint8_t>& pcm, AudioFormat& out) {
    pcm.clear();
    // The fields below reach up to byte 16. The upper size bound keeps the later casts to int in
    // range.
    if (!format || format_size < 16 || !data || data_size == 0 || data_size > size_t(INT32_MAX)) return false;
    const uint16_t tag = Le16(format);
    const uint16_t channels = Le16(format + 2);
    const uint32_t rate = Le32(format + 4);
    const uint32_t bytes_per_second = Le32(format + 8);
    const uint16_t block_align = Le16(format + 12);
    const uint16_t bits = Le16(format + 14);
    if (channels < 1 || channels > 8 || rate < 1000 || rate > 192000) return false;
    uint32_t codec_tag = tag;
    // An extensible record names its format in the first two bytes of its sub-format.
    if (tag == 0xFFFE && format_size >= 26) codec_tag = Le16(format + 24);
    const AVCodecID id = CodecOf(codec_tag, bits);
    const AVCodec* codec = id == AV_CODEC_ID_NONE ? nullptr : avcodec_find_decoder(id);
    if (!codec) return false;

    std::unique_ptr<AVCodecContext, CodecContextFree> ctx(avcodec_alloc_context3(codec));
    if (!ctx) return false;
    ctx->sample_rate = int(rate);
    av_channel_layout_default(&ctx->ch_layout, channels);
    ctx->block_align = block_align;
    ctx->bit_rate = int64_t(bytes_per_second) * 8;
    ctx->bits_per_coded_sample = bits;
    // Bytes 16 and 17 count the codec's own setup bytes, which start at 18. The count is cut to
    // what the record holds: 40 claimed in a 50-byte record gives 32. An extensible record keeps
    // its sub-format there instead, so it is left out.
    if (format_size > 18 && tag != 0xFFFE) {
        const size_t extra = std::min<size_t>(Le16(format + 16), format_size - 18);
        if (extra > 0) {
            // libavcodec requires zeroed padding behind these bytes; the context frees them.
            ctx->extradata = static_cast<uint8_t*>(av_mallocz(extra + AV_INPUT_BUFFER_PADDING_SIZE));
            if (!ctx->extradata) return false;
            std::memcpy(ctx->extradata, format + 18, extra);
            ctx->extradata_size = int(extra);
        }
    }
    if (avcodec_open2(ctx.get(), codec, nullptr) < 0) return false;

    std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameFree> frame(av_frame_alloc());
    if (!packet || !frame) return false;
    Conversion conversion(pcm);
    // Null for a codec that has no parser, which selects the block path below.
    std::unique_ptr<AVCodecParserContext, ParserFree> parser(av_parser_init(id));

    auto send = [&](const uint8_t* bytes, int n) {
        if (av_new_packet(packet.get(), n) < 0) return false;
        std::memcpy(packet->data, bytes, size_t(n));
        avcodec_send_packet(ctx.get(), packet.get());  // a damaged packet is passed over
        av_packet_unref(packet.get());
        return Drain(ctx.get(), frame.get(), conversion);
    };
    if (parser) {
        // Stream formats (MPEG audio): the parser finds the frames. It reads past its
        // input by the padding, so the data goes through a padded copy.
        std::vector<uint8_t> padded(data_size + AV_INPUT_BUFFER_PADDING_SIZE, 0);
        std::memcpy(padded.data(), data, data_size);
        const uint8_t* in = padded.data();
        int left = int(data_size);
        // Once left is 0, further calls pass no input, which makes the parser give up the last
        // frame it was holding.
        for (int guard = 0; guard < (1 << 24); ++guard) {
            uint8_t* frame_data = nullptr;
            int frame_size = 0;
            const int used = av_parser_parse2(parser.get(), ctx.get(), &frame_data, &frame_size, in, left,
                                              AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
            if (used < 0) break;
            in += used;
            left -= used;
            if (frame_size > 0 && !send(frame_data, frame_size)) return false;
            if (left == 0 && frame_size == 0) break;  // flushed
        }
    } else {
        // Block formats (ADPCM): one block per packet; sample formats (A-law, mu-law,
        // PCM) in runs of whole sample frames.
        const size_t align = std::max<size_t>(block_align, 1);
        // An align of 4 gives pieces of 4096 bytes, 6 gives 6 * 682 = 4092, and a 512-byte block
        // stays 512.
        const size_t piece = align >= 64 ? align : align * (4096 / align);
        for (size_t pos = 0; pos < data_size; pos += piece) {
            const size_t n = std::min(piece, data_size - pos);
            if (!send(data + pos, int(n))) return false;
        }
    }
    avcodec_send_packet(ctx.get(), nullptr);
    if (!Drain(ctx.get(), frame.get(), conversion)) return false;
    // Nothing came out, for instance because each packet was damaged.
    if (pcm.empty() || conversion.Channels() < 1) return false;
    out.channels = conversion.Channels();
    out.sample_rate = conversion.Rate();
    out.bits = 16;
    return out.sample_rate >= 1000 && out.sample_rate <= 192000;
}

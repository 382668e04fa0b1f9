#include "platform/media/ffmpeg_image_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

#include <climits>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/picture_limits.h"

namespace {

struct CodecContextFree {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct PacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FrameFree {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct ScaleFree {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};

// The decoder for the file's signature; none for other formats.
AVCodecID CodecFor(const uint8_t* data, size_t size) {
    if (size >= 2 && data[0] == 'B' && data[1] == 'M') return AV_CODEC_ID_BMP;
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return AV_CODEC_ID_MJPEG;
    if (size >= 6 && (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0)) {
        return AV_CODEC_ID_GIF;
    }
    return AV_CODEC_ID_NONE;
}

uint32_t Le16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t Be16(const uint8_t* p) { return uint32_t(p[0]) << 8 | uint32_t(p[1]); }
int64_t Le32Signed(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

// The width and height the file's header announces, read before anything is decoded;
// false when the header is not there. A BMP's negative height (top-down rows) counts by
// its size; a JPEG's size is that of its first frame header.
bool AnnouncedSize(AVCodecID id, const uint8_t* data, size_t size, int64_t& w, int64_t& h) {
    switch (id) {
        case AV_CODEC_ID_BMP:
            if (size < 26) return false;
            w = Le32Signed(data + 18);
            h = Le32Signed(data + 22);
            if (h < 0) h = -h;
            return true;
        case AV_CODEC_ID_GIF:
            if (size < 10) return false;
            w = Le16(data + 6);
            h = Le16(data + 8);
            return true;
        case AV_CODEC_ID_MJPEG:
            // Markers after the start of image, each with its length, up to the first
            // frame header (SOF0..SOF15 but DHT, JPG and DAC).
            for (size_t at = 2; at + 4 <= size;) {
                if (data[at] != 0xFF) return false;
                const uint8_t marker = data[at + 1];
                if (marker == 0xFF) {
                    ++at;
                    continue;
                }
                const size_t length = Be16(data + at + 2);
                if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
                    if (at + 9 > size) return false;
                    h = Be16(data + at + 5);
                    w = Be16(data + at + 7);
                    return true;
                }
                if (length < 2) return false;
                at += 2 + length;
            }
            return false;
        default: return false;
    }
}

// The YUVJ formats are YUV with full-range samples: the scaler takes the YUV format and
// is told the range.
AVPixelFormat UnJpegFormat(AVPixelFormat format, bool& full_range) {
    full_range = true;
    switch (format) {
        case AV_PIX_FMT_YUVJ420P: return AV_PIX_FMT_YUV420P;
        case AV_PIX_FMT_YUVJ422P: return AV_PIX_FMT_YUV422P;
        case AV_PIX_FMT_YUVJ444P: return AV_PIX_FMT_YUV444P;
        case AV_PIX_FMT_YUVJ440P: return AV_PIX_FMT_YUV440P;
        case AV_PIX_FMT_YUVJ411P: return AV_PIX_FMT_YUV411P;
        default: full_range = false; return format;
    }
}

// Sends the whole file as one packet and takes the first frame that comes out.
bool DecodeFirstFrame(AVCodecContext* context, const uint8_t* data, size_t size, AVFrame* frame) {
    if (size > size_t(INT_MAX) - AV_INPUT_BUFFER_PADDING_SIZE) return false;
    std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    if (!packet || av_new_packet(packet.get(), int(size)) < 0) return false;
    std::memcpy(packet->data, data, size);  // av_new_packet zeroes the padding
    if (avcodec_send_packet(context, packet.get()) < 0) return false;
    int result = avcodec_receive_frame(context, frame);
    if (result == AVERROR(EAGAIN)) {
        avcodec_send_packet(context, nullptr);
        result = avcodec_receive_frame(context, frame);
    }
    return result >= 0;
}

}  // namespace

bool FfmpegImageDecoder::Decode(const uint8_t* data, size_t size, Surface& out) {
    if (!data) return false;
    const AVCodecID id = CodecFor(data, size);
    if (id == AV_CODEC_ID_NONE) return false;
    // The announced size must pass the picture limit (the decoded frame, the B G R A copy
    // and the surface) before the decoder allocates anything; the codec is held to the
    // same pixel count in case the data says otherwise further in.
    int64_t announced_w = 0, announced_h = 0;
    if (!AnnouncedSize(id, data, size, announced_w, announced_h) ||
        !PictureFitsLimit(announced_w, announced_h, 4 + 4 + 3)) {
        return false;
    }
    const AVCodec* codec = avcodec_find_decoder(id);
    if (!codec) return false;
    std::unique_ptr<AVCodecContext, CodecContextFree> context(avcodec_alloc_context3(codec));
    if (!context) return false;
    context->thread_count = 1;
    context->max_pixels = kMaxPicturePixels;
    if (avcodec_open2(context.get(), codec, nullptr) < 0) return false;

    std::unique_ptr<AVFrame, FrameFree> frame(av_frame_alloc());
    if (!frame || !DecodeFirstFrame(context.get(), data, size, frame.get())) return false;
    const int w = frame->width;
    const int h = frame->height;
    if (w <= 0 || h <= 0 || av_image_check_size(unsigned(w), unsigned(h), 0, nullptr) < 0 ||
        !PictureFitsLimit(w, h, 4 + 4 + 3)) {
        return false;
    }

    // To B G R A, then into the bottom-up B G R surface. Transparent pixels of a GIF
    // come out black, as an image rendered onto a cleared bitmap.
    bool full_range = false;
    const AVPixelFormat format = UnJpegFormat(AVPixelFormat(frame->format), full_range);
    std::unique_ptr<SwsContext, ScaleFree> scale(sws_getContext(
        w, h, format, w, h, AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr));
    if (!scale) return false;
    if (full_range || frame->color_range == AVCOL_RANGE_JPEG) {
        int* inv_table = nullptr;
        int* table = nullptr;
        int src_range = 0, dst_range = 0, brightness = 0, contrast = 0, saturation = 0;
        if (sws_getColorspaceDetails(scale.get(), &inv_table, &src_range, &table, &dst_range,
                                     &brightness, &contrast, &saturation) >= 0) {
            sws_setColorspaceDetails(scale.get(), inv_table, 1, table, dst_range, brightness,
                                     contrast, saturation);
        }
    }
    std::vector<uint8_t> bgra(size_t(w) * size_t(h) * 4);
    uint8_t* planes[4] = {bgra.data(), nullptr, nullptr, nullptr};
    int strides[4] = {w * 4, 0, 0, 0};
    if (sws_scale(scale.get(), frame->data, frame->linesize, 0, h, planes, strides) != h) return false;

    const bool keyed = id == AV_CODEC_ID_GIF;
    out.Resize(w, h);
    for (int y = 0; y < h; ++y) {
        const uint8_t* src = bgra.data() + size_t(y) * size_t(w) * 4;
        uint8_t* dst = out.ScreenRow(y);
        for (int x = 0; x < w; ++x) {
            const uint8_t a = keyed ? src[x * 4 + 3] : 255;
            for (int c = 0; c < 3; ++c) dst[x * 3 + c] = uint8_t((src[x * 4 + c] * a + 127) / 255);
        }
    }
    return true;
}

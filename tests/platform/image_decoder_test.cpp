/*
 * Checks the FFmpeg image decoder by building BMP, GIF and JPEG images in memory, wrapping them as
 * system picture entries and decoding them through CPicture. The lossless formats must match the
 * expected colour plane byte for byte, while JPEG only has to come close. Refused input is
 * recognised by the error text that DecodeSystemEntry returns in place of the exception, so an
 * empty string means success.
 */
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "archive/picture.h"
#include "archive/script_exception.h"
#include "gamedata/picture_builder.h"
#include "gamedata/resident_memory.h"
#include "platform/media/ffmpeg_image_decoder.h"

namespace {

std::vector<uint8_t> Plane(const ByteBuffer& b) {
    // A picture that holds no data gives an empty vector, so a comparison fails normally and no
    // null pointer is read.
    return b.Data() ? std::vector<uint8_t>(b.Data(), b.Data() + b.Size()) : std::vector<uint8_t>{};
}

// Decodes a 'b' entry of the image bytes through the FFmpeg decoder; the error text, or
// empty on success.
std::string DecodeSystemEntry(const std::string& image_bytes, CPicture& picture) {
    FfmpegImageDecoder decoder;
    const std::string entry = BuildSystemPictureEntry(image_bytes);
    try {
        // Only ScriptException is turned into text; another exception type would escape and fail
        // the test.
        picture.Decode(reinterpret_cast<const uint8_t*>(entry.data()), entry.size(),
                       {&decoder, nullptr, ""});
    } catch (const ScriptException& e) {
        return e.Text();
    }
    return {};
}

// A JPEG of the image written by libavcodec's encoder (full-range 4:4:4, best quality).
std::string EncodeJpeg(const RgbaImage& image) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    // Failures give an empty string, which the caller has to check before decoding.
    if (!codec) return {};
    AVCodecContext* c = avcodec_alloc_context3(codec);
    c->width = image.width;
    c->height = image.height;
    // 4:4:4 keeps a chroma sample for each pixel, so colour is not averaged between neighbours and
    // the test can use a tight tolerance.
    c->pix_fmt = AV_PIX_FMT_YUVJ444P;
    c->time_base = {1, 25};
    // This flag makes the encoder use the fixed global_quality, which is in lambda units, hence
    // the FF_QP2LAMBDA factor. Setting qmin and qmax both to 1 leaves it no other quantiser.
    c->flags |= AV_CODEC_FLAG_QSCALE;
    c->global_quality = FF_QP2LAMBDA * 1;
    c->qmin = c->qmax = 1;
    std::string out;
    if (avcodec_open2(c, codec, nullptr) == 0) {
        AVFrame* frame = av_frame_alloc();
        frame->format = c->pix_fmt;
        frame->width = c->width;
        frame->height = c->height;
        frame->quality = c->global_quality;
        // Format, width and height must be set before this call, since the plane sizes are worked
        // out from them.
        av_frame_get_buffer(frame, 0);
        for (int32_t y = 0; y < image.height; ++y) {
            for (int32_t x = 0; x < image.width; ++x) {
                const uint8_t* p = image.At(x, y);
                const double r = p[0], g = p[1], b = p[2];
                // Clamping is needed at the extremes: pure blue gives 128 + 127.5 = 255.5 in the
                // second plane, which would not fit a byte after rounding.
                auto clamp = [](double v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v + 0.5); };
                // Rows are addressed through linesize because FFmpeg may pad them beyond the image
                // width.
                frame->data[0][y * frame->linesize[0] + x] = clamp(0.299 * r + 0.587 * g + 0.114 * b);
                frame->data[1][y * frame->linesize[1] + x] =
                    clamp(128 - 0.168736 * r - 0.331264 * g + 0.5 * b);
                frame->data[2][y * frame->linesize[2] + x] =
                    clamp(128 + 0.5 * r - 0.418688 * g - 0.081312 * b);
            }
        }
        AVPacket* packet = av_packet_alloc();
        if (avcodec_send_frame(c, frame) == 0 && avcodec_receive_packet(c, packet) == 0) {
            out.assign(reinterpret_cast<const char*>(packet->data), size_t(packet->size));
        }
        av_packet_free(&packet);
        av_frame_free(&frame);
    }
    avcodec_free_context(&c);
    return out;
}

// A smooth image (JPEG keeps it within a few levels).
RgbaImage Gradient(int32_t w, int32_t h) {
    RgbaImage image(w, h);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            // Both ramps run from 0 to exactly 255 at the last column and row, so w and h must be
            // at least 2. With w = 40, x = 1 gives 6 and x = 39 gives 255.
            image.Set(x, y, uint8_t(x * 255 / (w - 1)), uint8_t(y * 255 / (h - 1)), 128);
        }
    }
    return image;
}

}  // namespace

TEST(FfmpegImageDecoderTest, BmpRowsLosePaddingAndKeepTheirOrder) {
    // Width 5: each stored row is 15 bytes of colour and 1 byte of padding.
    for (int32_t w : {5, 4, 1, 33}) {
        const RgbaImage image = MakeNoiseImage(w, 3, uint32_t(w), false);
        CPicture picture;
        ASSERT_EQ(DecodeSystemEntry(EncodeBmp24(image), picture), "") << w;
        EXPECT_EQ(picture.width, w);
        EXPECT_EQ(picture.height, 3);
        EXPECT_EQ(picture.flags, 0);
        // Three rows of w x 3 bytes, so no padding is left in the plane.
        EXPECT_EQ(picture.color_size, w * 9);
        EXPECT_EQ(Plane(picture.color), ExpectedColorPlane(image)) << w;
    }
}

TEST(FfmpegImageDecoderTest, GifGivesItsFirstFrameWithTransparencyBlack) {
    RgbaImage first(6, 4);
    RgbaImage second(6, 4);
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 6; ++x) {
            // At most 24 different colours, few enough for a GIF palette to hold exactly, so the
            // result can be compared without tolerance. The second frame is a flat colour that
            // would be noticed if it were decoded instead.
            first.Set(x, y, uint8_t(40 * x), uint8_t(60 * y), 200);
            second.Set(x, y, 7, 7, 7);
        }
    }
    first.Set(2, 1, 0, 0, 0, 0);  // transparent
    const std::string gif = EncodeGif({first, second});
    ASSERT_FALSE(gif.empty());
    CPicture picture;
    ASSERT_EQ(DecodeSystemEntry(gif, picture), "");
    RgbaImage expected = first;
    expected.Set(2, 1, 0, 0, 0);
    EXPECT_EQ(Plane(picture.color), ExpectedColorPlane(expected));
}

TEST(FfmpegImageDecoderTest, JpegDecodesCloseToTheSource) {
    const RgbaImage image = Gradient(40, 24);
    const std::string jpeg = EncodeJpeg(image);
    ASSERT_FALSE(jpeg.empty());
    CPicture picture;
    ASSERT_EQ(DecodeSystemEntry(jpeg, picture), "");
    ASSERT_EQ(picture.width, 40);
    ASSERT_EQ(picture.height, 24);
    const std::vector<uint8_t> expected = ExpectedColorPlane(image);
    int worst = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        worst = std::max(worst, std::abs(int(picture.color.Data()[i]) - int(expected[i])));
    }
    // Allows for the rounding in the colour conversion both ways and for the quantiser.
    EXPECT_LE(worst, 6);
}

TEST(FfmpegImageDecoderTest, OtherAndDamagedImagesAreRefused) {
    const RgbaImage image = MakeNoiseImage(8, 8, 1, false);
    const std::string bmp = EncodeBmp24(image);
    const std::string cases[] = {
        EncodePng(image),                // a format the system loader does not take here
        "plain text, not an image",
        "",
        bmp.substr(0, 20),               // a BMP cut inside its header
        "GIF89a",                        // a signature and nothing else
        "\xFF\xD8\xFF\xE0 garbage",
    };
    for (const std::string& bytes : cases) {
        CPicture picture;
        EXPECT_EQ(DecodeSystemEntry(bytes, picture), "COM, Picture load errer.[2]") << bytes.size();
        // A refused image must not leave a partly filled plane behind.
        EXPECT_EQ(picture.color.Data(), nullptr);
    }
}

TEST(FfmpegImageDecoderTest, ACanvasBeyondThePictureLimitIsRefusedBeforeDecoding) {
    // 16000 x 16000 GIF and BMP headers in a few dozen bytes, and a GIF just inside.
    std::string bmp = EncodeBmp24(RgbaImage(2, 2));
    const int32_t huge = 16000;
    // Offsets 18 and 22 are the width and height fields of the BMP header; the pixel data stays
    // that of a 2 x 2 image.
    std::memcpy(bmp.data() + 18, &huge, 4);
    std::memcpy(bmp.data() + 22, &huge, 4);
    const std::string gif = EncodeGifOnCanvas(16000, 16000);
    ASSERT_LT(gif.size(), 64u);
    ResetPeakResident();
    for (const std::string& bytes : {gif, bmp}) {
        CPicture picture;
        EXPECT_EQ(DecodeSystemEntry(bytes, picture), "COM, Picture load errer.[2]");
        EXPECT_EQ(picture.width, 0);
    }
    // Decoding the canvas at 3 bytes a pixel would take 768,000,000 bytes, about 732 MiB, so a
    // peak below 300 shows that it was refused before such a buffer was filled.
    EXPECT_LT(PeakResidentMiB(), 300);
    CPicture inside;
    // The same builder with a small canvas decodes, which shows that the large GIF was refused for
    // its size and not for its structure.
    EXPECT_EQ(DecodeSystemEntry(EncodeGifOnCanvas(3, 2), inside), "");
    EXPECT_EQ(inside.width, 3);
    EXPECT_EQ(inside.height, 2);
}

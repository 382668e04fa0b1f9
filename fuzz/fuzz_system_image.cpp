// The system-image form ('b') through the real FFmpeg decoder (BMP, JPEG, GIF) on
// arbitrary entry bytes: a picture within the picture limit, or a ScriptException.
#include <cstddef>
#include <cstdint>

#include "archive/picture.h"
#include "archive/script_exception.h"
#include "platform/media/ffmpeg_image_decoder.h"
#include "platform/picture_limits.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FfmpegImageDecoder decoder;
    PicturePtr picture = NewPicture();
    try {
        picture->Decode(data, size, {&decoder, nullptr, ""});
    } catch (const ScriptException&) {
        return 0;
    }
    if (picture->PixelCount() > kMaxPicturePixels) __builtin_trap();
    if (picture->PixelCount() * 3 != picture->color_size || picture->color.Size() != picture->color_size)
        __builtin_trap();
    volatile uint8_t sink = 0;
    if (picture->color_size > 0) sink = sink + picture->color.Data()[picture->color_size - 1];
    return 0;
}

// FfmpegImageDecoder: the system image decoder over libavcodec's still-image decoders:
// BMP, JPEG and GIF (its first frame). Other formats are refused.
#pragma once

#include "platform/image_decoder.h"

class FfmpegImageDecoder : public ImageDecoder {
public:
    bool Decode(const uint8_t* data, size_t size, Surface& out) override;
};

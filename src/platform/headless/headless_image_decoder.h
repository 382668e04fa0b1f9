// HeadlessImageDecoder: reads uncompressed 24-bit BMP files only, so tests that need a
// system image run without the media libraries.
#pragma once

#include "platform/image_decoder.h"

class HeadlessImageDecoder : public ImageDecoder {
public:
    bool Decode(const uint8_t* data, size_t size, Surface& out) override;
};

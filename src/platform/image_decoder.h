// ImageDecoder: turns the bytes of an image file that the system can read (BMP, JPEG,
// GIF) into a 24-bit picture. Pure: bytes in, picture out, no state between calls.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/surface.h"

class ImageDecoder {
public:
    virtual ~ImageDecoder() = default;

    // Decodes the image (for an animated image its first frame) into `out`: B, G, R,
    // rows bottom-up, stride width x 3; transparent pixels come out black. Returns false
    // when the bytes are not an image of a format this decoder reads, or are damaged;
    // `out` is then unspecified.
    virtual bool Decode(const uint8_t* data, size_t size, Surface& out) = 0;
};

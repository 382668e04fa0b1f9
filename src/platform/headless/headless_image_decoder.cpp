/*
 * Checks a BMP's header fields against the byte count, then copies its rows into the surface, with
 * every refusal made before the surface is resized, so a false return leaves it as it was.
 */
#include "platform/headless/headless_image_decoder.h"

#include <cstring>

namespace {

uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

}  // namespace

bool HeadlessImageDecoder::Decode(const uint8_t* data, size_t size, Surface& out) {
    if (size < 54 || data[0] != 'B' || data[1] != 'M') return false;
    const uint32_t offset = U32(data + 10);
    const int32_t width = int32_t(U32(data + 18));
    const int32_t raw_height = int32_t(U32(data + 22));
    if (U16(data + 28) != 24 || U32(data + 30) != 0) return false;  // 24-bit, uncompressed
    // The lower bound also keeps the negation below from overflowing.
    if (width <= 0 || raw_height == 0 || width > 16384 || raw_height > 16384 || raw_height < -16384)
        return false;
    const bool top_down = raw_height < 0;
    const int32_t height = top_down ? -raw_height : raw_height;
    // Rows in the file are padded to 4 bytes: a width of 5 gives 15 bytes, rounded up to 16.
    const uint64_t stride = (uint64_t(width) * 3 + 3) & ~uint64_t(3);
    if (uint64_t(offset) + stride * uint64_t(height) > size) return false;
    out.Resize(width, height);
    for (int32_t row = 0; row < height; ++row) {
        // Memory row 0 of the surface is the bottom row, as in a bottom-up file.
        const int32_t file_row = top_down ? height - 1 - row : row;
        // Only the pixels are copied, not the padding.
        std::memcpy(out.MemoryRow(row), data + offset + stride * uint64_t(file_row), size_t(width) * 3);
    }
    return true;
}

/*
 * Stores and edits a packed picture by screen position; reads outside it give 0 and writes there
 * are ignored.
 */
#include "platform/surface.h"

void Surface::Resize(int32_t width, int32_t height) {
    if (width < 0) width = 0;
    if (height < 0) height = 0;
    width_ = width;
    height_ = height;
    // Drops the old picture and leaves black. The size is computed in size_t because the product
    // could overflow int32_t.
    pixels_.assign(size_t(width) * size_t(height) * 3, 0);
}

uint32_t Surface::PixelAt(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    const uint8_t* p = ScreenRow(y) + size_t(x) * 3;
    return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

void Surface::SetPixel(int32_t x, int32_t y, uint32_t rgb) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = ScreenRow(y) + size_t(x) * 3;
    p[0] = uint8_t(rgb);
    p[1] = uint8_t(rgb >> 8);
    p[2] = uint8_t(rgb >> 16);
}

void Surface::Fill(uint32_t rgb) {
    // Visits memory order, not screen order, which is fine for one colour.
    for (size_t i = 0; i + 2 < pixels_.size(); i += 3) {
        pixels_[i] = uint8_t(rgb);
        pixels_[i + 1] = uint8_t(rgb >> 8);
        pixels_[i + 2] = uint8_t(rgb >> 16);
    }
}

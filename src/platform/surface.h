// Surface: a 24-bit picture, bytes blue, green, red; rows bottom-up (memory row 0 is the
// bottom screen row); stride exactly width x 3.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class Surface {
public:
    Surface() = default;
    Surface(int32_t width, int32_t height) { Resize(width, height); }

    void Resize(int32_t width, int32_t height);
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    int32_t Stride() const { return width_ * 3; }
    uint8_t* Data() { return pixels_.data(); }
    const uint8_t* Data() const { return pixels_.data(); }
    size_t ByteSize() const { return pixels_.size(); }

    // Memory row `row` (0 = bottom).
    uint8_t* MemoryRow(int32_t row) { return pixels_.data() + size_t(row) * size_t(Stride()); }
    const uint8_t* MemoryRow(int32_t row) const {
        return pixels_.data() + size_t(row) * size_t(Stride());
    }
    // Screen row y (0 = top).
    uint8_t* ScreenRow(int32_t y) { return MemoryRow(height_ - 1 - y); }
    const uint8_t* ScreenRow(int32_t y) const { return MemoryRow(height_ - 1 - y); }

    // Colour at screen position as 0x00RRGGBB; 0 outside.
    uint32_t PixelAt(int32_t x, int32_t y) const;
    void SetPixel(int32_t x, int32_t y, uint32_t rgb);
    void Fill(uint32_t rgb);

private:
    int32_t width_ = 0;
    int32_t height_ = 0;
    std::vector<uint8_t> pixels_;
};

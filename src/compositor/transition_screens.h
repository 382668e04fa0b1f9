// What the whole-screen transition kinds draw from and into: the frame buffer and the two
// screen captures, all W x H with rows bottom-up; pixel (x, r) is byte 3 x (r x W + x).
// Also the per-step coordinate tables, sized from W and H once and reused by every step.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

struct TransitionScreens {
    uint8_t* frame = nullptr;
    const uint8_t* old_screen = nullptr;
    const uint8_t* new_screen = nullptr;
    int32_t width = 0;
    int32_t height = 0;

    bool IsEmpty() const { return !frame || !old_screen || !new_screen || width <= 0 || height <= 0; }
    size_t Pixels() const { return size_t(width) * size_t(height); }
    size_t Index(int32_t x, int32_t r) const { return (size_t(r) * size_t(width) + size_t(x)) * 3; }
};

// Where the shrink, squeeze, tilt and zoom kinds fill the pixels that have no source:
// the background colour (0x00BBGGRR), or a held fill picture's W x H colour plane.
struct TransitionFill {
    uint32_t background = 0xFFFFFF;
    const uint8_t* picture = nullptr;

    // The background colour's B, G, R bytes.
    uint8_t Channel(int c) const {
        return uint8_t(c == 0 ? background >> 16 : c == 1 ? background >> 8 : background);
    }
};

// Truncation toward zero into 32 bits that never leaves the range: values beyond it
// saturate, and a value that is not a number (a period of 0) becomes the smallest value,
// which lies outside every screen.
inline int32_t TruncSaturated(double v) {
    if (std::isnan(v)) return std::numeric_limits<int32_t>::min();
    if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return int32_t(v);
}

// The coordinate tables of one step: column and row maps, scales and row offsets. Sized
// to the screen once (Ensure allocates only when the screen grows).
struct TransitionTables {
    std::vector<int32_t> columns;  // W (at least)
    std::vector<int32_t> rows;     // max(W, H)
    std::vector<double> scales;    // W
    std::vector<double> steps;     // W
    std::vector<int32_t> offsets;  // max(W, H)
    std::vector<uint8_t> fill_row; // 3 x W: the fill colour

    void Ensure(int32_t w, int32_t h) {
        const size_t n = size_t(std::max(std::max(w, h), 1));
        if (columns.size() < n) {
            columns.resize(n);
            rows.resize(n);
            scales.resize(n);
            steps.resize(n);
            offsets.resize(n);
            fill_row.resize(3 * n);
        }
    }
};

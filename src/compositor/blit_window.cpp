/*
 * Works out which rows and columns of a picture a blit draws and at which offsets it starts, and
 * combines clip rectangles. Both window functions widen their inputs to 64 bits, cut the picture
 * to the visible part and hand the result to Pack, which narrows it. Picture and frame buffer are
 * both stored bottom row first, so cutting at the bottom moves the start offsets, while cutting at
 * the top only shortens the walk.
 */
#include "compositor/blit_window.h"

#include <algorithm>
#include <climits>

namespace {

// Every quantity is worked out in 64 bits: positions and sizes come from scripts and
// data. A window that draws something has offsets inside the picture and the frame
// buffer, so its fields fit in 32 bits.
BlitWindow Pack(int64_t dst_row_skip, int64_t dst_offset, int64_t src_offset, int64_t src_index,
                int64_t col_end, int64_t row_end, int64_t row_start, int64_t col_start,
                int64_t src_skip_pixels) {
    BlitWindow w;
    // Must come before the casts: the values of a window that draws nothing may not fit in 32
    // bits.
    if (row_start >= row_end || col_start >= col_end) return w;  // empty: draws nothing
    w.dst_row_skip = int32_t(dst_row_skip);
    w.dst_offset = int32_t(dst_offset);
    w.src_offset = int32_t(src_offset);
    w.src_index = int32_t(src_index);
    w.col_end = int32_t(col_end);
    w.row_end = int32_t(row_end);
    w.row_start = int32_t(row_start);
    w.col_start = int32_t(col_start);
    w.src_row_skip_pixels = int32_t(src_skip_pixels);
    w.src_row_skip_bytes = int32_t(src_skip_pixels * 3);
    return w;
}

}  // namespace

BlitWindow ComputeDrawClip(int32_t x32, int32_t y32, int32_t w32, int32_t h32, int32_t sw32,
                           int32_t sh32) {
    const int64_t x = x32, y = y32, w = std::max(w32, 0), h = std::max(h32, 0);
    const int64_t W = sw32, H = sh32;
    if (w == 0 || h == 0 || W <= 0 || H <= 0) return BlitWindow{};
    int64_t dst_skip = (W - w) * 3;
    int64_t src_offset = 0, src_index = 0, src_skip = 0, col_start = 0, row_start = 0;
    int64_t col_end = w, row_end = h;
    // With H = 600, h = 100 and y = 50 the bottom row lands in memory row 450. A negative result
    // means that the picture reaches below the screen, and drawing then starts in memory row 0.
    const int64_t by = H - h - y;  // memory row of the picture's bottom row
    int64_t dst_offset = by >= 0 ? (W * by + x) * 3 : x * 3;
    // The hidden bottom rows come first in the picture, so they are skipped in the source. With H
    // = 600, h = 100 and y = 550, cut is 50: the source starts 50 rows in and row_end is 50.
    if (h + y > H) {
        const int64_t cut = h + y - H;
        src_index = w * cut;
        src_offset = 3 * w * cut;
        row_end = h - cut;
    }
    // The rows above the screen come last in memory, so no offset changes.
    if (y < 0) row_start = -y;
    // dst_offset already holds x * 3, so adding -x * 3 brings it to column 0. Each row draws -x
    // fewer pixels, which both row skips make up for.
    if (x < 0) {
        col_start = -x;
        src_index += -x;
        src_offset += -x * 3;
        dst_offset += -x * 3;
        dst_skip += -x * 3;
        src_skip = -x;
    }
    if (w + x > W) {
        const int64_t cut = w + x - W;
        src_skip += cut;
        dst_skip += cut * 3;
        col_end = w - cut;
    }
    return Pack(dst_skip, dst_offset, src_offset, src_index, col_end, row_end, row_start,
                col_start, src_skip);
}

BlitWindow ComputeDrawClipRect(const Rect& r, int32_t x32, int32_t y32, int32_t w32, int32_t h32,
                               int32_t sw32, int32_t sh32) {
    const int64_t x = x32, y = y32, w = std::max(w32, 0), h = std::max(h32, 0);
    const int64_t W = sw32, H = sh32;
    // Limited to the screen, then to the picture.
    int64_t L = std::max<int64_t>(r.left, 0), T = std::max<int64_t>(r.top, 0);
    int64_t R = std::min<int64_t>(r.right, W), B = std::min<int64_t>(r.bottom, H);
    L = std::max(L, x);
    T = std::max(T, y);
    R = std::min(R, x + w);
    B = std::min(B, y + h);
    // Also catches inverted rectangles and pictures off the screen.
    if (R <= L || B <= T) return BlitWindow{};
    const int64_t col_start = L - x, col_end = R - x, row_start = T - y, row_end = B - y;
    // h - (B - y) is the number of picture rows below the clip, which are stored first.
    const int64_t src_index = (h - (B - y)) * w + col_start;
    const int64_t dst_offset = H - B >= 0 ? (W * (H - B) + L) * 3 : L * 3;
    return Pack((W - (R - L)) * 3, dst_offset, src_index * 3, src_index, col_end, row_end,
                row_start, col_start, w - (R - L));
}

namespace {
int32_t SaturatedSum(int32_t a, int32_t b) {
    return int32_t(std::clamp<int64_t>(int64_t(a) + b, INT32_MIN, INT32_MAX));
}
}  // namespace

Rect PlacementRect(int32_t x, int32_t y, int32_t w, int32_t h) {
    return Rect{x, y, SaturatedSum(x, w), SaturatedSum(y, h)};
}

Rect IntersectClipRects(const Rect& a, const Rect& b) {
    Rect out = a.Intersect(b);
    if (out.bottom - out.top <= 0 || out.right - out.left <= 0) return Rect{};
    return out;
}

void ExtendRectClipped(Rect& r, int32_t left, int32_t top, int32_t right, int32_t bottom,
                       int32_t width, int32_t height) {
    // An empty r gets no special treatment: from (0, 0, 0, 0), left and top stay 0.
    r.left = std::max(std::min(r.left, left), 0);
    r.top = std::max(std::min(r.top, top), 0);
    r.right = std::min(std::max(r.right, right), width);
    r.bottom = std::min(std::max(r.bottom, bottom), height);
}

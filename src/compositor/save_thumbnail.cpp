// The save thumbnail: an eighth-size copy of the frame buffer, one pixel per 8 x 8 block,
// blurred by cross-shaped sums and two running averages per channel. Save files store
// these exact bytes, so the arithmetic (byte-sized running values, truncating halvings,
// the fixed seed bytes) is kept as it is, not replaced by a plain box filter.
#include <algorithm>

#include "compositor/cdraw.h"

namespace {

constexpr int32_t kBlock = 8;

}  // namespace

void CDraw::MakeSaveThumbnail() {
    const int32_t w = width_, h = height_;
    const int32_t bw = std::max(w, 0) / kBlock, bh = std::max(h, 0) / kBlock;
    uint8_t* out = thumbnail_.ResizeExact(bw * bh * 3);
    const uint8_t* frame = frame_.Data();
    if (!out || !frame || bw == 0 || bh == 0) return;
    const size_t stride = size_t(w) * 3;
    // Every block starts both running values from the same three frame bytes.
    const uint8_t* seed = frame + size_t(w / kBlock);
    // Rows of the vertical runs stay inside the frame even on screens smaller than two
    // blocks or not a multiple of 8 high.
    auto row_of = [h](int32_t r) { return std::clamp(r, 0, h - 1); };
    const int32_t last_block_row = h - kBlock;
    for (int32_t y0 = 0; y0 + kBlock <= h; y0 += kBlock) {
        for (int32_t x0 = 0; x0 + kBlock <= w; x0 += kBlock) {
            for (int32_t ch = 0; ch < 3; ++ch) {
                uint8_t a = seed[ch], b = seed[ch];
                const size_t column = size_t(x0) * 3 + size_t(ch);
                for (int32_t y = y0; y < y0 + kBlock; ++y) {
                    const uint8_t* row = frame + size_t(y) * stride + column;
                    int32_t across = 0;
                    for (int32_t i = 0; i < kBlock; ++i) across += row[size_t(i) * 3];
                    // The run below the row (toward higher memory rows) and the run
                    // above it; the last block row has nothing below and the first
                    // nothing above, so each takes the other side instead.
                    const int32_t down_step = y0 == last_block_row ? -1 : 1;
                    const int32_t up_step = y0 == 0 ? 1 : -1;
                    int32_t down = 0, up = 0;
                    for (int32_t k = 1; k <= kBlock; ++k) {
                        down += frame[size_t(row_of(y + down_step * k)) * stride + column];
                        up += frame[size_t(row_of(y + up_step * k)) * stride + column];
                    }
                    a = uint8_t(((across + down) / 16 + a) / 2);
                    b = uint8_t(((across + up) / 16 + b) / 2);
                }
                out[(size_t(y0 / kBlock) * size_t(bw) + size_t(x0 / kBlock)) * 3 + size_t(ch)] =
                    uint8_t(a + (((int32_t(b) - int32_t(a)) * 128) >> 8));
            }
        }
    }
}

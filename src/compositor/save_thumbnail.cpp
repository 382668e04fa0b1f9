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
        // The run below a row (toward higher memory rows) and the run above it; the last
        // block row has nothing below and the first nothing above, so each takes the
        // other side instead.
        const int32_t down_step = y0 == last_block_row ? -1 : 1;
        const int32_t up_step = y0 == 0 ? 1 : -1;
        uint8_t* dst = out + size_t(y0 / kBlock) * size_t(bw) * 3;
        for (int32_t x0 = 0; x0 + kBlock <= w; x0 += kBlock, dst += 3) {
            const uint8_t* column = frame + size_t(x0) * 3;
            auto at = [&](int32_t row, int32_t ch) { return int32_t(column[size_t(row_of(row)) * stride + size_t(ch)]); };
            // Each run is kept as a sliding sum: one row enters and one leaves per row.
            auto run = [&](int32_t y, int32_t step, int32_t ch) {
                int32_t sum = 0;
                for (int32_t k = 1; k <= kBlock; ++k) sum += at(y + step * k, ch);
                return sum;
            };
            for (int32_t ch = 0; ch < 3; ++ch) {
                uint8_t a = seed[ch], b = seed[ch];
                int32_t down = run(y0, down_step, ch), up = run(y0, up_step, ch);
                for (int32_t y = y0; y < y0 + kBlock; ++y) {
                    const uint8_t* row = column + size_t(y) * stride + size_t(ch);
                    const int32_t across = row[0] + row[3] + row[6] + row[9] + row[12] + row[15] + row[18] + row[21];
                    a = uint8_t(((across + down) / 16 + a) / 2);
                    b = uint8_t(((across + up) / 16 + b) / 2);
                    // The runs of row y + 1.
                    down += down_step > 0 ? at(y + 9, ch) - at(y + 1, ch) : at(y, ch) - at(y - 8, ch);
                    up += up_step > 0 ? at(y + 9, ch) - at(y + 1, ch) : at(y, ch) - at(y - 8, ch);
                }
                dst[ch] = uint8_t(a + (((int32_t(b) - int32_t(a)) * 128) >> 8));
            }
        }
    }
}

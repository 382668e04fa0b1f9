#include "compositor/transition_kinds.h"

#include <algorithm>
#include <cstring>

#include "compositor/blend_table.h"

namespace {

inline void CopyPixel(uint8_t* d, const uint8_t* s) {
    d[0] = s[0];
    d[1] = s[1];
    d[2] = s[2];
}

// Fade weight through the blend table, as the step is defined.
void FadeScalar(uint8_t* d, const uint8_t* s, size_t n, uint32_t a) {
    const BlendTable& table = BlendTable::Shared();
    for (size_t i = 0; i < n; ++i) d[i] = uint8_t(table.Mix(d[i], s[i], int32_t(a)));
}

void AccumulateScalar(uint16_t* acc, const uint8_t* row, size_t n) {
    for (size_t i = 0; i < n; ++i) acc[i] = uint16_t(acc[i] + row[i]);
}

// Exact division of sums below 2^24 by a fixed divisor d (1 .. 2^16) as a multiply and
// a shift: m = ceil(2^(24 + l) / d) with 2^l >= d.
struct Divider {
    explicit Divider(uint32_t d) {
        uint32_t l = 0;
        while ((uint64_t(1) << l) < d) ++l;
        shift = 24 + l;
        multiplier = ((uint64_t(1) << shift) + d - 1) / d;
    }
    uint32_t operator()(uint32_t n) const { return uint32_t((uint64_t(n) * multiplier) >> shift); }
    uint64_t multiplier;
    uint32_t shift;
};

// (v x 256 + (target - v) x weight) >> 8, or v when there is no target.
inline uint8_t FadeAverage(uint32_t v, int32_t target, int32_t weight) {
    if (target < 0) return uint8_t(v);
    const int32_t iv = int32_t(v);
    return uint8_t((iv * 256 + (target - iv) * weight) >> 8);
}

// The memory-order pixels [start, start + count) of the area, limited to its end, as
// pieces that lie within one row: f(row, column, pixels).
template <class F>
void ForEachRun(const TransitionArea& a, int64_t start, int64_t count, F&& f) {
    const int64_t total = int64_t(a.columns) * a.rows;
    int64_t end = std::min(start + count, total);
    while (start < end) {
        const int32_t row = int32_t(start / a.columns);
        const int32_t col = int32_t(start % a.columns);
        const int32_t run = int32_t(std::min<int64_t>(end - start, a.columns - col));
        f(row, col, run);
        start += run;
    }
}

// One block of the mosaic as defined (any block, including the one that passes the right
// edge): sums, averages and writes back.
void MosaicBlock(const TransitionArea& a, int32_t x0, int32_t y0, int32_t n, int32_t target,
                 int32_t weight) {
    uint32_t sum[3] = {0, 0, 0};
    for (int32_t j = 0; j < n; ++j) {
        ForEachRun(a, (int64_t(y0) + j) * a.columns + x0, n, [&](int32_t r, int32_t c, int32_t run) {
            const uint8_t* s = a.SrcRow(r) + ptrdiff_t(c) * 3;
            for (int32_t i = 0; i < run; ++i, s += 3) {
                sum[0] += s[0];
                sum[1] += s[1];
                sum[2] += s[2];
            }
        });
    }
    const uint32_t area = uint32_t(n) * uint32_t(n);
    const uint8_t v[3] = {FadeAverage(sum[0] / area, target, weight),
                          FadeAverage(sum[1] / area, target, weight),
                          FadeAverage(sum[2] / area, target, weight)};
    for (int32_t j = 0; j < n; ++j) {
        ForEachRun(a, (int64_t(y0) + j) * a.columns + x0, n, [&](int32_t r, int32_t c, int32_t run) {
            uint8_t* d = a.DstRow(r) + ptrdiff_t(c) * 3;
            for (int32_t i = 0; i < run; ++i, d += 3) CopyPixel(d, v);
        });
    }
}

// The averages of `whole` blocks of n columns from the column sums `acc`, written as
// the first row of their block row. N is n when it is known at compile time, else 0.
template <int N>
void AverageBlocks(const uint16_t* acc, uint8_t* first, int32_t whole, int32_t n, const Divider& divide,
                   const uint8_t* faded) {
    const int32_t width = N ? N : n;
    for (int32_t b = 0; b < whole; ++b) {
        uint32_t s0 = 0, s1 = 0, s2 = 0;
        for (int32_t i = 0; i < width; ++i, acc += 3) {
            s0 += acc[0];
            s1 += acc[1];
            s2 += acc[2];
        }
        const uint8_t v[3] = {faded[divide(s0)], faded[divide(s1)], faded[divide(s2)]};
        for (int32_t i = 0; i < width; ++i, first += 3) CopyPixel(first, v);
    }
}

}  // namespace

const TransitionKernels& ScalarTransitionKernels() {
    static const TransitionKernels k{"scalar", FadeScalar, AccumulateScalar};
    return k;
}

const TransitionKernels& ActiveTransitionKernels() {
    static const TransitionKernels* const active = [] {
        if (const TransitionKernels* k = Avx2TransitionKernels()) return k;
        if (const TransitionKernels* k = Sse2TransitionKernels()) return k;
        return &ScalarTransitionKernels();
    }();
    return *active;
}

namespace transition_kinds {

// Row r has its cell at column (0, 5, 3, 6, 2, 4, 1, 7)[r].
const CellPattern kRandomCells = {1 << 0, 1 << 5, 1 << 3, 1 << 6, 1 << 2, 1 << 4, 1 << 1, 1 << 7};

const CellPattern kDitherMasks[5] = {
    // Pattern 1: (0, 7, 1, 6, 2, 5, 3, 4)[r]
    {1 << 0, 1 << 7, 1 << 1, 1 << 6, 1 << 2, 1 << 5, 1 << 3, 1 << 4},
    // Pattern 2: the diagonal
    {1 << 0, 1 << 1, 1 << 2, 1 << 3, 1 << 4, 1 << 5, 1 << 6, 1 << 7},
    // Pattern 3: all of row 0, then 7 - r
    {0xFF, 1 << 6, 1 << 5, 1 << 4, 1 << 3, 1 << 2, 1 << 1, 1 << 0},
    // Pattern 4: r and 7 - r
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},
    // Pattern 5: one full row of eight
    {0xFF, 0, 0, 0, 0, 0, 0, 0},
};

void CopyCells(const TransitionArea& a, const CellPattern& pattern, int32_t shift) {
    if (a.IsEmpty()) return;
    uint32_t phase = 0;  // column phase of the row's first pixel
    for (int32_t r = 0; r < a.rows; ++r, phase = (phase + uint32_t(a.columns)) & 7) {
        const uint8_t bits = pattern[(uint32_t(shift) + uint32_t(r)) & 7];
        if (bits == 0) continue;
        uint8_t* d = a.DstRow(r);
        const uint8_t* s = a.SrcRow(r);
        for (uint32_t c = 0; c < 8; ++c) {
            if (!(bits & (1u << c))) continue;
            for (int32_t x = int32_t((c - phase) & 7); x < a.columns; x += 8)
                CopyPixel(d + ptrdiff_t(x) * 3, s + ptrdiff_t(x) * 3);
        }
    }
}

void CopyColumnCells(const TransitionArea& a, int32_t k) {
    if (a.IsEmpty() || k < 0) return;
    for (int32_t r = 0; r < a.rows; ++r) {
        uint8_t* d = a.DstRow(r);
        const uint8_t* s = a.SrcRow(r);
        for (int32_t x = k & 7; x < a.columns; x += 8) CopyPixel(d + ptrdiff_t(x) * 3, s + ptrdiff_t(x) * 3);
    }
}

void CopyScreenColumns(const TransitionArea& a, const int32_t* xs, int32_t count) {
    if (a.IsEmpty() || count <= 0) return;
    // Row by row, so that each row's cache lines are visited once.
    for (int32_t r = 0; r < a.rows; ++r) {
        uint8_t* d = a.DstRow(r);
        const uint8_t* s = a.SrcRow(r);
        for (int32_t i = 0; i < count; ++i) {
            const int32_t c = xs[i] - a.left;
            if (c >= 0 && c < a.columns) CopyPixel(d + ptrdiff_t(c) * 3, s + ptrdiff_t(c) * 3);
        }
    }
}

void CopyMemoryRow(const TransitionArea& a, int32_t row) {
    const int32_t r = row - a.bottom;
    if (a.IsEmpty() || r < 0 || r >= a.rows) return;
    std::memcpy(a.DstRow(r), a.SrcRow(r), size_t(a.columns) * 3);
}

void CrossFade(const TransitionArea& a, uint32_t weight, const TransitionKernels& k) {
    if (a.IsEmpty()) return;
    const size_t row_bytes = size_t(a.columns) * 3;
    if (a.dst_stride == int32_t(row_bytes) && a.src_stride == int32_t(row_bytes)) {
        k.fade(a.dst, a.src, row_bytes * size_t(a.rows), weight);
        return;
    }
    for (int32_t r = 0; r < a.rows; ++r) k.fade(a.DstRow(r), a.SrcRow(r), row_bytes, weight);
}

void CopyArea(const TransitionArea& a) {
    if (a.IsEmpty()) return;
    for (int32_t r = 0; r < a.rows; ++r) std::memcpy(a.DstRow(r), a.SrcRow(r), size_t(a.columns) * 3);
}

void MosaicReference(const TransitionArea& a, int32_t n, int32_t target, int32_t weight) {
    if (a.IsEmpty() || n < 1) return;
    for (int32_t y0 = 0; y0 < a.rows; y0 += n)
        for (int32_t x0 = 0; x0 < a.columns; x0 += n) MosaicBlock(a, x0, y0, n, target, weight);
}

void Mosaic(const TransitionArea& a, int32_t n, int32_t target, int32_t weight, uint16_t* scratch,
            const TransitionKernels& k) {
    if (a.IsEmpty() || n < 1) return;
    // Blocks that end inside their row (all but the last of a row when the width is not a
    // multiple of n) are done per block row: the rows' bytes are summed column by column
    // into `scratch`, each block adds its n columns, and the averaged first row is copied
    // to the block row's other rows. The block that passes the right edge is done last in
    // its row, as defined, so that it overwrites what it covers in the rows above.
    const int32_t whole = a.columns / n;        // blocks per row that end inside it
    const int32_t whole_bytes = whole * n * 3;  // their bytes in one row
    const Divider divide(uint32_t(n) * uint32_t(n));
    uint8_t faded[256];  // block average -> the value written
    for (uint32_t v = 0; v < 256; ++v) faded[v] = FadeAverage(v, target, weight);
    for (int32_t y0 = 0; y0 < a.rows; y0 += n) {
        const int32_t rows = std::min(n, a.rows - y0);
        if (whole > 0) {
            std::memset(scratch, 0, size_t(whole_bytes) * sizeof(uint16_t));
            for (int32_t j = 0; j < rows; ++j) k.accumulate(scratch, a.SrcRow(y0 + j), size_t(whole_bytes));
            uint8_t* first = a.DstRow(y0);
            switch (n) {  // the small blocks, where the per-block work weighs most, unrolled
                case 2: AverageBlocks<2>(scratch, first, whole, n, divide, faded); break;
                case 4: AverageBlocks<4>(scratch, first, whole, n, divide, faded); break;
                case 8: AverageBlocks<8>(scratch, first, whole, n, divide, faded); break;
                default: AverageBlocks<0>(scratch, first, whole, n, divide, faded); break;
            }
            for (int32_t j = 1; j < rows; ++j) std::memcpy(a.DstRow(y0 + j), first, size_t(whole_bytes));
        }
        if (whole * n < a.columns) MosaicBlock(a, whole * n, y0, n, target, weight);
    }
}

int32_t MosaicBlockSize(int32_t screen_width, int32_t step) {
    static constexpr int32_t kWide[19] = {2, 4, 8, 20, 25, 40, 50, 100, 200, 200,
                                          100, 50, 40, 25, 20, 8, 4, 2, 1};
    static constexpr int32_t kNarrow[19] = {2, 4, 8, 16, 20, 32, 40, 80, 160, 160,
                                            80, 40, 32, 20, 16, 8, 4, 2, 1};
    if (step < 0 || step > 18) return 1;
    return screen_width >= 800 ? kWide[step] : kNarrow[step];
}

int32_t MosaicFadeWeight(int32_t step) {
    static constexpr int32_t kWeights[19] = {2, 4, 8, 16, 30, 60, 80, 120, 160, 160,
                                             120, 80, 60, 30, 16, 8, 4, 2, 1};
    if (step < 0 || step > 18) return 0;
    return kWeights[step];
}

}  // namespace transition_kinds

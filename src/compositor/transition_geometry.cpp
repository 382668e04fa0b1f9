#include "compositor/transition_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>


namespace transition_kinds {

namespace {

constexpr int32_t kFillKeep = 200;  // the weight of the frame kept by a fill blend

// c when it lies in [0, limit), else -1.
inline int32_t Inside(int64_t c, int32_t limit) { return c >= 0 && c < limit ? int32_t(c) : -1; }

inline void CopyPixel(uint8_t* d, const uint8_t* s) {
    d[0] = s[0];
    d[1] = s[1];
    d[2] = s[2];
}

// The fill of a run of pixels [x0, x1) of one row, by kind: 17 blends toward the fill
// (the background colour, or the held fill picture's pixels) with 200/256 of the frame
// kept; 22 and 23 blend toward the background colour or copy the fill picture; 24 makes
// the pixels black or blends toward the fill picture. Runs go through the row blend of the
// wave kinds: (f x 56 + d x 200) >> 8 is f + ((d - f) x 200 >> 8).
struct RowFill {
    enum Kind { kShrink, kSqueeze, kZoom };

    RowFill(const TransitionScreens& s, const TransitionFill& fill, TransitionTables& t, const RuleWaveKernels& k,
            Kind kind)
        : s_(s), fill_(fill), kernels_(k), kind_(kind), colour_row_(t.fill_row.data()) {
        for (int32_t x = 0; x < s.width; ++x)
            for (int c = 0; c < 3; ++c) t.fill_row[size_t(x) * 3 + size_t(c)] = fill.Channel(c);
    }

    void operator()(int32_t r, int32_t x0, int32_t x1) const {
        if (x1 <= x0) return;
        uint8_t* d = s_.frame + s_.Index(x0, r);
        const size_t n = size_t(x1 - x0) * 3;
        const uint8_t* picture = fill_.picture ? fill_.picture + s_.Index(x0, r) : nullptr;
        if (kind_ == kZoom && !picture) {
            std::memset(d, 0, n);
        } else if (kind_ == kSqueeze && picture) {
            std::memcpy(d, picture, n);
        } else {
            kernels_.mix(d, picture ? picture : colour_row_ + size_t(x0) * 3, d, n, kFillKeep);
        }
    }

private:
    const TransitionScreens& s_;
    const TransitionFill& fill_;
    const RuleWaveKernels& kernels_;
    Kind kind_;
    const uint8_t* colour_row_;
};

// One row of a kind whose column and row maps do not depend on each other (17, 24): the
// pixels with both a source column and a source row copy it, runs of the others are
// filled.
void MapRow(const TransitionScreens& s, const uint8_t* source, const int32_t* columns, int32_t r, int32_t sv,
            const RowFill& fill) {
    const int32_t W = s.width;
    if (sv < 0) return fill(r, 0, W);
    uint8_t* row = s.frame + s.Index(0, r);
    const uint8_t* from = source + s.Index(0, sv);
    int32_t x = 0;
    while (x < W) {
        const int32_t start = x;
        if (columns[x] < 0) {
            while (x < W && columns[x] < 0) ++x;
            fill(r, start, x);
            continue;
        }
        for (; x < W && columns[x] >= 0; ++x) CopyPixel(row + size_t(x) * 3, from + size_t(columns[x]) * 3);
    }
}

}  // namespace

void ShrinkGrowStep(const TransitionScreens& s, int32_t advanced, const TransitionFill& fill, TransitionTables& t,
                    const RuleWaveKernels& k) {
    if (s.IsEmpty()) return;
    t.Ensure(s.width, s.height);
    const int32_t W = s.width, H = s.height, hW = W / 2, hH = H / 2;
    const int64_t z = advanced <= 15 ? advanced : 30 - advanced;
    const uint8_t* source = advanced <= 15 ? s.old_screen : s.new_screen;
    for (int32_t x = 0; x < W; ++x) t.columns[size_t(x)] = Inside(hW + z * (x - hW), W);
    for (int32_t r = 0; r < H; ++r) t.rows[size_t(r)] = Inside(hH + z * (r - hH), H);
    const RowFill row_fill(s, fill, t, k, RowFill::kShrink);
    for (int32_t r = 0; r < H; ++r) MapRow(s, source, t.columns.data(), r, t.rows[size_t(r)], row_fill);
}

void RotateStep(const TransitionScreens& s, int32_t step, TransitionTables& t) {
    if (s.IsEmpty()) return;
    t.Ensure(s.width, s.height);
    const int32_t W = s.width, H = s.height, hW = W / 2, hH = H / 2;
    const double theta = step * (3.141592654 / 180);
    const double co = std::cos(theta), sn = std::sin(theta);
    // x x co and x x sn, accumulated column by column.
    double xc = 0.0, xs = 0.0;
    for (int32_t x = 0; x < W; ++x, xc += co, xs += sn) {
        t.scales[size_t(x)] = xc;
        t.steps[size_t(x)] = xs;
    }
    for (int32_t r = 0; r < H; ++r) {
        const double Y = r + 1 - hH;
        const double U = double(TruncSaturated(-hW * co - Y * sn)) + hW;
        const double V = double(TruncSaturated(-hW * sn + Y * co)) + hH;
        const bool lower = r < hH;
        const int32_t row_lo = lower ? 0 : hH, row_hi = lower ? hH : H;
        for (int32_t x = 0; x < W; ++x) {
            // |U|, |V| <= W + H and the accumulated products stay below W: in range.
            const int32_t su = int32_t(U + t.scales[size_t(x)]);
            const int32_t sv = int32_t(V + t.steps[size_t(x)]);
            const bool left = x < hW;
            const int32_t col_lo = left ? 0 : hW, col_hi = left ? hW : W;
            const size_t i = s.Index(x, r);
            if (su >= col_lo && su < col_hi && sv >= row_lo && sv < row_hi)
                CopyPixel(s.frame + i, s.old_screen + s.Index(su, sv));
            else
                CopyPixel(s.frame + i, s.new_screen + i);
        }
    }
}

void SqueezeStep(const TransitionScreens& s, int32_t advanced, bool tilt, const TransitionFill& fill,
                 TransitionTables& t, const RuleWaveKernels& k) {
    if (s.IsEmpty()) return;
    t.Ensure(s.width, s.height);
    const int32_t W = s.width, H = s.height, hW = W / 2, hH = H / 2;
    const int32_t q = W / 15;
    const bool first_half = advanced <= 15;
    const uint8_t* source = first_half ? s.old_screen : s.new_screen;
    const bool backwards = tilt || !first_half;  // columns scanned from W - 1 down to 0
    // The column stretch r = W / (W - q x c), its shift and the growth of the row scale.
    int64_t c = 0;
    double shift_base = 0.0, t_scale = 0.0;
    if (!tilt) {
        const int32_t tt = first_half ? advanced : 30 - advanced;
        c = int64_t(q) * tt;
        shift_base = W - hW;
        t_scale = tt;
    } else if (first_half) {
        c = int64_t(q) * advanced;
        shift_base = double(c);
        t_scale = advanced;
    } else {
        const int32_t u = 30 - advanced;
        c = int64_t(q) * (u - 1);
        shift_base = double(W) - double(q) * u;
        t_scale = u - 1;
    }
    const RowFill row_fill(s, fill, t, k, RowFill::kSqueeze);
    const int64_t denominator = int64_t(W) - c;
    if (denominator <= 0) {
        // The stretch is not defined: the whole frame is filled.
        for (int32_t r = 0; r < H; ++r) row_fill(r, 0, W);
        return;
    }
    const double ratio = double(W) / double(denominator);
    const int32_t xoff = TruncSaturated(shift_base * (1 - ratio));
    const double m = 1 + t_scale / 50, a = t_scale / 5000;
    for (int32_t j = 0; j < W; ++j) {
        t.columns[size_t(j)] = Inside(int64_t(TruncSaturated(j * ratio)) + xoff, W);
        const double scale = m + j * a;
        t.scales[size_t(j)] = scale;
        t.offsets[size_t(j)] = TruncSaturated(hH - scale * hH);
    }
    for (int32_t r = 0; r < H; ++r) {
        // The source row of the k-th drawn column of this row, for every k, ahead of the
        // scan (which then only looks them up). The scales stay below 2 + W / 1000 and
        // the offsets below H in size: the values are in range.
        int32_t* source_rows = t.rows.data();
        for (int32_t j = 0; j < W; ++j)
            source_rows[j] = int32_t(r * t.scales[size_t(j)] + t.offsets[size_t(j)]);
        // The pixels left without a source, as runs of neighbouring columns.
        int32_t run_lo = 0, run_hi = 0;
        int32_t drawn = 0;  // columns drawn so far in this row
        for (int32_t n = 0; n < W; ++n) {
            const int32_t x = backwards ? W - 1 - n : n;
            const int32_t su = t.columns[size_t(x)];
            const int32_t sv = source_rows[drawn];
            if (su >= 0 && sv >= 0 && sv < H) {
                CopyPixel(s.frame + s.Index(x, r), source + s.Index(su, sv));
                ++drawn;
                continue;
            }
            if (run_hi > run_lo && (x == run_hi || x + 1 == run_lo)) {
                run_lo = std::min(run_lo, x);
                run_hi = std::max(run_hi, x + 1);
            } else {
                row_fill(r, run_lo, run_hi);
                run_lo = x;
                run_hi = x + 1;
            }
        }
        row_fill(r, run_lo, run_hi);
    }
}

void CentreZoomStep(const TransitionScreens& s, int32_t advanced, const TransitionFill& fill, TransitionTables& t,
                    const RuleWaveKernels& k) {
    if (s.IsEmpty()) return;
    t.Ensure(s.width, s.height);
    const int32_t W = s.width, H = s.height, hW = W / 2, hH = H / 2;
    const int32_t z = advanced <= 15 ? advanced : 30 - advanced;
    const uint8_t* source = advanced <= 15 ? s.old_screen : s.new_screen;
    const double f = 1 - z / 30.0;
    for (int32_t x = 0; x < W; ++x) t.columns[size_t(x)] = Inside(int64_t(TruncSaturated(f * (x - hW))) + hW, W);
    for (int32_t r = 0; r < H; ++r) t.rows[size_t(r)] = Inside(int64_t(TruncSaturated(f * (r - hH))) + hH, H);
    const RowFill row_fill(s, fill, t, k, RowFill::kZoom);
    for (int32_t r = 0; r < H; ++r) MapRow(s, source, t.columns.data(), r, t.rows[size_t(r)], row_fill);
}

void ScriptedZoomStep(const TransitionScreens& s, const uint8_t* source, double g, int32_t ax, int32_t ay,
                      TransitionTables& t) {
    if (s.IsEmpty() || !source) return;
    t.Ensure(s.width, s.height);
    const int32_t W = s.width, H = s.height;
    const double fx = double(W) - ax, fy = double(H) - ay;
    const int64_t xoff = TruncSaturated(fx - fx * g), yoff = TruncSaturated(fy - fy * g);
    for (int32_t x = 0; x < W; ++x) t.columns[size_t(x)] = Inside(int64_t(TruncSaturated(g * x)) + xoff, W);
    for (int32_t r = 0; r < H; ++r) t.rows[size_t(r)] = Inside(int64_t(TruncSaturated(g * r)) + yoff, H);
    for (int32_t r = 0; r < H; ++r) {
        const int32_t sv = t.rows[size_t(r)];
        if (sv < 0) continue;
        for (int32_t x = 0; x < W; ++x) {
            const int32_t su = t.columns[size_t(x)];
            if (su >= 0) CopyPixel(s.frame + s.Index(x, r), source + s.Index(su, sv));
        }
    }
}

}  // namespace transition_kinds

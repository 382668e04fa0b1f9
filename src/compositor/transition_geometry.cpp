#include "compositor/transition_geometry.h"

#include <cmath>

#include "compositor/blend_table.h"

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

// Each channel d becomes f + ((d - f) x 200 >> 8), the blend table's value as the
// multiply-shift form.
inline void BlendToward(uint8_t* d, const uint8_t* f) {
    for (int c = 0; c < 3; ++c) d[c] = MixChannel(f[c], d[c], kFillKeep);
}

// The fill colour as B, G, R bytes.
struct FillColour {
    explicit FillColour(const TransitionFill& fill) : bgr{fill.Channel(0), fill.Channel(1), fill.Channel(2)} {}
    uint8_t bgr[3];
};

// Kind 17's fill: a blend toward the fill picture's pixel or the background colour.
inline void FillShrink(const TransitionScreens& s, const TransitionFill& fill, const FillColour& colour, size_t i) {
    BlendToward(s.frame + i, fill.picture ? fill.picture + i : colour.bgr);
}

// Kinds 22 and 23: a blend toward the background, or a copy of the fill picture's pixel.
inline void FillSqueeze(const TransitionScreens& s, const TransitionFill& fill, const FillColour& colour, size_t i) {
    if (fill.picture) CopyPixel(s.frame + i, fill.picture + i);
    else BlendToward(s.frame + i, colour.bgr);
}

}  // namespace

void ShrinkGrowStep(const TransitionScreens& s, int32_t advanced, const TransitionFill& fill, TransitionTables& t) {
    if (s.IsEmpty()) return;
    t.Ensure(s.width, s.height);
    const int32_t W = s.width, H = s.height, hW = W / 2, hH = H / 2;
    const int64_t z = advanced <= 15 ? advanced : 30 - advanced;
    const uint8_t* source = advanced <= 15 ? s.old_screen : s.new_screen;
    for (int32_t x = 0; x < W; ++x) t.columns[size_t(x)] = Inside(hW + z * (x - hW), W);
    for (int32_t r = 0; r < H; ++r) t.rows[size_t(r)] = Inside(hH + z * (r - hH), H);
    const FillColour colour(fill);
    for (int32_t r = 0; r < H; ++r) {
        const int32_t sv = t.rows[size_t(r)];
        for (int32_t x = 0; x < W; ++x) {
            const size_t i = s.Index(x, r);
            const int32_t su = t.columns[size_t(x)];
            if (su >= 0 && sv >= 0) CopyPixel(s.frame + i, source + s.Index(su, sv));
            else FillShrink(s, fill, colour, i);
        }
    }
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
                 TransitionTables& t) {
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
    const FillColour colour(fill);
    const int64_t denominator = int64_t(W) - c;
    if (denominator <= 0) {
        // The stretch is not defined: the whole frame is filled.
        for (int32_t r = 0; r < H; ++r)
            for (int32_t x = 0; x < W; ++x) FillSqueeze(s, fill, colour, s.Index(x, r));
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
        int32_t k = 0;  // columns drawn so far in this row
        for (int32_t n = 0; n < W; ++n) {
            const int32_t x = backwards ? W - 1 - n : n;
            const size_t i = s.Index(x, r);
            const int32_t su = t.columns[size_t(x)];
            // The scales stay below 2 + W / 1000 and the offsets below H in size: in range.
            const int32_t sv = int32_t(r * t.scales[size_t(k)] + t.offsets[size_t(k)]);
            if (su >= 0 && sv >= 0 && sv < H) {
                CopyPixel(s.frame + i, source + s.Index(su, sv));
                ++k;
            } else {
                FillSqueeze(s, fill, colour, i);
            }
        }
    }
}

void CentreZoomStep(const TransitionScreens& s, int32_t advanced, const TransitionFill& fill, TransitionTables& t) {
    if (s.IsEmpty()) return;
    t.Ensure(s.width, s.height);
    const int32_t W = s.width, H = s.height, hW = W / 2, hH = H / 2;
    const int32_t z = advanced <= 15 ? advanced : 30 - advanced;
    const uint8_t* source = advanced <= 15 ? s.old_screen : s.new_screen;
    const double f = 1 - z / 30.0;
    for (int32_t x = 0; x < W; ++x) t.columns[size_t(x)] = Inside(int64_t(TruncSaturated(f * (x - hW))) + hW, W);
    for (int32_t r = 0; r < H; ++r) t.rows[size_t(r)] = Inside(int64_t(TruncSaturated(f * (r - hH))) + hH, H);
    static constexpr uint8_t kBlack[3] = {0, 0, 0};
    for (int32_t r = 0; r < H; ++r) {
        const int32_t sv = t.rows[size_t(r)];
        for (int32_t x = 0; x < W; ++x) {
            const size_t i = s.Index(x, r);
            const int32_t su = t.columns[size_t(x)];
            if (su >= 0 && sv >= 0) CopyPixel(s.frame + i, source + s.Index(su, sv));
            else if (fill.picture) BlendToward(s.frame + i, fill.picture + i);
            else CopyPixel(s.frame + i, kBlack);
        }
    }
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

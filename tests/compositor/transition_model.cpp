/*
 * Computes expected transition frames by drawing one step at a time into the model's own frame.
 * Many kinds blend with what the frame already holds, so steps must be applied in order, each
 * once, on the same model. The two captures are only read, and FinalCopy ends a sequence by
 * replacing the frame with the new one. Pixels are three bytes in memory row order, and source
 * positions are truncated toward zero, which decides the exact pixels at edges.
 */
#include "compositor/transition_model.h"

#include <algorithm>
#include <cmath>

namespace {

// a + (b - a) x w / 256, rounded down.
uint8_t Toward(int a, int b, int w) { return uint8_t((a * 256 + (b - a) * w) >> 8); }

// An offset that is not a number, or one far outside any screen, as a value outside it.
long long Offset(double v) {
    // Converting NaN or an out-of-range double to an integer is undefined, so these become 2^40 in
    // size: beyond every column, yet small enough that adding x cannot overflow.
    if (std::isnan(v)) return -(1LL << 40);
    if (v > 1e12) return 1LL << 40;
    if (v < -1e12) return -(1LL << 40);
    return (long long)v;  // truncates toward zero
}

}  // namespace

// Opens a pixel once rule + step reaches 255, mixes in 46/256 of the new screen per step up to
// 330, then copies it. Rule 255 blends from step 0 and is copied at step 76 (331). Rule 0 peaks at
// 256 because the step is capped, so it only blends and needs the final copy.
void TransitionModel::Soft(const std::vector<uint8_t>& rule, int32_t step) {
    const int s = std::min(step, 256);
    for (size_t p = 0; p < size_t(W) * H; ++p) {
        const int v = rule[p] + s;
        uint8_t* d = frame.data() + 3 * p;
        const uint8_t* n = new_screen.data() + 3 * p;
        for (int c = 0; c < 3; ++c) {
            if (v < 255) continue;
            d[c] = v <= 330 ? Toward(n[c], d[c], 210) : n[c];
        }
    }
}

// Has no blend band: with steps of 3, rule 200 stays old at step 54 (254) and is copied at 57
// (257).
void TransitionModel::Hard(const std::vector<uint8_t>& rule, int32_t step) {
    const int s = std::min(step, 256);
    for (size_t p = 0; p < size_t(W) * H; ++p)
        if (rule[p] + s >= 255)
            for (int c = 0; c < 3; ++c) frame[3 * p + c] = new_screen[3 * p + c];
}

namespace {

// The blend that kinds 16 and 18 draw at (x + o, r) from the source and the frame at
// (x, r), or the black pixel at r x W + 2x + o.
void ShiftedBlend(TransitionModel& m, const std::vector<uint8_t>& src, int32_t x, int32_t r, long long o) {
    // The frame is read at x but written at x + o, so with a positive offset later columns read
    // pixels this pass has already changed. The left-to-right order is therefore part of the
    // result.
    if (x + o >= 0 && x + o < m.W) {
        uint8_t* to = m.At(m.frame, int32_t(x + o), r);
        const uint8_t* f = m.At(m.frame, x, r);
        const uint8_t* s = src.data() + 3 * (size_t(r) * m.W + x);
        uint8_t out[3];
        for (int c = 0; c < 3; ++c) out[c] = Toward(s[c], f[c], 200);
        for (int c = 0; c < 3; ++c) to[c] = out[c];
    } else {
        // The column counts twice here, so the black pixel can land in another row: with W 80, r
        // 1, x 79 and o 5 the index is 243, row 3 column 3. Index 0 is never blackened.
        const long long i = (long long)r * m.W + 2LL * x + o;
        if (i > 0 && i < (long long)m.W * m.H)
            for (int c = 0; c < 3; ++c) m.frame[size_t(3 * i + c)] = 0;
    }
}

}  // namespace

void TransitionModel::RowWave(int32_t k) {
    if (k == 360) return;  // period 0: nothing is drawn
    // The swing grows to 240 pixels and falls back to 0 at step 480, while the source changes much
    // earlier, once k passes half the height.
    const int A = k <= 240 ? k : 480 - k;
    const std::vector<uint8_t>& src = k > H / 2 ? new_screen : old_screen;
    const double p = std::abs(720 - 2 * k);
    for (int32_t r = 0; r < H; ++r) {
        const long long o = Offset(double(float(std::cos(r / p))) * A);
        for (int32_t x = 0; x < W; ++x) ShiftedBlend(*this, src, x, r, o);
    }
}

void TransitionModel::ColumnWave(int32_t k) {
    if (k == 180) return;
    // Integer division keeps the swing at whole pixels: 0 for the first ten steps, 18 at most.
    const int A = (k <= 180 ? k : 360 - k) / 10;
    const std::vector<uint8_t>& src = k <= 180 ? old_screen : new_screen;
    const double p = std::abs(180 - k);
    for (int32_t r = 0; r < H; ++r)
        for (int32_t x = 0; x < W; ++x) ShiftedBlend(*this, src, x, r, Offset(double(float(std::cos(x / p))) * A));
}

void TransitionModel::TanWave(int32_t k) {
    if (k == 180) return;
    const int A = (k <= 180 ? k : 360 - k) / 10;
    const std::vector<uint8_t>& P = k <= 180 ? old_screen : new_screen;
    const std::vector<uint8_t>& Q = k <= 180 ? new_screen : old_screen;
    const double p = std::abs(180 - k);
    for (int32_t r = 0; r < H; ++r)
        for (int32_t x = 0; x < W; ++x) {
            const long long o = Offset(double(float(std::tan(x / p))) * A);
            if (x + o < 0 || x + o >= W) continue;
            uint8_t* to = At(frame, int32_t(x + o), r);
            const uint8_t* pp = P.data() + 3 * (size_t(r) * W + x);
            const uint8_t* qq = Q.data() + 3 * (size_t(r) * W + x);
            // The sign of the offset picks the drawing: shifts right blend P into the frame, while
            // shifts left overwrite it with blue and green from Q and red from P.
            if (o >= 0) {
                const uint8_t* f = At(frame, x, r);
                uint8_t out[3];
                for (int c = 0; c < 3; ++c) out[c] = Toward(pp[c], f[c], 200);
                for (int c = 0; c < 3; ++c) to[c] = out[c];
            } else {
                to[0] = qq[0];
                to[1] = qq[1];
                to[2] = pp[2];
            }
        }
}

void TransitionModel::WaveFade(int32_t k) {
    const int A = (k <= 180 ? k : 360 - k) / 10;
    const int phase = std::abs(720 - 2 * k);
    // The weight runs from 0 at k = 0 through 127 at k = 179 to 255 at k = 359. Both inputs are
    // captures, so this blend does not build up over steps.
    const int a = int((k + 1) / 360.0 * 255);
    for (int32_t r = 0; r < H; ++r) {
        const long long o = Offset(double(float(std::cos(double(r + phase)))) * A);
        for (int32_t x = 0; x < W; ++x) {
            if (x + o >= 0 && x + o < W) {
                uint8_t* to = At(frame, int32_t(x + o), r);
                const uint8_t* O = At(old_screen, x, r);
                const uint8_t* N = At(new_screen, x, r);
                for (int c = 0; c < 3; ++c) to[c] = Toward(O[c], N[c], a);
            } else {
                const long long i = (long long)r * W + 2LL * x + o;
                if (i > 0 && i < (long long)W * H)
                    for (int c = 0; c < 3; ++c) frame[size_t(3 * i + c)] = 0;
            }
        }
    }
}

namespace {

// The background colour's channel for frame byte c (blue, green, red).
int Channel(uint32_t colorref, int c) { return int((colorref >> (c == 0 ? 16 : c == 1 ? 8 : 0)) & 0xFF); }

}  // namespace

void TransitionModel::ShrinkGrow(int32_t s) {
    const int hW = W / 2, hH = H / 2;
    // z is the source stride, so a larger z gives a smaller picture: with W 80 and z 2, columns 20
    // to 59 show source columns 0 to 78. At z 0 the centre pixel fills the frame.
    const int z = s <= 15 ? s : 30 - s;
    const std::vector<uint8_t>& src = s <= 15 ? old_screen : new_screen;
    for (int32_t r = 0; r < H; ++r)
        for (int32_t x = 0; x < W; ++x) {
            const int sx = hW + z * (x - hW), sy = hH + z * (r - hH);
            uint8_t* d = At(frame, x, r);
            if (sx >= 0 && sx < W && sy >= 0 && sy < H) {
                for (int c = 0; c < 3; ++c) d[c] = src[3 * (size_t(sy) * W + sx) + c];
            } else {
                for (int c = 0; c < 3; ++c) d[c] = Toward(Channel(background, c), d[c], 200);
            }
        }
}

void TransitionModel::Rotate(int32_t step) {
    const int hW = W / 2, hH = H / 2;
    // Each row's start is truncated to whole pixels before the per-column sums are added, so a
    // closed formula per pixel could round differently.
    const double theta = step * (3.141592654 / 180);
    const double co = std::cos(theta), sn = std::sin(theta);
    for (int32_t r = 0; r < H; ++r) {
        const double Y = r + 1 - hH;
        const double U = double((long long)(-hW * co - Y * sn)) + hW;
        const double V = double((long long)(-hW * sn + Y * co)) + hH;
        double xc = 0, xs = 0;
        for (int32_t x = 0; x < W; ++x, xc += co, xs += sn) {
            const long long su = (long long)(U + xc), sv = (long long)(V + xs);
            // An old pixel shows only if its source lies in the same quadrant as its target;
            // otherwise the new screen shows through. At step 0 the source row is r + 1, so rows
            // hH - 1 and H - 1 are already new.
            const bool same_columns = (x < hW) ? (su >= 0 && su < hW) : (su >= hW && su < W);
            const bool same_rows = (r < hH) ? (sv >= 0 && sv < hH) : (sv >= hH && sv < H);
            uint8_t* d = At(frame, x, r);
            const uint8_t* from = same_columns && same_rows ? At(old_screen, int32_t(su), int32_t(sv)) : At(new_screen, x, r);
            for (int c = 0; c < 3; ++c) d[c] = from[c];
        }
    }
}

void TransitionModel::Squeeze(int32_t s, bool tilt) {
    const int hW = W / 2, hH = H / 2, q = W / 15;
    const bool first = s <= 15;
    const std::vector<uint8_t>& src = first ? old_screen : new_screen;
    double ratio, a, m;
    long long xoff, denominator;
    if (!tilt) {
        const int t = first ? s : 30 - s;
        // This is the drawn width in columns: W 80 and t 10 give 80 - 5 x 10 = 30, a ratio of 2.67
        // and columns 25 to 54. If W is a multiple of 15 it reaches 0 at t 15, and the whole frame
        // only fades to the background.
        denominator = W - (long long)q * t;
        ratio = denominator > 0 ? double(W) / double(denominator) : 0;
        xoff = (long long)((W - hW) * (1 - ratio));
        m = 1 + t / 50.0;
        a = t / 5000.0;
    } else if (first) {
        denominator = W - (long long)q * s;
        ratio = denominator > 0 ? double(W) / double(denominator) : 0;
        xoff = (long long)(double(q) * s * (1 - ratio));
        a = s / 5000.0;
        m = 1 + s / 50.0;
    } else {
        // Using u - 1 makes s = 29 draw the new screen at full size: ratio 1, scale 1 and no
        // offset.
        const int u = 30 - s;
        denominator = W - (long long)q * (u - 1);
        ratio = denominator > 0 ? double(W) / double(denominator) : 0;
        xoff = (long long)((double(W) - double(q) * u) * (1 - ratio));
        a = (u - 1) / 5000.0;
        m = 1 + (u - 1) / 50.0;
    }
    for (int32_t r = 0; r < H; ++r) {
        int k = 0;
        for (int32_t n = 0; n < W; ++n) {
            // The scan direction decides which side is taller, because k counts drawn columns and
            // each one raises the scale, shrinking the next column further.
            const int32_t x = (tilt || !first) ? W - 1 - n : n;
            uint8_t* d = At(frame, x, r);
            bool drawn = false;
            if (denominator > 0) {
                long long col = (long long)(x * ratio) + xoff;
                if (col < 0 || col >= W) col = -1;
                const double scale = m + k * a;
                // Keeps row hH in place while the column shrinks around it.
                const long long roff = (long long)(hH - scale * hH);
                const long long sv = (long long)(r * scale + roff);
                if (col != -1 && sv >= 0 && sv < H) {
                    for (int c = 0; c < 3; ++c) d[c] = src[3 * (size_t(sv) * W + size_t(col)) + c];
                    ++k;
                    drawn = true;
                }
            }
            if (!drawn)
                for (int c = 0; c < 3; ++c) d[c] = Toward(Channel(background, c), d[c], 200);
        }
    }
}

void TransitionModel::CentreZoom(int32_t s) {
    const int hW = W / 2, hH = H / 2;
    const int z = s <= 15 ? s : 30 - s;
    const std::vector<uint8_t>& src = s <= 15 ? old_screen : new_screen;
    // f falls from 1 to 0.5 and returns, so at z 15 the middle half of the source fills the frame.
    const double f = 1 - z / 30.0;
    for (int32_t r = 0; r < H; ++r)
        for (int32_t x = 0; x < W; ++x) {
            const long long sx = (long long)(f * (x - hW)) + hW, sy = (long long)(f * (r - hH)) + hH;
            uint8_t* d = At(frame, x, r);
            if (sx >= 0 && sx < W && sy >= 0 && sy < H)
                for (int c = 0; c < 3; ++c) d[c] = src[3 * (size_t(sy) * W + size_t(sx)) + c];
            else
                d[0] = d[1] = d[2] = 0;
        }
}

void TransitionModel::ScriptedZoom(const std::vector<uint8_t>& source, double g, int32_t ax, int32_t ay) {
    // Column W - ax and row H - ay stay fixed: with W 80, ax 20 and g 0.5 the offset is 30, and x
    // 60 reads column 60. Pixels whose source falls outside keep the frame's content.
    const long long xoff = (long long)((W - ax) - (W - ax) * g), yoff = (long long)((H - ay) - (H - ay) * g);
    for (int32_t r = 0; r < H; ++r)
        for (int32_t x = 0; x < W; ++x) {
            const long long sx = (long long)(g * x) + xoff, sy = (long long)(g * r) + yoff;
            if (sx < 0 || sx >= W || sy < 0 || sy >= H) continue;
            for (int c = 0; c < 3; ++c) At(frame, x, r)[c] = source[3 * (size_t(sy) * W + size_t(sx)) + c];
        }
}

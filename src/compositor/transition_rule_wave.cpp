#include "compositor/transition_rule_wave.h"

#include <algorithm>
#include <cmath>

#include "compositor/blend_table.h"

namespace transition_kinds {

namespace {

// The weight of the frame that the row and column waves keep.
constexpr uint32_t kWaveKeep = 200;

// The amplitude of steps 0..360 of the kinds 18, 19 and 20: the distance to the ends, in
// tenths.
int32_t TenthAmplitude(int32_t k) { return (k <= 180 ? k : 360 - k) / 10; }

// A shifted pixel that leaves its row blackens pixel r x W + 2x + offset instead, when
// that lies on the frame past its first pixel.
inline void Blacken(const TransitionScreens& s, int32_t r, int32_t x, int64_t offset) {
    const int64_t i = int64_t(r) * s.width + 2 * int64_t(x) + offset;
    if (i <= 0 || i >= int64_t(s.Pixels())) return;
    uint8_t* p = s.frame + size_t(i) * 3;
    p[0] = p[1] = p[2] = 0;
}

// One row of the row wave (reads_frame: frame(x + o) = mix(src(x), frame(x), weight)) or
// of the wave cross-fade (frame(x + o) = mix(src(x), other(x), weight)), in the order of
// the pixel loop x = 0 .. W - 1: a negative offset blackens the pixels that leave the
// left edge first (they are written behind the pixels still to be read); a positive one
// after the row, where they land in rows above.
void ShiftRow(const TransitionScreens& s, int32_t r, int64_t o, const uint8_t* src, const uint8_t* other,
              uint32_t weight, const RuleWaveKernels& kernels) {
    const int32_t W = s.width;
    uint8_t* row = s.frame + s.Index(0, r);
    const uint8_t* y = other ? other : row;
    if (o >= W || o <= -int64_t(W)) {
        for (int32_t x = 0; x < W; ++x) Blacken(s, r, x, o);
        return;
    }
    const int32_t off = int32_t(o);
    if (off < 0) {
        for (int32_t x = 0; x < -off; ++x) Blacken(s, r, x, off);
        const size_t n = size_t(W + off) * 3, from = size_t(-off) * 3;
        kernels.mix(row, src + from, y + from, n, weight);
        return;
    }
    const size_t n = size_t(W - off) * 3, ahead = size_t(off) * 3;
    if (other || off == 0 || ahead >= kMixChunk) {
        kernels.mix(row + ahead, src, y, n, weight);
    } else {
        // The pixels written are read again only a few bytes on: the plain loop.
        const BlendTable& table = BlendTable::Shared();
        for (size_t i = 0; i < n; ++i) row[ahead + i] = uint8_t(table.Mix(src[i], row[i], int32_t(weight)));
    }
    for (int32_t x = W - off; x < W; ++x) Blacken(s, r, x, off);
}

}  // namespace

void RuleStep(const TransitionArea& a, const uint8_t* rule, int32_t screen_width, int32_t step, bool soft,
              const RuleWaveKernels& k) {
    if (a.IsEmpty() || !rule) return;
    const int32_t s = std::clamp(step, 0, 256);
    for (int32_t r = 0; r < a.rows; ++r) {
        const uint8_t* rule_row = rule + (size_t(a.bottom) + size_t(r)) * size_t(screen_width) + size_t(a.left);
        if (soft) k.rule_soft(a.DstRow(r), a.SrcRow(r), rule_row, size_t(a.columns), s);
        else k.rule_hard(a.DstRow(r), a.SrcRow(r), rule_row, size_t(a.columns), s);
    }
}

void RowWaveStep(const TransitionScreens& s, int32_t k, int32_t* offsets, const RuleWaveKernels& kernels) {
    if (s.IsEmpty()) return;
    const int32_t amplitude = k <= 240 ? k : 480 - k;
    const uint8_t* source = k > s.height / 2 ? s.new_screen : s.old_screen;
    const double period = WaveTableEntry(k);
    for (int32_t j = 0; j < s.height; ++j) offsets[j] = WaveOffset(std::cos(j / period), amplitude);
    for (int32_t r = 0; r < s.height; ++r) ShiftRow(s, r, offsets[r], source + s.Index(0, r), nullptr, kWaveKeep, kernels);
}

void ColumnWaveStep(const TransitionScreens& s, int32_t k, int32_t* offsets) {
    if (s.IsEmpty()) return;
    const int32_t amplitude = TenthAmplitude(k);
    const uint8_t* source = k <= 180 ? s.old_screen : s.new_screen;
    const double period = std::abs(180 - k);
    for (int32_t j = 0; j < s.width; ++j) offsets[j] = WaveOffset(std::cos(j / period), amplitude);
    const BlendTable& table = BlendTable::Shared();
    const int32_t W = s.width;
    for (int32_t r = 0; r < s.height; ++r) {
        uint8_t* row = s.frame + s.Index(0, r);
        const uint8_t* src = source + s.Index(0, r);
        for (int32_t x = 0; x < W; ++x) {
            const int64_t to = int64_t(x) + offsets[x];
            if (to < 0 || to >= W) {
                Blacken(s, r, x, offsets[x]);
                continue;
            }
            uint8_t* d = row + size_t(to) * 3;
            const uint8_t* f = row + size_t(x) * 3;
            const uint8_t* p = src + size_t(x) * 3;
            for (int c = 0; c < 3; ++c) d[c] = uint8_t(table.Mix(p[c], f[c], int32_t(kWaveKeep)));
        }
    }
}

void TanWaveStep(const TransitionScreens& s, int32_t k, int32_t* offsets) {
    if (s.IsEmpty()) return;
    const int32_t amplitude = TenthAmplitude(k);
    const uint8_t* primary = k <= 180 ? s.old_screen : s.new_screen;
    const uint8_t* other = k <= 180 ? s.new_screen : s.old_screen;
    const double period = std::abs(180 - k);
    for (int32_t j = 0; j < s.width; ++j) offsets[j] = WaveOffset(std::tan(j / period), amplitude);
    const BlendTable& table = BlendTable::Shared();
    const int32_t W = s.width;
    for (int32_t r = 0; r < s.height; ++r) {
        uint8_t* row = s.frame + s.Index(0, r);
        const uint8_t* p_row = primary + s.Index(0, r);
        const uint8_t* q_row = other + s.Index(0, r);
        for (int32_t x = 0; x < W; ++x) {
            const int64_t to = int64_t(x) + offsets[x];
            if (to < 0 || to >= W) continue;
            uint8_t* d = row + size_t(to) * 3;
            const uint8_t* p = p_row + size_t(x) * 3;
            if (offsets[x] >= 0) {
                const uint8_t* f = row + size_t(x) * 3;
                for (int c = 0; c < 3; ++c) d[c] = uint8_t(table.Mix(p[c], f[c], int32_t(kWaveKeep)));
            } else {
                // Blue and green from the other screen, red from the primary one.
                const uint8_t* q = q_row + size_t(x) * 3;
                d[0] = q[0];
                d[1] = q[1];
                d[2] = p[2];
            }
        }
    }
}

void WaveFadeStep(const TransitionScreens& s, int32_t k, int32_t* offsets, const RuleWaveKernels& kernels) {
    if (s.IsEmpty()) return;
    const int32_t amplitude = TenthAmplitude(k);
    const int32_t phase = WaveTableEntry(k);
    for (int32_t j = 0; j < s.height; ++j) offsets[j] = WaveOffset(std::cos(double(j + phase)), amplitude);
    const uint32_t weight = uint32_t(std::clamp(TruncSaturated((k + 1) / 360.0 * 255), 0, 255));
    for (int32_t r = 0; r < s.height; ++r)
        ShiftRow(s, r, offsets[r], s.old_screen + s.Index(0, r), s.new_screen + s.Index(0, r), weight, kernels);
}

}  // namespace transition_kinds

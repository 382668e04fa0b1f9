// The per-row kernels of the rule-image steps and of the wave kinds' row blend, in a
// scalar, an SSE2 and an AVX2 variant chosen at run time; the tests check every variant
// against the scalar one byte for byte.
//
// A rule row holds one rule byte per pixel; the frame row and the new-screen row three
// bytes per pixel (B, G, R).
#pragma once

#include <cstddef>
#include <cstdint>

struct RuleWaveKernels {
    const char* name;
    // Soft rule step s (0..256) over `pixels` pixels: with v = rule + s, a pixel keeps its
    // frame value when v < 255, moves each channel to (n x 256 + (d - n) x 210) >> 8 when
    // 255 <= v <= 330, and takes the new pixel when v >= 331.
    void (*rule_soft)(uint8_t* frame, const uint8_t* next, const uint8_t* rule, size_t pixels, int32_t s);
    // Hard rule step s: the new pixel where rule + s >= 255, else the frame's.
    void (*rule_hard)(uint8_t* frame, const uint8_t* next, const uint8_t* rule, size_t pixels, int32_t s);
    // out[i] = (x[i] x (256 - a) + y[i] x a) >> 8 for `n` bytes, a in 0..255, forward in
    // order. `out` may alias `y` at the same place or behind it, or lie at least
    // kMixChunk bytes ahead of it: then a byte written is read again as y further on, as
    // the sequential loop would.
    void (*mix)(uint8_t* out, const uint8_t* x, const uint8_t* y, size_t n, uint32_t a);
};

// The largest number of bytes a mix kernel reads before it writes them.
inline constexpr size_t kMixChunk = 32;

const RuleWaveKernels& ScalarRuleWaveKernels();
const RuleWaveKernels* Sse2RuleWaveKernels();  // null when not built for x86-64
const RuleWaveKernels* Avx2RuleWaveKernels();  // null unless the processor has AVX2
const RuleWaveKernels& ActiveRuleWaveKernels();

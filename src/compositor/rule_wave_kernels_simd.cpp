// SSE2 (the x86-64 baseline) and AVX2 (chosen at run time) forms of the rule and wave
// kernels. Every channel blend is (x x (256 - a) + y x a) >> 8 on 16-bit lanes (never
// above 255 x 256). The rule steps work on whole bytes: each pixel's rule byte is spread
// over its three channel bytes, then every byte is kept, blended or replaced by the same
// comparisons with the step's thresholds.
#include <cstring>

#include "compositor/rule_wave_kernels.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

#include <immintrin.h>

#define ORVELLA_AVX2 __attribute__((target("avx2")))

namespace {

inline uint8_t MixByte(uint32_t x, uint32_t y, uint32_t a) { return uint8_t((x * (256 - a) + y * a) >> 8); }

// The thresholds of a rule step: a byte of rule value r keeps the frame when r < keep_below,
// takes the new screen when r >= copy_from (and copy_any), else is blended.
struct RuleThresholds {
    explicit RuleThresholds(int32_t s, int32_t band_end) {
        if (s < 0) s = 0;
        const int32_t keep = 255 - s;
        const int32_t copy = band_end - s;
        keep_below = uint8_t(keep < 0 ? 0 : keep);
        copy_any = copy <= 255;
        copy_from = uint8_t(copy < 0 ? 0 : (copy > 255 ? 255 : copy));
    }
    uint8_t keep_below;
    uint8_t copy_from;
    bool copy_any;
};

// One pixel of the soft and hard steps, as the scalar kernels do it.
inline void SoftPixel(uint8_t* d, const uint8_t* n, int32_t v) {
    if (v < 255) return;
    if (v <= 330) {
        for (int c = 0; c < 3; ++c) d[c] = MixByte(n[c], d[c], 210);
    } else {
        d[0] = n[0];
        d[1] = n[1];
        d[2] = n[2];
    }
}

inline void HardPixel(uint8_t* d, const uint8_t* n, int32_t v) {
    if (v < 255) return;
    d[0] = n[0];
    d[1] = n[1];
    d[2] = n[2];
}

// ---- SSE2 ----

inline __m128i Mix16(__m128i x, __m128i y, __m128i a16, __m128i na16) {
    const __m128i z = _mm_setzero_si128();
    const __m128i lo = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(x, z), na16), _mm_mullo_epi16(_mm_unpacklo_epi8(y, z), a16)), 8);
    const __m128i hi = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(x, z), na16), _mm_mullo_epi16(_mm_unpackhi_epi8(y, z), a16)), 8);
    return _mm_packus_epi16(lo, hi);
}

// r >= t for unsigned bytes, as a byte mask.
inline __m128i AtLeast(__m128i r, __m128i t) { return _mm_cmpeq_epi8(_mm_max_epu8(r, t), r); }

inline __m128i Select(__m128i mask, __m128i yes, __m128i no) {
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

// Each rule byte three times, for `pixels` (at most 64) pixels; `out` holds 3 x 64 + 1
// bytes (every store writes four, the next one overwriting the fourth).
struct Spread {
    Spread() {
        for (uint32_t v = 0; v < 256; ++v) table[v] = v * 0x010101u;
    }
    void operator()(uint8_t* out, const uint8_t* rule, size_t pixels) const {
        for (size_t p = 0; p < pixels; ++p) std::memcpy(out + 3 * p, &table[rule[p]], 4);
    }
    uint32_t table[256];
};

const Spread& SharedSpread() {
    static const Spread spread;
    return spread;
}

constexpr size_t kSpreadPixels = 64;

template <bool kSoft>
void RuleSse2(uint8_t* d, const uint8_t* n, const uint8_t* rule, size_t pixels, int32_t s) {
    const RuleThresholds t(s, kSoft ? 331 : 255);
    const __m128i keep_below = _mm_set1_epi8(char(t.keep_below));
    const __m128i copy_from = _mm_set1_epi8(char(t.copy_from));
    const __m128i copy_any = _mm_set1_epi8(char(t.copy_any ? 0xFF : 0));
    const __m128i ease = _mm_set1_epi16(46 * 256);
    const Spread& spread = SharedSpread();
    alignas(16) uint8_t spread_bytes[3 * kSpreadPixels + 16];
    size_t p = 0;
    for (; p + kSpreadPixels <= pixels; p += kSpreadPixels) {
        uint8_t* dp = d + 3 * p;
        const uint8_t* np = n + 3 * p;
        // Blocks that all keep their value, or are all copied, need no blend.
        uint32_t moving = 0;
        bool all_copied = true;
        for (size_t i = 0; i < kSpreadPixels; i += 16) {
            const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rule + p + i));
            moving |= uint32_t(_mm_movemask_epi8(AtLeast(r, keep_below)));
            all_copied &= _mm_movemask_epi8(_mm_and_si128(AtLeast(r, copy_from), copy_any)) == 0xFFFF;
        }
        if (moving == 0) continue;
        if (all_copied) {
            std::memcpy(dp, np, 3 * kSpreadPixels);
            continue;
        }
        spread(spread_bytes, rule + p, kSpreadPixels);
        for (size_t i = 0; i < 3 * kSpreadPixels; i += 16) {
            const __m128i r = _mm_load_si128(reinterpret_cast<const __m128i*>(spread_bytes + i));
            const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dp + i));
            const __m128i nv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(np + i));
            __m128i out;
            if constexpr (kSoft) {
                const __m128i band = AtLeast(r, keep_below);
                const __m128i copy = _mm_and_si128(AtLeast(r, copy_from), copy_any);
                // d + floor(46 (n - d) / 256) as the high half of (n - d) x 11776; the
                // step lies in -46 .. 45 and is added to d as a signed byte.
                const __m128i z = _mm_setzero_si128();
                const __m128i lo = _mm_mulhi_epi16(_mm_sub_epi16(_mm_unpacklo_epi8(nv, z), _mm_unpacklo_epi8(dv, z)), ease);
                const __m128i hi = _mm_mulhi_epi16(_mm_sub_epi16(_mm_unpackhi_epi8(nv, z), _mm_unpackhi_epi8(dv, z)), ease);
                const __m128i eased = _mm_add_epi8(dv, _mm_and_si128(_mm_packs_epi16(lo, hi), band));
                out = Select(copy, nv, eased);
            } else {
                out = Select(AtLeast(r, keep_below), nv, dv);
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dp + i), out);
        }
    }
    for (; p < pixels; ++p) {
        if constexpr (kSoft) SoftPixel(d + 3 * p, n + 3 * p, int32_t(rule[p]) + s);
        else HardPixel(d + 3 * p, n + 3 * p, int32_t(rule[p]) + s);
    }
}

void RuleSoftSse2(uint8_t* d, const uint8_t* n, const uint8_t* rule, size_t pixels, int32_t s) {
    RuleSse2<true>(d, n, rule, pixels, s);
}
void RuleHardSse2(uint8_t* d, const uint8_t* n, const uint8_t* rule, size_t pixels, int32_t s) {
    RuleSse2<false>(d, n, rule, pixels, s);
}

void MixSse2(uint8_t* out, const uint8_t* x, const uint8_t* y, size_t n, uint32_t a) {
    const __m128i a16 = _mm_set1_epi16(short(a)), na16 = _mm_set1_epi16(short(256 - a));
    size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m128i x0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + i));
        const __m128i x1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + i + 16));
        const __m128i y0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y + i));
        const __m128i y1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y + i + 16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), Mix16(x0, y0, a16, na16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 16), Mix16(x1, y1, a16, na16));
    }
    for (; i < n; ++i) out[i] = MixByte(x[i], y[i], a);
}

// ---- AVX2 ----

ORVELLA_AVX2 __attribute__((always_inline)) inline __m256i Mix32(__m256i x, __m256i y, __m256i a16, __m256i na16) {
    const __m256i z = _mm256_setzero_si256();
    // unpack and pack work within 128-bit halves, so the byte order is kept.
    const __m256i lo = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(x, z), na16),
                                                          _mm256_mullo_epi16(_mm256_unpacklo_epi8(y, z), a16)),
                                         8);
    const __m256i hi = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(x, z), na16),
                                                          _mm256_mullo_epi16(_mm256_unpackhi_epi8(y, z), a16)),
                                         8);
    return _mm256_packus_epi16(lo, hi);
}

ORVELLA_AVX2 __attribute__((always_inline)) inline __m256i AtLeast256(__m256i r, __m256i t) { return _mm256_cmpeq_epi8(_mm256_max_epu8(r, t), r); }

// The byte shuffles that spread 32 rule bytes over the 96 bytes of their pixels: output
// register k (bytes 32k .. 32k + 31) takes, in each 128-bit half, pixel (byte / 3) from
// the rule bytes loaded into that half (bytes 0-15 for the first three halves, 16-31 for
// the last three).
struct SpreadMasks {
    SpreadMasks() {
        for (int k = 0; k < 3; ++k)
            for (int half = 0; half < 2; ++half) {
                const int base = (k == 0 || (k == 1 && half == 0)) ? 0 : 16;
                for (int j = 0; j < 16; ++j) {
                    const int byte = 32 * k + 16 * half + j;
                    bytes[k][16 * half + j] = uint8_t(byte / 3 - base);
                }
            }
    }
    alignas(32) uint8_t bytes[3][32];
};

const SpreadMasks& SharedSpreadMasks() {
    static const SpreadMasks masks;
    return masks;
}

// 32 bytes of a rule step. `source` holds one class byte per pixel, spread over the
// pixel's channels by `shuffle`: 0 keeps the frame, 1 eases it toward the new screen (soft
// kind), and a byte with the top bit set takes the new screen.
template <bool kSoft>
ORVELLA_AVX2 __attribute__((always_inline)) inline void RuleBlock(uint8_t* dp, const uint8_t* np, __m256i source,
                                                                 __m256i shuffle, __m256i weights) {
    const __m256i c = _mm256_shuffle_epi8(source, shuffle);
    const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dp));
    const __m256i nv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(np));
    __m256i out;
    if constexpr (kSoft) {
        // The band's step d + floor(46 (n - d) / 256): 46 n - 46 d from the interleaved
        // bytes in one multiply-add, shifted, and as a signed byte (it lies in -46 .. 45)
        // added to d where the class is 1 (the sign of the class byte: 0 gives 0).
        const __m256i lo = _mm256_srai_epi16(_mm256_maddubs_epi16(_mm256_unpacklo_epi8(nv, dv), weights), 8);
        const __m256i hi = _mm256_srai_epi16(_mm256_maddubs_epi16(_mm256_unpackhi_epi8(nv, dv), weights), 8);
        const __m256i eased = _mm256_add_epi8(dv, _mm256_sign_epi8(_mm256_packs_epi16(lo, hi), c));
        out = _mm256_blendv_epi8(eased, nv, c);
    } else {
        out = _mm256_blendv_epi8(dv, nv, c);
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dp), out);
}

template <bool kSoft>
ORVELLA_AVX2 void RuleAvx2(uint8_t* d, const uint8_t* n, const uint8_t* rule, size_t pixels, int32_t s) {
    const RuleThresholds t(s, kSoft ? 331 : 255);
    const __m256i keep_below = _mm256_set1_epi8(char(t.keep_below));
    const __m256i copy_from = _mm256_set1_epi8(char(t.copy_from));
    const __m256i copy_any = _mm256_set1_epi8(char(t.copy_any ? 0xFF : 0));
    const __m256i one = _mm256_set1_epi8(1), top = _mm256_set1_epi8(char(0x80));
    // Byte pairs (n, d) times (46, -46).
    const __m256i weights = _mm256_set1_epi16(int16_t(uint16_t(46) | uint16_t(uint8_t(-46)) << 8));
    const SpreadMasks& masks = SharedSpreadMasks();
    const __m256i shuffle0 = _mm256_load_si256(reinterpret_cast<const __m256i*>(masks.bytes[0]));
    const __m256i shuffle1 = _mm256_load_si256(reinterpret_cast<const __m256i*>(masks.bytes[1]));
    const __m256i shuffle2 = _mm256_load_si256(reinterpret_cast<const __m256i*>(masks.bytes[2]));
    size_t p = 0;
    for (; p + 32 <= pixels; p += 32) {
        uint8_t* dp = d + 3 * p;
        const uint8_t* np = n + 3 * p;
        // The class of each of 32 pixels. Blocks that all keep their value, or are all
        // copied, need no blend (the common case with the smooth rule images of a game).
        const __m256i whole = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rule + p));
        const __m256i moving = AtLeast256(whole, keep_below);
        const uint32_t moving_bits = uint32_t(_mm256_movemask_epi8(moving));
        if (moving_bits == 0) continue;
        // The hard kind copies every pixel that moves.
        const __m256i copy = kSoft ? _mm256_and_si256(AtLeast256(whole, copy_from), copy_any) : moving;
        if (uint32_t(_mm256_movemask_epi8(copy)) == 0xFFFFFFFFu) {
            std::memcpy(dp, np, 96);
            continue;
        }
        const __m256i cls = _mm256_or_si256(_mm256_and_si256(moving, one), _mm256_and_si256(copy, top));
        const __m128i lo = _mm256_castsi256_si128(cls);
        const __m128i hi = _mm256_extracti128_si256(cls, 1);
        const __m256i lo2 = _mm256_inserti128_si256(_mm256_castsi128_si256(lo), lo, 1);
        const __m256i mid2 = _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
        const __m256i hi2 = _mm256_inserti128_si256(_mm256_castsi128_si256(hi), hi, 1);
        RuleBlock<kSoft>(dp, np, lo2, shuffle0, weights);
        RuleBlock<kSoft>(dp + 32, np + 32, mid2, shuffle1, weights);
        RuleBlock<kSoft>(dp + 64, np + 64, hi2, shuffle2, weights);
    }
    for (; p < pixels; ++p) {
        if constexpr (kSoft) SoftPixel(d + 3 * p, n + 3 * p, int32_t(rule[p]) + s);
        else HardPixel(d + 3 * p, n + 3 * p, int32_t(rule[p]) + s);
    }
}

ORVELLA_AVX2 void RuleSoftAvx2(uint8_t* d, const uint8_t* n, const uint8_t* rule, size_t pixels, int32_t s) {
    RuleAvx2<true>(d, n, rule, pixels, s);
}
ORVELLA_AVX2 void RuleHardAvx2(uint8_t* d, const uint8_t* n, const uint8_t* rule, size_t pixels, int32_t s) {
    RuleAvx2<false>(d, n, rule, pixels, s);
}

ORVELLA_AVX2 void MixAvx2(uint8_t* out, const uint8_t* x, const uint8_t* y, size_t n, uint32_t a) {
    const __m256i a16 = _mm256_set1_epi16(short(a)), na16 = _mm256_set1_epi16(short(256 - a));
    size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i xv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x + i));
        const __m256i yv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(y + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), Mix32(xv, yv, a16, na16));
    }
    for (; i < n; ++i) out[i] = MixByte(x[i], y[i], a);
}

}  // namespace

const RuleWaveKernels* Sse2RuleWaveKernels() {
    static const RuleWaveKernels k{"sse2", RuleSoftSse2, RuleHardSse2, MixSse2};
    return &k;
}

const RuleWaveKernels* Avx2RuleWaveKernels() {
    static const RuleWaveKernels k{"avx2", RuleSoftAvx2, RuleHardAvx2, MixAvx2};
    if (!__builtin_cpu_supports("avx2")) return nullptr;
    return &k;
}

#else

const RuleWaveKernels* Sse2RuleWaveKernels() { return nullptr; }
const RuleWaveKernels* Avx2RuleWaveKernels() { return nullptr; }

#endif

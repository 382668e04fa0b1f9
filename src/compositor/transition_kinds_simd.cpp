// SSE2 (the x86-64 baseline) and AVX2 (chosen at run time) forms of the transition
// kernels. The fade works on 16-bit lanes: d x (256 - a) + s x a is at most 255 x 256,
// so it never leaves 16 unsigned bits.
#include "compositor/transition_kinds.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

#include <immintrin.h>

// Lets one function use AVX2 instructions while the rest of the file stays at the baseline; a
// function so marked may run only after the processor check in Avx2TransitionKernels.
#define ORVELLA_AVX2 __attribute__((target("avx2")))

namespace {

// Finishes the bytes left after the last full vector with the same truncating formula, so no seam
// shows. For d = 100, s = 200, a = 64: (19200 + 12800) >> 8 = 125. With a from 0 to 256, 0 keeps d
// and 256 gives exactly s.
inline void FadeTail(uint8_t* d, const uint8_t* s, size_t n, uint32_t a) {
    for (size_t i = 0; i < n; ++i) d[i] = uint8_t((d[i] * (256 - a) + s[i] * a) >> 8);
}

// Widens the bytes to 16 bits in two halves, blends and narrows them again. The low half of each
// product is the whole product, and the shift must be the logical one because sums above 32767
// have the top bit set. Results are at most 255, so the pack never saturates.
inline __m128i Fade16(__m128i d, __m128i s, __m128i a16, __m128i na16) {
    const __m128i z = _mm_setzero_si128();
    const __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, z), na16),
                                                    _mm_mullo_epi16(_mm_unpacklo_epi8(s, z), a16)),
                                      8);
    const __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, z), na16),
                                                    _mm_mullo_epi16(_mm_unpackhi_epi8(s, z), a16)),
                                      8);
    return _mm_packus_epi16(lo, hi);
}

void FadeSse2(uint8_t* d, const uint8_t* s, size_t n, uint32_t a) {
    const __m128i a16 = _mm_set1_epi16(short(a)), na16 = _mm_set1_epi16(short(256 - a));
    size_t i = 0;
    // Both destination blocks are loaded before either is stored; the unaligned forms accept rows
    // at any address.
    for (; i + 32 <= n; i += 32) {
        const __m128i d0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const __m128i d1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i + 16));
        const __m128i s0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i s1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), Fade16(d0, s0, a16, na16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i + 16), Fade16(d1, s1, a16, na16));
    }
    for (; i + 16 <= n; i += 16) {
        const __m128i d0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const __m128i s0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), Fade16(d0, s0, a16, na16));
    }
    // At most 15 bytes remain here.
    FadeTail(d + i, s + i, n - i, a);
}

// Adds one row of bytes to running 16-bit sums. The sums wrap rather than saturate: 257 rows of
// 255 make exactly 65535, and one more such row would overflow.
void AccumulateSse2(uint16_t* acc, const uint8_t* row, size_t n) {
    const __m128i z = _mm_setzero_si128();
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
        // Sixteen bytes feed sixteen sums, which fill two vectors: p holds sums i to i + 7 and p +
        // 1 the next eight.
        __m128i* p = reinterpret_cast<__m128i*>(acc + i);
        _mm_storeu_si128(p, _mm_add_epi16(_mm_loadu_si128(p), _mm_unpacklo_epi8(v, z)));
        _mm_storeu_si128(p + 1, _mm_add_epi16(_mm_loadu_si128(p + 1), _mm_unpackhi_epi8(v, z)));
    }
    for (; i < n; ++i) acc[i] = uint16_t(acc[i] + row[i]);
}

ORVELLA_AVX2 void FadeAvx2(uint8_t* d, const uint8_t* s, size_t n, uint32_t a) {
    const __m256i a16 = _mm256_set1_epi16(short(a)), na16 = _mm256_set1_epi16(short(256 - a));
    const __m256i z = _mm256_setzero_si256();
    size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
        const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        // unpack and pack work within 128-bit halves, so the byte order is kept.
        const __m256i lo = _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(dv, z), na16),
                             _mm256_mullo_epi16(_mm256_unpacklo_epi8(sv, z), a16)),
            8);
        const __m256i hi = _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(dv, z), na16),
                             _mm256_mullo_epi16(_mm256_unpackhi_epi8(sv, z), a16)),
            8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_packus_epi16(lo, hi));
    }
    // Up to 31 bytes are left for the scalar loop.
    FadeTail(d + i, s + i, n - i, a);
}

ORVELLA_AVX2 void AccumulateAvx2(uint16_t* acc, const uint8_t* row, size_t n) {
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        // This widening keeps all 16 bytes in order across the full register; a 256-bit unpack
        // would split them by halves and add them to the wrong sums.
        const __m256i v = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i)));
        __m256i* p = reinterpret_cast<__m256i*>(acc + i);
        _mm256_storeu_si256(p, _mm256_add_epi16(_mm256_loadu_si256(p), v));
    }
    for (; i < n; ++i) acc[i] = uint16_t(acc[i] + row[i]);
}

}  // namespace

const TransitionKernels* Sse2TransitionKernels() {
    static const TransitionKernels k{"sse2", FadeSse2, AccumulateSse2};
    return &k;
}

const TransitionKernels* Avx2TransitionKernels() {
    static const TransitionKernels k{"avx2", FadeAvx2, AccumulateAvx2};
    // A null result tells the caller that the processor lacks AVX2, so the table is never handed
    // out where its functions would fault.
    if (!__builtin_cpu_supports("avx2")) return nullptr;
    return &k;
}

#else

// On other targets both getters give null, so callers need a kernel set from elsewhere.
const TransitionKernels* Sse2TransitionKernels() { return nullptr; }
const TransitionKernels* Avx2TransitionKernels() { return nullptr; }

#endif
